/*
 * Builds small SWF movies byte by byte for the player tests. TTestMovie appends each tag to Body
 * in call order, and Bytes wraps Body in an uncompressed header whose frame count is the number of
 * ShowFrame calls. TScript gathers actions into a list written either as a whole action tag or as
 * bare bytes for an init-action tag. The fill helpers return fill-style bytes that Rectangle
 * copies into its shape definition. All writing goes through a bits engine, whose bit fields are
 * flushed to whole bytes before the bytes are taken.
 */
#include "tests/player/test_movies.h"

#include <algorithm>
#include <cmath>
#include <zlib.h>

#include "swf/action_factory.h"
#include "swf/action_tags.h"
#include "swf/bits_engine.h"
#include "swf/stream.h"
#include "swf/swf_object.h"

namespace lumivox::test {

namespace {

// Runs Write on a fresh stream; FlushBits pads a half-filled last byte so trailing bit fields are
// kept.
TBytes Written(const std::function<void(TBitsEngine&)>& Write) {
  TMemoryStream S;
  TBitsEngine BE(S);
  Write(BE);
  BE.FlushBits(true);
  return S.TakeBytes();
}

void Append(TBytes& To, const TBytes& From) { To.insert(To.end(), From.begin(), From.end()); }

// Smallest signed field width that holds V: 0 needs 1 bit, 5 and -8 need 4 (range -8..7), 2000
// needs 12.
uint32_t SignedBits(int32_t V) {
  uint32_t N = 1;
  while (V < -(1 << (N - 1)) || V >= (1 << (N - 1))) ++N;
  return N;
}

// Takes the top byte first, so 0xFF0000FF writes red 255, green 0, blue 0, alpha 255.
void WriteRgba(TBitsEngine& BE, uint32_t Rgba) {
  BE.WriteByte(static_cast<uint8_t>(Rgba >> 24));
  BE.WriteByte(static_cast<uint8_t>(Rgba >> 16));
  BE.WriteByte(static_cast<uint8_t>(Rgba >> 8));
  BE.WriteByte(static_cast<uint8_t>(Rgba));
}

// The gradient square (-16384..16384 twips) mapped onto the box.
TSWFMatrixRec GradientMatrix(int X, int Y, int W, int H) {
  // Scales are 16.16 fixed point: a 200-pixel width is 4000 twips, 4000/32768 of the gradient
  // square, times 65536 gives 8000. Translation puts the square's centre on the box's centre: (0,
  // 0, 200, 100) centres at (2000, 1000) twips.
  TSWFMatrixRec M;
  M.HasScale = true;
  M.ScaleX = static_cast<int32_t>(std::lround(W * 20.0 / 32768.0 * 65536.0));
  M.ScaleY = static_cast<int32_t>(std::lround(H * 20.0 / 32768.0 * 65536.0));
  M.TranslateX = (X + W / 2) * 20;
  M.TranslateY = (Y + H / 2) * 20;
  return M;
}

TBytes GradientFill(uint8_t Type, uint32_t From, uint32_t To, int X, int Y, int W, int H) {
  return Written([&](TBitsEngine& BE) {
    BE.WriteByte(Type);
    BE.WriteMatrix(GradientMatrix(X, Y, W, H));
    BE.WriteByte(2);  // pad spread, normal interpolation, two stops
    // Ratio 0 for the first stop and 255 for the second put the two colours at the gradient's
    // ends.
    BE.WriteByte(0);
    WriteRgba(BE, From);
    BE.WriteByte(255);
    WriteRgba(BE, To);
  });
}

// Shape records of a closed rectangle filled with fill style 1.
void WriteRectangleRecords(TBitsEngine& BE, int32_t X0, int32_t Y0, int32_t X1, int32_t Y1) {
  // Move to the top left corner with fill style 1 on the right side.
  BE.WriteBits(0b000101, 6);
  // One width serves both coordinates, so it is the larger of their two needs.
  const uint32_t MoveBits = std::max(SignedBits(X0), SignedBits(Y0));
  BE.WriteBits(MoveBits, 5);
  BE.WriteSignedBits(X0, MoveBits);
  BE.WriteSignedBits(Y0, MoveBits);
  // Picks fill style 1 in the one-bit fill field that the shape header declares.
  BE.WriteBits(1, 1);
  // Four edges clockwise: right, down, left, up.
  const int32_t Deltas[4][2] = {{X1 - X0, 0}, {0, Y1 - Y0}, {X0 - X1, 0}, {0, Y0 - Y1}};
  for (const auto& D : Deltas) {
    const bool Vertical = D[0] == 0;
    const int32_t V = Vertical ? D[1] : D[0];
    // A straight edge stores its width minus 2 in four bits, so at least 2: a 200-twip edge needs
    // 9 bits, written as 7.
    const uint32_t Bits = std::max<uint32_t>(SignedBits(V), 2);
    BE.WriteBits(0b11, 2);
    BE.WriteBits(Bits - 2, 4);
    BE.WriteBits(0, 1);  // not a general line
    // A zero x delta makes the edge vertical, and the one stored delta is then y.
    BE.WriteBits(Vertical ? 1 : 0, 1);
    BE.WriteSignedBits(V, Bits);
  }
  BE.WriteBits(0, 6);  // end of shape
}

TBytes Compressed(const TBytes& Data) {
  uLongf Size = compressBound(static_cast<uLong>(Data.size()));
  TBytes Out(Size);
  // compressBound reserves room for the worst case; Out is then cut to the length compress
  // reports.
  compress(Out.data(), &Size, Data.data(), static_cast<uLong>(Data.size()));
  Out.resize(Size);
  return Out;
}

}  // namespace

// All values go into one push action in list order, so the last value ends up on top of the stack.
TScript& TScript::Push(std::initializer_list<TPushVariant> Values) {
  auto* P = List.AddNew<TSWFActionPush>();
  for (const auto& V : Values) P->AddValue(V);
  return *this;
}

TScript& TScript::Op(uint8_t Code) {
  // Test scripts use codes without fields only (Add, Trace, Stop...).
  List.Add(internal::CreateActionObject(Code));
  return *this;
}

TScript& TScript::FSCommand(const std::string& Command, const std::string& Argument) {
  // An FSCommand is sent as a get-URL whose URL is prefixed with FSCommand: and whose target is
  // the argument.
  List.AddNew<TSWFActionGetUrl>("FSCommand:" + Command, Argument);
  return *this;
}

// The body is built in its own script and its actions moved in after the define-function action;
// the body-end marker is added after them to close the body.
TScript& TScript::Function(std::initializer_list<std::string> Params, const std::function<void(TScript&)>& Body) {
  auto* F = List.AddNew<TSWFActionDefineFunction>();
  F->Params.assign(Params.begin(), Params.end());
  TScript Inner;
  Body(Inner);
  for (auto& A : Inner.List.Items) List.Add(std::move(A));
  List.AddMarker(F->GetBodyEndMarker());
  return *this;
}

// DoActionTag writes the list as a complete tag with its header; Bytes writes the bare list, which
// InitActions places after a sprite id.
TBytes TScript::DoActionTag() {
  TSWFDoAction Tag(&List);
  return Written([&](TBitsEngine& BE) { Tag.WriteToStream(BE); });
}

TBytes TScript::Bytes() {
  return Written([&](TBitsEngine& BE) { WriteActionList(BE, List); });
}

// Fill type 0 followed by the colour as RGBA.
TBytes SolidFill(uint32_t Rgba) {
  return Written([&](TBitsEngine& BE) {
    BE.WriteByte(0x00);
    WriteRgba(BE, Rgba);
  });
}

TBytes LinearGradientFill(uint32_t FromRgba, uint32_t ToRgba, int X, int Y, int W, int H) {
  return GradientFill(0x10, FromRgba, ToRgba, X, Y, W, H);
}

TBytes RadialGradientFill(uint32_t InnerRgba, uint32_t OuterRgba, int X, int Y, int W, int H) {
  return GradientFill(0x12, InnerRgba, OuterRgba, X, Y, W, H);
}

// A scale of 20 << 16 is 20.0 in 16.16, one bitmap pixel per 20 twips, that is per screen pixel; X
// and Y put the bitmap's corner on the rectangle's corner.
TBytes ClippedBitmapFill(uint16_t BitmapId, int X, int Y) {
  return Written([&](TBitsEngine& BE) {
    BE.WriteByte(0x41);
    BE.WriteWord(BitmapId);
    TSWFMatrixRec M;
    M.HasScale = true;
    M.ScaleX = M.ScaleY = 20 << 16;
    M.TranslateX = X * 20;
    M.TranslateY = Y * 20;
    BE.WriteMatrix(M);
  });
}

TTestMovie::TTestMovie(int AWidth, int AHeight, double FramesPerSecond, uint8_t AVersion)
    : Width(AWidth), Height(AHeight), Rate(FramesPerSecond), Version(AVersion) {}

// The long header is used from 63 bytes up, as the short form's six-bit length field cannot hold a
// length of 63 or more.
void TTestMovie::Tag(uint16_t Id, const TBytes& TagBody) {
  TMemoryStream S;
  WriteTagHeader(S, Id, static_cast<uint32_t>(TagBody.size()), TagBody.size() >= 63);
  Append(Body, S.TakeBytes());
  Append(Body, TagBody);
}

void TTestMovie::Background(uint32_t Rgb) {
  // Takes 0xRRGGBB and writes three bytes, red first.
  Tag(9, {static_cast<uint8_t>(Rgb >> 16), static_cast<uint8_t>(Rgb >> 8), static_cast<uint8_t>(Rgb)});
}

void TTestMovie::Rectangle(uint16_t Id, int X, int Y, int W, int H, const TBytes& Fill) {
  // Pixels to twips: X 10 with W 30 gives 200..800.
  const int32_t X0 = X * 20, Y0 = Y * 20, X1 = (X + W) * 20, Y1 = (Y + H) * 20;
  Tag(32, Written([&](TBitsEngine& BE) {
        BE.WriteWord(Id);
        BE.WriteRect(X0, X1, Y0, Y1);
        // A single fill style, given by the caller's fill bytes.
        BE.WriteByte(1);
        BE.WriteBuffer(Fill.data(), static_cast<int64_t>(Fill.size()));
        BE.WriteByte(0);       // no line styles
        BE.WriteBits(1, 4);    // fill index bits
        BE.WriteBits(0, 4);    // line index bits
        WriteRectangleRecords(BE, X0, Y0, X1, Y1);
      }));
}

void TTestMovie::Place(uint16_t Id, uint16_t Depth, const std::string& Name) {
  Tag(26, Written([&](TBitsEngine& BE) {
        // 0x02 marks a character to place; 0x20 is added only when a name follows.
        BE.WriteByte(static_cast<uint8_t>(0x02 | (Name.empty() ? 0 : 0x20)));  // character, name
        BE.WriteWord(Depth);
        BE.WriteWord(Id);
        if (!Name.empty()) BE.WriteString(Name);
      }));
}

void TTestMovie::PlaceAt(uint16_t Id, uint16_t Depth, int X, int Y) {
  Tag(26, Written([&](TBitsEngine& BE) {
        BE.WriteByte(0x06);  // character and matrix
        BE.WriteWord(Depth);
        BE.WriteWord(Id);
        TSWFMatrixRec M;
        M.TranslateX = X * 20;
        M.TranslateY = Y * 20;
        BE.WriteMatrix(M);
      }));
}

void TTestMovie::Actions(TScript& Script) { Append(Body, Script.DoActionTag()); }

void TTestMovie::InitActions(uint16_t SpriteId, TScript& Script) {
  // The sprite id, low byte first, then the bare actions.
  TBytes TagBody = {static_cast<uint8_t>(SpriteId), static_cast<uint8_t>(SpriteId >> 8)};
  Append(TagBody, Script.Bytes());
  Tag(59, TagBody);
}

void TTestMovie::SquareFont(uint16_t Id, const std::string& Name, const std::string& Chars) {
  // Glyphs in the 1024-unit em square, standing on the baseline.
  std::vector<TBytes> Glyphs;
  // Every glyph is the same square, x 100..900 and y -800..0, one for each character in Chars.
  for (size_t I = 0; I < Chars.size(); ++I) {
    Glyphs.push_back(Written([](TBitsEngine& BE) {
      BE.WriteBits(1, 4);
      BE.WriteBits(0, 4);
      WriteRectangleRecords(BE, 100, -800, 900, 0);
    }));
  }
  const auto Count = static_cast<uint16_t>(Chars.size());
  Tag(48, Written([&](TBitsEngine& BE) {
        BE.WriteWord(Id);
        BE.WriteByte(0x84);  // layout, wide codes
        BE.WriteByte(0);
        BE.WriteByte(static_cast<uint8_t>(Name.size()));
        BE.WriteString(Name, false);
        BE.WriteWord(Count);
        // Offsets count from the table's start: 2 bytes for each glyph offset plus 2 for the
        // code-table offset, so with one glyph the first glyph starts at 4.
        uint32_t Offset = 2u * Count + 2;
        for (const TBytes& G : Glyphs) {
          BE.WriteWord(static_cast<uint16_t>(Offset));
          Offset += static_cast<uint32_t>(G.size());
        }
        BE.WriteWord(static_cast<uint16_t>(Offset));  // code table
        for (const TBytes& G : Glyphs) BE.WriteBuffer(G.data(), static_cast<int64_t>(G.size()));
        // Each character code is widened to 16 bits, as the wide-codes flag requires.
        for (char C : Chars) BE.WriteWord(static_cast<uint8_t>(C));
        BE.WriteWord(900);  // ascent
        BE.WriteWord(200);  // descent
        BE.WriteWord(0);    // leading
        // Every glyph advances one full em, 1024 units.
        for (size_t I = 0; I < Chars.size(); ++I) BE.WriteWord(1024);
        // Each glyph's bounds match its square.
        for (size_t I = 0; I < Chars.size(); ++I) BE.WriteRect(100, 900, -800, 0);
        BE.WriteWord(0);  // no kerning
      }));
}

void TTestMovie::LosslessBitmap(uint16_t Id, int W, int H, const std::vector<uint32_t>& Argb) {
  TBytes Pixels;
  // Example: 0x80FF0000 is stored as alpha 128, red 255 * 128 / 255 = 128, green 0, blue 0.
  for (uint32_t P : Argb) {
    // Premultiplied ARGB, as the format wants.
    const uint32_t A = P >> 24;
    Pixels.push_back(static_cast<uint8_t>(A));
    for (int Shift : {16, 8, 0}) Pixels.push_back(static_cast<uint8_t>(((P >> Shift) & 0xFF) * A / 255));
  }
  TBytes TagBody = Written([&](TBitsEngine& BE) {
    BE.WriteWord(Id);
    BE.WriteByte(5);
    BE.WriteWord(static_cast<uint16_t>(W));
    BE.WriteWord(static_cast<uint16_t>(H));
  });
  // The pixel data follows the header fields in zlib form.
  Append(TagBody, Compressed(Pixels));
  Tag(36, TagBody);
}

void TTestMovie::JpegWithAlpha(uint16_t Id, const TBytes& Jpeg, const TBytes& Alpha) {
  TBytes TagBody = Written([&](TBitsEngine& BE) {
    BE.WriteWord(Id);
    // The JPEG's length comes first, marking where the alpha data starts.
    BE.WriteDWord(static_cast<uint32_t>(Jpeg.size()));
  });
  Append(TagBody, Jpeg);
  Append(TagBody, Compressed(Alpha));
  Tag(35, TagBody);
}

void TTestMovie::Sound(uint16_t Id, const std::vector<int16_t>& Samples) {
  Tag(14, Written([&](TBitsEngine& BE) {
        BE.WriteWord(Id);
        BE.WriteByte(0x36);  // uncompressed little-endian, 11 kHz, 16 bits, mono
        // The count is of samples, not bytes.
        BE.WriteDWord(static_cast<uint32_t>(Samples.size()));
        for (int16_t S : Samples) BE.WriteWord(static_cast<uint16_t>(S));
      }));
}

void TTestMovie::Sprite(uint16_t Id, uint16_t Shape) {
  // The sprite body is its id and a frame count of 1, then the place and show-frame tags of a
  // scratch movie, then an end tag.
  TBytes Inner = Written([&](TBitsEngine& BE) {
    BE.WriteWord(Id);
    BE.WriteWord(1);
  });
  // The scratch movie's size and rate are never written; only its Body is used.
  TTestMovie Content(0, 0, 0);
  Content.Place(Shape, 1);
  Content.ShowFrame();
  Append(Inner, Content.Body);
  Append(Inner, {0, 0});
  Tag(39, Inner);
}

void TTestMovie::Export(uint16_t Id, const std::string& Name) {
  Tag(56, Written([&](TBitsEngine& BE) {
        // One export entry.
        BE.WriteWord(1);
        BE.WriteWord(Id);
        BE.WriteString(Name);
      }));
}

void TTestMovie::ShowFrame() {
  Tag(1, {});
  // Frames counts ShowFrame calls and becomes the header's frame count.
  ++Frames;
}

TBytes TTestMovie::Bytes() const {
  TBytes Header = Written([&](TBitsEngine& BE) {
    BE.WriteRect(0, Width * 20, 0, Height * 20);
    // The rate is 8.8 fixed point: 12 frames a second is 3072.
    BE.WriteWord(static_cast<uint16_t>(std::lround(Rate * 256)));
    BE.WriteWord(static_cast<uint16_t>(Frames));
  });
  TBytes File = {'F', 'W', 'S', Version, 0, 0, 0, 0};
  Append(File, Header);
  Append(File, Body);
  // End tag after the last tag in Body.
  Append(File, {0, 0});
  const auto Size = static_cast<uint32_t>(File.size());
  // Once the size is known it is written into bytes 4 to 7, low byte first, and counts the whole
  // file, header included.
  for (int I = 0; I < 4; ++I) File[4 + I] = static_cast<uint8_t>(Size >> (8 * I));
  return File;
}

}  // namespace lumivox::test
