#pragma once
// The ActionScript scanner: splits source text into the parser's tokens, with
// line and position, following #include lines into other files. One scanner
// per parse; it keeps no state between parses.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ascompiler/sem_value.h"
#include "ascompiler/source_pos.h"
#include "ascompiler/string_table.h"

namespace lumivox {

class TIncludeResolver;

class TScanner {
public:
  // Without a resolver every #include fails as a file not found.
  TScanner(TStringTable& AStrings, const TIncludeResolver* AIncludes);

  // The main source; a UTF-8 byte-order mark at its start is skipped. Throws
  // EActionCompileError when it holds a NUL byte.
  void Start(std::string_view Source);
  // The next token (0 at the end of all input) with its value in Value.
  int Next(TSemValue& Value) {
    const int Token = Scan(Value);
    AfterDot = Token == '.';
    return Token;
  }
  // SWF 6 and later movies read strings as UTF-8: a literal that is not
  // valid UTF-8 is then an error at its place.
  void RequireUtf8Strings(bool Require) { StringsMustBeUtf8 = Require; }

  // The place reached: after the last character read.
  TSourcePos Position() const;
  const std::string& FileName() const;
  const std::string& ListingText(int Index) const { return Listings[static_cast<std::size_t>(Index)]; }
  std::size_t IncludeDepth() const { return Sources.size() - 1; }
  // The include names that positions point to; they must outlive the tree.
  std::vector<std::unique_ptr<std::string>> TakeFileNames() { return std::move(FileNames); }

  static constexpr std::size_t MaxIncludeDepth = 32;
  static constexpr std::size_t MaxIncludeNameLength = 1024;
  static constexpr std::size_t MaxListingLength = 255;

private:
  struct TSource {
    std::unique_ptr<std::string> Owned;  // the text of an include file
    std::string_view Text;
    std::size_t Pos = 0;
    int Line = 1;
    int Column = 0;
    const std::string* Name = nullptr;  // as written in the #include line
    std::string Path;                   // as resolved, to find include cycles
  };

  // The character Ahead places on, reading on into the including files; -1
  // past the end of all input.
  int Peek(std::size_t Ahead) const {
    const TSource& Current = Sources.back();
    if (Ahead < Current.Text.size() - Current.Pos) return static_cast<unsigned char>(Current.Text[Current.Pos + Ahead]);
    return PeekBeyond(Ahead);
  }
  int PeekBeyond(std::size_t Ahead) const;
  void Advance(std::size_t Count);
  // An empty view (no data) takes the owned text.
  void PushSource(std::string Owned, std::string_view View, const std::string* Name, std::string Path);
  bool TryInclude();
  void Include(const std::string& Name);
  [[noreturn]] void Fail(const std::string& What) const;

  int Scan(TSemValue& Value);
  // Consumes Length characters and returns the token.
  int Take(std::size_t Length, int Token);
  int TakeAssignOp(std::size_t Length, int Op, TSemValue& Value);
  int ScanOperator(TSemValue& Value);
  int ScanString(int Quote, TSemValue& Value);
  int ScanNumber(TSemValue& Value);
  int ScanWord(TSemValue& Value);
  int ScanListing(TSemValue& Value);
  void SkipLineComment();
  void SkipBlockComment();
  // The next Length characters, in a buffer reused by every call.
  std::string& Text(std::size_t Length);

  TStringTable& Strings;
  const TIncludeResolver* Includes;
  std::vector<TSource> Sources;  // back() is being read; the others resume after it
  bool LineStart = true;
  // After "." every word is a member name, also an operator word (point.add).
  bool AfterDot = false;
  bool StringsMustBeUtf8 = false;
  std::size_t SourceBytes = 0;  // of the main source and every file it included
  std::vector<std::string> Listings;
  std::vector<std::unique_ptr<std::string>> FileNames;
  std::string TextBuffer;
  std::string UnescapeBuffer;
};

}  // namespace lumivox
