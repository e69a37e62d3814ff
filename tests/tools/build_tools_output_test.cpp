// lumivox-ascompile, lumivox-movie-build and lumivox-template-build write
// their movie as the compose and publish tools write theirs: a name that stands for no file
// (a FIFO, a socket, a folder, a link to one) or that is too long is
// refused naming it, a link is written through to its file, and a failure
// of any kind leaves the old file as it was. None writes over a file the
// run opened: the compiler and the builders note each file as they open it,
// however it was found.
#include "tests/tools/tool_run.h"

#include <sys/socket.h>
#include <sys/un.h>

#include <cstring>
#include <functional>

namespace lumivox::test {
namespace {

#if defined(LUMIVOX_ASCOMPILE_TOOL) && defined(LUMIVOX_MOVIE_BUILD_TOOL) && defined(LUMIVOX_TEMPLATE_BUILD_TOOL)

const std::string FrameScript = "trace(\"hello\");\n";
const std::string Head = "<Flash Version=\"8\" FPS=\"12\" XMax=\"20\" YMax=\"20\">";
const std::string Description = Head + "<Frame/></Flash>\n";
const std::string Params =
    "<ParamsDefine><Fx.Speed default=\"3\" type=\"integer\" min=\"1\" max=\"9\" caption=\"Speed\"/></ParamsDefine>";
const std::string TemplateDescription = Head + Params + "<Frame/></Flash>\n";

// The arguments that compile D/frame.as (or build D/clip.xml, D/effect.xml)
// into Out; Folders are the compiler's -I and -C, the template builder's -I.
std::vector<std::string> CompileArguments(const TToolFolder& D, const std::string& Out,
                                          const std::vector<std::string>& Folders) {
  std::vector<std::string> Arguments{D.Path("frame.as"), "-v", "8", "-s", "40x30", "-r", "12"};
  Arguments.insert(Arguments.end(), Folders.begin(), Folders.end());
  Arguments.insert(Arguments.end(), {"-o", Out});
  return Arguments;
}

std::vector<std::string> BuildArguments(const TToolFolder& D, const std::string& Out, const std::vector<std::string>&) {
  return {D.Path("clip.xml"), "-o", Out};
}

std::vector<std::string> TemplateArguments(const TToolFolder& D, const std::string& Out,
                                           const std::vector<std::string>& Folders) {
  std::vector<std::string> Arguments{D.Path("effect.xml"), "-o", Out};
  Arguments.insert(Arguments.end(), Folders.begin(), Folders.end());
  return Arguments;
}

struct TTool {
  const char* Name;
  const char* Program;
  const char* Source;  // the file in the folder the tool is given
  std::function<std::vector<std::string>(const TToolFolder&, const std::string&, const std::vector<std::string>&)>
      Arguments;
};

const TTool Tools[] = {
    {"lumivox-ascompile", LUMIVOX_ASCOMPILE_TOOL, "frame.as", CompileArguments},
    {"lumivox-movie-build", LUMIVOX_MOVIE_BUILD_TOOL, "clip.xml", BuildArguments},
    {"lumivox-template-build", LUMIVOX_TEMPLATE_BUILD_TOOL, "effect.xml", TemplateArguments},
};
const TTool& Compiler = Tools[0];
const TTool& Builder = Tools[1];
const TTool& TemplateBuilder = Tools[2];

// A picture of one white pixel, as a 24-bit BMP file.
std::string OnePixelBmp() {
  std::string Bytes = "BM";
  auto Put = [&Bytes](uint32_t Value, int Count) {
    for (int I = 0; I < Count; ++I) Bytes += static_cast<char>((Value >> (8 * I)) & 0xFF);
  };
  Put(58, 4), Put(0, 4), Put(54, 4);                        // file size, reserved, offset of the pixels
  Put(40, 4), Put(1, 4), Put(1, 4), Put(1, 2), Put(24, 2);  // header size, 1 x 1, one plane, 24 bits
  Put(0, 4), Put(4, 4), Put(2835, 4), Put(2835, 4), Put(0, 4), Put(0, 4);
  Put(0xFFFFFF, 3), Put(0, 1);  // the pixel and the row's padding
  return Bytes;
}

void MakeSocket(const std::string& Path) {
  const int Fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(Fd, 0);
  sockaddr_un Address{};
  Address.sun_family = AF_UNIX;
  ASSERT_LT(Path.size(), sizeof Address.sun_path);
  std::memcpy(Address.sun_path, Path.c_str(), Path.size() + 1);
  ASSERT_EQ(::bind(Fd, reinterpret_cast<const sockaddr*>(&Address), sizeof Address), 0);
  ::close(Fd);
}

int LineCount(const std::string& Text) { return static_cast<int>(std::count(Text.begin(), Text.end(), '\n')); }

// The tool is nobody's (or the user's, when not run as root) where the
// folder is read-only.
void ReadOnlyForTheTool(const TToolFolder& D, const std::string& Folder) {
  std::filesystem::permissions(D.Dir(), std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                            std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                            std::filesystem::perms::others_exec);
  for (const TTool& Tool : Tools) {
    std::filesystem::permissions(D.Path(Tool.Source), std::filesystem::perms::others_read, std::filesystem::perm_options::add);
  }
  std::filesystem::create_directory(D.Path(Folder));
  std::filesystem::permissions(D.Path(Folder), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                                                   std::filesystem::perms::others_read |
                                                   std::filesystem::perms::others_exec);
}

struct TOutputCase {
  const char* Name;
  std::function<void(const TToolFolder&)> Make;  // what stands at the names before the run
  std::string Out;                               // the output's name in the folder
  int Status;
  std::string Said;  // a refusal's reason, or the text the one line holds; empty for a movie written
  std::string Kept;  // a file that keeps its bytes, or empty
  std::string Written;  // the file the movie is written to, or empty
  TRunLimits Limits;
};

const std::string LongName = std::string(251, 'n') + ".swf";  // 255 bytes

const TOutputCase OutputCases[] = {
    {"a named pipe", [](const TToolFolder& D) { ASSERT_EQ(::mkfifo(D.Path("pipe").c_str(), 0600), 0); }, "pipe", 1,
     "it is a named pipe (FIFO), not a regular file", "", "", {}},
    {"a link to a named pipe",
     [](const TToolFolder& D) {
       ASSERT_EQ(::mkfifo(D.Path("pipe").c_str(), 0600), 0);
       ASSERT_EQ(::symlink("pipe", D.Path("null.swf").c_str()), 0);
     },
     "null.swf", 1, "a named pipe (FIFO), not a regular file", "", "", {}},
    {"a socket", [](const TToolFolder& D) { MakeSocket(D.Path("sock")); }, "sock", 1,
     "it is a socket, not a regular file", "", "", {}},
    {"an empty folder", [](const TToolFolder& D) { std::filesystem::create_directory(D.Path("out.swf")); }, "out.swf",
     1, "it is a folder", "", "", {}},
    {"a folder with files",
     [](const TToolFolder& D) {
       std::filesystem::create_directory(D.Path("out.swf"));
       WriteFile(D.Path("out.swf/keep.txt"), "kept");
     },
     "out.swf", 1, "it is a folder", "out.swf/keep.txt", "", {}},
    {"a 256-byte name", [](const TToolFolder&) {}, std::string(252, 'n') + ".swf", 1,
     "its name is 256 bytes long, and a name in its folder may be at most 255 bytes long", "", "", {}},
    {"a name in a read-only folder", [](const TToolFolder& D) { ReadOnlyForTheTool(D, "locked"); }, "locked/out.swf",
     1, "Permission denied", "", "", {0, true}},
    {"an old file on a full disk", [](const TToolFolder& D) { WriteFile(D.Path("out.swf"), "the old movie"); },
     "out.swf", 1, "File too large", "out.swf", "", {16, false}},
    {"a link to a file",
     [](const TToolFolder& D) {
       WriteFile(D.Path("movie.swf"), "the old movie");
       ASSERT_EQ(::symlink("movie.swf", D.Path("link.swf").c_str()), 0);
     },
     "link.swf", 0, "", "", "movie.swf", {}},
    {"a new 255-byte name", [](const TToolFolder&) {}, LongName, 0, "", "", LongName, {}},
    {"an old file of a 250-byte name",
     [](const TToolFolder& D) { WriteFile(D.Path(std::string(246, 'n') + ".swf"), "the old movie"); },
     std::string(246, 'n') + ".swf", 0, "", "", std::string(246, 'n') + ".swf", {}},
};

TEST(BuildToolsOutput, AreWrittenAsThePublishWritesAndRefusedNamingTheFile) {
  for (const TTool& Tool : Tools) {
    for (const TOutputCase& Case : OutputCases) {
      SCOPED_TRACE(std::string(Tool.Name) + ": " + Case.Name);
      TToolFolder D;
      WriteFile(D.Path("frame.as"), FrameScript);
      WriteFile(D.Path("clip.xml"), Description);
      WriteFile(D.Path("effect.xml"), TemplateDescription);
      Case.Make(D);
      const std::string Out = D.Path(Case.Out);
      const std::string Kept = Case.Kept.empty() ? std::string() : D.Path(Case.Kept);
      const std::string KeptBefore = FileBytes(Kept);
      const std::string Before = Listing(D.Dir());
      const TToolRun Run = RunTool(Tool.Program, Tool.Arguments(D, Out, {}), Case.Limits);
      EXPECT_EQ(Run.Signal, 0);
      EXPECT_EQ(Run.Status, Case.Status) << Run.Errors;
      EXPECT_EQ(FileBytes(Kept), KeptBefore);
      if (Case.Status != 0) {
        // One line, naming the file, and nothing changed in the folder.
        EXPECT_EQ(LineCount(Run.Errors), 1) << Run.Errors;
        EXPECT_NE(Run.Errors.find(Out), std::string::npos) << Run.Errors;
        EXPECT_NE(Run.Errors.find(Case.Said), std::string::npos) << Run.Errors;
        EXPECT_EQ(Listing(D.Dir()), Before);
        continue;
      }
      EXPECT_EQ(Run.Errors, "");
      EXPECT_TRUE(IsMovie(FileBytes(D.Path(Case.Written)))) << Case.Written;
      // A link stays a link; no work file is left beside the movie.
      EXPECT_EQ(std::filesystem::is_symlink(Out), Case.Written != Case.Out);
      EXPECT_EQ(Listing(D.Dir()).find(".part"), std::string::npos) << Listing(D.Dir());
    }
  }
}

// A run that fails, for any reason, leaves an old OUT byte for byte as it
// was, and leaves nothing beside it.
TEST(BuildToolsOutput, AFailedRunLeavesTheOldFileAsItWas) {
  struct TFailure {
    const char* Name;
    const TTool& Tool;
    std::string Source;  // the bytes of the tool's source file
    std::string Said;
  };
  const TFailure Failures[] = {
      {"a description that builds no frame", Builder,
       "<Flash Version=\"8\" FPS=\"12\" XMax=\"20\" YMax=\"20\"></Flash>\n", "the movie has no frame"},
      {"a description that is not well-formed", Builder, "<Flash Version=\"8\" FPS=\"12\"><Frame/>\n",
       "Start-end tags mismatch"},
      {"a description of another element", Builder, "<frame/>\n", "the description does not build"},
      {"a description whose script does not compile", Builder,
       "<Flash Version=\"8\" FPS=\"12\" XMax=\"20\" YMax=\"20\"><Actions CodeType=\"AS\">trace(;</Actions><Frame/></Flash>\n",
       "the description does not build"},
      {"a script that does not compile", Compiler, "trace(;\n", "Error"},
      // The built template is read back before anything is written.
      {"a template parameter without a caption", TemplateBuilder,
       Head + "<ParamsDefine><Fx.On default=\"true\" type=\"bool\" caption=\"\"/></ParamsDefine><Frame/></Flash>\n",
       "parameter Fx.On has no caption"},
      {"a template description without ParamsDefine", TemplateBuilder, Description, "exactly one ParamsDefine element"},
      {"a template description that is not well-formed", TemplateBuilder, Head + Params + "<Frame>\n",
       "Start-end tags mismatch"},
      {"a template script that does not compile", TemplateBuilder,
       Head + Params + "<Actions FileType=\"AS\">trace(;</Actions><Frame/></Flash>\n",
       "the description does not build"},
      {"a template placeholder without its bitmap", TemplateBuilder,
       Head + Params + "<Placeholder Sprite=\"Fx_ImageMovie\"/><Frame/></Flash>\n",
       "\"Bitmap\" (its export name) is missing"},
  };
  for (const TFailure& Failure : Failures) {
    SCOPED_TRACE(Failure.Name);
    TToolFolder D;
    WriteFile(D.Path(Failure.Tool.Source), Failure.Source);
    WriteFile(D.Path("out.swf"), "the old movie");
    const std::string Before = Listing(D.Dir());
    const TToolRun Run = RunTool(Failure.Tool.Program, Failure.Tool.Arguments(D, D.Path("out.swf"), {}));
    EXPECT_EQ(Run.Status, 1) << Run.Errors;
    EXPECT_NE(Run.Errors.find(Failure.Said), std::string::npos) << Run.Errors;
    EXPECT_EQ(FileBytes(D.Path("out.swf")), "the old movie");
    EXPECT_EQ(Listing(D.Dir()), Before);
  }
}

// OUT onto any file the run opened is refused naming that file, however the
// compiler or the builder found it, and the file keeps its bytes.
TEST(BuildToolsOutput, AFileTheRunOpenedIsRefusedHoweverItWasFound) {
  struct TInputCase {
    const char* Name;
    const TTool& Tool;
    std::vector<std::pair<std::string, std::string>> Files;  // name, bytes
    std::vector<std::string> Folders;  // the compiler's -I and -C, the template builder's -I, in the folder
    std::string Out;                   // the name OUT is given
    std::string Reason;                // with the folder's path for D/
  };
  const TInputCase Cases[] = {
      {"an include on the first line after a byte order mark", Compiler,
       {{"frame.as", "\xEF\xBB\xBF#include \"lib.as\"\ntrace(x);\n"}, {"inc/lib.as", "var x = 1;\n"}},
       {"-I", "inc"}, "inc/lib.as", "it is the included file D/inc/lib.as"},
      {"a class file found through -C", Compiler,
       {{"frame.as", "var g = new Greeter();\ntrace(g);\n"},
        {"classes/Greeter.as", "class Greeter {\n  function Greeter() {}\n}\n"}},
       {"-C", "classes"}, "classes/Greeter.as", "it is the class file D/classes/Greeter.as"},
      {"an include found through a -C folder", Compiler,
       {{"frame.as", "#include \"lib.as\"\ntrace(x);\n"}, {"classes/lib.as", "var x = 1;\n"}}, {"-C", "classes"},
       "classes/lib.as", "it is the included file D/classes/lib.as"},
      {"a single-quoted include", Compiler,
       {{"frame.as", "#include 'lib.as'\ntrace(x);\n"}, {"inc/lib.as", "var x = 1;\n"}}, {"-I", "inc"}, "inc/lib.as",
       "it is the included file D/inc/lib.as"},
      {"a nested include", Compiler,
       {{"frame.as", "#include \"a.as\"\ntrace(x);\n"}, {"inc/a.as", "#include \"b.as\"\n"}, {"inc/b.as", "var x = 1;\n"}},
       {"-I", "inc"}, "inc/b.as", "it is the included file D/inc/b.as"},
      {"an include of an inline script", Builder,
       {{"clip.xml", Head + "<Actions CodeType=\"AS\">#include \"lib.as\"\ntrace(x);\n</Actions><Frame/></Flash>\n"},
        {"lib.as", "var x = 1;\n"}},
       {}, "lib.as", "it is the included file D/lib.as"},
      {"an include of a script named by File=", Builder,
       {{"clip.xml", Head + "<Actions FileType=\"AS\" File=\"frame.as\"/><Frame/></Flash>\n"},
        {"frame.as", "#include \"lib.as\"\ntrace(x);\n"},
        {"lib.as", "var x = 1;\n"}},
       {}, "lib.as", "it is the included file D/lib.as"},
      {"a file a description named by File= names", Builder,
       {{"clip.xml", Head + "<Actions FileType=\"XML\" File=\"more.xml\"/><Frame/></Flash>\n"},
        {"more.xml", "<Actions FileType=\"AS\" File=\"second.as\"/>\n"},
        {"second.as", "trace(2);\n"}},
       {}, "second.as", "it is the description's file D/second.as"},
      {"the description through a link", Builder, {{"clip.xml", Head + "<Frame/></Flash>\n"}, {"@out.swf", "clip.xml"}},
       {}, "out.swf", "it is the movie description D/clip.xml"},
      {"the description through a hard link", Builder,
       {{"clip.xml", Head + "<Frame/></Flash>\n"}, {"=out.swf", "clip.xml"}}, {}, "out.swf",
       "it is the movie description D/clip.xml"},
      {"the template description", TemplateBuilder, {{"effect.xml", TemplateDescription}}, {}, "effect.xml",
       "it is the template description D/effect.xml"},
      {"the template description through a link", TemplateBuilder,
       {{"effect.xml", TemplateDescription}, {"@out.swf", "effect.xml"}}, {}, "out.swf",
       "it is the template description D/effect.xml"},
      {"an engine script found through -I", TemplateBuilder,
       {{"effect.xml",
         Head + Params + "<Actions FileType=\"AS\">#include \"engine.as\"\ntrace(x);\n</Actions><Frame/></Flash>\n"},
        {"engine/engine.as", "var x = 1;\n"}},
       {"-I", "engine"}, "engine/engine.as", "it is the included file D/engine/engine.as"},
      {"a script beside the template description", TemplateBuilder,
       {{"effect.xml",
         Head + Params + "<Actions FileType=\"AS\">#include \"lib.as\"\ntrace(x);\n</Actions><Frame/></Flash>\n"},
        {"lib.as", "var x = 1;\n"}},
       {}, "lib.as", "it is the included file D/lib.as"},
      {"a picture of the template", TemplateBuilder,
       {{"effect.xml", Head + Params + "<Image IDStr=\"picture\" File=\"pictures/dot.bmp\"/><Frame/></Flash>\n"},
        {"pictures/dot.bmp", OnePixelBmp()}},
       {}, "pictures/dot.bmp", "it is the description's file D/pictures/dot.bmp"},
  };
  for (const TInputCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TToolFolder D;
    for (const auto& [Name, Bytes] : Case.Files) {
      if (Name[0] == '@') {
        ASSERT_EQ(::symlink(Bytes.c_str(), D.Path(Name.substr(1)).c_str()), 0);
      } else if (Name[0] == '=') {
        ASSERT_EQ(::link(D.Path(Bytes).c_str(), D.Path(Name.substr(1)).c_str()), 0);
      } else {
        std::filesystem::create_directories(std::filesystem::path(D.Path(Name)).parent_path());
        WriteFile(D.Path(Name), Bytes);
      }
    }
    std::vector<std::string> Folders = Case.Folders;
    for (size_t I = 1; I < Folders.size(); I += 2) Folders[I] = D.Path(Folders[I]);
    const std::string Out = D.Path(Case.Out);
    const std::string Kept = FileBytes(Out);
    const std::string Before = Listing(D.Dir());
    const TToolRun Run = RunTool(Case.Tool.Program, Case.Tool.Arguments(D, Out, Folders));
    std::string Reason = Case.Reason;
    Reason.replace(Reason.find("D/"), 2, D.Dir() + "/");
    EXPECT_EQ(Run.Status, 1);
    EXPECT_EQ(Run.Errors, "Cannot write the movie " + Out + ": " + Reason + "\n");
    EXPECT_EQ(FileBytes(Out), Kept);
    EXPECT_EQ(Listing(D.Dir()), Before);
  }
}

#endif

}  // namespace
}  // namespace lumivox::test
