/*
 * Maps a key-press handler's key text to its button code. Named keys are checked first, then a
 * single printable character stands for its own code. Otherwise it throws an error naming the
 * line, with separate messages for unprintable characters, keys no handler can wait for, and
 * unknown text.
 */
#include "ascompiler/button_key_codes.h"

#include <algorithm>
#include <string>

#include "ascompiler/compile_errors.h"

namespace lumivox {

namespace {
constexpr unsigned char FirstPrintable = 32, LastPrintable = 126;
}  // namespace

std::uint8_t ButtonKeyCode(const std::string& Text, const TSourcePos& Pos) {
  for (const auto& Key : ButtonKeyNames) {
    if (Key.Name == Text) return Key.Code;
  }
  if (Text.size() == 1) {
    const auto Code = static_cast<unsigned char>(Text[0]);
    // For example, "a" gives 97, while a lone tab character (code 9) falls outside 32–126 and is
    // rejected.
    if (Code >= FirstPrintable && Code <= LastPrintable) return Code;
    throw EActionCompileError("Character code " + std::to_string(Code) + " cannot be used in a key-press handler" +
                              LineText(Pos));
  }
  if (std::find(std::begin(KeysWithoutButtonCode), std::end(KeysWithoutButtonCode), Text) !=
      std::end(KeysWithoutButtonCode))
    throw EActionCompileError(Text + " cannot be used in a key-press handler" + LineText(Pos));
  throw EActionCompileError("Unknown key: " + Text + LineText(Pos));
}

}  // namespace lumivox
