#pragma once
// The user's 8-bit code page: SWF strings are held as bytes in it. UTF-8 by
// default; Windows-1252 can be chosen. All conversions go through here.
#include <string>

namespace lumivox {

enum class TCodePage { Utf8, Windows1252 };

TCodePage GetUserCodePage();
void SetUserCodePage(TCodePage Page);

std::string CodePageToUtf8(const std::string& S);
std::string Utf8ToCodePage(const std::string& S);
std::u16string Utf8ToUtf16(const std::string& S);
std::string Utf16ToUtf8(const std::u16string& S);
std::u16string CodePageToUtf16(const std::string& S);
std::string Utf16ToCodePage(const std::u16string& S);

// Restores the previous code page when it leaves scope.
class TCodePageScope {
public:
  explicit TCodePageScope(TCodePage Page) : Saved(GetUserCodePage()) { SetUserCodePage(Page); }
  ~TCodePageScope() { SetUserCodePage(Saved); }
  TCodePageScope(const TCodePageScope&) = delete;
  TCodePageScope& operator=(const TCodePageScope&) = delete;

private:
  TCodePage Saved;
};

}  // namespace lumivox
