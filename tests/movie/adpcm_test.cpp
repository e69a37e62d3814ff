#include "movie/media/adpcm.h"

#include <gtest/gtest.h>

#include <cmath>

#include "media_test_util.h"
#include "swf/errors.h"
#include "swf/media_tags.h"
#include "swf/stream_reader.h"

namespace lumivox {
namespace {

using test::TBytes;

// A test signal: two tones and a little noise, with a jump.
std::vector<int16_t> Signal(size_t Frames, int Channels) {
  std::vector<int16_t> S;
  uint32_t Seed = 12345;
  for (size_t I = 0; I < Frames; ++I) {
    for (int C = 0; C < Channels; ++C) {
      Seed = Seed * 1103515245 + 12345;
      double V = 9000 * std::sin(I * (0.031 + 0.02 * C)) + 4000 * std::sin(I * 0.23) + ((Seed >> 16) % 600) - 300;
      if (I > Frames / 2 && I < Frames / 2 + 50) V += 12000;
      S.push_back(static_cast<int16_t>(V));
    }
  }
  return S;
}

TBytes Encode(const TBytes& PCM, int Bits, bool Is16Bit, bool Stereo) {
  TMemoryStream S;
  TBitsEngine BE(S);
  EncodeSWFADPCM(BE, PCM.data(), PCM.size(), Bits, Is16Bit, Stereo, false, true);
  return S.TakeBytes();
}

TBytes To8Bit(const std::vector<int16_t>& S) {
  TBytes B;
  for (int16_t V : S) B.push_back(static_cast<uint8_t>((V >> 8) + 128));
  return B;
}

TEST(SWFADPCM, PacketsStartWithCodeSizeThenRawSamplesAndIndexes) {
  // Left constant, right jumping: the initial index of each channel comes
  // from the next sample of that same channel.
  std::vector<int16_t> S = {100, -2000, 100, 2000, 100, 2000};
  TBytes Out = Encode(test::ToBytes(S), 4, true, true);
  // 2 bits code size, then L: 16 + 6 bits, R: 16 + 6 bits.
  uint64_t Head = 0;
  for (int I = 0; I < 6; ++I) Head = (Head << 8) | Out[I];
  EXPECT_EQ(Head >> 46, 2u);                                          // 4 bits
  EXPECT_EQ((Head >> 30) & 0xFFFF, 100u);                             // left sample
  EXPECT_EQ((Head >> 24) & 63, 0u);                                   // left: no change
  EXPECT_EQ(static_cast<int16_t>((Head >> 8) & 0xFFFF), -2000);        // right sample
  EXPECT_EQ((Head >> 2) & 63, 63u);  // right: distance 4000 exceeds every step up to 63
  // 2 + 2 * 22 header bits and 2 frames x 2 channels x 4 bits, flushed.
  EXPECT_EQ(Out.size(), (2u + 44 + 16 + 7) / 8);
}

TEST(SWFADPCM, EveryPacketHoldsAtMost4096SampleFrames) {
  std::vector<int16_t> S = Signal(4096 * 2 + 1, 1);
  TBytes Out = Encode(test::ToBytes(S), 2, true, false);
  // Three packets: each 22 header bits and 2-bit codes for the rest.
  size_t Bits = 2 + 3 * 22 + (4095 + 4095 + 0) * 2;
  EXPECT_EQ(Out.size(), (Bits + 7) / 8);
  std::vector<int16_t> Decoded = test::DecodeSWFADPCM(Out, 1);
  ASSERT_GE(Decoded.size(), S.size());
  EXPECT_EQ(Decoded[4096], S[4096]);  // raw sample at each packet start
  EXPECT_EQ(Decoded[8192], S[8192]);
}

TEST(SWFADPCM, RejectsBitCountsOutsideTwoToFive) {
  TMemoryStream S;
  TBitsEngine BE(S);
  TBytes PCM(8, 0);
  for (int Bits : {0, 1, 6}) {
    try {
      EncodeSWFADPCM(BE, PCM.data(), PCM.size(), Bits, true, false, false, true);
      ADD_FAILURE() << Bits;
    } catch (const ELumivoxError& E) {
      EXPECT_STREQ(E.what(), "SWF ADPCM takes 2 to 5 bits per sample");
    }
  }
}

// One DefineSound per combination of bits, channels, sample size and rate,
// all in one movie: FFmpeg's SWF reader decodes each to exactly what our
// encoder reconstructs.
TEST(SWFADPCM, FFmpegDecodesEveryCombinationToOurReconstruction) {
  struct TCase {
    int Bits, Channels, Rate;
    bool Is16Bit;
    std::vector<int16_t> Expected;
  };
  std::vector<TCase> Cases;
  TMemoryStream Tags;
  TBitsEngine BE(Tags);
  uint16_t Id = 1;
  for (int Bits = 2; Bits <= 5; ++Bits)
    for (int Channels = 1; Channels <= 2; ++Channels)
      for (bool Is16Bit : {false, true})
        for (int Rate = 0; Rate < 4; ++Rate) {
          std::vector<int16_t> Source = Signal(5000, Channels);
          TBytes PCM = Is16Bit ? test::ToBytes(Source) : To8Bit(Source);
          TSWFDefineSound Sound;
          Sound.SoundId = Id++;
          Sound.SoundFormat = 1;
          Sound.SoundRate = static_cast<uint8_t>(Rate);
          Sound.SoundSize = true;
          Sound.SoundType = Channels == 2;
          Sound.SoundSampleCount = 5000;
          Sound.Data = Encode(PCM, Bits, Is16Bit, Channels == 2);
          Sound.WriteToStream(BE);
          // The decoder also reads the flush padding as codes: only the first 5000 frames are ours.
          std::vector<int16_t> Expected = test::DecodeSWFADPCM(Sound.Data, Channels);
          EXPECT_GE(Expected.size(), 5000u * Channels);
          Expected.resize(5000u * Channels);
          Cases.push_back({Bits, Channels, Rate, Is16Bit, Expected});
        }
  std::string Dir = test::TempFolder();
  test::WriteFile(Dir + "/sounds.swf", test::SWFFileWithTags(Tags.TakeBytes()));
  std::string Command = "cd '" + Dir + "' && ffmpeg -hide_banner -loglevel error -i sounds.swf";
  for (size_t I = 0; I < Cases.size(); ++I)
    Command += " -map 0:a:" + std::to_string(I) + " -f s16le out" + std::to_string(I) + ".raw";
  test::RunTool(Command);
  for (size_t I = 0; I < Cases.size(); ++I) {
    const TCase& C = Cases[I];
    SCOPED_TRACE(testing::Message() << C.Bits << " bits, " << C.Channels << " channels, rate code " << C.Rate
                                    << (C.Is16Bit ? ", 16-bit" : ", 8-bit"));
    std::vector<int16_t> Theirs = test::ToSamples(test::ReadFile(Dir + "/out" + std::to_string(I) + ".raw"));
    // The flush padding may give a few more codes.
    ASSERT_GE(Theirs.size(), C.Expected.size());
    EXPECT_LE(Theirs.size() - C.Expected.size(), 3u * C.Channels);
    Theirs.resize(C.Expected.size());
    EXPECT_EQ(Theirs, C.Expected);
  }
}

TEST(SWFADPCM, FourBitQualityMatchesFFmpegsEncoder) {
  std::vector<int16_t> Source = Signal(44100, 2);
  std::string Dir = test::TempFolder();
  test::WriteFile(Dir + "/source.raw", test::ToBytes(Source));
  test::RunTool("cd '" + Dir +
                "' && ffmpeg -hide_banner -loglevel error -f s16le -ar 44100 -ac 2 -i source.raw -c:a adpcm_swf "
                "theirs.flv");
  std::vector<int16_t> Theirs = test::FFmpegDecode(Dir + "/theirs.flv");
  std::vector<int16_t> Ours = test::DecodeSWFADPCM(Encode(test::ToBytes(Source), 4, true, true), 2);
  ASSERT_EQ(Ours.size(), Source.size());
  double OurSNR = test::SNR(Source, Ours), TheirSNR = test::SNR(Source, Theirs);
  RecordProperty("OurSNR", std::to_string(OurSNR));
  RecordProperty("FFmpegSNR", std::to_string(TheirSNR));
  EXPECT_GT(OurSNR, TheirSNR - 1.0) << "ours " << OurSNR << " dB, FFmpeg's " << TheirSNR << " dB";
  EXPECT_GT(OurSNR, 20.0);
}

// Python's audioop codes IMA ADPCM with the standard step table: a signal that
// walks the step index over its whole range must come out in the same bytes.
TEST(SWFADPCM, FourBitMonoBytesMatchAudioopsIMACoder) {
  std::vector<int16_t> Source;
  for (int I = 0; I < 3000; ++I) Source.push_back(static_cast<int16_t>(I % 2 ? 3 : -3));  // the lowest steps
  for (int I = 0; I < 3000; ++I) {  // a rising swing up to full scale, then back down
    double Amplitude = 32000.0 * std::min(I, 3000 - I) / 1500.0;
    Source.push_back(static_cast<int16_t>(std::lround(Amplitude * std::sin(I * 0.9))));
  }
  for (int I = 0; I < 300; ++I) Source.push_back(static_cast<int16_t>(I % 2 ? 32767 : -32768));
  for (int I = 0; I < 2000; ++I) Source.push_back(static_cast<int16_t>(std::lround(20 * std::sin(I * 0.5))));
  std::string Dir = test::TempFolder();
  test::WriteFile(Dir + "/source.raw", test::ToBytes(Source));
  std::string Reference = test::RunTool("/usr/bin/python3 '" + std::string(LUMIVOX_SOURCE_DIR) + "/tests/movie/ima_adpcm_reference.py" +
                                        "' '" + Dir + "/source.raw'");
  ASSERT_EQ(Reference.rfind("indexes 89\n", 0), 0u) << Reference.substr(0, 20);
  std::string Hex;
  for (uint8_t B : Encode(test::ToBytes(Source), 4, true, false)) {
    const char* Digits = "0123456789abcdef";
    Hex += Digits[B >> 4];
    Hex += Digits[B & 15];
  }
  std::string Theirs = Reference.substr(11);
  while (!Theirs.empty() && Theirs.back() == '\n') Theirs.pop_back();
  ASSERT_EQ(Hex.size(), Theirs.size());
  size_t Differs = Hex.size();
  for (size_t I = 0; I < Hex.size() && Differs == Hex.size(); ++I)
    if (Hex[I] != Theirs[I]) Differs = I;
  EXPECT_EQ(Differs, Hex.size()) << "first difference in byte " << Differs / 2 << ": ours "
                                 << Hex.substr(Differs, 16) << ", audioop " << Theirs.substr(Differs, 16);
}

// Real files made by another tool: FFmpeg and the format description agree on them.
TEST(SWFADPCM, RealFilesDecodeAlikeWithFFmpeg) {
  for (const char* Name : {"sound__adpcm-3.swf", "sound__adpcm-4.swf", "sound__adpcm-4-2.swf"}) {
    SCOPED_TRACE(Name);
    TSWFStreamReader Reader(test::SWFTestFolder() + "/" + Name);
    Reader.ParseTags(true, false);
    TSWFDefineSound* Sound = nullptr;
    for (const auto& Info : Reader.TagList)
      if (auto* S = dynamic_cast<TSWFDefineSound*>(Info->Obj)) Sound = S;
    ASSERT_NE(Sound, nullptr);
    ASSERT_EQ(Sound->SoundFormat, 1);
    int Channels = Sound->SoundType ? 2 : 1;
    std::vector<int16_t> Ours = test::DecodeSWFADPCM(Sound->Data, Channels);
    ASSERT_GE(Ours.size(), size_t{Sound->SoundSampleCount} * Channels);
    // FFmpeg reads the sound out of an uncompressed movie holding only it.
    TMemoryStream Tag;
    TBitsEngine BE(Tag);
    Sound->WriteToStream(BE);
    std::string Path = test::TempFolder() + "/sound.swf";
    test::WriteFile(Path, test::SWFFileWithTags(Tag.TakeBytes()));
    EXPECT_EQ(test::FFmpegDecode(Path), Ours);
  }
}

TEST(MSADPCM, DecodesBlocksWithClampedPredictorAndDelta) {
  TMSADPCMFormat F;
  F.Channels = 1;
  F.BlockAlign = 12;
  F.BitsPerSample = 4;
  F.Coefficients = StandardMSADPCMCoefficients();
  // Predictor 200 is past the table: it takes the last pair, as 6 does.
  TBytes Block = {200, 0x10, 0x00, 0x64, 0x00, 0x32, 0x00, 0x12, 0x7F, 0x80, 0x0F, 0xF0};
  TBytes Six = Block;
  Six[0] = 6;
  std::vector<int16_t> A(12), B(12);
  ASSERT_EQ(DecodeMSADPCMBlock(Block.data(), Block.size(), F, A.data()), 2u + (12 - 7) * 2);
  DecodeMSADPCMBlock(Six.data(), Six.size(), F, B.data());
  EXPECT_EQ(A, B);
  EXPECT_EQ(A[0], 50);   // sample 2 first
  EXPECT_EQ(A[1], 100);  // then sample 1
  // A block shorter than its header gives nothing.
  EXPECT_EQ(DecodeMSADPCMBlock(Block.data(), 6, F, A.data()), 0u);
}

TEST(MSADPCM, ExtremeCoefficientsClampInsteadOfOverflowing) {
  TMSADPCMFormat F;
  F.Channels = 1;
  F.BlockAlign = 8;
  F.BitsPerSample = 4;
  F.Coefficients = {{-32768, -32768}};
  // Both samples -32768: the prediction is 2^31 / 256, far above the 16-bit range.
  TBytes Block = {0, 0x10, 0x00, 0x00, 0x80, 0x00, 0x80, 0x00};
  std::vector<int16_t> Out(4);
  ASSERT_EQ(DecodeMSADPCMBlock(Block.data(), Block.size(), F, Out.data()), 4u);
  EXPECT_EQ(Out[2], 32767);
  // The next prediction: (32767 + (-32768)) x -32768 / 256 = 128.
  EXPECT_EQ(Out[3], 128);
}

}  // namespace
}  // namespace lumivox
