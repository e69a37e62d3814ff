/*
 * Holds an SWF movie's header values and body bytes, and writes them out as a file, either plain
 * or deflated. The frame rectangle is kept in twips and the frame rate in 8.8 fixed point. With
 * pixels in use, the rectangle setters and getters scale by a unit factor of 20. Header setters
 * other than SetUsePixels call HeaderChanged. SaveToStream sets the file length and writes the
 * 8-byte signature, then the frame fields and body, plain or deflated together.
 */
#include "swf/swf_stream.h"

#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "swf/bits_engine.h"
#include "swf/errors.h"

namespace lumivox {

namespace {

// A frame rectangle in pixels or twips as twips; ELumivoxError when it does not fit.
TRect FrameRectInTwips(const TRect& R, uint8_t UnitFactor) {
  // Multiplies in 64 bits so the product can be tested against the 32-bit range. For example, 100
  // pixels at factor 20 gives 2000 twips, while 200000000 pixels gives 4000000000, which throws.
  auto Twips = [&](int32_t V) {
    int64_t T = int64_t{V} * UnitFactor;
    if (T < INT32_MIN || T > INT32_MAX) {
      throw ELumivoxError("Frame coordinate " + std::to_string(V) + " is out of range");
    }
    return static_cast<int32_t>(T);
  };
  return {Twips(R.Left), Twips(R.Top), Twips(R.Right), Twips(R.Bottom)};
}

}  // namespace

TBasedSWFStream::TBasedSWFStream(int32_t XMin, int32_t YMin, int32_t XMax, int32_t YMax, float FPS,
                                 bool AUsePixels) {
  // UnitFactor must be set first, because the conversion on the next line reads it.
  SetUsePixels(AUsePixels);
  FrameRect = FrameRectInTwips({XMin, YMin, XMax, YMax}, UnitFactor);
  FrameRate = SingleToFixed8(FPS);
}

TBasedSWFStream::~TBasedSWFStream() = default;

void TBasedSWFStream::HeaderChanged() {}

TMemoryStream& TBasedSWFStream::GetBodyStream() {
  if (!BodyStream) {
    OwnedBody = std::make_unique<TMemoryStream>();
    BodyStream = OwnedBody.get();
  }
  return *BodyStream;
}

void TBasedSWFStream::SetBodyStream(TMemoryStream* Stream) {
  // Drops any owned body, so a reference that GetBodyStream returned for it is no longer valid. A
  // null Stream makes the next GetBodyStream create a new empty body.
  OwnedBody.reset();
  BodyStream = Stream;
}

void TBasedSWFStream::SetVersion(uint8_t Value) {
  // Compressed files need version 6 or later, so SetVersion(5) on a compressed stream stores 6.
  Version = (Compressed && Value < 6) ? 6 : Value;
  HeaderChanged();
}

void TBasedSWFStream::SetCompressed(bool Value) {
  Compressed = Value;
  if (Value && Version < 6) {
    // SetVersion already calls HeaderChanged, so the return avoids a second call.
    SetVersion(6);
    return;
  }
  HeaderChanged();
}

void TBasedSWFStream::SetUsePixels(bool Value) {
  UsePixels = Value;
  // Stored twips are not rescaled; only later conversions use the new factor.
  UnitFactor = Value ? 20 : 1;
}

void TBasedSWFStream::SetFrameRate(float Value) {
  FrameRate = SingleToFixed8(Value);
  HeaderChanged();
}

float TBasedSWFStream::GetFrameRate() const { return Fixed8ToSingle(FrameRate); }

void TBasedSWFStream::SetFrameRateFixed(uint16_t Value) {
  FrameRate = Value;
  HeaderChanged();
}

void TBasedSWFStream::SetFrameRect(const TRect& R) {
  SetFrameRectTwips(FrameRectInTwips(R, UnitFactor));
}

void TBasedSWFStream::SetFrameRectTwips(const TRect& R) {
  FrameRect = R;
  HeaderChanged();
}

void TBasedSWFStream::SetFrameCount(uint16_t Value) {
  FrameCount = Value;
  HeaderChanged();
}

TRect TBasedSWFStream::GetFrameRect() const {
  // Integer division truncates toward zero, so 2010 twips at factor 20 reads back as 100.
  return {FrameRect.Left / UnitFactor, FrameRect.Top / UnitFactor, FrameRect.Right / UnitFactor,
          FrameRect.Bottom / UnitFactor};
}

int32_t TBasedSWFStream::GetWidth() const { return (FrameRect.Right - FrameRect.Left) / UnitFactor; }
int32_t TBasedSWFStream::GetHeight() const { return (FrameRect.Bottom - FrameRect.Top) / UnitFactor; }

uint32_t TBasedSWFStream::GetHeaderSize() const {
  uint32_t NBits = SignedBitCount(MaxAbs4(FrameRect.Left, FrameRect.Top, FrameRect.Right, FrameRect.Bottom), 1);
  // The 12 fixed bytes are the 8-byte signature and length plus the 16-bit rate and count. The
  // rectangle is a 5-bit width field plus four NBits fields, rounded up to whole bytes: NBits 15
  // gives (5 + 60 + 7) / 8 = 9, so 21 bytes in all.
  return 12 + (5 + 4 * NBits + 7) / 8;
}

void TBasedSWFStream::WriteHeader(TStream& Dest, int Part) {
  if (Part == 0 || Part == 1) {
    uint8_t Sig[8] = {static_cast<uint8_t>(Compressed ? 'C' : 'F'), 'W', 'S', Version};
    // FileLength goes out lowest byte first and must already be set, as SaveToStream does.
    for (int I = 0; I < 4; ++I) Sig[4 + I] = static_cast<uint8_t>(FileLength >> (8 * I));
    Dest.Write(Sig, 8);
  }
  if (Part == 0 || Part == 2) {
    TBitsEngine BE(Dest);
    BE.WriteTRect(FrameRect);
    BE.WriteWord(FrameRate);
    BE.WriteWord(FrameCount);
  }
}

void TBasedSWFStream::ReportProgress(int Percent, int Stage) {
  if (OnProgress) OnProgress(*this, Percent, Stage);
}

namespace {

struct TByteSpan {
  const uint8_t* Data;
  size_t Size;
};

// Deflates the pieces, one after the other, into Dest; Progress gets the bytes taken in.
void DeflateTo(TStream& Dest, std::initializer_list<TByteSpan> Pieces, const std::function<void(size_t)>& Progress) {
  z_stream Z{};
  if (deflateInit(&Z, Z_DEFAULT_COMPRESSION) != Z_OK) throw ELumivoxError("Cannot start compression");
  uint8_t Out[65536];
  // Input goes to deflate in chunks of at most 1 MiB, so the unsigned avail_in cannot overflow and
  // progress comes once per chunk.
  const size_t Step = 1 << 20;
  size_t Total = 0, Done = 0;
  for (const auto& P : Pieces) Total += P.Size;
  int Rc = Z_OK;
  for (const auto& P : Pieces) {
    size_t Off = 0;
    // The do-while lets an empty piece still make one pass, so a zero total still finishes the
    // stream.
    do {
      size_t N = P.Size - Off < Step ? P.Size - Off : Step;
      Z.next_in = const_cast<Bytef*>(P.Data + Off);
      Z.avail_in = static_cast<uInt>(N);
      Off += N;
      Done += N;
      int Flush = Done == Total ? Z_FINISH : Z_NO_FLUSH;
      do {
        Z.next_out = Out;
        Z.avail_out = sizeof(Out);
        Rc = deflate(&Z, Flush);
        Dest.Write(Out, sizeof(Out) - Z.avail_out);
      } while (Z.avail_out == 0 || (Flush == Z_FINISH && Rc != Z_STREAM_END));
      if (Progress) Progress(Done);
    } while (Off < P.Size);
  }
  deflateEnd(&Z);
}

}  // namespace

void TBasedSWFStream::SaveToStream(TStream& Dest) {
  TMemoryStream& Body = GetBodyStream();
  uint64_t Total = Body.GetSize() + GetHeaderSize();
  // FileLength is the uncompressed size of header plus body and must fit its 32-bit field.
  if (Total > 0xFFFFFFFFull) throw ELumivoxError("The movie is larger than an SWF file can be");
  FileLength = static_cast<uint32_t>(Total);
  if (!Compressed) {
    WriteHeader(Dest, 0);
    Dest.Write(Body.Memory(), Body.GetSize());
    return;
  }
  if (Version < 6) SetVersion(6);
  WriteHeader(Dest, 1);
  // The frame fields are compressed together with the body.
  TMemoryStream Frame;
  WriteHeader(Frame, 2);
  double BodySize = static_cast<double>(Body.GetSize());
  DeflateTo(Dest, {{Frame.Memory(), Frame.GetSize()}, {Body.Memory(), Body.GetSize()}}, [&](size_t Done) {
    // Done also counts the frame bytes. The percentage is capped at 100, and a body of 22 bytes or
    // fewer reports 100.
    int Percent = BodySize > 22 ? static_cast<int>(std::nearbyint(Done / (BodySize - 22) * 100)) : 100;
    ReportProgress(Percent > 100 ? 100 : Percent, 2);
  });
}

void TBasedSWFStream::SaveToFile(const std::string& FileName) {
  // A failed save must not destroy the old file.
  WriteFileReplacing(FileName, [this](TStream& F) { SaveToStream(F); });
}

}  // namespace lumivox
