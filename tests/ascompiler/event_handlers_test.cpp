// on() handlers compiled into a button's condition actions and onClipEvent()
// handlers into a placement's clip-action records: the bytes they are written
// as, what npm swf-parser reads back, and the scripts that must not compile.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "ascompiler/movie_compile_context.h"
#include "codegen_test_util.h"
#include "movie/flash_button.h"
#include "movie/flash_place_object.h"
#include "movie/flash_sprite.h"
#include "swf/bits_engine.h"
#include "swf/button_tags.h"
#include "swf/display_list_tags.h"

namespace lumivox::astest {
namespace {

std::string LogOf(TFlashMovie& Movie) {
  const auto& Log = Movie.CompileLog();
  return std::string(reinterpret_cast<const char*>(Log.Memory()), Log.GetSize());
}

std::unique_ptr<TFlashMovie> NewMovie(int Version) {
  RegisterActionScriptCompiler();
  auto Movie = std::make_unique<TFlashMovie>(0, 0, 100, 100, 12.0f, true);
  Movie->SetVersion(static_cast<uint8_t>(Version));
  return Movie;
}

struct TButtonScript {
  std::unique_ptr<TFlashMovie> Movie;
  TFlashButton* Button = nullptr;
  bool Ok = false;
  std::string Log;

  std::vector<std::unique_ptr<TSWFButtonCondAction>>& Conds() {
    return dynamic_cast<TSWFDefineButton2&>(*Button->ButtonTag).Actions;
  }
  std::size_t CondCount() const {
    auto* Tag = dynamic_cast<const TSWFDefineButton2*>(Button->ButtonTag.get());
    return Tag ? Tag->Actions.size() : 0;
  }
};

TButtonScript CompileButton(std::string_view Source, bool Advance = true) {
  TButtonScript S;
  S.Movie = NewMovie(6);
  S.Button = S.Movie->AddButton(false, Advance);
  S.Ok = S.Button->CompileEventsString(std::string(Source));
  S.Log = LogOf(*S.Movie);
  return S;
}

struct TClipScript {
  std::unique_ptr<TFlashMovie> Movie;
  TFlashPlaceObject* Place = nullptr;
  bool Ok = false;
  std::string Log;

