/*
 * Converts MPEG audio to one of the three SWF MP3 rates. DecodeMPEG yields interleaved 16-bit PCM,
 * ResampleAudio changes its rate and EncodeMP3 makes constant-bit-rate MP3. TranscodeMP3 first
 * checks its arguments and looks in a process-wide list of the last four results, keyed by content
 * hash, size and settings. A new result goes to the front and the oldest is dropped. The mutex is
 * released during conversion, so two threads converting the same sound both do the work and both
 * insert it.
 */
#include "movie/media/mp3_transcoder.h"

#include <lame/lame.h>
#include <mpg123.h>

#include <algorithm>
#include <cmath>
#include <list>
#include <memory>
#include <mutex>
#include <string>

#include "movie/media/resampler.h"
#include "swf/errors.h"

namespace lumivox {

namespace {

constexpr uint32_t SWFMP3Rates[3] = {11025, 22050, 44100};

struct TDecoderDeleter {
  void operator()(mpg123_handle* H) const {
    // The handle is closed before it is deleted.
    mpg123_close(H);
    mpg123_delete(H);
  }
};

struct TEncoderDeleter {
  void operator()(lame_global_flags* L) const { lame_close(L); }
};

std::vector<int16_t> DecodeMPEG(const uint8_t* Data, size_t Size, uint32_t Rate, int Channels) {
  int Error = MPG123_OK;
  std::unique_ptr<mpg123_handle, TDecoderDeleter> H(mpg123_new(nullptr, &Error));
  if (!H) throw ELumivoxError(std::string("The MP3 decoder cannot start: ") + mpg123_plain_strerror(Error));
  mpg123_param(H.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0);
  // Every frame comes out at the first frame's rate and channels.
  mpg123_format_none(H.get());
  // Output is fixed to the caller's rate and channels as signed 16-bit samples.
  mpg123_format(H.get(), static_cast<long>(Rate), Channels == 1 ? MPG123_MONO : MPG123_STEREO, MPG123_ENC_SIGNED_16);
  // All the data is fed at once, so running out of input means the end of the sound.
  if (mpg123_open_feed(H.get()) != MPG123_OK || mpg123_feed(H.get(), Data, Size) != MPG123_OK)
    throw ELumivoxError(std::string("The MP3 data cannot be decoded: ") + mpg123_strerror(H.get()));
  std::vector<int16_t> Samples;
  // mpg123_read fills up to 64 KB per call.
  std::vector<unsigned char> Buffer(1 << 16);
  for (;;) {
    size_t Done = 0;
    const int Result = mpg123_read(H.get(), Buffer.data(), Buffer.size(), &Done);
    const auto* Decoded = reinterpret_cast<const int16_t*>(Buffer.data());
    // Done counts bytes, so it is halved for 16-bit samples. Samples are kept before Result is
    // checked, so data returned along with NEED_MORE or DONE is not lost.
    Samples.insert(Samples.end(), Decoded, Decoded + Done / 2);
    if (Result == MPG123_OK || Result == MPG123_NEW_FORMAT) continue;
    if (Result == MPG123_NEED_MORE || Result == MPG123_DONE) break;
    // A damaged frame ends the sound where it stands.
    break;
  }
  // Drops a trailing half of a stereo pair.
  Samples.resize(Samples.size() / Channels * Channels);
  if (Samples.empty()) throw ELumivoxError("The MP3 data holds no frame that can be decoded");
  return Samples;
}

// The nearest bit rate LAME takes at the output rate: MPEG-1 at 44.1 kHz,
// MPEG-2 at 22.05 kHz, MPEG-2.5 at 11.025 kHz.
int EncoderBitRate(uint32_t Rate, uint32_t Wanted) {
  // Example: at 22050 Hz a wanted 192 becomes 160; at 44100 Hz a wanted 24 becomes 32.
  const int Low = Rate == 44100 ? 32 : 8, High = Rate == 44100 ? 320 : Rate == 22050 ? 160 : 64;
  return std::clamp(static_cast<int>(Wanted), Low, High);
}

std::vector<uint8_t> EncodeMP3(const std::vector<int16_t>& Samples, int Channels, uint32_t Rate, uint32_t BitRate) {
  std::unique_ptr<lame_global_flags, TEncoderDeleter> L(lame_init());
  if (!L) throw ELumivoxError("The MP3 encoder cannot start");
  lame_set_num_channels(L.get(), Channels);
  lame_set_in_samplerate(L.get(), static_cast<int>(Rate));
  lame_set_out_samplerate(L.get(), static_cast<int>(Rate));
  lame_set_brate(L.get(), EncoderBitRate(Rate, BitRate));
  lame_set_mode(L.get(), Channels == 1 ? MONO : JOINT_STEREO);
  lame_set_quality(L.get(), 2);
  lame_set_bWriteVbrTag(L.get(), 0);  // an Info frame would play as a frame of silence
  if (lame_init_params(L.get()) < 0) throw ELumivoxError("The MP3 encoder refuses its settings");
  // Counts sample frames, one sample per channel.
  const size_t Frames = Samples.size() / Channels;
  constexpr size_t Batch = 1152 * 16;
  std::vector<uint8_t> Out;
  // Room for LAME's worst-case output for one batch.
  std::vector<unsigned char> Chunk(Batch * 5 / 4 + 7200);
  std::vector<int16_t> Mono;
  for (size_t Start = 0; Start < Frames; Start += Batch) {
    // Batches of 18,432 sample frames; the last may be shorter.
    const int N = static_cast<int>(std::min(Batch, Frames - Start));
    const int16_t* In = Samples.data() + Start * Channels;
    const int Written =
        Channels == 2
            ? lame_encode_buffer_interleaved(L.get(), const_cast<short*>(In), N, Chunk.data(), static_cast<int>(Chunk.size()))
            : lame_encode_buffer(L.get(), In, In, N, Chunk.data(), static_cast<int>(Chunk.size()));
    if (Written < 0) throw ELumivoxError("The MP3 encoder failed (" + std::to_string(Written) + ")");
    Out.insert(Out.end(), Chunk.begin(), Chunk.begin() + Written);
  }
  // The flush emits the frames LAME still buffers; without it the end of the sound would be lost.
  const int Last = lame_encode_flush(L.get(), Chunk.data(), static_cast<int>(Chunk.size()));
  if (Last < 0) throw ELumivoxError("The MP3 encoder failed (" + std::to_string(Last) + ")");
  Out.insert(Out.end(), Chunk.begin(), Chunk.begin() + Last);
  return Out;
}

// Size and settings sit beside the hash, so the same bytes converted at another rate or bit rate
// form a separate entry.
struct TCacheKey {
  uint64_t Hash;
  size_t Size;
  uint32_t SourceRate, ToRate, BitRate;
  int Channels;
  bool operator==(const TCacheKey&) const = default;
};

constexpr size_t MaxCachedSounds = 4;

// FNV-1a over the source bytes.
uint64_t HashBytes(const uint8_t* Data, size_t Size) {
  uint64_t H = 14695981039346656037ull;
  for (size_t I = 0; I < Size; ++I) H = (H ^ Data[I]) * 1099511628211ull;
  return H;
}

}  // namespace

bool IsSWFMP3Rate(uint32_t SamplesPerSec) {
  return std::find(std::begin(SWFMP3Rates), std::end(SWFMP3Rates), SamplesPerSec) != std::end(SWFMP3Rates);
}

// Picks the rate nearest in log ratio: 16000 goes to 22050 (0.32 against 0.37), 32000 to 44100 and
// 12000 to 11025. On a tie the strict comparison keeps the lower rate.
uint32_t SWFMP3Rate(uint32_t SamplesPerSec) {
  uint32_t Best = SWFMP3Rates[0];
  for (uint32_t Rate : SWFMP3Rates)
    if (std::fabs(std::log(double(SamplesPerSec) / Rate)) < std::fabs(std::log(double(SamplesPerSec) / Best))) Best = Rate;
  return Best;
}

std::vector<uint8_t> TranscodeMP3(const uint8_t* Data, size_t Size, uint32_t SourceRate, int Channels,
                                  uint32_t ToRate, uint32_t BitRate) {
  // Rejected values never reach the cache or the decoder.
  if (Channels < 1 || Channels > 2 || SourceRate == 0 || ToRate == 0)
    throw ELumivoxError("MP3 of " + std::to_string(Channels) + " channels at " + std::to_string(SourceRate) +
                        " Hz cannot be converted");
  // The preview builds the movie again after every change: a sound converted
  // once is kept (by its bytes) for the next build.
  static std::mutex Lock;
  static std::list<std::pair<TCacheKey, std::vector<uint8_t>>> Recent;
  const TCacheKey Key{HashBytes(Data, Size), Size, SourceRate, ToRate, BitRate, Channels};
  {
    std::lock_guard<std::mutex> Guard(Lock);
    // A hit returns a copy and leaves the list order as it is, so entries age by insertion, not by
    // use.
    for (const auto& [K, Bytes] : Recent)
      if (K == Key) return Bytes;
  }
  // Conversion runs outside the lock.
  std::vector<int16_t> Samples = DecodeMPEG(Data, Size, SourceRate, Channels);
  Samples = ResampleAudio(Samples, Channels, SourceRate, ToRate);
  std::vector<uint8_t> Converted = EncodeMP3(Samples, Channels, ToRate, BitRate);
  std::lock_guard<std::mutex> Guard(Lock);
  Recent.emplace_front(Key, Converted);
  if (Recent.size() > MaxCachedSounds) Recent.pop_back();
  return Converted;
}

}  // namespace lumivox
