#include "player/frame_reports.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "player/player_errors.h"
#include "swf/action_tags.h"
#include "swf/stream_reader.h"

namespace lumivox {

namespace {

constexpr uint16_t ShowFrameTagID = 1;
// Canvas sizes beyond this are refused by the browser engine; a header that
// claims more is shown cut.
constexpr int MaxStageSide = 8192;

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

TPlayableMovie InstrumentFrameReports(std::vector<uint8_t>&& FileBytes) {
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
  uint64_t Copied = 0;  // body bytes already written
  for (const auto& Info : Reader.TagList) {
    if (Info->TagID == ShowFrameTagID) WriteFrameReport(BE, Frame++);
    const uint64_t End = std::min<uint64_t>(Info->Position + Info->GetFullSize(), Body.GetSize());
    Out.Write(Body.Memory() + Info->Position, static_cast<size_t>(End - Info->Position));
    Copied = End;
  }
  // A cut-off tag header at the end goes to the player as it was.
  if (Copied < Body.GetSize()) Out.Write(Body.Memory() + Copied, static_cast<size_t>(Body.GetSize() - Copied));

  Movie.Bytes = Out.TakeBytes();
  const auto Length = static_cast<uint32_t>(std::min<size_t>(Movie.Bytes.size(), 0xFFFFFFFFu));
  for (int I = 0; I < 4; ++I) Movie.Bytes[4 + I] = static_cast<uint8_t>(Length >> (8 * I));
  return Movie;
}

}  // namespace lumivox