  std::size_t RecordCount() const {
    return Place->PlaceTag->ClipActions ? Place->PlaceTag->ClipActions->ActionRecords.size() : 0;
  }
  TSWFClipActionRecord& Record(std::size_t I) { return *Place->PlaceTag->ClipActions->ActionRecords.at(I); }
};

TClipScript CompileClip(std::string_view Source, int Version = 6) {
  TClipScript S;
  S.Movie = NewMovie(Version);
  S.Place = S.Movie->PlaceObject(S.Movie->AddSprite(), 1);
  S.Ok = S.Place->CompileEventString(std::string(Source));
  S.Log = LogOf(*S.Movie);
  return S;
}

std::string Hex(const std::vector<uint8_t>& Bytes) {
  std::string Out;
  char Buf[4];
  for (uint8_t B : Bytes) {
    std::snprintf(Buf, sizeof Buf, "%02X", B);
    Out += (Out.empty() ? "" : " ") + std::string(Buf);
  }
  return Out;
}

// The condition actions as the button tag writes them, after its records.
std::string CondActionBytes(TButtonScript& S) {
  TMemoryStream Out;
  TBitsEngine BE(Out);
  for (std::size_t I = 0; I < S.Conds().size(); ++I) S.Conds()[I]->WriteToStream(BE, I + 1 == S.Conds().size());
  BE.FlushBits(true);
  return Hex(Out.TakeBytes());
}

// The whole placement tag, clip actions included.
std::string PlacementBytes(TClipScript& S) {
  TMemoryStream Out;
  TBitsEngine BE(Out);
  S.Place->WriteToStream(BE);
  BE.FlushBits(true);
  return Hex(Out.TakeBytes());
}

struct TBytesCase {
  const char* Source;
  const char* Bytes;
};

// A failing case is named by its source, not by the bytes of the struct.
void PrintTo(const TBytesCase& Case, std::ostream* Out) { *Out << '"' << Case.Source << '"'; }

class ButtonHandlerBytes : public testing::TestWithParam<TBytesCase> {};

TEST_P(ButtonHandlerBytes, AreWrittenAsCondActions) {
  TButtonScript S = CompileButton(GetParam().Source);
  ASSERT_TRUE(S.Ok) << S.Log;
  EXPECT_EQ(CondActionBytes(S), GetParam().Bytes) << GetParam().Source;
}

// Each condition action: its size (0 for the last), the transition byte
// (IdleToOverDown .. IdleToOverUp from the top bit), the key code shifted
// left over OverDownToIdle, the actions and their end.
INSTANTIATE_TEST_SUITE_P(
    Table, ButtonHandlerBytes,
    testing::Values(
        // press = OverUpToOverDown, release = OverDownToOverUp.
        TBytesCase{"on (press, release) { stop(); }", "00 00 0C 00 07 00"},
        // dragOver = OutDownToOverDown.
        TBytesCase{"on (dragOver) { play(); }", "00 00 20 00 06 00"},
        TBytesCase{"on (keyPress \"<Left>\") { nextFrame(); }", "00 00 00 02 04 00"},
        TBytesCase{"on (keyPress \"a\") { nextFrame(); }", "00 00 00 C2 04 00"},
        // menuDragOut = OverDownToIdle, the low bit of the second byte.
        TBytesCase{"on (rollOver, menuDragOut) { stop(); }", "00 00 01 01 07 00"},
        // A stray ";" after a handler is no code outside it.
        TBytesCase{"on (press) { stop(); };", "00 00 04 00 07 00"},
        // Two handlers in source order; the first carries its size.
        // An empty body still makes the handler.
        TBytesCase{"on (release) { }", "00 00 08 00 00"},
        TBytesCase{"on (releaseOutside) { stop(); }\non (dragOut, menuDragOver) { play(); }",
                   "06 00 40 00 07 00 00 00 90 00 06 00"}));

class ClipHandlerBytes : public testing::TestWithParam<TBytesCase> {};

TEST_P(ClipHandlerBytes, AreWrittenAsClipActionRecords) {
  TClipScript S = CompileClip(GetParam().Source);
  ASSERT_TRUE(S.Ok) << S.Log;
  EXPECT_EQ(PlacementBytes(S), GetParam().Bytes) << GetParam().Source;
}

// PlaceObject2 (header 26, length), flags (clip actions, character), depth 1,
// character 1, then the clip actions: reserved word, all events, and per
// record its events, its size (with the key code) and actions; a zero end.
// Event bits by byte, from the top: KeyUp KeyDown MouseUp MouseDown MouseMove
// Unload EnterFrame Load | DragOver RollOut RollOver ReleaseOutside Release
// Press Initialize Data | - - - - - KeyPress DragOut Construct.
INSTANTIATE_TEST_SUITE_P(
    Table, ClipHandlerBytes,
    testing::Values(
        TBytesCase{"onClipEvent (keyDown) { stop(); }",
                   "99 06 82 01 00 01 00 00 00 40 00 00 00 40 00 00 00 02 00 00 00 07 00 00 00 00 00"},
        TBytesCase{"onClipEvent (load, enterFrame) { play(); }\nonClipEvent (construct, dragOut) { stop(); }",
                   "A3 06 82 01 00 01 00 00 00 03 00 05 00 03 00 00 00 02 00 00 00 06 00 00 00 05 00 02 00 00 00 07 00 "
                   "00 00 00 00"},
        // A key-press handler: no events but KeyPress, and the key code before the actions.
        TBytesCase{"onClipEvent (load) {}", "98 06 82 01 00 01 00 00 00 01 00 00 00 01 00 00 00 01 00 00 00 00 00 00 00 00"},
        TBytesCase{"onClipEvent (keyUp(\"<Enter>\")) { stop(); }",
                   "9A 06 82 01 00 01 00 00 00 00 00 02 00 00 00 02 00 03 00 00 00 0D 07 00 00 00 00 00"}));

// SWF 5 writes 16 event bits: a Construct handler would be left out.
TEST(ClipHandlers, EventsPastSixteenBitsRaiseTheMovieToSwf6) {
  TClipScript S = CompileClip("onClipEvent (construct) { stop(); }", 5);
  ASSERT_TRUE(S.Ok) << S.Log;
  S.Movie->ShowFrame();
  S.Movie->BuildBodyStream();
  EXPECT_EQ(S.Movie->GetVersion(), 6);
  EXPECT_EQ(PlacementBytes(S), "99 06 82 01 00 01 00 00 00 00 00 04 00 00 00 04 00 02 00 00 00 07 00 00 00 00 00");
}

TEST(ButtonHandlers, HaveTheirOwnListsAndTheUnitsPoolSoFar) {
  TButtonScript S = CompileButton("on (press) { a(); }\non (release) { b(); a(); }");
  ASSERT_TRUE(S.Ok) << S.Log;
  ASSERT_EQ(S.Conds().size(), 2u);
  EXPECT_EQ(Listing(*S.Conds()[0]), "pool 'a'\npush 0 c0\nCallFunction\nPop\n");
  EXPECT_EQ(Listing(*S.Conds()[1]), "pool 'a' 'b'\npush 0 c1\nCallFunction\nPop\npush 0 c0\nCallFunction\nPop\n");
}

// Every handler's list is finished: a key-press handler's too, and one whose
// event an earlier handler already has.
TEST(ButtonHandlers, EveryHandlerHoistsItsFunctionsAndDropsPushPop) {
  TButtonScript S =
      CompileButton("on (press) { stop(); }\non (press) { f(); function f() {} }\non (keyPress \"x\") { g(); function g() {} }");
  ASSERT_TRUE(S.Ok) << S.Log;
  ASSERT_EQ(S.Conds().size(), 3u);
  EXPECT_EQ(Listing(*S.Conds()[0]), "Stop\n");
  // A movie of version 6: classic functions.
  EXPECT_EQ(Listing(*S.Conds()[1]), "pool 'f'\nDefineFunction f() end L1\nL1:\npush 0 c0\nCallFunction\nPop\n");
  EXPECT_EQ(Listing(*S.Conds()[2]), "pool 'f' 'g'\nDefineFunction g() end L1\nL1:\npush 0 c1\nCallFunction\nPop\n");
}

TEST(ButtonHandlers, KeyNamesGiveButtonKeyCodes) {
  struct TKey {
    const char* Text;
    int Code;
  };
  for (const TKey& K : {TKey{"<Left>", 1}, TKey{"Key.LEFT", 1}, TKey{"Key.RIGHT", 2}, TKey{"<Home>", 3},
                        TKey{"Key.END", 4}, TKey{"<Insert>", 5}, TKey{"Key.DELETEKEY", 6}, TKey{"<Delete>", 6},
                        TKey{"<Backspace>", 8}, TKey{"Key.ENTER", 13}, TKey{"Key.UP", 14}, TKey{"<Down>", 15},
                        TKey{"Key.PGUP", 16}, TKey{"<PageDown>", 17}, TKey{"Key.TAB", 18}, TKey{"<Tab>", 18},
                        TKey{"Key.ESCAPE", 19}, TKey{"<Escape>", 19}, TKey{"Key.SPACE", 32}, TKey{"<Space>", 32},
                        TKey{"<Right>", 2}, TKey{"Key.HOME", 3}, TKey{"<End>", 4}, TKey{"Key.INSERT", 5},
                        TKey{"Key.BACKSPACE", 8}, TKey{"<Enter>", 13}, TKey{"<Up>", 14}, TKey{"Key.DOWN", 15},
                        TKey{"<PageUp>", 16}, TKey{"Key.PGDN", 17},
                        TKey{" ", 32}, TKey{"A", 65}, TKey{"~", 126}}) {
    SCOPED_TRACE(K.Text);
    TButtonScript S = CompileButton("on (keyPress \"" + std::string(K.Text) + "\") { stop(); }");
    ASSERT_TRUE(S.Ok) << S.Log;
    ASSERT_EQ(S.Conds().size(), 1u);
    EXPECT_EQ(S.Conds()[0]->KeyCode, K.Code);
    EXPECT_EQ(S.Conds()[0]->CondFlags, 0);
  }
}

// Every event name against the bits of the file format's condition and
// clip-event flags, as written in the tag.
TEST(ButtonHandlers, EveryEventNameSetsItsTransition) {
  struct TEvent {
    const char* Name;
    const char* FlagBytes;
  };
  for (const TEvent& E : {TEvent{"rollOver", "01 00"}, TEvent{"rollOut", "02 00"}, TEvent{"press", "04 00"},
                          TEvent{"release", "08 00"}, TEvent{"dragOut", "10 00"}, TEvent{"dragOver", "20 00"},
                          TEvent{"releaseOutside", "40 00"}, TEvent{"menuDragOver", "80 00"},
                          TEvent{"menuDragOut", "00 01"}}) {
    TButtonScript S = CompileButton("on (" + std::string(E.Name) + ") { stop(); }");
    ASSERT_TRUE(S.Ok) << S.Log;
    EXPECT_EQ(CondActionBytes(S), "00 00 " + std::string(E.FlagBytes) + " 07 00") << E.Name;
  }
}

// keyPress is a keyword: only a key-press handler sets that flag.
TEST(ClipHandlers, EveryEventNameSetsItsFlag) {
  struct TEvent {
    const char* Name;
    const char* FlagBytes;
  };
  for (const TEvent& E :
       {TEvent{"load", "01 00 00 00"}, TEvent{"enterFrame", "02 00 00 00"}, TEvent{"unload", "04 00 00 00"},
        TEvent{"mouseMove", "08 00 00 00"}, TEvent{"mouseDown", "10 00 00 00"}, TEvent{"mouseUp", "20 00 00 00"},
        TEvent{"keyDown", "40 00 00 00"}, TEvent{"keyUp", "80 00 00 00"}, TEvent{"data", "00 01 00 00"},
        TEvent{"initialize", "00 02 00 00"}, TEvent{"press", "00 04 00 00"}, TEvent{"release", "00 08 00 00"},
        TEvent{"releaseOutside", "00 10 00 00"}, TEvent{"rollOver", "00 20 00 00"},
        TEvent{"rollOut", "00 40 00 00"}, TEvent{"dragOver", "00 80 00 00"}, TEvent{"dragOut", "00 00 01 00"},
        TEvent{"construct", "00 00 04 00"}}) {
    TClipScript S = CompileClip("onClipEvent (" + std::string(E.Name) + ") {}");
    ASSERT_TRUE(S.Ok) << S.Log;
    const std::string Flags = E.FlagBytes;
    EXPECT_EQ(PlacementBytes(S), "98 06 82 01 00 01 00 00 00 " + Flags + " " + Flags +
                                     " 01 00 00 00 00 00 00 00 00")
        << E.Name;
  }
}

struct TErrorCase {
  const char* Target;  // "frame", "button", "plain button" or "clip"
  const char* Source;
  const char* Message;
};

// A failing case is named by its source, not by the bytes of the struct.
void PrintTo(const TErrorCase& Case, std::ostream* Out) { *Out << '"' << Case.Source << '"'; }

std::string ErrorFor(const TErrorCase& C) {
  const std::string Target = C.Target;
  if (Target == "frame") return CompileErrorOf(C.Source);
  if (Target == "clip") {
    TClipScript S = CompileClip(C.Source);
    EXPECT_FALSE(S.Ok);
    EXPECT_EQ(S.RecordCount(), 0u) << "a failed compile adds no record";
    return S.Log;
  }
  TButtonScript S = CompileButton(C.Source, Target == "button");
  EXPECT_FALSE(S.Ok);
  EXPECT_EQ(S.CondCount(), 0u) << "a failed compile adds no condition action";
  return S.Log;
}

class HandlerErrors : public testing::TestWithParam<TErrorCase> {};

TEST_P(HandlerErrors, NameTheLine) { EXPECT_EQ(ErrorFor(GetParam()), GetParam().Message) << GetParam().Source; }

INSTANTIATE_TEST_SUITE_P(
    Table, HandlerErrors,
    testing::Values(
        TErrorCase{"frame", "x();\non (press) { stop(); }", "Invalid event handler type in line 2"},
        TErrorCase{"frame", "on (keyPress \"a\") { stop(); }", "Invalid event handler type in line 1"},
        TErrorCase{"frame", "onClipEvent (load) { stop(); }", "Invalid event handler type in line 1"},
        TErrorCase{"button", "onClipEvent (load) { stop(); }", "Invalid event handler type in line 1"},
        TErrorCase{"clip", "on (press) { stop(); }", "Invalid event handler type in line 1"},
        TErrorCase{"button", "on (press) {\n  on (release) { a(); }\n  y();\n}", "Event handler inside an event handler in line 2"},
        TErrorCase{"clip", "onClipEvent (load) {\n  x();\n  onClipEvent (enterFrame) { a(); }\n}",
                   "Event handler inside an event handler in line 3"},
        TErrorCase{"button", "on (press) { stop(); }\nx = 1;", "Statement outside an event handler in line 2"},
        TErrorCase{"clip", "var v = 1;\nonClipEvent (load) { stop(); }", "Statement outside an event handler in line 1"},
        TErrorCase{"button", "on (press) { stop(); }\nfunction f() { }", "Function outside an event handler in line 2"},
        TErrorCase{"clip", "on (press) { stop(); }\nclass A { var x; }", "Class outside an event handler in line 2"},
        TErrorCase{"plain button", "\non (press) { stop(); }", "A button that does not advance has no event handlers in line 2"},
        TErrorCase{"button", "on (keyPress \"Key.SHIFT\") { stop(); }", "Key.SHIFT cannot be used in a key-press handler in line 1"},
        TErrorCase{"button", "on (keyPress \"Key.CONTROL\") { stop(); }", "Key.CONTROL cannot be used in a key-press handler in line 1"},
        TErrorCase{"clip", "\n\nonClipEvent (keyDown(\"Key.CAPSLOCK\")) { stop(); }",
                   "Key.CAPSLOCK cannot be used in a key-press handler in line 3"},
        TErrorCase{"button", "on (keyPress \"\\t\") { stop(); }", "Character code 9 cannot be used in a key-press handler in line 1"},
        TErrorCase{"button", "on (keyPress \"\x7F\") { stop(); }", "Character code 127 cannot be used in a key-press handler in line 1"},
        TErrorCase{"button", "on (keyPress \"Key.left\") { stop(); }", "Unknown key: Key.left in line 1"},
        TErrorCase{"button", "on (keyPress \"<PgUp>\") { stop(); }", "Unknown key: <PgUp> in line 1"},
        TErrorCase{"button", "on (keyPress \"ab\") { stop(); }", "Unknown key: ab in line 1"},
        // The first handler compiled; the second fails, and the button keeps neither.
        TErrorCase{"button", "on (press) { stop(); }\non (keyPress \"<Nope>\") { play(); }", "Unknown key: <Nope> in line 2"}));

// What a parser nobody here wrote reads from the saved movie. It reads the
// clip events of SWF 5 only (later files hold 32-bit sets it misreads).
// Lines starting with one of the prefixes, and any error line.
std::vector<std::string> SwfParserLines(TFlashMovie& Movie, const std::vector<std::string>& Prefixes) {
  Movie.ShowFrame();
  Movie.BuildBodyStream();
  const auto File = std::filesystem::temp_directory_path() / ("lumivox_handlers_" + std::to_string(::getpid()) + ".swf");
  Movie.SaveToFile(File.string());
  const std::string Root = LUMIVOX_SOURCE_DIR;
  const std::string Command = "node '" + Root + "/tests/movie/swf_check.mjs' '" + Root + "/node_modules' '" +
                              File.string() + "' 2>&1";
  std::vector<std::string> Lines;
  if (FILE* P = popen(Command.c_str(), "r")) {
    char Buf[4096];
    while (std::fgets(Buf, sizeof Buf, P)) {
      std::string Line = Buf;
      if (!Line.empty() && Line.back() == '\n') Line.pop_back();
      for (const std::string& Prefix : Prefixes) {
        if (Line.rfind(Prefix, 0) == 0) Lines.push_back(Line);
      }
    }
    pclose(P);
  }
  std::filesystem::remove(File);
  return Lines;
}

TEST(SwfParser, ReadsTheConditionsOfCompiledButtonHandlers) {
  auto Movie = NewMovie(6);
  TFlashButton* Button = Movie->AddButton(false, true);
  ASSERT_TRUE(Button->CompileEventsString(
      "on (press, release) { stop(); }\non (dragOver) { play(); }\non (keyPress \"<Left>\") { nextFrame(); }"))
      << LogOf(*Movie);
  Movie->PlaceObject(Button, 1);
  const std::vector<std::string> Expected = {"cond /0/0 overDownToOverUp+overUpToOverDown",
                                             "actions /0/cond0: Stop",
                                             "cond /0/1 outDownToOverDown",
                                             "actions /0/cond1: Play",
                                             "cond /0/2 +key1",
                                             "actions /0/cond2: NextFrame"};
  EXPECT_EQ(SwfParserLines(*Movie, {"error", "cond ", "actions /0/cond"}), Expected);
}

TEST(SwfParser, ReadsTheEventsOfCompiledClipHandlers) {
  auto Movie = NewMovie(5);
  TFlashPlaceObject* Place = Movie->PlaceObject(Movie->AddSprite(), 1);
  ASSERT_TRUE(Place->CompileEventString("onClipEvent (keyDown) { stop(); }\nonClipEvent (load, enterFrame) { play(); }"))
      << LogOf(*Movie);
  const std::vector<std::string> Expected = {"clip /1/0 events=keyDown", "actions /1/clip0: Stop",
                                             "clip /1/1 events=enterFrame|load", "actions /1/clip1: Play"};
  EXPECT_EQ(SwfParserLines(*Movie, {"error", "clip ", "actions /1/clip"}), Expected);
}

}  // namespace
}  // namespace lumivox::astest
