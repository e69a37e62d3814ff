#pragma once
// The keys a key-press handler of a button or clip can wait for. A printable
// character stands for itself; special keys have codes of their own, which
// differ from the codes Key.getCode() answers at run time.
#include <cstdint>
#include <string>
#include <string_view>

#include "ascompiler/source_pos.h"

namespace lumivox {

struct TButtonKeyName {
  std::string_view Name;
  std::uint8_t Code;
};

inline constexpr TButtonKeyName ButtonKeyNames[] = {
    {"<Left>", 1},      {"<Right>", 2},      {"<Home>", 3},      {"<End>", 4},       {"<Insert>", 5},
    {"<Delete>", 6},    {"<Backspace>", 8},  {"<Enter>", 13},    {"<Up>", 14},       {"<Down>", 15},
    {"<PageUp>", 16},   {"<PageDown>", 17},  {"<Tab>", 18},      {"<Escape>", 19},   {"<Space>", 32},
    {"Key.LEFT", 1},    {"Key.RIGHT", 2},    {"Key.HOME", 3},    {"Key.END", 4},     {"Key.INSERT", 5},
    {"Key.DELETEKEY", 6}, {"Key.BACKSPACE", 8}, {"Key.ENTER", 13}, {"Key.UP", 14},   {"Key.DOWN", 15},
    {"Key.PGUP", 16},   {"Key.PGDN", 17},    {"Key.TAB", 18},    {"Key.ESCAPE", 19}, {"Key.SPACE", 32},
};

// Keys that exist but that no key-press handler can wait for.
inline constexpr std::string_view KeysWithoutButtonCode[] = {"Key.CAPSLOCK", "Key.CONTROL", "Key.SHIFT"};

// The code of the key text of a handler at Pos (names compared exactly).
// Throws EActionCompileError naming the key and the line when the text is
// no key such a handler can wait for.
std::uint8_t ButtonKeyCode(const std::string& Text, const TSourcePos& Pos);

}  // namespace lumivox
