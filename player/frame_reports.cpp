#include "player/frame_reports.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "player/player_errors.h"
#include "swf/action_tags.h"
#include "swf/errors.h"
#include "swf/swf_object.h"
#include "swf/stream_reader.h"

namespace lumivox {

namespace {

constexpr uint16_t ShowFrameTagID = 1;
constexpr uint16_t SoundStreamHeadTagID = 18;
constexpr uint16_t SoundStreamBlockTagID = 19;
constexpr uint16_t DefineSpriteTagID = 39;
constexpr uint16_t FrameLabelTagID = 43;
constexpr uint16_t SoundStreamHead2TagID = 45;
constexpr uint16_t FileAttributesTagID = 69;
constexpr uint8_t ActionScript3Flag = 0x08;

bool IsStreamSoundTag(uint16_t TagID) {
  return TagID == SoundStreamHeadTagID || TagID == SoundStreamBlockTagID || TagID == SoundStreamHead2TagID;
}

// A sprite's body without its stream-sound tags: the sprite id and frame
// count, then its control tags. Bytes past a cut-off tag header or body are
// kept as they were, so the player sees the same damage.
std::vector<uint8_t> SpriteWithoutStreamSounds(const uint8_t* Body, size_t Size) {
  std::vector<uint8_t> Out;
  Out.reserve(Size);
  const size_t HeadSize = std::min<size_t>(Size, 4);
  Out.insert(Out.end(), Body, Body + HeadSize);
  size_t Pos = HeadSize;
  while (Pos < Size) {
    TMemoryStream HeaderView(Body + Pos, Size - Pos);
    TBitsEngine BE(HeaderView);
    TTagHeader Header;
    try {
      Header = ReadTagHeader(BE);
    } catch (const ESWFReadError&) {
      break;
    }
    const size_t End = std::min<uint64_t>(Pos + static_cast<uint64_t>(HeaderView.GetPosition()) + Header.BodySize, Size);
    if (!IsStreamSoundTag(Header.TagID)) Out.insert(Out.end(), Body + Pos, Body + End);
    Pos = End;
    if (Header.TagID == 0) break;
  }
  Out.insert(Out.end(), Body + Pos, Body + Size);
  return Out;
}

// Copies one top-level tag, leaving out stream sounds when asked.
void CopyTag(TMemoryStream& Out, const TSWFTagInfo& Info, const uint8_t* Tag, size_t Size, bool WithoutStreamSounds) {
  if (!WithoutStreamSounds) {
    Out.Write(Tag, Size);
    return;
  }
  if (IsStreamSoundTag(Info.TagID)) return;
  const size_t HeaderSize = static_cast<size_t>(Info.GetFullSize() - Info.BodySize);
  if (Info.TagID != DefineSpriteTagID || Size < HeaderSize) {
    Out.Write(Tag, Size);
    return;
  }
  const std::vector<uint8_t> Sprite = SpriteWithoutStreamSounds(Tag + HeaderSize, Size - HeaderSize);
  WriteTagHeader(Out, DefineSpriteTagID, static_cast<uint32_t>(Sprite.size()), true);
  Out.Write(Sprite.data(), Sprite.size());
}
// Canvas sizes beyond this are refused by the browser engine; a header that
// claims more is shown cut.
constexpr int MaxStageSide = 8192;

// A label's name: the bytes up to its terminating zero or the tag's end.
std::string LabelName(const uint8_t* Body, size_t Size) {
  const auto* End = static_cast<const uint8_t*>(std::memchr(Body, 0, Size));
  return std::string(reinterpret_cast<const char*>(Body), End ? static_cast<size_t>(End - Body) : Size);
}

void WriteFrameReport(TBitsEngine& BE, int Frame) {
  TSWFDoAction Report;
  Report.Actions->AddNew<TSWFActionGetUrl>("FSCommand:" + std::string(FrameReportCommand), std::to_string(Frame));
  Report.WriteToStream(BE);
}

int StageSide(int32_t Twips) {
  const int Pixels = static_cast<int>(std::ceil(Twips / 20.0));
  return std::clamp(Pixels, 1, MaxStageSide);
}

}  // namespace

TPlayableMovie InstrumentFrameReports(std::vector<uint8_t>&& FileBytes, bool WithoutStreamSounds) {
  TSWFStreamReader Reader;
  Reader.LoadFromBytes(std::move(FileBytes));
  if (!Reader.SignatureValid) throw EPlayerError("Not an SWF movie (no FWS or CWS signature)");
  Reader.ParseTags(false, false);

  TPlayableMovie Movie;
  Movie.Version = Reader.GetVersion();
  const TRect& Stage = Reader.GetFrameRectTwips();
  Movie.Width = StageSide(Stage.Right - Stage.Left);
  Movie.Height = StageSide(Stage.Bottom - Stage.Top);
  Movie.FrameRate = Reader.GetFrameRateFixed() / 256.0;
  Movie.TotalFrames = Reader.GetFrameCount();

  TMemoryStream& Body = Reader.GetBodyStream();
  TMemoryStream Out;
  Out.Reserve(static_cast<size_t>(Body.GetSize()) + 64 + 24 * Reader.TagList.size());
  Reader.SetCompressed(false);
  Reader.WriteHeader(Out, 0);
  TBitsEngine BE(Out);
  int Frame = 0;
  bool ActionScript3 = false;
  uint64_t Copied = 0;  // body bytes already written
  for (const auto& Info : Reader.TagList) {
    if (Info->TagID == ShowFrameTagID) WriteFrameReport(BE, Frame++);
    const uint64_t End = std::min<uint64_t>(Info->Position + Info->GetFullSize(), Body.GetSize());
    const uint64_t BodyStart = Info->Position + Info->GetFullSize() - Info->BodySize;
    if (Info->TagID == FileAttributesTagID && BodyStart < End) {
      ActionScript3 = (Body.Memory()[BodyStart] & ActionScript3Flag) != 0;
    }
    if (Info->TagID == FrameLabelTagID && BodyStart < End) {
      Movie.FrameLabels.emplace_back(LabelName(Body.Memory() + BodyStart, static_cast<size_t>(End - BodyStart)), Frame);
    }
    CopyTag(Out, *Info, Body.Memory() + Info->Position, static_cast<size_t>(End - Info->Position), WithoutStreamSounds);
    Copied = End;
  }
  // A cut-off tag header at the end goes to the player as it was.
  if (Copied < Body.GetSize()) Out.Write(Body.Memory() + Copied, static_cast<size_t>(Body.GetSize() - Copied));

  Movie.ReportsFrames = Frame > 0 && !ActionScript3;
  Movie.Bytes = Out.TakeBytes();
  const auto Length = static_cast<uint32_t>(std::min<size_t>(Movie.Bytes.size(), 0xFFFFFFFFu));
  for (int I = 0; I < 4; ++I) Movie.Bytes[4 + I] = static_cast<uint8_t>(Length >> (8 * I));
  return Movie;
}

}  // namespace lumivox
