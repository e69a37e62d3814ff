// The movie's operations that add fonts and texts.
#include "movie/flash_font.h"
#include "movie/flash_movie.h"
#include "movie/flash_text.h"

namespace lumivox {

namespace {

template <class T>
T* AddCharacter(TFlashMovie& Movie, std::unique_ptr<T> Obj) {
  // Any character gets the next id and joins Objects, and the pointer comes back as its own type.
  // Each caller then adds it to the list of its kind.
  return static_cast<T*>(Movie.AddIDObject(std::move(Obj), true));
}

}  // namespace

TFlashFont* TFlashMovie::AddFont(const std::string& Name, bool Bold, bool Italic, int32_t Size, bool Device) {
  auto* F = AddCharacter(*this, std::make_unique<TFlashFont>(this, Device, Name, Bold, Italic, Size));
  FontList().Add(F);
  return F;
}

TFlashFont* TFlashMovie::AddBlankFont() {
  auto* F = AddCharacter(*this, std::make_unique<TFlashFont>(this));
  FontList().Add(F);
  return F;
}

TFlashFont* TFlashMovie::AddLogFont(const TLogFont& LogFont, bool Device) {
  // The font is filled from LogFont while still held locally. If SetLogFont throws, the font is
  // destroyed and the movie is unchanged.
  auto Font = std::make_unique<TFlashFont>(this);
  Font->Device = Device;
  Font->SetLogFont(LogFont);
  auto* F = AddCharacter(*this, std::move(Font));
  FontList().Add(F);
  return F;
}

TFlashText* TFlashMovie::AddText(const std::u16string& Text, TSWFRGBARec Color, TFlashFont* Font, TPoint Position,
                                 uint8_t Align) {
  auto* T = AddCharacter(*this, std::make_unique<TFlashText>(this, Text, Color, Font, Position, Align));
  TextList().Add(T);
  return T;
}

TFlashText* TFlashMovie::AddTextRect(const std::u16string& Text, TSWFRGBARec Color, TFlashFont* Font,
                                     const TRect& Rect) {
  auto* T = AddCharacter(*this, std::make_unique<TFlashText>(this, Text, Color, Font, Rect));
  TextList().Add(T);
  return T;
}

TFlashText* TFlashMovie::AddDynamicText(const std::string& VarName, const std::u16string& Text, TSWFRGBARec Color,
                                        TFlashFont* Font, const TRect& Rect) {
  // AddTextRect has already given the text an id and put it on TextList, so here it only turns the
  // text into an edit field.
  TFlashText* T = AddTextRect(Text, Color, Font, Rect);
  T->SetDynamic(true);
  T->VariableName = VarName;
  // Font may be null. Only a font that is given is marked as used by an edit text.
  if (Font) Font->UsedByEditText = true;
  return T;
}

TFlashText* TFlashMovie::AddBlankText() {
  auto* T = AddCharacter(*this, std::make_unique<TFlashText>(this));
  TextList().Add(T);
  return T;
}

TFlashFont* TFlashMovie::FindFont(const TFlashFont& Font, bool WithSize) {
  // The qualified name calls the free FindFont over the list, not this member. FontList() makes an
  // empty list on first use, so a movie without fonts searches nothing.
  return lumivox::FindFont(FontList(), Font, WithSize);
}

}  // namespace lumivox
