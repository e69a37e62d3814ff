// One description per builder element, built and read back by npm swf-parser
// and avm1-parser: ids defined once and before use, and the fields each
// element sets.
#include <gtest/gtest.h>

#include <algorithm>

#include "font_test_util.h"
#include "media_test_util.h"
#include "movie/flash_movie.h"
#include "movie_test_util.h"
#include "movie_xml_test_util.h"
#include "shape_test_util.h"

namespace lumivox::test {
namespace {

// Says which listing holds a case's expected lines: the swf_check report, the output of
// DescribeShapes, or the output of DumpTexts.
enum class TReport { SWF, Shapes, Texts };

// One builder element. Body is the XML placed inside the movie description, and Element names both
// the trace and the written file, so each name must be unique within Cases.
struct TElementCase {
  const char* Element;
  std::string Body;
  TReport Report;
  std::vector<std::string> Lines;  // each must be a line of the report ("tag" lines without their path)
};

// The swf_check reports of the files, each file's lines apart ("tag" lines without their path).
std::vector<std::vector<std::string>> SWFReports(const std::vector<std::string>& Files) {
  // Output follows the order of the files: each "file " line opens the next report, and any lines
  // before the first one are dropped.
  std::vector<std::vector<std::string>> Out;
  for (const auto& L : CheckSWFFiles(Files)) {
    if (L.rfind("file ", 0) == 0) {
      Out.emplace_back();
      continue;
    }
    if (Out.empty()) continue;
    // Strips the path after "tag ": in "tag /0 ShowFrame" the space is found at 6 and "tag
    // ShowFrame" is kept, so expected lines need not name a tag's position.
    Out.back().push_back(L.rfind("tag /", 0) == 0 ? "tag " + L.substr(L.find(' ', 5) + 1) : L);
  }
  return Out;
}

// Shorthand for FixturePath inside the case bodies, so fixture paths go into the XML as absolute
// source-tree paths.
std::string Fixture(const std::string& Name) { return FixturePath(Name); }

// A small SWF to import: one shape placed on one frame.
std::string SmallSWF() {
  // The lambda runs once per process, so every call answers the same file in one TempFolder
  // subfolder: version 6, with a 10 by 10 rectangle at depth 1 on one frame.
  static const std::string Path = [] {
    TFlashMovie M(0, 0, 100, 100, 12.0f, true);
    M.SetVersion(6);
    M.PlaceObject(M.AddRectangle(0, 0, 10, 10), 1);
    M.ShowFrame();
    const std::string P = TempFolder() + "/small.swf";
    WriteFile(P, BuildMovie(M));
    return P;
  }();
  return Path;
}

// Expected values are as the SWF stores them, at twenty per unit of the description: Place's
// Matrix X=5 and Y=6 give tx=100 and ty=120, Text's XMin=1 gives 20, and font Size 12 gives
// size=240. Ids are the ones the builder assigns within each movie, so adding or reordering a
// definition in a body shifts them.
std::vector<TElementCase> Cases() {
  return {
      {"Frame", R"(<Frame Repeat="2" Label="two"/>)", TReport::SWF,
       {"tag FrameLabel \"two\"", "tag ShowFrame", "header version=8 frames=2"}},
      {"Place", R"(<Shape IDStr="s"><Edges><Rectangle Width="2" Height="2"/></Edges></Shape>
         <Place IDStr="s" Depth="3" Name="n" Ratio="4"><Matrix X="5" Y="6"/></Place><Frame/>)",
       TReport::SWF, {"tag PlaceObject depth=3 id=1 name=n tx=100 ty=120 ratio=4"}},
      {"Remove", R"(<Shape IDStr="s"/><Place IDStr="s" Depth="3"/><Frame/><Remove IDStr="s"/><Frame/>)", TReport::SWF,
       {"tag RemoveObject", "header version=8 frames=2"}},
      {"Shape", R"(<Shape XMin="0" YMin="0" XMax="20" YMax="10"><Edges><Rectangle Width="20" Height="10"/></Edges>
         <RadialGradient XCenter="25" YCenter="50"><S Color="#80FF0000"/><S Color="#0000FF"/></RadialGradient>
         <LineStyle Width="2" Color="#00FF00"/></Shape>)",
       TReport::Shapes,
       {"shape code=32 id=1 bounds=-20,-20,420,220", "fill 1 radial m=800,400,0,0,100,100 stops=0:255,0,0,128/255:0,0,255,255",
        "line 1 width=40 color=0,255,0,255"}},
      {"Sprite", R"(<Shape IDStr="s"><Edges><Rectangle Width="2" Height="2"/></Edges></Shape>
         <Sprite IDStr="sp" Depth="2"><Place IDStr="s" Depth="1"/><Frame Label="in"/><Frame/></Sprite><Frame/>)",
       TReport::SWF, {"tag DefineSprite id=2 frames=2", "tag PlaceObject depth=2 id=2"}},
      {"Actions", R"(<Actions><Push><Variable Type="str">hi</Variable></Push><Trace/></Actions><Frame/>)",
       TReport::SWF, {"actions /0: Push(string:\"hi\") Trace"}},
      {"Image", "<Image IDStr=\"i\" File=\"" + Fixture("rgb24.bmp") + "\" Depth=\"4\" XMin=\"3\" YMin=\"2\"/><Frame/>",
       TReport::Shapes, {"place depth=4 id=2"}},
      {"Font", R"(<Font IDStr="f" Name="DejaVu Sans" Size="20" Bold="true"/><Text FontIDStr="f" Dynamic="false"><Value>Ab</Value></Text>)",
       TReport::Texts,
       {"font id=1 name=\"DejaVu Sans\" bold=1 italic=0 ansi=0 small=0 shiftjis=0 lang=1 glyphs=2 codes=65,98"}},
      {"Text", R"(<Text Dynamic="true" XMin="1" YMin="2" XMax="101" YMax="32" Variable="v" MaxLength="9" Multiline="true"
            Border="true" Align="Center" Color="#112233"><Font Name="DejaVu Sans" Size="12"/><Value>hello</Value></Text>)",
       TReport::Texts,
       {"edit id=1 bounds=20,40,2020,640 html=0 font=2 size=240 color=17,34,51,255 outlines=1 autosize=0 multiline=1 "
        "wrap=0 readonly=0 noselect=0 password=0 border=1 maxlength=9 align=2 margins=0,0 indent=0 leading=0 var=\"v\" "
        "text=\"hello\""}},
      {"Sound", "<Sound IDStr=\"w\" File=\"" + Fixture("pcm16-44k-stereo.wav") + "\" Start=\"true\" SyncStop=\"false\" SyncNoMultiple=\"true\" LoopCount=\"2\"/>"
                "<Sound File=\"" + Fixture("cbr-44k-stereo.mp3") + "\"/><Frame/>",
       TReport::SWF,
       {"tag DefineSound id=1 format=1 rate=44000 size=16 type=1 samples=4410 bytes=4420",
        "tag StartSound sound=1 nomultiple loops=2",
        "tag DefineSound id=2 format=2 rate=44000 size=16 type=1 samples=24192 bytes=8779"}},
      {"Sound Start alone", "<Sound File=\"" + Fixture("pcm8-11k-mono.wav") + "\" Start=\"true\"/><Frame/>",
       TReport::SWF, {"tag DefineSound id=1 format=1 rate=11000 size=16 type=0 samples=2205 bytes=1105",
                      "tag StartSound sound=1"}},
      {"BackgroundSound", "<BackgroundSound File=\"" + Fixture("cbr-44k-stereo.mp3") + "\"/><Frame/><Frame/>",
       TReport::SWF,
       {"tag SoundStreamHead format=2 rate=44000 size=16 type=1 samples=3675", "tag SoundStreamBlock bytes=1257"}},
      {"StartSound", "<Sound IDStr=\"w\" File=\"" + Fixture("pcm8-11k-mono.wav") + "\"/><StartSound IDStr=\"w\" SyncStop=\"true\" SyncNoMultiple=\"false\"/><Frame/>",
       TReport::SWF, {"tag DefineSound id=1 format=1 rate=11000 size=16 type=0 samples=2205 bytes=1105",
                      "tag StartSound sound=1 stop"}},
      {"Button", "<Sound IDStr=\"click\" File=\"" + Fixture("pcm8-11k-mono.wav") + R"("/>
         <Shape IDStr="face"><Edges><Rectangle Width="9" Height="9"/></Edges></Shape>
         <Button IDStr="b" SndPressStr="click" Depth="1"><ButtonRecord IDStr="face" Depth="1" State="Up,Over,Down,HitTest"/>
           <Actions><Actions Event="OverDownToOverUp"><Stop/></Actions></Actions></Button><Frame/>)",
       TReport::SWF,
       {"tag DefineButton id=3 menu=false records=2@1:Up+Over+Down+HitTest conds=1", "cond /2/0 overDownToOverUp",
        "actions /2/cond0: Stop", "tag DefineButtonSound button=3 overUpToOverDown=1", "tag PlaceObject depth=1 id=3"}},
      {"Video", "<Video IDStr=\"v\" File=\"" + Fixture("flv1-mp3.flv") + "\" Depth=\"1\" X=\"4\" Y=\"5\"/><Frame/><Frame/>",
       TReport::SWF,
       {"tag DefineVideoStream id=1 frames=5 size=64x48 codec=2", "tag VideoFrame video=1 frame=0 bytes=1816 first=0",
        "tag PlaceObject depth=1 id=1 tx=80 ty=100 ratio=0", "tag VideoFrame video=1 frame=1 bytes=347 first=0"}},
      {"PlaceVideo", "<Video IDStr=\"v\" File=\"" + Fixture("flv1-mp3.flv") + "\"/><PlaceVideo IDStr=\"v\" Depth=\"2\"/><Frame/>",
       TReport::SWF, {"tag PlaceObject depth=2 id=1 ratio=0"}},
      {"MorphShape", R"(<MorphShape><StartShape><Rectangle Width="10" Height="10"/></StartShape>
         <EndShape><Rectangle Width="20" Height="20"/></EndShape>
         <LinearGradient><StartShape Angle="0"><S Color="#FF0000"/><S Color="#00FF00"/><S Color="#0000FF"/></StartShape>
           <EndShape><S Color="#000000"/><S Color="#FFFFFF"/><S Color="#808080"/></EndShape></LinearGradient></MorphShape>)",
       TReport::SWF,
       {"morphfill /0/1 linear m=440,440,0,0,100,100>840,840,0,0,200,200 stops=0:255,0,0,255>0:0,0,0,255/"
        "128:0,255,0,255>128:255,255,255,255/255:0,0,255,255>255:128,128,128,255",
        "tag DefineMorphShape id=1 edges=4 fills=1 lines=0 styles=1/-"}},
      {"ExternalSWF", "<ExternalSWF IDStr=\"ext\" Type=\"sprite\" File=\"" + SmallSWF() + "\"/><Place IDStr=\"ext\" Depth=\"1\"/><Frame/>",
       TReport::SWF, {"tag DefineShape id=2", "tag DefineSprite id=1 frames=1", "tag PlaceObject depth=1 id=1"}},
      {"InitActions", R"(<Sprite IDStr="sp"><InitActions><Play/></InitActions><Frame/></Sprite><Frame/>)",
       TReport::SWF, {"tag DoInitAction sprite=1", "actions /1: Play"}},
  };
}

