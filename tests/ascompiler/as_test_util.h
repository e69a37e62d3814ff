#pragma once
// Helpers of the ActionScript compiler tests: parse a source, dump its tree,
// catch its compile error, list its tokens.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "ascompiler/compile_context.h"
#include "ascompiler/compile_unit.h"

namespace lumivox::astest {

// The tree of the source as one line (empty for an empty script); any compile
// error fails the test.
std::string Dump(std::string_view Source);
// The message of the EActionCompileError the source raises; "(accepted)" when
// it parses. Other exception types fail the test.
std::string ErrorOf(std::string_view Source, TCompileContext* Context = nullptr);
// The scanner's tokens, e.g. "id:x = num:10 ;".
std::string Tokens(std::string_view Source);

// A fresh folder under the system temp folder, removed at the end of the test.
class TTempFolder {
public:
  TTempFolder();
  ~TTempFolder();
  const std::filesystem::path& Path() const { return Root; }
  void Write(const std::string& Name, std::string_view Text) const;

private:
  std::filesystem::path Root;
};

}  // namespace lumivox::astest
