// The XML movie description: the root, the timeline elements, names and ids,
// files, scripts and what hostile documents get.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "movie/flash_button.h"
#include "movie/flash_movie.h"
#include "movie/flash_text.h"
#include "movie/compile_context.h"
#include "movie/flash_place_object.h"
#include "movie/xml/movie_xml_files.h"
#include "emf_test_writer.h"
#include "media_test_util.h"
#include "movie_test_util.h"
#include "movie_xml_test_util.h"
#include "shape_test_util.h"
#include "swf/actions.h"
#include "swf/errors.h"

namespace lumivox {
namespace {

using test::CheckSWF;
using test::FlashDoc;
using test::LinesStartingWith;
using test::LoadXMLText;
using test::MovieFromXML;
using test::TagFields;

// Writes Text to Path in binary mode, replacing any earlier content; the temporary stream closes
// at the end of the statement, so the file is complete before the next line reads it.
void WriteText(const std::string& Path, const std::string& Text) {
  std::ofstream(Path, std::ios::binary) << Text;
}

// Runs F and answers the message of the EConvertError it raises ("" when none).
template <class F>
std::string ConvertErrorOf(F&& Fn) {
  // Only EConvertError is caught; any other exception passes on to the test. Callers compare the
  // answer with "" to assert that a load went through without a conversion error.
  try {
    Fn();
  } catch (const EConvertError& E) {
    return E.what();
  }
  return "";
}

// The root element name picks compression: "SWF" gives an uncompressed movie and "Flash" a
// compressed one. Sizes are in pixels unless SystemCoord="twips". Both forms end at the same frame
// edge: 400 pixels times 20 and 8000 twips are both 8000.
TEST(MovieXML, RootChoosesUnitsAndCompression) {
  struct TCase {
    const char* Doc;
    bool Compressed, Pixels;
  };
  for (const TCase& C : {
           TCase{R"(<SWF XMax="400" YMax="300" FPS="12" Version="6"/>)", false, true},
           TCase{R"(<Flash XMax="400" YMax="300" FPS="12" Version="6"/>)", true, true},
           TCase{R"(<Flash SystemCoord="twips" XMax="8000" YMax="6000" FPS="12" Version="6"/>)", true, false},
       }) {
    SCOPED_TRACE(C.Doc);
    // Each case gets a fresh movie, so settings from one document cannot carry into the next.
    TFlashMovie M(0, 0, 10, 10, 1.0f);
    ASSERT_TRUE(LoadXMLText(M, C.Doc));
    EXPECT_EQ(M.GetCompressed(), C.Compressed);
    EXPECT_EQ(M.GetUsePixels(), C.Pixels);
    EXPECT_EQ(M.GetFrameRectTwips().Right, 8000);
    EXPECT_EQ(M.GetVersion(), 6);
  }
  // Without a "Flash" or "SWF" root nothing changes.
  TFlashMovie M(0, 0, 10, 10, 1.0f);
  // The shape added beforehand and the version left at 5 rather than 9 show that a document with
  // another root adds nothing and changes no setting.
  M.AddShape();
  EXPECT_FALSE(LoadXMLText(M, R"(<Movie FPS="3" Version="9"><Shape/></Movie>)"));
  EXPECT_EQ(M.Objects.size(), 1u);
  EXPECT_EQ(M.GetVersion(), 5);
}

// Pixel values are scaled by 20. The 10 by 5 rectangle becomes bounds 200,100, and the matrix
// offset 10,3 becomes tx=200, ty=60.
TEST(MovieXML, PixelDescriptionReachesTwips) {
  auto M = MovieFromXML(FlashDoc(R"(<Shape Color="#FF0000"><Edges><Rectangle Width="10" Height="5"/></Edges></Shape>
      <Place ID="1" Depth="1"><Matrix X="10" Y="3"/></Place><Frame/>)"));
  const test::TBytes File = test::BuildMovie(*M);
  const auto Shapes = test::DescribeShapes(File);
  EXPECT_EQ(test::Joined(Shapes, "shape "), "shape code=22 id=1 bounds=0,0,200,100");
  EXPECT_EQ(TagFields(CheckSWF(File)),
            (std::vector<std::string>{"DefineShape id=1", "PlaceObject depth=1 id=1 tx=200 ty=60", "ShowFrame"}));
  // After the load, the coordinate multiplier is back at 1, so the pixel scaling used while
  // reading does not leak into later code.
  EXPECT_EQ(GetXMLCoordMultiplier(), 1);
}

TEST(MovieXML, MoveToAndTextMatrixAreInMovieUnits) {
  auto M = MovieFromXML(FlashDoc(R"(<Shape><Edges><MoveTo X="5" Y="1" Fill1="1"/><LineTo X="10" Y="1"/></Edges>
      <SolidColor Color="#FF0000"/></Shape><Text Dynamic="true" XMax="10" YMax="10"><Matrix X="3" Y="4"/></Text>)"));
  // The pen moved to (100, 20) twips: the line to (200, 20) is 100 twips long.
  EXPECT_EQ(test::Joined(test::DescribeShapes(test::BuildMovie(*M)), "records "), "records M 100,20 f1=1; L 100,0");
  // The text's matrix is scaled like the shape: X=3 and Y=4 pixels become 60 and 80 twips.
  EXPECT_EQ(M->TextList().Get(0)->Matrix.TranslateX, 60);
  EXPECT_EQ(M->TextList().Get(0)->Matrix.TranslateY, 80);
}

// Time alone derives a frame count (150 gives 18). Repeat wins over Time when both are given, and
// a frame of Time 0 or with no attributes still counts as one frame.
TEST(MovieXML, FrameCounts) {
  struct TCase {
    const char* Frame;
    int Frames;
  };
  for (const TCase& C : {TCase{R"(<Frame Time="150"/>)", 18}, TCase{R"(<Frame/>)", 1},
                         TCase{R"(<Frame Repeat="4" Time="150"/>)", 4}, TCase{R"(<Frame Time="0"/>)", 1}}) {
    SCOPED_TRACE(C.Frame);
    auto M = MovieFromXML(FlashDoc(C.Frame));
    EXPECT_EQ(M->GetFrameCount(), C.Frames);
  }
  // Frame counts do not wrap past 65535.
  TFlashMovie M(0, 0, 10, 10, 12.0f);
  // The first element fills the timeline to its 65535 limit. Adding 2 more would pass the limit,
  // so the load throws instead of wrapping, and the frames already added stay.
  EXPECT_EQ(ConvertErrorOf([&] { LoadXMLText(M, FlashDoc(R"(<Frame Repeat="65535"/><Frame Repeat="2"/>)")); }),
            "A timeline holds at most 65535 frames; 65535 and 2 more do not fit");
  EXPECT_EQ(M.GetFrameCount(), 65535);
  // Repeat is range-checked when the attribute is read, so 70000 is refused by value rather than
  // by the running total.
  EXPECT_EQ(ConvertErrorOf([&] { LoadXMLText(M, FlashDoc(R"(<Frame Repeat="70000"/>)")); }),
            "\"Repeat\" of <Frame> is 70000, outside 0..65535");
}

TEST(MovieXML, LabelReachesItsFrame) {
  // The label is written just before the second ShowFrame, so it belongs to the frame whose
  // element carries it.
  auto M = MovieFromXML(FlashDoc(R"(<Frame/><Frame Label="end"/>)"));
  EXPECT_EQ(TagFields(CheckSWF(test::BuildMovie(*M))),
            (std::vector<std::string>{"ShowFrame", "FrameLabel \"end\"", "ShowFrame"}));
}

TEST(MovieXML, PlacementWithEventsOnAShapeIsWrappedInASprite) {
  // A shape cannot carry clip events. The loader therefore defines a one-frame sprite (id 2) that
  // holds the shape at the same depth 5. It places that sprite with the name, clip depth and
  // actions, which is why the actions sit at /2/clip0.
  auto M = MovieFromXML(FlashDoc(R"(<Shape IDStr="box" Color="#00FF00"><Edges><Rectangle Width="4" Height="4"/></Edges></Shape>
      <Place IDStr="box" Depth="5" Name="boxy" ClipDepth="9">
        <EventActions><Actions Event="Load"><Stop/></Actions></EventActions></Place><Frame/>)"));
  const auto Report = CheckSWF(test::BuildMovie(*M));
  EXPECT_EQ(test::ErrorLines(Report), std::vector<std::string>{});
  EXPECT_EQ(TagFields(Report), (std::vector<std::string>{"DefineShape id=1", "PlaceObject depth=5 id=1",
                                                         "ShowFrame", "DefineSprite id=2 frames=1",
                                                         "PlaceObject depth=5 id=2 name=boxy clip=9", "ShowFrame"}));
  EXPECT_EQ(LinesStartingWith(Report, "actions "), std::vector<std::string>{"actions /2/clip0: Stop"});
  EXPECT_EQ(M->SpriteList().Count(), 1);
  // SkipParts is back at 0 once the load ends, so no later reading is skipped.
  EXPECT_EQ(M->XMLSettings.SkipParts, 0u);
}

TEST(MovieXML, PlacementWithEventsOnASpriteIsDirect) {
  // A sprite takes clip events itself, so it is placed directly with no wrapping sprite and no
  // extra id.
  auto M = MovieFromXML(FlashDoc(R"(<Sprite IDStr="s"><Frame/></Sprite>
      <Place IDStr="s" Depth="5"><EventActions><Actions Event="Load"><Stop/></Actions></EventActions></Place>
      <Frame/>)"));
  // The sprite's own frame is listed first.
  EXPECT_EQ(TagFields(CheckSWF(test::BuildMovie(*M))),
            (std::vector<std::string>{"ShowFrame", "DefineSprite id=1 frames=1", "PlaceObject depth=5 id=1", "ShowFrame"}));
}

TEST(MovieXML, RemoveByNameAndDepth) {
  // The three removes on the main timeline yield two RemoveObject tags, and the two in the sprite
  // yield one. Neither an unknown name nor depth 0 makes the load fail.
  auto M = MovieFromXML(FlashDoc(R"(<Shape IDStr="a"><Edges><Rectangle Width="4" Height="4"/></Edges></Shape>
      <Place IDStr="a" Depth="7"/><Frame/><Remove IDStr="a"/><Remove IDStr="unknown"/><Remove Depth="0"/><Frame/>
      <Sprite><Remove Depth="0"/><Remove Depth="3"/><Frame/></Sprite>)"));
  // The sprite's tags are listed before the sprite: its depth 0 removes nothing.
  EXPECT_EQ(TagFields(CheckSWF(test::BuildMovie(*M))),
            (std::vector<std::string>{"DefineShape id=1", "PlaceObject depth=7 id=1", "ShowFrame", "RemoveObject",
                                      "RemoveObject", "ShowFrame", "RemoveObject", "ShowFrame",
                                      "DefineSprite id=2 frames=1"}));
}

TEST(MovieXML, IdsAdvancePastEveryIdUsedAndCollisionsFail) {
  // An explicit ID moves the counter past it (40 then 41). A raw DefineShape with ID 90 does the
  // same, so the next builder shape gets 91. The raw shape is not in ShapeList, which is why index
  // 2 is the third builder shape.
  auto M = MovieFromXML(FlashDoc(R"(<Shape ID="40"/><Shape/><DefineShape ID="90" XMin="0" YMin="0" XMax="20" YMax="20"/><Shape/>)"));
  EXPECT_EQ(M->ShapeList().Get(0)->GetCharacterId(), 40);
  EXPECT_EQ(M->ShapeList().Get(1)->GetCharacterId(), 41);
  EXPECT_EQ(M->ShapeList().Get(2)->GetCharacterId(), 91);

  struct TCase {
    const char* Body;
    const char* Error;
  };
  for (const TCase& C : {
           // Builder shapes and sprites share one id space. The unnumbered shape takes 1, so an
           // explicit 1 collides, and ids outside 1..65535 are refused before any lookup.
           TCase{R"(<Shape/><Shape ID="1"/>)", "The character id 1 is taken already"},
           TCase{R"(<Shape ID="7"/><Sprite ID="7"/>)", "The character id 7 is taken already"},
           TCase{R"(<Shape ID="0"/>)", "\"ID\" of <Shape> is 0, outside 1..65535"},
           TCase{R"(<Shape ID="65536"/>)", "\"ID\" of <Shape> is 65536, outside 1..65535"},
       }) {
    SCOPED_TRACE(C.Body);
    TFlashMovie Movie(0, 0, 10, 10, 12.0f);
    EXPECT_EQ(ConvertErrorOf([&] { LoadXMLText(Movie, FlashDoc(C.Body)); }), C.Error);
    // Even when the load throws, the name table is cleared again.
    EXPECT_EQ(Movie.XMLNames, nullptr);
  }
  // The rectangle an image is placed with takes an id of its own.
  TFlashMovie Movie(0, 0, 10, 10, 12.0f);
  // The image takes one id and its rectangle the next. With nothing before them these are 1 and 2,
  // so a shape asking for 2 collides.
  const std::string Image = "<Image File=\"" + test::FixturePath("rgb24.bmp") + "\" Depth=\"1\"/>";
  EXPECT_EQ(ConvertErrorOf([&] { LoadXMLText(Movie, FlashDoc(Image + "<Shape ID=\"2\"/>")); }),
            "The character id 2 is taken already");
}

TEST(MovieXML, UnknownNamesWhereAReferenceMustResolve) {
  struct TCase {
    const char* Body;
    const char* Error;
  };
  for (const TCase& C : {
           // A name that resolves nowhere fails the load in the main timeline and inside a sprite
           // alike. For ImageFill ID="1", the id resolves to the enclosing shape, which got 1, so
           // the message says it is no image. The enumerated attributes below refuse any value
           // outside their known set.
           TCase{R"(<StartSound IDStr="boom"/>)", "<StartSound> names \"boom\", which is not defined"},
           TCase{R"(<Sprite><StartSound IDStr="boom"/></Sprite>)", "<StartSound> names \"boom\", which is not defined"},
           TCase{R"(<Shape><ImageFill IDStr="pic"/></Shape>)", "<ImageFill> names \"pic\", which is not defined"},
           TCase{R"(<Shape><ImageFill ID="1"/></Shape>)", "<ImageFill> names the character 1, which is no image"},
           TCase{R"(<PlaceVideo IDStr="clip" Depth="1"/>)", "<PlaceVideo> names \"clip\", which is not defined"},
           TCase{R"(<Button SndPressStr="click"/>)", "<Button> names \"click\", which is not defined"},
           TCase{R"(<Text FontID="9"/>)", "<Text> names the font 9, which is not defined"},
           TCase{R"(<Text Align="Middle"/>)", "\"Align\" of <Text> is \"Middle\", which is none of the known values"},
           TCase{R"(<Font EncodingType="Big5"/>)",
                 "\"EncodingType\" of <Font> is \"Big5\", which is none of the known values"},
           TCase{R"(<Shape><ImageFill Type="Stretch" ID="1"/></Shape>)",
                 "\"Type\" of <ImageFill> is \"Stretch\", which is none of the known values"},
           TCase{R"(<ExternalSWF Type="Movie" File="x.swf"/>)",
                 "\"Type\" of <ExternalSWF> is \"Movie\", which is none of the known values"},
           TCase{R"(<Actions FileType="java"/>)",
                 "\"FileType\" of <Actions> is \"java\", which is none of the known values"},
       }) {
    SCOPED_TRACE(C.Body);
    TFlashMovie M(0, 0, 10, 10, 12.0f);
    EXPECT_EQ(ConvertErrorOf([&] { LoadXMLText(M, FlashDoc(C.Body)); }), C.Error);
  }
}

TEST(MovieXML, DuplicateNameKeepsTheFirstAndWarns) {
  // Shown gathers the messages reported during the load. "a" and "A" count as the same name. The
  // second definition only warns, and Place resolves to the first shape, id 1.
  test::TReportedMessages Shown;
  auto M = MovieFromXML(FlashDoc(R"(<Shape IDStr="a"/><Shape IDStr="A"/><Place IDStr="a" Depth="1"/><Frame/>)"));
  EXPECT_EQ(Shown.Messages, std::vector<std::string>{"The name \"A\" is defined twice; the first definition is kept"});
  EXPECT_EQ(TagFields(CheckSWF(test::BuildMovie(*M)))[2], "PlaceObject depth=1 id=1");
}

// Stops without Ratio are spread evenly over 0..255: three stops give 0, 128 and 255. A single
// stop keeps its explicit Ratio of 7.
TEST(MovieXML, GradientStops) {
  auto M = MovieFromXML(FlashDoc(R"(<Shape><Edges><Rectangle Width="10" Height="10"/></Edges>
      <LinearGradient><Stop Color="#FF0000"/><Stop Color="#00FF00"/><Stop Color="#0000FF"/></LinearGradient></Shape>
      <Shape><Edges><Rectangle Width="10" Height="10"/></Edges><RadialGradient><Stop Color="#FF0000" Ratio="7"/></RadialGradient></Shape>)"));
  const auto Lines = test::DescribeShapes(test::BuildMovie(*M));
  const std::string Fills = test::Joined(Lines, "fill ");
  EXPECT_NE(Fills.find("stops=0:255,0,0,255/128:0,255,0,255/255:0,0,255,255"), std::string::npos) << Fills;
  EXPECT_NE(Fills.find("stops=7:255,0,0,255"), std::string::npos) << Fills;

  std::string Many;
  // Sixteen stops, one more than a gradient may hold, make the load throw with the count in the
  // message.
  for (int I = 0; I < 16; ++I) Many += R"(<Stop Color="#102030"/>)";
  TFlashMovie Movie(0, 0, 10, 10, 12.0f);
  EXPECT_EQ(ConvertErrorOf([&] { LoadXMLText(Movie, FlashDoc("<Shape><LinearGradient>" + Many + "</LinearGradient></Shape>")); }),
            "A gradient holds at most 15 stops; <LinearGradient> has 16");
}

TEST(MovieXML, DashValuesAreBytes) {
  // Ext is a comma list of dash lengths, each one byte: 0 and 255 are both kept as given. The
  // second load has 300, which does not fit a byte, and throws.
  auto M = MovieFromXML(FlashDoc(R"(<Shape><LineStyle Width="1" Color="#000000" Ext="3,0,255"/></Shape>)"));
  EXPECT_EQ(M->ShapeList().Get(0)->Dashes().Entries(), (std::vector<uint8_t>{3, 0, 255}));
  TFlashMovie Movie(0, 0, 10, 10, 12.0f);
  EXPECT_EQ(ConvertErrorOf([&] {
              LoadXMLText(Movie, FlashDoc(R"(<Shape><LineStyle Width="1" Color="#000000" Ext="4,300"/></Shape>)"));
            }),
            "A dash length is 300, outside 0..255");
}

TEST(MovieXML, ButtonWithoutSoundsWritesZeroSounds) {
  auto M = MovieFromXML(FlashDoc(R"(<Shape IDStr="face"/><Button IDStr="b"><ButtonRecord IDStr="face" Depth="1" State="Up"/></Button>)"));
  // The three tags are the shape, the button and a button-sound tag. That last one is written even
  // though the button names no sounds.
  const auto Fields = TagFields(CheckSWF(test::BuildMovie(*M)));
  ASSERT_EQ(Fields.size(), 3u);
  // Sound id 0 is no sound: the parser reads none of the four.
  EXPECT_EQ(Fields[2], "DefineButtonSound button=2");
}

TEST(MovieXML, FailingRawTagIsReportedAndLoadingGoesOn) {
  test::TReportedMessages Shown;
  TFlashMovie M(0, 0, 10, 10, 12.0f);
  // A raw tag whose attribute cannot be read is reported and skipped. Loading goes on to the
  // following Frame, but the result is false.
  EXPECT_FALSE(LoadXMLText(M, FlashDoc(R"(<SetBackgroundColor/><PlaceObject2 Depth="x"/><Frame/>)")));
  ASSERT_EQ(Shown.Messages.size(), 1u);
  // rfind with position 0 tests only whether the message starts with this prefix.
  EXPECT_EQ(Shown.Messages[0].rfind("Error reading node: 1\r <PlaceObject2", 0), 0u) << Shown.Messages[0];
  EXPECT_EQ(M.GetFrameCount(), 1);
}

// A document that is no movie description builds nothing, and the report
// names the element it has in place of <Flash> or <SWF>.
TEST(MovieXML, ADocumentOfAnotherElementIsNamedInTheReport) {
  // Root names are compared case by case, so <flash> is refused. A root name longer than 100
  // characters is cut to 100 and followed by "..." in the report.
  const std::string LongName(300, 'x');
  const struct {
    std::string Document;
    std::string Reported;
  } Cases[] = {
      {"<frame><bogus/></frame>", "The document element is <frame>; a movie description is a <Flash> or <SWF> element"},
      {"<flash FPS=\"12\" Version=\"8\"><Frame/></flash>",
       "The document element is <flash>; a movie description is a <Flash> or <SWF> element"},
      {"<" + LongName + "/>", "The document element is <" + LongName.substr(0, 100) +
                                  "...>; a movie description is a <Flash> or <SWF> element"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Document.substr(0, 40));
    test::TReportedMessages Shown;
    TFlashMovie M(0, 0, 10, 10, 12.0f);
    EXPECT_FALSE(LoadXMLText(M, Case.Document));
    EXPECT_EQ(Shown.Messages, std::vector<std::string>{Case.Reported});
    // A refused document adds no frame.
    EXPECT_EQ(M.GetFrameCount(), 0);
  }
}

TEST(MovieXML, SkippedElementsCountInProgress) {
  TFlashMovie M(0, 0, 10, 10, 12.0f);
  std::vector<int> Progress;
  // Stage 4 reports progress per top-level element. Skipped elements count too: four elements give
  // 25, 50, 75 and 100.
  M.OnProgress = [&](TBasedSWFStream&, int Percent, int Stage) {
    if (Stage == 4) Progress.push_back(Percent);
  };
  // Process set to false skips each Shape, so no shape is built, while both frames still count.
  M.OnReadXMLNode = [](TFlashMovie&, const TXMLNode& N, bool& Process) { Process = std::string(N.name()) != "Shape"; };
  ASSERT_TRUE(LoadXMLText(M, FlashDoc("<Shape/><Frame/><Shape/><Frame/>")));
  EXPECT_EQ(Progress, (std::vector<int>{25, 50, 75, 100}));
  EXPECT_EQ(M.ShapeList().Count(), 0);
  EXPECT_EQ(M.GetFrameCount(), 2);
}

TEST(MovieXML, ScopeGuardsSurviveAFailingPlacement) {
  // The bad matrix value throws inside a Place that also holds event actions. The checks after the
  // load show that the skip counter, coordinate multiplier and name table are all restored on the
  // way out.
  TFlashMovie M(0, 0, 10, 10, 12.0f, true);
  const std::string Doc = FlashDoc(R"(<Shape IDStr="a"/><Place IDStr="a" Depth="1"><Matrix X="nope"/>
      <EventActions><Actions Event="Load"/></EventActions></Place>)");
  EXPECT_NE(ConvertErrorOf([&] { LoadXMLText(M, Doc); }), "");
  EXPECT_EQ(M.XMLSettings.SkipParts, 0u);
  EXPECT_EQ(GetXMLCoordMultiplier(), 1);
  EXPECT_EQ(M.XMLNames, nullptr);
}

// ---------------------------------------------------------------------------
// Files

class MovieXMLFiles : public ::testing::Test {
protected:
  void SetUp() override {
    // Each test gets its own folder, named from the process id and test name, so concurrent runs
    // cannot share files. BaseFolder makes relative File names resolve there.
    Folder = std::filesystem::temp_directory_path() / ("lumivox-xml-" + std::to_string(::getpid()) + "-" +
                                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(Folder / "sub");
    Movie.XMLSettings.BaseFolder = Folder.string();
  }
  // The whole folder, links included, is removed after every test.
  void TearDown() override { std::filesystem::remove_all(Folder); }
  std::string Path(const std::string& Name) const { return (Folder / Name).string(); }
  std::string LoadError(const std::string& Body) {
    return ConvertErrorOf([&] { LoadXMLText(Movie, FlashDoc(Body)); });
  }

  std::filesystem::path Folder;
  // gtest makes a new fixture for each test, so each test starts with a fresh movie.
  TFlashMovie Movie{0, 0, 10, 10, 12.0f, true};
};

TEST_F(MovieXMLFiles, RelativeNamesResolveAgainstTheDocumentFolder) {
  WriteText(Path("sub/stop.xml"), R"(<Actions><Stop/></Actions>)");
  // "sub/stop.xml" is joined to BaseFolder. Its Stop lands on the main timeline's first frame,
  // reported as /0.
  ASSERT_TRUE(LoadXMLText(Movie, FlashDoc(R"(<Actions File="sub/stop.xml"/><Frame/>)")));
  EXPECT_EQ(LinesStartingWith(CheckSWF(test::BuildMovie(Movie)), "actions "), std::vector<std::string>{"actions /0: Stop"});
}

TEST_F(MovieXMLFiles, MissingDeviceAndFolderAreClearErrors) {
  // Relative names are reported joined to the folder, absolute ones as written. A folder and the
  // device files are refused as not regular files, before any read is tried.
  EXPECT_EQ(LoadError(R"(<Actions File="gone.xml"/>)"), "The file \"" + Path("gone.xml") + "\" does not exist");
  EXPECT_EQ(LoadError(R"(<Actions File="sub"/>)"), "\"" + Path("sub") + "\" is not a regular file");
  EXPECT_EQ(LoadError(R"(<BackgroundSound File="/dev/zero"/>)"), "\"/dev/zero\" is not a regular file");
  EXPECT_EQ(LoadError(R"(<Sound File="/dev/urandom"/>)"), "\"/dev/urandom\" is not a regular file");
}

TEST_F(MovieXMLFiles, MetafileIsConvertedIntoTheRectangleAtItsDepth) {
  test::TEMFWriter W;
  // The metafile draws a 50 by 40 rectangle with brush 1 selected.
  W.CreateBrush(1, 0, 0x0000FF).Select(1).Rectangle(0, 0, 50, 40);
  test::WriteFile(Path("box.emf"), W.Bytes());
  // The rectangle corner 10,20 in pixels becomes tx=200, ty=400. The container sprite takes id 1
  // first, and the converted drawing inside it takes id 2 at depth 1.
  ASSERT_TRUE(LoadXMLText(Movie, FlashDoc(R"(<Metafile File="box.emf" XMin="10" YMin="20" XMax="110" YMax="100" Depth="3"/><Frame/>)")));
  // The box lands on the rectangle's corner, in a container at depth 3.
  EXPECT_EQ(TagFields(CheckSWF(test::BuildMovie(Movie))),
            (std::vector<std::string>{"DefineShape id=2", "PlaceObject depth=1 id=2", "ShowFrame",
                                      "DefineSprite id=1 frames=1", "PlaceObject depth=3 id=1 tx=200 ty=400",
                                      "ShowFrame"}));
}

TEST_F(MovieXMLFiles, MetafileThatIsNoEnhancedMetafileIsNamed) {
  // The file holds too few bytes to be an enhanced metafile, and the message must name the Windows
  // metafile form.
  test::WriteFile(Path("old.wmf"), {0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  std::string Message;
  try {
    LoadXMLText(Movie, FlashDoc(R"(<Metafile File="old.wmf" XMax="10" YMax="10" Depth="1"/>)"));
  } catch (const std::exception& E) {
    Message = E.what();
  }
  EXPECT_NE(Message.find("Windows metafile"), std::string::npos) << Message;
}

TEST_F(MovieXMLFiles, SelfReferenceAndCyclesEnd) {
  // A file naming itself is caught before it is read a second time.
  WriteText(Path("self.xml"), R"(<Actions File="self.xml"/>)");
  EXPECT_EQ(LoadError(R"(<Actions File="self.xml"/>)"), "The file \"" + Path("self.xml") + "\" names itself through \"File\"");
  // In the two-file cycle, "a.xml" inside sub/b.xml resolves against the document folder, not
  // against sub. That is why the reported path is the top-level a.xml.
  WriteText(Path("a.xml"), R"(<Actions File="sub/b.xml"/>)");
  WriteText(Path("sub/b.xml"), R"(<Actions File="a.xml"/>)");
  EXPECT_EQ(LoadError(R"(<Actions File="a.xml"/>)"), "The file \"" + Path("a.xml") + "\" names itself through \"File\"");
}

TEST_F(MovieXMLFiles, ConfinementRefusesPathsOutsideTheFolder) {
  // With confinement on, an absolute path outside, a ".." path that climbs out and a link that
  // leads out are all refused. Each is reported as written, while a file inside still loads.
  Movie.XMLSettings.ConfineToBaseFolder = true;
  WriteText(Path("stop.xml"), R"(<Actions><Stop/></Actions>)");
  std::filesystem::create_symlink("/etc/hostname", Folder / "link.xml");
  EXPECT_EQ(LoadError(R"(<Actions File="/etc/hostname"/>)"), "The file \"/etc/hostname\" lies outside the document's folder");
  EXPECT_EQ(LoadError(R"(<Actions File="sub/../../x.xml"/>)"),
            "The file \"sub/../../x.xml\" lies outside the document's folder");
  EXPECT_EQ(LoadError(R"(<Actions File="link.xml"/>)"), "The file \"link.xml\" lies outside the document's folder");
  EXPECT_EQ(LoadError(R"(<Actions File="stop.xml"/>)"), "");
}

TEST_F(MovieXMLFiles, ByteCodeFilesAreChecked) {
  // Stop, Play and one end byte: the end byte is dropped.
  test::WriteFile(Path("ok.bin"), {0x07, 0x06, 0x00});
  // The second action declares a length longer than what follows, so the action starting at byte 1
  // is cut off.
  test::WriteFile(Path("cut.bin"), {0x07, 0x96, 0x05, 0x00, 0x00});
  // An end byte at index 1 with another byte after it ends the actions early, so the file is
  // refused rather than trimmed.
  test::WriteFile(Path("early.bin"), {0x07, 0x00, 0x06});
  ASSERT_TRUE(LoadXMLText(Movie, FlashDoc(R"(<Actions FileType="bytecode" File="ok.bin"/><Frame/>)")));
  EXPECT_EQ(LinesStartingWith(CheckSWF(test::BuildMovie(Movie)), "actions "),
            std::vector<std::string>{"actions /0: Stop Play"});
  // FileType is matched without regard to case: "ByteCode" and "bytecode" both select byte code.
  EXPECT_EQ(LoadError(R"(<Actions FileType="ByteCode" File="cut.bin"/>)"),
            "The byte code file \"cut.bin\" cuts off the action at byte 1");
  EXPECT_EQ(LoadError(R"(<Actions FileType="bytecode" File="early.bin"/>)"),
            "The byte code file \"early.bin\" ends its actions at byte 1 of 3");
}

TEST_F(MovieXMLFiles, Windows1252DocumentsAreTranscoded) {
  // The declared encoding is honored: bytes 0x80 and 0xE9 in windows-1252 become U+20AC and U+00E9
  // in the text.
  const std::string Doc = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>" +
                          FlashDoc("<Text IDStr=\"t\" Dynamic=\"true\" XMax=\"100\" YMax=\"20\"><Value>\x80 \xE9</Value></Text>");
  WriteText(Path("cp.xml"), Doc);
  ASSERT_TRUE(Movie.LoadFromXMLFile(Path("cp.xml"), true));
  EXPECT_EQ(Movie.TextList().Get(0)->WideText(), u"\u20AC \u00E9");
  WriteText(Path("sjis.xml"), "<?xml version=\"1.0\" encoding=\"shift_jis\"?><Flash/>");
  // An encoding the loader does not handle fails with the file path and the encoding name.
  EXPECT_EQ(ConvertErrorOf([&] { Movie.LoadFromXMLFile(Path("sjis.xml"), true); }),
            Path("sjis.xml") + ": the encoding \"shift_jis\" is not supported");
}

// ---------------------------------------------------------------------------
// Scripts and hostile documents

TEST(MovieXML, ScriptsThatDoNotCompileMakeTheResultFalse) {
  TFlashMovie M(0, 0, 10, 10, 12.0f);
  // An empty factory leaves no compiler. The previous factory is kept and put back after the load.
  auto Saved = RegisterCompileContextFactory({});
  EXPECT_FALSE(LoadXMLText(M, FlashDoc(R"(<Actions CodeType="AS">stop();</Actions><Frame/><Frame/>)")));
  RegisterCompileContextFactory(Saved);
  // The script's failure is logged, yet both frames are still added, so one failing script does
  // not end the load.
  EXPECT_EQ(test::CompileLogText(M), CompilerNotAvailableMessage);
  EXPECT_EQ(M.GetFrameCount(), 2);
}

// Stands in for the compiler: frame scripts get a Stop; clip events two
// handlers, the first without actions; button events a Play, or today's
// refusal when the source says so.
class TStubCompileContext : public TBaseCompileContext {
public:
  using TBaseCompileContext::TBaseCompileContext;
  void AddClassPath(const std::string&) override {}
  void AddIncludePath(const std::string&) override {}
  // Every frame script becomes a single Stop, whatever its source says.
  void CompileScript(TStream&, TFlashActionScript& Script) override { Script.Stop(); }
  // The source "refuse" throws the refusal. Any other source adds one Play to the button's
  // condition action 2, which FindCondAction is asked to provide.
  void CompileButtonScript(TStream& Source, TFlashButton& Button) override {
    if (Text(Source) == "refuse") throw ELumivoxError("Button scripts are not supported yet.");
    Button.FindCondAction(2, true)->AddNew<TSWFActionPlay>();
  }
  // "refuse" throws. Otherwise two clip action records are added, the first with no actions and
  // the second with a Stop, matching the two handlers the tests expect.
  void CompileClipEventScript(TStream& Source, TFlashPlaceObject& Place) override {
    if (Text(Source) == "refuse") throw ELumivoxError("Clip event scripts are not supported yet.");
    TSWFClipActions& CA = Place.PlaceTag->GetClipActions();
    CA.AddActionRecord(1u << 7, 0);
    CA.AddActionRecord(1u << 6, 0)->AddNew<TSWFActionStop>();
  }

private:
  static std::string Text(TStream& S) {
    // Reads the whole stream from the start, because the position may have been moved by earlier
    // reads.
    std::string T(static_cast<size_t>(S.GetSize()), '\0');
    S.SetPosition(0);
    S.Read(T.data(), T.size());
    return T;
  }
};

class MovieXMLScripts : public ::testing::Test {
protected:
  void SetUp() override {
    // Every test in this fixture compiles through the stub. TearDown restores the earlier factory
    // so that tests outside it keep their own.
    Saved = RegisterCompileContextFactory(
        [](TFlashMovie& M) -> std::unique_ptr<TBaseCompileContext> { return std::make_unique<TStubCompileContext>(M); });
  }
  void TearDown() override { RegisterCompileContextFactory(Saved); }
  TCompileContextFactory Saved;
};

TEST_F(MovieXMLScripts, EveryClipEventHandlerIsKept) {
  // The empty first handler is kept as clip0 with no actions, not dropped, and the second handler
  // is clip1 with its Stop.
  auto M = MovieFromXML(FlashDoc(R"(<Shape IDStr="a"/><Place IDStr="a" Depth="2">
      <EventActions CodeType="AS">onClipEvent(load){} onClipEvent(enterFrame){stop();}</EventActions></Place><Frame/>)"));
  const auto Report = CheckSWF(test::BuildMovie(*M));
  EXPECT_EQ(LinesStartingWith(Report, "actions "), (std::vector<std::string>{"actions /2/clip0: ", "actions /2/clip1: Stop"}));
}

TEST_F(MovieXMLScripts, ButtonScriptsCompileIntoConditionActions) {
  // Both the builder Button and the raw DefineButton2 with EventActions pass their script to the
  // stub, and each gets one condition action holding Play.
  auto M = MovieFromXML(FlashDoc(R"(<Shape IDStr="f"/><Button><ButtonRecord IDStr="f" Depth="1" State="Up"/>
      <Actions CodeType="AS">on(press){play();}</Actions></Button>
      <DefineButton2 ID="50"><EventActions CodeType="AS">on(press){play();}</EventActions></DefineButton2>)"));
  const auto Report = CheckSWF(test::BuildMovie(*M));
  EXPECT_EQ(LinesStartingWith(Report, "actions "),
            (std::vector<std::string>{"actions /1/cond0: Play", "actions /3/cond0: Play"}));
}

TEST_F(MovieXMLScripts, EventScriptsThatTheCompilerRefusesMakeTheResultFalse) {
  // A refusal from either clip-event or button compilation makes the result false, with the
  // refusal text in the compile log.
  for (const char* Body : {R"(<Shape IDStr="a"/><Place IDStr="a" Depth="2"><EventActions CodeType="AS">refuse</EventActions></Place>)",
                           R"(<Button><Actions CodeType="AS">refuse</Actions></Button>)"}) {
    SCOPED_TRACE(Body);
    TFlashMovie M(0, 0, 10, 10, 12.0f);
    EXPECT_FALSE(LoadXMLText(M, FlashDoc(Body)));
    EXPECT_NE(test::CompileLogText(M).find("scripts are not supported yet."), std::string::npos);
  }
  TFlashMovie M(0, 0, 10, 10, 12.0f);
  // With the same stub, frame scripts still compile, so the refusal is limited to event scripts.
  EXPECT_TRUE(LoadXMLText(M, FlashDoc(R"(<Actions CodeType="AS">stop();</Actions><Frame/>)")));
  EXPECT_EQ(LinesStartingWith(CheckSWF(test::BuildMovie(M)), "actions "), std::vector<std::string>{"actions /0: Stop"});
}

TEST(MovieXML, ButtonActionFormsFollowTheirType) {
  // XML condition actions are read, not compiled.
  auto M = MovieFromXML(FlashDoc(R"(<Shape IDStr="face"/><Button><ButtonRecord IDStr="face" Depth="1" State="Up"/>
      <Actions><Actions Event="OverUpToOverDown"><Play/></Actions></Actions></Button>)"));
  const auto Report = CheckSWF(test::BuildMovie(*M));
  EXPECT_EQ(LinesStartingWith(Report, "cond "), std::vector<std::string>{"cond /1/0 overUpToOverDown"});
  EXPECT_EQ(LinesStartingWith(Report, "actions "), std::vector<std::string>{"actions /1/cond0: Play"});
  TFlashMovie Movie(0, 0, 10, 10, 12.0f);
  // Buttons take no byte code form, and the load throws.
  EXPECT_EQ(ConvertErrorOf([&] { LoadXMLText(Movie, FlashDoc(R"(<Button><Actions FileType="bytecode" File="x"/></Button>)")); }),
            "Button events cannot be given as byte code");
}

TEST(MovieXML, DeepNestingEnds) {
  // Raw sprites nested 100,000 deep, and builder elements as deep inside a sprite.
  std::string Doc = "<Flash FPS=\"12\" Version=\"8\">";
  for (int I = 0; I < 100000; ++I) Doc += "<DefineSprite ID=\"1\">";
  for (int I = 0; I < 100000; ++I) Doc += "</DefineSprite>";
  Doc += "<Sprite>";
  for (int I = 0; I < 100000; ++I) Doc += "<Place>";
  for (int I = 0; I < 100000; ++I) Doc += "</Place>";
  Doc += "</Sprite><Frame/></Flash>";
  test::TReportedMessages Shown;
  TFlashMovie M(0, 0, 10, 10, 12.0f);
  EXPECT_EQ(ConvertErrorOf([&] { EXPECT_FALSE(LoadXMLText(M, Doc)); }), "Missing attribute \"Depth\" in <Place>");
  // Only the nesting report is shown; the missing Depth comes back as the exception instead.
  ASSERT_EQ(Shown.Messages.size(), 1u);
  EXPECT_NE(Shown.Messages[0].find("Sprites nested too deeply"), std::string::npos);
}

}  // namespace
}  // namespace lumivox
