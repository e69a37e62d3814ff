#pragma once
// Sample-rate conversion of 16-bit sound for rates SWF does not carry: a
// windowed-sinc low-pass (Kaiser window, 16 zero crossings each side, cut
// just below the lower Nyquist frequency) evaluated in polyphase form, so
// nothing above the new rate's Nyquist frequency folds back into the sound.
#include <cstdint>
#include <vector>

namespace lumivox {

// The output frames a conversion from From to To Hz gives for Frames input frames.
uint64_t ResampledFrames(uint64_t Frames, uint32_t From, uint32_t To);

// Interleaved samples of Channels channels from From to To Hz; output frame j
// stands at input time j x From / To.
std::vector<int16_t> ResampleAudio(const std::vector<int16_t>& In, int Channels, uint32_t From, uint32_t To);

}  // namespace lumivox
