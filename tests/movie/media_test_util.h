#pragma once
// Helpers the sound and video tests share: fixture paths, running FFmpeg's
// tools, and small files made on the fly.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "test_files.h"

namespace lumivox::test {


// A file of tests/movie/data.
std::string FixturePath(const std::string& Name);
// The real SWF files: $LUMIVOX_SWF_CORPUS, else shared/testdata/swf beside the checkout.
std::string SWFTestFolder();
// A fresh folder under the system's temporary folder, removed at exit.
std::string TempFolder();

// Runs a shell command and answers its standard output; fails the test
// (throws) when it exits with an error.
std::string RunTool(const std::string& Command);
// (position, size) of every packet of the first stream of the kind
// ("a" or "v") as ffprobe lists them.
std::vector<std::pair<uint64_t, uint32_t>> FFprobePackets(const std::string& File, const std::string& Kind);
// What FFmpeg decodes File to, as interleaved 16-bit samples.
std::vector<int16_t> FFmpegDecode(const std::string& File, const std::string& InputOptions = "");

// 16-bit little-endian bytes to samples and back.
std::vector<int16_t> ToSamples(const TBytes& Bytes);
TBytes ToBytes(const std::vector<int16_t>& Samples);

// Signal-to-noise ratio in dB of Decoded against Source over their common length.
double SNR(const std::vector<int16_t>& Source, const std::vector<int16_t>& Decoded);
// Signal-to-noise ratio of a mono signal against the best-fitting sine of the
// known frequency (and offset), over all but its first and last 200 samples.
double SineSNR(const std::vector<int16_t>& Signal, double Frequency, double Rate);

// A minimal uncompressed SWF (version 9, 12 fps, one frame) around the tags.
TBytes SWFFileWithTags(const TBytes& Tags);
// The same with FrameCount frames whose ShowFrame tags stand in Tags.
TBytes SWFFileWithFrames(const TBytes& Tags, uint16_t FrameCount);

// The SWF ADPCM format as a player reads it, written from the format
// description: what our encoder's predictor reconstructs (and, like a
// player, it reads flush padding as codes when enough bits are left).
std::vector<int16_t> DecodeSWFADPCM(const TBytes& Data, int Channels);


}  // namespace lumivox::test
