/*
 * Converts strings between the user's chosen 8-bit code page, UTF-8 and UTF-16. The choice lives
 * in one process-wide atomic, and every public conversion reads it on each call. With UTF-8
 * chosen, the code-page conversions either hand off to the UTF-8/UTF-16 codecs or return the input
 * as it is. With Windows-1252 chosen, each byte maps to one UTF-16 unit through the Cp1252
 * helpers, and the UTF-8 forms route through UTF-16.
 */
#include "swf/codepage.h"

#include <array>
#include <atomic>

namespace lumivox {
namespace {

// Starts as UTF-8; each conversion reads it once per call, so a TCodePageScope change applies from
// the next call on.
std::atomic<TCodePage> UserCodePage{TCodePage::Utf8};

// Windows-1252 bytes 0x80..0x9F; 0 marks the five unassigned bytes.
constexpr std::array<char16_t, 32> Cp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char16_t Cp1252ToUnicode(unsigned char C) {
  // ASCII and 0xA0..0xFF map to the same code point, e.g. 0x41 stays U+0041.
  if (C < 0x80 || C >= 0xA0) return C;
  char16_t U = Cp1252High[C - 0x80];
  // Unassigned bytes pass through as the same-valued C1 code point, so they survive a round trip.
  return U ? U : C;
}

unsigned char UnicodeToCp1252(char32_t U) {
  if (U < 0x80 || (U >= 0xA0 && U < 0x100)) return static_cast<unsigned char>(U);
  for (size_t I = 0; I < Cp1252High.size(); ++I) {
    if (Cp1252High[I] == U) return static_cast<unsigned char>(0x80 + I);
  }
  // Remaining C1 code points go back to their own byte, which inverts the pass-through above;
  // anything else becomes '?'.
  if (U >= 0x80 && U < 0xA0) return static_cast<unsigned char>(U);
  return '?';
}

void AppendUtf8(std::string& Out, char32_t U) {
  // Example: U+00E9 takes the two-byte branch, 0xC0|3 then 0x80|0x29, giving C3 A9.
  if (U < 0x80) {
    Out += static_cast<char>(U);
  } else if (U < 0x800) {
    Out += static_cast<char>(0xC0 | (U >> 6));
    Out += static_cast<char>(0x80 | (U & 0x3F));
  } else if (U < 0x10000) {
    Out += static_cast<char>(0xE0 | (U >> 12));
    Out += static_cast<char>(0x80 | ((U >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (U & 0x3F));
  } else {
    Out += static_cast<char>(0xF0 | (U >> 18));
    Out += static_cast<char>(0x80 | ((U >> 12) & 0x3F));
    Out += static_cast<char>(0x80 | ((U >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (U & 0x3F));
  }
}

// Decodes one code point; invalid sequences give U+FFFD and advance one byte.
char32_t NextUtf8(const std::string& S, size_t& I) {
  unsigned char C = static_cast<unsigned char>(S[I++]);
  if (C < 0x80) return C;
  // A stray continuation byte (0x80..0xBF) gives -1.
  int Extra = C >= 0xF0 ? 3 : C >= 0xE0 ? 2 : C >= 0xC0 ? 1 : -1;
  if (Extra < 0 || I + Extra > S.size()) return 0xFFFD;
  // For lead C3 the mask 0x1F leaves 3, and continuation A9 then gives (3<<6)|0x29 = U+00E9.
  char32_t U = C & (0x3F >> Extra);
  for (int K = 0; K < Extra; ++K) {
    unsigned char D = static_cast<unsigned char>(S[I + K]);
    if ((D & 0xC0) != 0x80) return 0xFFFD;
    U = (U << 6) | (D & 0x3F);
  }
  I += Extra;
  return U;
}

}  // namespace

TCodePage GetUserCodePage() { return UserCodePage.load(); }
void SetUserCodePage(TCodePage Page) { UserCodePage.store(Page); }

std::u16string Utf8ToUtf16(const std::string& S) {
  std::u16string Out;
  Out.reserve(S.size());
  size_t I = 0;
  while (I < S.size()) {
    char32_t U = NextUtf8(S, I);
    // U+1F600 becomes 0x1F600-0x10000 = 0xF600, split into D83D and DE00.
    if (U >= 0x10000) {
      U -= 0x10000;
      Out += static_cast<char16_t>(0xD800 + (U >> 10));
      Out += static_cast<char16_t>(0xDC00 + (U & 0x3FF));
    } else {
      Out += static_cast<char16_t>(U);
    }
  }
  return Out;
}

std::string Utf16ToUtf8(const std::u16string& S) {
  std::string Out;
  Out.reserve(S.size());
  for (size_t I = 0; I < S.size(); ++I) {
    char32_t U = S[I];
    // Only a high surrogate followed by a low one is combined; an unpaired surrogate is encoded on
    // its own.
    if (U >= 0xD800 && U < 0xDC00 && I + 1 < S.size() && S[I + 1] >= 0xDC00 && S[I + 1] < 0xE000) {
      U = 0x10000 + ((U - 0xD800) << 10) + (S[I + 1] - 0xDC00);
      ++I;
    }
    AppendUtf8(Out, U);
  }
  return Out;
}

std::u16string CodePageToUtf16(const std::string& S) {
  if (GetUserCodePage() == TCodePage::Utf8) return Utf8ToUtf16(S);
  std::u16string Out;
  Out.reserve(S.size());
  for (char C : S) Out += Cp1252ToUnicode(static_cast<unsigned char>(C));
  return Out;
}

std::string Utf16ToCodePage(const std::u16string& S) {
  if (GetUserCodePage() == TCodePage::Utf8) return Utf16ToUtf8(S);
  std::string Out;
  Out.reserve(S.size());
  // Units map one at a time, so both halves of a surrogate pair become '?'.
  for (char16_t C : S) Out += static_cast<char>(UnicodeToCp1252(C));
  return Out;
}

std::string CodePageToUtf8(const std::string& S) {
  // With UTF-8 chosen, the bytes are returned unchanged and unchecked.
  if (GetUserCodePage() == TCodePage::Utf8) return S;
  return Utf16ToUtf8(CodePageToUtf16(S));
}

std::string Utf8ToCodePage(const std::string& S) {
  if (GetUserCodePage() == TCodePage::Utf8) return S;
  return Utf16ToCodePage(Utf8ToUtf16(S));
}

}  // namespace lumivox