TEST(MovieXMLElements, EachElementBuildsWhatTheIndependentParsersRead) {
  // Built first, then read by one run of each parser.
  const auto All = Cases();
  // All files share one temporary folder, which is removed at the end of the test.
  TTempFolder Temp;
  std::vector<std::string> Files;
  std::vector<TBytes> Built;
  for (const TElementCase& C : All) {
    // Each body becomes a movie of its own, so ids start afresh in every case.
    auto M = MovieFromXML(FlashDoc(C.Body));
    // The bytes are kept for DescribeShapes and DumpTexts, which take them directly instead of
    // reading the files.
    Built.push_back(BuildMovie(*M));
    // The element name becomes the file name, spaces included; the list file carries such names
    // one per line.
    Files.push_back(Temp.Path(std::string(C.Element) + ".swf"));
    WriteFile(Files.back(), Built.back());
  }
  // One run of swf_check covers all files, and SWFReports splits its output into one group per
  // file, in order.
  const auto Reports = SWFReports(Files);
  const auto Shapes = DescribeShapes(Built);
  // Both listings must line up with the cases; otherwise the indexing below would compare one case
  // with another case's report.
  ASSERT_EQ(Reports.size(), All.size());
  ASSERT_EQ(Shapes.size(), All.size());
  for (size_t I = 0; I < All.size(); ++I) {
    const TElementCase& C = All[I];
    SCOPED_TRACE(C.Element);
    // The swf_check report must be free of errors for every case, whichever listing holds its
    // expected lines.
    EXPECT_EQ(ErrorLines(Reports[I]), std::vector<std::string>{});
    const auto Lines = C.Report == TReport::SWF      ? Reports[I]
                       : C.Report == TReport::Shapes ? Shapes[I]
                                                     : DumpTexts(Built[I]);
    // For SWF cases this repeats the check above on the same lines; for the others it checks the
    // shape or text listing.
    EXPECT_EQ(ErrorLines(Lines), std::vector<std::string>{});
    for (const auto& L : C.Lines) {
      // Each expected line must match a whole line exactly; order and extra lines do not matter,
      // and the full listing is printed to show what was there.
      EXPECT_NE(std::find(Lines.begin(), Lines.end(), L), Lines.end()) << "missing: " << L << "\n" << Joined(Lines);
    }
  }
}

}  // namespace
}  // namespace lumivox::test
