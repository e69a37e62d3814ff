/*
 * Turns source bytes into tokens for the parser. Scan skips blanks and comments, handles #include
 * lines at line start, and hands over to ScanString, ScanNumber, ScanWord or ScanOperator by the
 * first character. The input is a stack of sources, the main text at the bottom and each included
 * file above it: PeekBeyond looks ahead across their ends, and Advance consumes, popping finished
 * includes and keeping line and column per source. Text copies lookahead into one shared buffer,
 * valid only until its next call. Errors throw EActionCompileError with a place from PlaceText or
 * LineText.
 */
#include "ascompiler/scanner.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "ascompiler/compile_errors.h"
#include "ascompiler/include_resolver.h"
#include "as_grammar.h"
#include "swf/codepage.h"

namespace lumivox {

namespace {

// ASCII only: bytes of other letters are not name characters.
bool IsLetter(int C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_'; }
bool IsDigit(int C) { return C >= '0' && C <= '9'; }
// Names may also hold "$" ($version), anywhere in them.
bool IsNameStart(int C) { return IsLetter(C) || C == '$'; }
bool IsBlank(int C) { return C == ' ' || C == '\t'; }
bool IsWhite(int C) { return C == ' ' || C == '\t' || C == '\r' || C == '\n'; }
// The digit value of a hexadecimal character, or -1 for any other.
int HexValue(int C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}

// Whether a decimal literal out of the range of a double is too small rather
// than too large: the power of ten of its first significant digit is negative.
bool Underflows(std::string_view Text) {
  // Power is the power of ten of the first nonzero digit: "0.001e-400" gives -3 before the
  // exponent, -403 with it, so it underflows; "123e400" gives 2 + 400 and overflows.
  long Power = 0;
  bool Significant = false, Fraction = false;
  std::size_t I = 0;
  // Only the part before the exponent letter is read here.
  for (; I < Text.size() && Text[I] != 'e' && Text[I] != 'E'; ++I) {
    if (Text[I] == '.') {
      Fraction = true;
    } else if (!Significant && Text[I] == '0') {
      // Zeros after the point and before the first nonzero digit lower the power by one each.
      if (Fraction) --Power;
    } else if (!Significant) {
      Significant = true;
      // The first nonzero digit sets the power: 0 before the point, one below the zeros counted
      // after it.
      Power = Fraction ? Power - 1 : 0;
    } else if (!Fraction) {
      ++Power;
    }
  }
  long Exponent = 0;
  // A minus sign is only honoured right after the exponent letter.
  if (I < Text.size()) {
    // Exponents beyond a few thousand decide alone; keep the sum bounded.
    std::string_view E = Text.substr(I + 1);
    const bool Negative = !E.empty() && E[0] == '-';
    for (char C : E)
      if (C >= '0' && C <= '9' && Exponent < 100000) Exponent = Exponent * 10 + (C - '0');
    if (Negative) Exponent = -Exponent;
  }
  return Power + Exponent < 0;
}

// Keywords are matched case-sensitively; both spellings of instanceof give the same token.
const std::unordered_map<std::string_view, int>& Keywords() {
  static const std::unordered_map<std::string_view, int> Table = {
      {"add", TOK_SADD},        {"and", TOK_AND},
      {"break", TOK_BREAK},     {"case", TOK_CASE},
      {"catch", TOK_CATCH},     {"class", TOK_CLASS},
      {"continue", TOK_CONTINUE}, {"default", TOK_DEFAULT},
      {"delete", TOK_DELETE},   {"do", TOK_DO},
      {"else", TOK_ELSE},       {"eq", TOK_SEQ},
      {"eval", TOK_EVAL},
      {"extends", TOK_EXTENDS}, {"false", TOK_FALSE_LIT},
      {"finally", TOK_FINALLY}, {"for", TOK_FOR},
      {"function", TOK_FUNCTION}, {"gt", TOK_SGT},
      {"ge", TOK_SGE},          {"if", TOK_IF},
      {"ifFrameLoaded", TOK_IFFRAMELOADED}, {"implements", TOK_IMPLEMENTS},
      {"import", TOK_IMPORT},   {"in", TOK_IN},
      {"interface", TOK_INTERFACE}, {"instanceof", TOK_INSTANCEOF},
      {"instanceOf", TOK_INSTANCEOF},
      {"keyPress", TOK_KEYPRESS}, {"lt", TOK_SLT},
      {"le", TOK_SLE},          {"ne", TOK_SNE},
      {"new", TOK_NEW},         {"not", TOK_NOT},
      {"null", TOK_NULL_LIT},   {"on", TOK_ON},
      {"onClipEvent", TOK_ONCLIPEVENT}, {"or", TOK_OR},
      {"private", TOK_PRIVATE}, {"public", TOK_PUBLIC},
      {"return", TOK_RETURN},   {"static", TOK_STATIC},
      {"switch", TOK_SWITCH},   {"throw", TOK_THROW},
      {"tellTarget", TOK_TELLTARGET}, {"true", TOK_TRUE_LIT},
      {"try", TOK_TRY},         {"typeof", TOK_TYPEOF},
      {"undefined", TOK_UNDEFINED}, {"var", TOK_VAR},
      {"void", TOK_VOID},       {"while", TOK_WHILE},
      {"with", TOK_WITH},
  };
  return Table;
}

// Operators, longest first so that the first match is the longest. The other
// operator characters ("=", "<", "+", ...) reach the parser as themselves.
struct TOperator {
  std::string_view Text;
  int Token;
  int AssignOp;  // operator code of a compound assignment
};
constexpr TOperator Operators[] = {
    {">>>=", TOK_ASSIGNOP, 12},
    {"===", TOK_STRICTEQ, 0}, {"!==", TOK_STRICTNE, 0}, {">>>", TOK_USHR, 0},
    {"<<=", TOK_ASSIGNOP, 10}, {">>=", TOK_ASSIGNOP, 11},
    {"==", TOK_EQ, 0},        {"!=", TOK_NE, 0},        {"<>", TOK_NE, 0},   {"<=", TOK_LE, 0},
    {">=", TOK_GE, 0},        {"&&", TOK_AND, 0},       {"||", TOK_OR, 0},   {"++", TOK_INC, 0},
    {"--", TOK_DEC, 0},       {"<<", TOK_SHL, 0},       {">>", TOK_SHR, 0},
    {"+=", TOK_ASSIGNOP, 2},  {"-=", TOK_ASSIGNOP, 3},  {"*=", TOK_ASSIGNOP, 4}, {"/=", TOK_ASSIGNOP, 5},
    {"%=", TOK_ASSIGNOP, 6},  {"&=", TOK_ASSIGNOP, 7},  {"^=", TOK_ASSIGNOP, 8}, {"|=", TOK_ASSIGNOP, 9},
    {"&", TOK_BITAND, 0},     {"^", TOK_BITXOR, 0},     {"|", TOK_BITOR, 0}, {"!", TOK_NOT, 0},
};

// The value of Digits hexadecimal digits at Body[At], or -1.
long HexDigits(std::string_view Body, std::size_t At, std::size_t Digits) {
  // Returns -1 when the digits would run past the end or any of them is not hexadecimal.
  if (At + Digits > Body.size()) return -1;
  long Code = 0;
  for (std::size_t K = 0; K < Digits; ++K) {
    const int H = HexValue(static_cast<unsigned char>(Body[At + K]));
    if (H < 0) return -1;
    Code = Code * 16 + H;
  }
  return Code;
}

bool IsHighSurrogate(long Code) { return Code >= 0xD800 && Code < 0xDC00; }
bool IsLowSurrogate(long Code) { return Code >= 0xDC00 && Code < 0xE000; }

// Well-formed UTF-8: no stray continuation bytes, no overlong forms, no
// surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view Text) {
  // The lead byte sets how many continuation bytes follow and the range of the first one, which is
  // what rules out overlong forms, surrogates and values above U+10FFFF.
  for (std::size_t I = 0; I < Text.size();) {
    const unsigned char C = static_cast<unsigned char>(Text[I]);
    if (C < 0x80) {
      ++I;
      continue;
    }
    std::size_t Extra;
    unsigned char Low = 0x80, High = 0xBF;  // the range of the second byte
    if (C >= 0xC2 && C <= 0xDF) Extra = 1;
    else if (C == 0xE0) Extra = 2, Low = 0xA0;
    else if (C == 0xED) Extra = 2, High = 0x9F;
    else if (C >= 0xE1 && C <= 0xEF) Extra = 2;
    else if (C == 0xF0) Extra = 3, Low = 0x90;
    else if (C == 0xF4) Extra = 3, High = 0x8F;
    else if (C >= 0xF1 && C <= 0xF3) Extra = 3;
    else return false;
    // The sequence must fit inside the text.
    if (I + Extra >= Text.size()) return false;
    const unsigned char Second = static_cast<unsigned char>(Text[I + 1]);
    if (Second < Low || Second > High) return false;
    for (std::size_t K = 2; K <= Extra; ++K)
      if ((static_cast<unsigned char>(Text[I + K]) & 0xC0) != 0x80) return false;
    I += Extra + 1;
  }
  return true;
}

// String literal body without its quotes: backslash escapes resolved.
void Unescape(std::string_view Body, std::string& Out) {
  Out.clear();
  for (std::size_t I = 0; I < Body.size(); ++I) {
    char C = Body[I];
    // A backslash as the last byte is kept as it is.
    if (C != '\\' || I + 1 == Body.size()) {
      Out += C;
      continue;
    }
    char E = Body[++I];
    switch (E) {
      case 'b': Out += '\b'; break;
      case 't': Out += '\t'; break;
      case 'n': Out += '\n'; break;
      case 'v': Out += '\v'; break;
      case 'f': Out += '\f'; break;
      case 'r': Out += '\r'; break;
      case 'x':
      case 'u': {
        const std::size_t Digits = E == 'x' ? 2 : 4;
        const long Code = HexDigits(Body, I + 1, Digits);
        if (Code < 0) {
          Out += E;
          break;
        }
        I += Digits;
        std::u16string Units(1, static_cast<char16_t>(Code));
        // A pair of escapes may spell one character beyond the first 64K.
        if (IsHighSurrogate(Code) && Body.substr(I + 1, 2) == "\\u") {
          const long Next = HexDigits(Body, I + 3, 4);
          if (IsLowSurrogate(Next)) {
            Units += static_cast<char16_t>(Next);
            I += 6;
          }
        }
        // Every escaped character is passed to Utf16ToCodePage, whose output is what goes into the
        // literal.
        Out += Utf16ToCodePage(Units);  // as the user's code page spells it
        break;
      }
      default: Out += E; break;
    }
  }
}

}  // namespace

// Columns are kept from 0 and shown from 1; an include file is named, the main source is not.
std::string PlaceText(const TSourcePos& Pos) {
  std::string Place = Pos.InIncludeFile() ? " in file: \"" + *Pos.File + "\"" : " in";
  return Place + " line: " + std::to_string(Pos.Line) + " pos: " + std::to_string(Pos.Column + 1);
}

// Like PlaceText, without the column.
std::string LineText(const TSourcePos& Pos) {
  if (Pos.InIncludeFile()) return " in file: \"" + *Pos.File + "\" line " + std::to_string(Pos.Line);
  return " in line " + std::to_string(Pos.Line);
}

TScanner::TScanner(TStringTable& AStrings, const TIncludeResolver* AIncludes)
    : Strings(AStrings), Includes(AIncludes) {}

// Resets all scanner state so one scanner can run several sources.
void TScanner::Start(std::string_view Source) {
  Sources.clear();
  Listings.clear();
  LineStart = true;
  AfterDot = false;
  SourceBytes = 0;
  PushSource({}, Source, nullptr, {});
}

// A view with a null data pointer means the text comes in Owned and is kept alive by the source
// entry; otherwise the caller's view is used as it is.
void TScanner::PushSource(std::string Owned, std::string_view View, const std::string* Name, std::string Path) {
  TSource Source;
  if (!View.data()) {
    Source.Owned = std::make_unique<std::string>(std::move(Owned));
    View = *Source.Owned;
  }
  // The running total covers the main source and every included file together.
  TIncludeResolver::CheckSourceSize(SourceBytes, View.size(),
                                    Name ? " with \"" + *Name + "\" included" + PlaceText(Position()) : "");
  SourceBytes += View.size();
  Source.Text = View;
  Source.Name = Name;
  Source.Path = std::move(Path);
  if (Source.Text.substr(0, 3) == "\xEF\xBB\xBF") Source.Pos = 3;
  // A NUL byte would end the input silently in the middle of a file.
  std::size_t Nul = Source.Text.find('\0', Source.Pos);
  Sources.push_back(std::move(Source));
  // The position is moved just past the NUL before failing, so the error points at it.
  if (Nul != std::string_view::npos) {
    Advance(Nul - Sources.back().Pos);
    Advance(1);
    Fail("Invalid character (code 0)");
  }
}

// The place in the innermost source, so positions inside an include name that file.
TSourcePos TScanner::Position() const {
  const TSource& Current = Sources.back();
  return {Current.Name, Current.Line, Current.Column};
}

// The main source has no name; it gives an empty string.
const std::string& TScanner::FileName() const {
  static const std::string None;
  return Sources.back().Name ? *Sources.back().Name : None;
}

void TScanner::Fail(const std::string& What) const {
  throw EActionCompileError(What + PlaceText(Position()));
}

// Looks Ahead bytes past the current position, continuing into the outer sources when an include
// ends; -1 past the end of all input.
int TScanner::PeekBeyond(std::size_t Ahead) const {
  for (std::size_t I = Sources.size(); I-- > 0;) {
    const TSource& Source = Sources[I];
    std::size_t Remaining = Source.Text.size() - Source.Pos;
    if (Ahead < Remaining) return static_cast<unsigned char>(Source.Text[Source.Pos + Ahead]);
    Ahead -= Remaining;
  }
  return -1;
}

// Consumes Count bytes across source ends, counting lines and columns in each source; at the end
// of the main source it stops early.
void TScanner::Advance(std::size_t Count) {
  while (Count > 0) {
    TSource* Current = &Sources.back();
    // An include file read to its end gives way to the file that included it.
    while (Current->Pos == Current->Text.size() && Sources.size() > 1) {
      Sources.pop_back();
      Current = &Sources.back();
    }
    // Only the main source is left and it is used up.
    if (Current->Pos == Current->Text.size()) return;
    char C = Current->Text[Current->Pos++];
    if (C == '\n') {
      ++Current->Line;
      Current->Column = 0;
    } else {
      ++Current->Column;
    }
    --Count;
  }
}

// The returned reference is a shared buffer: the next call overwrites it, so callers that keep the
// text must copy it first.
std::string& TScanner::Text(std::size_t Length) {
  TextBuffer.clear();
  for (std::size_t I = 0; I < Length; ++I) TextBuffer += static_cast<char>(Peek(I));
  return TextBuffer;
}

int TScanner::Take(std::size_t Length, int Token) {
  Advance(Length);
  return Token;
}

// Stores the compound operator's code for the parser and returns the common assignment token.
int TScanner::TakeAssignOp(std::size_t Length, int Op, TSemValue& Value) {
  Value.Op = Op;
  return Take(Length, TOK_ASSIGNOP);
}

// Returns the next token, or 0 at the end of all input.
int TScanner::Scan(TSemValue& Value) {
  for (;;) {
    int C = Peek(0);
    if (C < 0) return 0;
    // An include is only tried at the start of a line; a line that is not an include goes on to
    // normal scanning.
    if (LineStart && (IsBlank(C) || C == '#') && TryInclude()) continue;
    LineStart = false;
    int C1 = Peek(1);
    switch (C) {
      case ' ':
      case '\t':
      case '\r':
        Advance(1);
        continue;
      case '\n':
        Advance(1);
        LineStart = true;
        continue;
      case '/':
        // A line comment starting "//#" is a listing line and reaches the parser as a token.
        if (C1 == '/' && Peek(2) == '#') return ScanListing(Value);
        if (C1 == '/') {
          SkipLineComment();
          continue;
        }
        if (C1 == '*') {
          SkipBlockComment();
          continue;
        }
        break;
      case '"':
      case '\'':
        return ScanString(C, Value);
      case '.':
        // A dot followed by a digit starts a number such as .5; any other dot is an operator
        // character.
        if (IsDigit(C1)) return ScanNumber(Value);
        break;
      default:
        break;
    }
    if (IsDigit(C)) return ScanNumber(Value);
    if (IsNameStart(C)) return ScanWord(Value);
    return ScanOperator(Value);
  }
}

// The longest operator of the table at this point; any other character is a
// token of its own code.
int TScanner::ScanOperator(TSemValue& Value) {
  // For ">>=" the table's ">>>=" fails at its third character, ">>>" likewise, and ">>=" matches
  // as a compound assignment.
  const int First = Peek(0);
  for (const TOperator& Operator : Operators) {
    if (static_cast<unsigned char>(Operator.Text[0]) != First) continue;
    std::size_t I = 1;
    while (I < Operator.Text.size() && Peek(I) == static_cast<unsigned char>(Operator.Text[I])) ++I;
    if (I < Operator.Text.size()) continue;
    if (Operator.Token == TOK_ASSIGNOP) return TakeAssignOp(I, Operator.AssignOp, Value);
    return Take(I, Operator.Token);
  }
  // No entry matched: the character's own code is the token.
  return Take(1, First);
}

// At line start: blanks, "#", blanks, "include", blanks, a quoted name, blanks
// or CRs, then a line feed or the end of the input.
bool TScanner::TryInclude() {
  // Only looks ahead until the whole line matches, so a failed try consumes nothing.
  std::size_t I = 0;
  while (IsBlank(Peek(I))) ++I;
  if (Peek(I) != '#') return false;
  ++I;
  while (IsBlank(Peek(I))) ++I;
  for (char Want : std::string_view("include"))
    if (Peek(I++) != Want) return false;
  if (!IsBlank(Peek(I))) return false;
  while (IsBlank(Peek(I))) ++I;
  int Quote = Peek(I);
  if (Quote != '"' && Quote != '\'') return false;
  std::size_t NameStart = ++I;
  while (Peek(I) >= 0 && Peek(I) != Quote) {
    // A name longer than MaxIncludeNameLength makes the line not an include.
    if (I - NameStart >= MaxIncludeNameLength) return false;
    ++I;
  }
  if (Peek(I) != Quote) return false;
  std::size_t NameEnd = I++;
  while (IsBlank(Peek(I)) || Peek(I) == '\r') ++I;
  // Blanks and carriage returns may follow the name; the line feed itself is not consumed.
  if (Peek(I) >= 0 && Peek(I) != '\n') return false;
  // The name is read between two Advance calls so that it comes from the position of its first
  // byte.
  Advance(NameStart);
  std::string Name = Text(NameEnd - NameStart);
  Advance(I - NameStart);
  Include(Name);
  return true;
}

void TScanner::Include(const std::string& Name) {
  static const TIncludeResolver NoFolders;
  // Without folders from the context, a default resolver is used.
  std::string Path = (Includes ? *Includes : NoFolders).Resolve(Name);
  // An include already open anywhere up the stack would repeat forever, so it fails.
  for (const TSource& Open : Sources)
    if (!Open.Path.empty() && Open.Path == Path) Fail("Include file \"" + Name + "\" is already being included");
  if (IncludeDepth() >= MaxIncludeDepth) Fail("Include files nested too deeply at \"" + Name + "\"");
  std::string Content = TIncludeResolver::ReadFile(Path, Name);
  // The name is kept in a stable heap string because source positions point at it.
  FileNames.push_back(std::make_unique<std::string>(Name));
  PushSource(std::move(Content), {}, FileNames.back().get(), std::move(Path));
  // The included file starts at a line start, so it can begin with its own include.
  LineStart = true;
}

int TScanner::ScanListing(TSemValue& Value) {
  std::size_t Length = 0;
  while (Peek(Length) >= 0 && Peek(Length) != '\n') ++Length;
  // The token carries an index into Listings, which Listing in the parser reads back.
  Value.Listing = static_cast<int>(Listings.size());
  // Only the first MaxListingLength bytes are kept, but the whole line is consumed.
  Listings.push_back(Text(std::min(Length, MaxListingLength)));
  Advance(Length);
  return TOK_LISTING;
}

void TScanner::SkipLineComment() {
  while (Peek(0) >= 0 && Peek(0) != '\n') Advance(1);
}

void TScanner::SkipBlockComment() {
  // An unterminated comment is reported at its start, not at the end of input.
  const TSourcePos Start = Position();
  Advance(2);
  for (;;) {
    int C = Peek(0);
    if (C < 0) throw EActionCompileError("Unterminated comment" + PlaceText(Start));
    Advance(1);
    if (C == '*' && Peek(0) == '/') {
      Advance(1);
      return;
    }
  }
}

// The first loop only finds the closing quote; an unterminated literal, or a backslash before a
// line feed or the end, turns the quote into a one-character token.
int TScanner::ScanString(int Quote, TSemValue& Value) {
  std::size_t I = 1;
  for (;;) {
    int C = Peek(I);
    if (C < 0) return Take(1, Quote);  // unterminated: the quote is a character token
    if (C == Quote) break;
    if (C == '\\') {
      int E = Peek(I + 1);
      if (E < 0 || E == '\n') return Take(1, Quote);
      I += 2;
    } else {
      ++I;
    }
  }
  const TSourcePos Start = Position();
  Advance(1);
  // The body is the I - 1 bytes between the quotes; the next Advance consumes it and the closing
  // quote.
  Unescape(Text(I - 1), UnescapeBuffer);
  Advance(I);
  // The check runs on the unescaped text, so escapes are checked too.
  if (StringsMustBeUtf8 && !IsValidUtf8(UnescapeBuffer))
    throw EActionCompileError("String literal is not valid UTF-8" + PlaceText(Start));
  Value.Id = Strings.Intern(UnescapeBuffer);
  return TOK_STRING;
}

// Numbers follow the longest-match discipline of the rules they come from:
// octal ("0" and digits), decimal (needs one following character that is not a
// letter), a leading-dot decimal, and hexadecimal; the longest wins and, on a
// tie, the octal form.
int TScanner::ScanNumber(TSemValue& Value) {
  // Finds the longest decimal, octal and hexadecimal matches and keeps the longest; "12.5x" scans
  // as 12, because the fraction is followed by a letter while the integer part is followed by ".".
  const bool LeadingDot = Peek(0) == '.';
  // The decimal pattern is complete after each digit of the integer part, of
  // the fraction and of the exponent: three ranges of lengths.
  std::size_t IntEnd = 0, FracFirst = 0, FracEnd = 0, ExpFirst = 0, ExpEnd = 0;
  std::size_t I = 0;
  if (!LeadingDot) {
    while (IsDigit(Peek(I))) ++I;
    IntEnd = I;
  }
  // A fraction needs a digit after the point; FracFirst is the shortest complete length with a
  // fraction.
  if (Peek(I) == '.' && IsDigit(Peek(I + 1))) {
    FracFirst = I + 2;
    I += 2;
    while (IsDigit(Peek(I))) ++I;
    FracEnd = I;
  }
  // An exponent only counts with at least one digit, after an optional sign.
  if ((IntEnd || FracEnd) && (Peek(I) == 'e' || Peek(I) == 'E')) {
    std::size_t K = I + 1;
    if (Peek(K) == '+' || Peek(K) == '-') ++K;
    if (IsDigit(Peek(K))) {
      ExpFirst = K + 1;
      while (IsDigit(Peek(K))) ++K;
      ExpEnd = K;
    }
  }
  auto Complete = [&](std::size_t Length) {
    return (Length >= 1 && Length <= IntEnd) || (FracEnd && Length >= FracFirst && Length <= FracEnd) ||
           (ExpEnd && Length >= ExpFirst && Length <= ExpEnd);
  };
  // The decimal match counts its one character of trailing context; its text is
  // cut back to the last point where the pattern was complete.
  std::size_t DecimalMatch = 0, DecimalText = 0;
  // The longest complete length followed by a non-letter wins; input ending right after the digits
  // has no following character, so no decimal match.
  for (std::size_t Length = std::max({IntEnd, FracEnd, ExpEnd}); Length > 0; --Length) {
    int After = Peek(Length);
    if (Complete(Length) && After >= 0 && !IsLetter(After)) {
      DecimalMatch = Length + 1;
      // The matched length includes the one following character, which joins the text only when
      // the pattern is still complete with it.
      DecimalText = Complete(Length + 1) ? Length + 1 : Length;
      break;
    }
  }

  std::size_t OctalMatch = 0, HexMatch = 0;
  if (Peek(0) == '0') {
    OctalMatch = 1;
    while (IsDigit(Peek(OctalMatch))) ++OctalMatch;
    // A hex match needs at least one hexadecimal digit after "0x".
    if ((Peek(1) == 'x' || Peek(1) == 'X') && HexValue(Peek(2)) >= 0) {
      HexMatch = 2;
      while (HexValue(Peek(HexMatch)) >= 0) ++HexMatch;
    }
  }

  // "0x1F" has no decimal match, because "x" is a letter, and an octal match of 1, so the hex
  // match of 4 wins and gives 31.
  if (HexMatch > DecimalMatch && HexMatch > OctalMatch) {
    std::uint64_t Number = 0;
    bool TooBig = false;
    for (std::size_t K = 2; K < HexMatch; ++K) {
      Number = Number * 16 + static_cast<unsigned>(HexValue(Peek(K)));
      // Past 2 to the power 53 the value is reset and the token is marked bad, but the digits are
      // still consumed.
      if (Number > (std::uint64_t{1} << 53)) TooBig = true, Number = 0;
    }
    Advance(HexMatch);
    Value.Number = static_cast<double>(Number);
    return TooBig ? TOK_BADNUMBER : TOK_NUMBER;
  }
  // Ties go to octal, so "017" at the end of input is octal 15, while "017;" has a longer decimal
  // match and is 17.
  if (OctalMatch && OctalMatch >= DecimalMatch) {
    const std::string& Digits = Text(OctalMatch);
    Advance(OctalMatch);
    std::uint64_t Number = 0, Weight = 1;
    // Digits are read from the last to the first, skipping the leading 0, each weighted by a power
    // of 8.
    for (std::size_t K = Digits.size(); K-- > 1;) {
      int D = Digits[K] - '0';
      // An 8 or 9 makes the token bad, as does a value past the bound before adding.
      if (Number >= 0x10000000u || D > 7) return TOK_BADNUMBER;
      // Leading zeros past 32 bits of weight add nothing; other digits there overflow.
      if (D != 0 && Weight > 0xFFFFFFFFu) return TOK_BADNUMBER;
      Number += static_cast<std::uint64_t>(D) * Weight;
      if (Weight <= 0xFFFFFFFFu) Weight *= 8;
    }
    // Octal values must fit in 32 bits.
    if (Number > 0xFFFFFFFFu) return TOK_BADNUMBER;
    Value.Number = static_cast<double>(Number);
    return TOK_NUMBER;
  }
  if (DecimalMatch) {
    std::string& Digits = Text(DecimalText);
    // A leading-dot number gets a 0 in front, so from_chars reads ".5" as "0.5".
    if (LeadingDot) Digits.insert(Digits.begin(), '0');
    Advance(DecimalText);
    double Number = 0;
    auto [End, Error] = std::from_chars(Digits.data(), Digits.data() + Digits.size(), Number);
    // Any text that from_chars did not read makes the number bad.
    if (End != Digits.data() + Digits.size()) return TOK_BADNUMBER;
    // Past the range of a double the number is Infinity (1e309) or 0 (1e-400).
    if (Error == std::errc::result_out_of_range) Number = Underflows(Digits) ? 0.0 : HUGE_VAL;
    else if (Error != std::errc()) return TOK_BADNUMBER;
    Value.Number = Number;
    return TOK_NUMBER;
  }
  // No form matched: the first character is returned as a token of its own.
  int C = Peek(0);
  Advance(1);
  return C;
}

// A word is a name start followed by name characters or digits.
int TScanner::ScanWord(TSemValue& Value) {
  std::size_t Length = 1;
  while (IsNameStart(Peek(Length)) || IsDigit(Peek(Length))) ++Length;
  const std::string& Word = Text(Length);
  // Right after a dot no word is a keyword, so a member may be called class or new.
  auto Keyword = AfterDot ? Keywords().end() : Keywords().find(Word);
  if (Keyword == Keywords().end()) {
    Advance(Length);
    Value.Id = Strings.Intern(Word);
    return TOK_IDENT;
  }
  int Token = Keyword->second;
  // "eval" not followed, after white space, by "(" is an ordinary name.
  if (Word == "eval") {
    // Only "eval" before "(" is the eval keyword.
    std::size_t K = Length;
    while (IsWhite(Peek(K))) ++K;
    if (Peek(K) != '(') {
      Advance(Length);
      Value.Id = Strings.Intern(Word);
      return TOK_IDENT;
    }
    Token = TOK_EVAL;
  } else if (Word == "function") {
    // "function get " and "function set " are one token each.
    std::size_t K = Length;
    while (IsWhite(Peek(K))) ++K;
    // White space must come between "function" and get or set, and after them, so "function
    // getter" stays two tokens.
    if (K > Length && (Peek(K) == 'g' || Peek(K) == 's') && Peek(K + 1) == 'e' && Peek(K + 2) == 't' &&
        IsWhite(Peek(K + 3))) {
      Token = Peek(K) == 'g' ? TOK_FUNCTION_GET : TOK_FUNCTION_SET;
      Value.Id = Strings.Intern(Token == TOK_FUNCTION_GET ? "get" : "set");
      // The token spans "function", the white space, the word and one white-space character after
      // it.
      Length = K + 4;
    }
  }
  Advance(Length);
  return Token;
}

}  // namespace lumivox
