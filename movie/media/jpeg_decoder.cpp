#include "movie/media/jpeg_decoder.h"

#include <cstdio>
#include <string>

#include <jpeglib.h>

#include "movie/media/image_errors.h"
#include "movie/media/jpeg_encoder.h"
#include "movie/media/jpeg_error_handler.h"

namespace lumivox {
namespace {

// Working memory libjpeg may take for one picture (progressive files keep all coefficients).
constexpr long MaxDecoderMemory = 1024L * 1024 * 1024;
// A progressive file of thousands of tiny scans costs time without adding picture.
constexpr int MaxScans = 1000;
constexpr uint32_t RowBatch = 16;

void LimitScans(j_common_ptr Common) {
  auto* Info = reinterpret_cast<j_decompress_ptr>(Common);
  if (Info->input_scan_number > MaxScans)
    throw EImageError("JPEG file has more than " + std::to_string(MaxScans) + " scans");
}

// Huffman coding spends at least a bit on every 8 x 8 block of every
// component; libjpeg keeps the coefficients of all blocks of a progressive
// file (128 bytes each) from the start of the decoding. A header claiming far
// more blocks than its data could code is refused before that allocation.
void CheckBlocksFitData(const jpeg_decompress_struct& Info, size_t Size) {
  constexpr uint64_t BlocksPerByte = 64;  // well below a bit a block: room for arithmetic coding
  constexpr uint64_t AlwaysAllowed = 1 << 16;
  uint64_t Blocks = 0;
  for (int C = 0; C < Info.num_components; ++C)
    Blocks += uint64_t{Info.comp_info[C].width_in_blocks} * Info.comp_info[C].height_in_blocks;
  if (Blocks <= AlwaysAllowed + uint64_t{Size} * BlocksPerByte) return;
  throw EImageError("JPEG size " + std::to_string(Info.image_width) + " x " + std::to_string(Info.image_height) +
                    " needs more picture data than its " + std::to_string(Size) + " bytes hold");
}

}  // namespace

struct TJPEGDecoder::TState {
  jpeg_decompress_struct Info{};
  jpeg_error_mgr Errors{};
  jpeg_progress_mgr Progress{};
  bool Created = false;
  bool CMYK = false;
  std::vector<uint8_t> CMYKRow;

