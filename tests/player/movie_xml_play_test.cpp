// Movies loaded from their XML description, played in the shared player:
// frame scripts in the three forms, a sprite's init script, an imported
// sprite, a label reached by name, and clip events on a wrapped shape.
#include <QStringList>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ascompiler/movie_compile_context.h"
#include "movie/flash_movie.h"
#include "player_test_util.h"

namespace lumivox::test {
namespace {

class MovieXMLPlayTest : public PlayerTest {
protected:
  void SetUp() override {
    PlayerTest::SetUp();
    RegisterActionScriptCompiler();
    Folder = std::filesystem::temp_directory_path() / ("lumivox-xml-play-" + std::to_string(::getpid()));
    std::filesystem::create_directories(Folder);
  }
  void TearDown() override {
    std::filesystem::remove_all(Folder);
    PlayerTest::TearDown();
  }
  std::string Path(const std::string& Name) const { return (Folder / Name).string(); }
  void WriteBytes(const std::string& Name, const std::vector<uint8_t>& Bytes) {
    std::ofstream(Path(Name), std::ios::binary).write(reinterpret_cast<const char*>(Bytes.data()),
                                                      static_cast<std::streamsize>(Bytes.size()));
  }
  // Loads the description (false when it loads with errors) and answers the movie's bytes.
  bool Build(const std::string& Text, std::vector<uint8_t>& Bytes, std::string& Log) {
    TFlashMovie Movie(0, 0, 100, 100, 12.0f, true);
    Movie.XMLSettings.BaseFolder = Folder.string();
    pugi::xml_document Doc;
    if (!Doc.load_string(Text.c_str())) return false;
    const bool Ok = Movie.LoadFromXML(Doc, true);
    TMemoryStream& L = Movie.CompileLog();
    Log.assign(reinterpret_cast<const char*>(L.Memory()), static_cast<size_t>(L.GetSize()));
    Movie.BuildBodyStream();
    TMemoryStream Out;
    Movie.SaveToStream(Out);
    Bytes.assign(Out.Memory(), Out.Memory() + Out.GetSize());
    return Ok;
  }

  std::filesystem::path Folder;
};

TEST_F(MovieXMLPlayTest, ScriptsInEveryFormInitActionsImportsAndLabels) {
  // The imported movie traces from its own first frame.
  std::vector<uint8_t> Imported, Bytes;
  std::string Log;
  ASSERT_TRUE(Build(R"(<Flash XMax="50" YMax="50" FPS="12" Version="8" Compressed="false">
      <Actions CodeType="AS">trace("imported");</Actions><Frame/></Flash>)", Imported, Log)) << Log;
  WriteBytes("imported.swf", Imported);
  // Push "bc", Trace, end byte.
  WriteBytes("trace.bin", {0x96, 0x04, 0x00, 0x00, 'b', 'c', 0x00, 0x26, 0x00});
  std::ofstream(Path("trace.as")) << "trace(\"as file\");";
  const std::string Doc = R"(<Flash XMax="100" YMax="100" FPS="12" Version="8">
      <Sprite IDStr="sp"><InitActions CodeType="AS">trace("init");</InitActions><Frame/></Sprite>
      <ExternalSWF IDStr="ext" Type="sprite" File="imported.swf"/>
      <Place IDStr="ext" Depth="1" Name="e"/>
      <Actions><Push><Variable Type="str">xml</Variable></Push><Trace/></Actions>
      <Actions CodeType="AS">trace("as");</Actions>
      <Actions FileType="AS" File="trace.as"/>
      <Actions FileType="bytecode" File="trace.bin"/>
      <Frame/>
      <Actions CodeType="AS">gotoAndStop("end");</Actions><Frame/>
      <Actions CodeType="AS">trace("skipped");</Actions><Frame/>
      <Actions CodeType="AS">trace("label");</Actions><Frame Label="end"/>)"
                          "</Flash>";
  ASSERT_TRUE(Build(Doc, Bytes, Log)) << Log;
  const TRun Run = PlayBytes(Bytes, 6);
  // The imported clip, placed before the frame's scripts, runs its own first.
  EXPECT_EQ(Run.Traces, (QStringList{"init", "imported", "xml", "as", "as file", "bc", "label"}));
  EXPECT_EQ(Run.LastFrame, 3);
}

TEST_F(MovieXMLPlayTest, LoadEventOnAWrappedShape) {
  std::vector<uint8_t> Bytes;
  std::string Log;
  const bool Ok = Build(R"(<Flash XMax="100" YMax="100" FPS="12" Version="8">
      <Shape IDStr="box" Color="#FF0000"><Edges><Rectangle Width="10" Height="10"/></Edges></Shape>
      <Place IDStr="box" Depth="5"><EventActions CodeType="AS">onClipEvent(load) { trace("load"); }</EventActions></Place>
      <Frame/></Flash>)",
                        Bytes, Log);
  ASSERT_TRUE(Ok) << Log;
  EXPECT_EQ(PlayBytes(Bytes, 2).Traces, QStringList{"load"});
}

}  // namespace
}  // namespace lumivox::test
