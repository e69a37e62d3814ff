#pragma once
// Small SWF movies for the player tests, put together tag by tag with the
// SWF layer (the movie builder is not needed for these).
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "swf/action_list.h"

namespace lumivox::test {

using TBytes = std::vector<uint8_t>;

// An action list under construction.
class TScript {
public:
  TSWFActionList List;

  TScript& Push(std::initializer_list<TPushVariant> Values);
  TScript& Op(uint8_t Code);
  TScript& Trace(const std::string& Text) { return Push({Text}).Op(0x26); }
  TScript& FSCommand(const std::string& Command, const std::string& Argument);
  TScript& Stop() { return Op(0x07); }
  // Pushes the function object of `function (Params) { Body }`.
  TScript& Function(std::initializer_list<std::string> Params, const std::function<void(TScript&)>& Body);
  // Evaluates Name (a variable or path) and pushes its value.
  TScript& Get(const std::string& Name) { return Push({Name}).Op(0x1C); }
  // Object on the stack: pushes Object[Member].
  TScript& Member(const std::string& Name) { return Push({Name}).Op(0x4E); }
  // The stack holds the arguments (last first), their count and the object.
  TScript& CallMethod(const std::string& Method) { return Push({Method}).Op(0x52); }
  // Name = value, where Name may be a dotted path ("box.onPress").
  TScript& Set(const std::string& Name, const std::function<void(TScript&)>& Value) {
    Push({Name});
    Value(*this);
    return Op(0x1D);
  }
  // Object[Name] = value, the object being Object's value.
  TScript& SetMember(const std::string& Object, const std::string& Name, const std::function<void(TScript&)>& Value) {
    Get(Object).Push({Name});
    Value(*this);
    return Op(0x4F);
  }
  // new Class() stored in Name.
  TScript& New(const std::string& Name, const std::string& Class) {
    return Set(Name, [&](TScript& S) { S.Push({int64_t{0}, Class}).Op(0x40); });
  }
  // trace(Name) of a variable or path.
  TScript& TraceValue(const std::string& Name) { return Get(Name).Op(0x26); }

  TBytes DoActionTag();
  TBytes Bytes();  // the actions with their end byte
};

// A fill style record (DefineShape3 form: colours with alpha).
TBytes SolidFill(uint32_t Rgba);
// Left to right from the first colour to the second over the box.
TBytes LinearGradientFill(uint32_t FromRgba, uint32_t ToRgba, int X, int Y, int W, int H);
// From the centre of the box outwards.
TBytes RadialGradientFill(uint32_t InnerRgba, uint32_t OuterRgba, int X, int Y, int W, int H);
// The bitmap at pixel scale, its top left corner at (X, Y).
TBytes ClippedBitmapFill(uint16_t BitmapId, int X, int Y);

class TTestMovie {
public:
  TTestMovie(int Width, int Height, double FramesPerSecond, uint8_t Version = 8);

  void Tag(uint16_t Id, const TBytes& Body);
  void Background(uint32_t Rgb);
  // A DefineShape3 rectangle in pixels filled with Fill.
  void Rectangle(uint16_t Id, int X, int Y, int W, int H, const TBytes& Fill);
  // PlaceObject2 of a character at a depth, optionally named.
  void Place(uint16_t Id, uint16_t Depth, const std::string& Name = "");
  // PlaceObject2 moved by (X, Y) pixels.
  void PlaceAt(uint16_t Id, uint16_t Depth, int X, int Y);
  void Remove(uint16_t Depth) { Tag(28, {static_cast<uint8_t>(Depth), static_cast<uint8_t>(Depth >> 8)}); }
  void Actions(TScript& Script);
  void InitActions(uint16_t SpriteId, TScript& Script);
  // DefineFont2 "Name" whose glyphs are squares for the characters of Chars.
  void SquareFont(uint16_t Id, const std::string& Name, const std::string& Chars);
  // DefineBitsLossless2 from ARGB pixels (row by row).
  void LosslessBitmap(uint16_t Id, int W, int H, const std::vector<uint32_t>& Argb);
  // DefineBitsJPEG3: JPEG bytes and one alpha byte per pixel.
  void JpegWithAlpha(uint16_t Id, const TBytes& Jpeg, const TBytes& Alpha);
  // DefineSound: 16-bit mono little-endian PCM at 11025 Hz.
  void Sound(uint16_t Id, const std::vector<int16_t>& Samples);
  // A sprite of one frame placing Shape at depth 1.
  void Sprite(uint16_t Id, uint16_t Shape);
  void Export(uint16_t Id, const std::string& Name);
  void ShowFrame();
  // The whole file, uncompressed, with the frame count of the ShowFrames given.
  TBytes Bytes() const;

private:
  int Width, Height;
  double Rate;
  uint8_t Version;
  int Frames = 0;
  TBytes Body;
};

}  // namespace lumivox::test
