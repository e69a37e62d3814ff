#pragma once
// When the pictures of a capture show in the GIF. A GIF counts time in
// hundredths of a second per frame, and browsers show a frame of less than
// 2 hundredths for 10: each frame lasts from its picture's moment, rounded
// down to a hundredth, to the next frame's, so the GIF's time stays within
// a hundredth of the movie's; at rates above 50 per second only every n-th
// picture becomes a frame, so no frame lasts less than 2 hundredths.
#include <cstdint>

namespace lumivox {

class TGifTiming {
public:
  static constexpr int ShortestDelay = 2;  // hundredths

  // Rate: pictures per second, 1 to 100.
  explicit TGifTiming(int Rate);

  int Rate() const { return FRate; }
  // Every Step-th picture becomes a frame, the first one first.
  int Step() const { return FStep; }
  bool Kept(int64_t Picture) const { return Picture % FStep == 0; }
  // The moment of picture Picture (counted from 0) in whole hundredths.
  int64_t Moment(int64_t Picture) const { return Picture * 100 / FRate; }
  // The delay of the frame of picture From when the next frame is that of
  // picture To (or To is the number of pictures, after the last one).
  int Delay(int64_t From, int64_t To) const;

private:
  int FRate;
  int FStep;
};

}  // namespace lumivox