  ~TState() {
    if (Created) jpeg_destroy_decompress(&Info);
  }
};

TJPEGDecoder::TJPEGDecoder(const uint8_t* Data, size_t Size, bool KeepYCbCr) : State(std::make_unique<TState>()) {
  jpeg_decompress_struct& Info = State->Info;
  InstallJPEGErrorHandler(State->Errors);
  Info.err = &State->Errors;
  jpeg_create_decompress(&Info);
  State->Created = true;
  Info.mem->max_memory_to_use = MaxDecoderMemory;
  State->Progress.progress_monitor = LimitScans;
  Info.progress = &State->Progress;
  jpeg_mem_src(&Info, Data, static_cast<unsigned long>(Size));
  jpeg_read_header(&Info, TRUE);
  const uint64_t Pixels = uint64_t{Info.image_width} * Info.image_height;
  if (Info.image_width == 0 || Info.image_height == 0 || Pixels > MaxImagePixels)
    throw EImageError("JPEG size " + std::to_string(Info.image_width) + " x " + std::to_string(Info.image_height) +
                      " is out of range");
  CheckBlocksFitData(Info, Size);
  switch (Info.jpeg_color_space) {
    case JCS_GRAYSCALE: Info.out_color_space = JCS_GRAYSCALE; break;
    case JCS_CMYK:
    case JCS_YCCK:
      Info.out_color_space = JCS_CMYK;
      State->CMYK = true;
      break;
    case JCS_YCbCr: Info.out_color_space = KeepYCbCr ? JCS_YCbCr : JCS_RGB; break;
    default: Info.out_color_space = JCS_RGB;
  }
  jpeg_start_decompress(&Info);
  if (State->CMYK) State->CMYKRow.resize(size_t{Info.output_width} * 4);
}

TJPEGDecoder::~TJPEGDecoder() = default;

uint32_t TJPEGDecoder::Width() const { return State->Info.output_width; }
uint32_t TJPEGDecoder::Height() const { return State->Info.output_height; }
int TJPEGDecoder::Components() const { return State->Info.out_color_space == JCS_GRAYSCALE ? 1 : 3; }
bool TJPEGDecoder::IsProgressive() const { return State->Info.progressive_mode != 0; }
bool TJPEGDecoder::RowsAreYCbCr() const { return State->Info.out_color_space == JCS_YCbCr; }
std::optional<TJPEGSampling> TJPEGDecoder::Sampling() const {
  const jpeg_decompress_struct& Info = State->Info;
  if (Info.num_components != 3 || Info.out_color_space == JCS_GRAYSCALE) return std::nullopt;
  TJPEGSampling S;
  for (int C = 0; C < 3; ++C) {
    S.Horizontal[C] = Info.comp_info[C].h_samp_factor;
    S.Vertical[C] = Info.comp_info[C].v_samp_factor;
  }
  return S;
}

uint32_t TJPEGDecoder::RowsRead() const { return State->Info.output_scanline; }

uint32_t TJPEGDecoder::ReadRows(uint8_t* const* Rows, uint32_t MaxRows) {
  jpeg_decompress_struct& Info = State->Info;
  uint32_t Done = 0;
  while (Done < MaxRows && Info.output_scanline < Info.output_height) {
    if (!State->CMYK) {
      Done += jpeg_read_scanlines(&Info, const_cast<JSAMPARRAY>(Rows + Done), MaxRows - Done);
      continue;
    }
    // CMYK rows go through one scratch row. The inks are stored inverted, as
    // Adobe writes them and as djpeg and gdk-pixbuf read them.
    JSAMPROW Scratch = State->CMYKRow.data();
    if (jpeg_read_scanlines(&Info, &Scratch, 1) != 1) break;
    uint8_t* Out = Rows[Done++];
    for (uint32_t X = 0; X < Info.output_width; ++X) {
      const uint8_t* P = Scratch + X * 4;
      const int C = P[0], M = P[1], Y = P[2], K = P[3];
      Out[X * 3] = static_cast<uint8_t>((C * K + 127) / 255);
      Out[X * 3 + 1] = static_cast<uint8_t>((M * K + 127) / 255);
      Out[X * 3 + 2] = static_cast<uint8_t>((Y * K + 127) / 255);
    }
  }
  return Done;
}

std::vector<uint8_t> ReencodeAsBaselineJPEG(const uint8_t* Data, size_t Size, int Quality, uint16_t& Width,
                                            uint16_t& Height) {
  // YCbCr rows go straight back into the encoder: no colour conversion either way.
  TJPEGDecoder Decoder(Data, Size, true);
  const uint32_t RowBytes = Decoder.Width() * static_cast<uint32_t>(Decoder.Components());
  std::vector<uint8_t> Buffer(size_t{RowBytes} * RowBatch);
  uint8_t* Rows[RowBatch];
  for (uint32_t I = 0; I < RowBatch; ++I) Rows[I] = Buffer.data() + size_t{I} * RowBytes;

  std::vector<uint8_t> Output;
  TJPEGEncoder Encoder(Output, Decoder.Width(), Decoder.Height(), Decoder.Components(), Quality,
                       Decoder.RowsAreYCbCr(), Decoder.Sampling());
  while (Decoder.RowsRead() < Decoder.Height()) {
    uint32_t N = Decoder.ReadRows(Rows, RowBatch);
    if (N == 0) throw EImageError("JPEG decoder stopped before the last row");
    Encoder.WriteRows(Rows, N);
  }
  Encoder.Finish();
  Width = static_cast<uint16_t>(Decoder.Width());
  Height = static_cast<uint16_t>(Decoder.Height());
  return Output;
}

}  // namespace lumivox
