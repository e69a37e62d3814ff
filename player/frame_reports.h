#pragma once
// The player has no call that tells the current frame. The bytes handed to
// it therefore carry a tiny report at the end of every main-timeline frame:
// fscommand(FrameReportCommand, "<frame counted from 0>"). The file on disk
// is left as it is.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lumivox {

inline constexpr std::string_view FrameReportCommand = "lumivox_frame";

// A movie ready for the player, with the header values the host needs.
struct TPlayableMovie {
  std::vector<uint8_t> Bytes;  // uncompressed, with the frame reports
  int Version = 0;
  int Width = 0;   // pixels, rounded up
  int Height = 0;
  double FrameRate = 0;
  int TotalFrames = 0;  // as the header says
  // The main timeline's frame labels with their frames (counted from 0), in
  // the file's order.
  std::vector<std::pair<std::string, int>> FrameLabels;
  // The main timeline reports its frames: it has at least one, and is no
  // ActionScript 3 movie (which ignores the reports' AS1/2 actions).
  bool ReportsFrames = false;
};

// Raises EPlayerError for bytes that are no SWF movie and ESWFReadError for a
// movie whose compressed body or header is broken.
//
// WithoutStreamSounds leaves out the stream sounds of the main timeline and
// of every sprite (their heads and blocks). The player holds a timeline with
// a stream sound to its audio clock, which runs in real time; a capture that
// steps its own clock must not be held back by it, and needs no sound.
TPlayableMovie InstrumentFrameReports(std::vector<uint8_t>&& FileBytes, bool WithoutStreamSounds = false);

}  // namespace lumivox
