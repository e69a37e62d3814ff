/*
 * Loads bitmap characters from JPEG or BMP files, BMP streams, in-memory bitmaps or finished tag
 * data, keeps optional alpha beside them, and writes them as SWF image tags. Each loader sets the
 * format fields together. Lossless data for a bitmap source is built lazily: alpha and palette
 * changes only clear DataStream through PixelsChanged, and BuildLosslessData rebuilds it when a
 * tag is made or written. MakeTag picks the tag type from IsJPEG, AlphaData and HasAlpha, and
 * attaches handlers that call WriteImageData and WriteAlphaData on this object during the write,
 * so the object must outlive that write.
 */
#include "movie/flash_image_data.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "movie/media/image_errors.h"
#include "movie/media/jpeg_decoder.h"
#include "movie/media/jpeg_size.h"
#include "movie/media/lossless_bitmap.h"
#include "swf/bits_engine.h"

namespace lumivox {
namespace {

// Quality used when a JPEG whose size scan fails is decoded and written again as a baseline
// encoding.
constexpr int ReencodeQuality = 90;
constexpr uint8_t JPEGPrefix[] = {0xFF, 0xD9, 0xFF, 0xD8};

// Returns the extension without its dot, upper-cased: "photo.jpeg" gives "JPEG". A name without an
// extension gives an empty string, which the loaders reject.
std::string UpperExtension(const std::string& FileName) {
  std::string Ext = std::filesystem::path(FileName).extension().string();
  if (!Ext.empty() && Ext[0] == '.') Ext.erase(0, 1);
  std::transform(Ext.begin(), Ext.end(), Ext.begin(), [](unsigned char C) { return std::toupper(C); });
  return Ext;
}

// Takes a weighted mean of the channels, rounded by the added 500: pure red (255, 0, 0) gives
// (76245 + 500) / 1000 = 76.
uint8_t GreyLevel(const TRGBQuad& Q) {
  return static_cast<uint8_t>((Q.Red * 299 + Q.Green * 587 + Q.Blue * 114 + 500) / 1000);
}

}  // namespace

std::vector<uint8_t> AlphaPlaneOf(const TBMPReader& R) {
  const int Bits = R.BitCount();
  // Other depths (16, 24) yield an empty plane, which callers treat as no alpha.
  if (Bits != 1 && Bits != 4 && Bits != 8 && Bits != 32) return {};
  std::vector<uint8_t> Plane;
  Plane.reserve(static_cast<size_t>(R.Width()) * R.RowCount());
  std::array<uint8_t, 256> Grey{};
  for (int I = 0; I < 256; ++I) Grey[I] = GreyLevel(R.Palette()[I]);
  // One-bit sources become fully opaque or fully clear: a grey of 128 or more maps to 255.
  if (Bits == 1)
    for (uint8_t& G : Grey) G = G >= 128 ? 255 : 0;
  for (int32_t Y = 0; Y < R.RowCount(); ++Y) {
    const int32_t Row = R.BufferRow(Y);
    for (int32_t X = 0; X < R.Width(); ++X)
      Plane.push_back(Bits == 32 ? R.GetPixelAlpha(Row, X) : Grey[R.GetPixelIndex(Row, X)]);
  }
  return Plane;
}

TFlashImageData::TFlashImageData() = default;
TFlashImageData::~TFlashImageData() = default;

TBMPReader& TFlashImageData::Bitmap() {
  if (!BitmapPtr) BitmapPtr = std::make_unique<TBMPReader>();
  return *BitmapPtr;
}

// Copies every field and makes a deep copy of the bitmap; the own bitmap is dropped first, so none
// remains when the source has none.
void TFlashImageData::Assign(const TFlashImageData& S) {
  if (&S == this) return;
  IsJPEG = S.IsJPEG;
  FileName = S.FileName;
  Width = S.Width;
  Height = S.Height;
  RowWidth = S.RowWidth;
  BitmapFormat = S.BitmapFormat;
  ColorCount = S.ColorCount;
  HasAlpha = S.HasAlpha;
  DataStream = S.DataStream;
  AlphaData = S.AlphaData;
  LosslessDataGiven = S.LosslessDataGiven;
  BitmapPtr.reset();
  if (S.BitmapPtr) Bitmap().Assign(*S.BitmapPtr, true);
}

// --- loading ----------------------------------------------------------------

void TFlashImageData::LoadFromFile(const std::string& Name) {
  FileName = Name;
  const std::string Ext = UpperExtension(Name);
  if (Ext != "JPG" && Ext != "JPEG" && Ext != "BMP")
    throw EImageError("Image format \"" + Ext + "\" not supported!");
  if (Ext == "BMP") {
    auto Loaded = std::make_unique<TBMPReader>();
    Loaded->LoadFromFile(Name);
    TakeBitmap(std::move(Loaded));
    return;
  }
  uint16_t W = 0, H = 0;
  std::vector<uint8_t> Encoded;
  // A failed size scan routes the file through decoding. A found size is range-checked instead,
  // and the file stays on disk with DataStream empty, which makes IsKeptByName true.
  if (!ReadJPEGSize(Name, W, H)) {
    // Progressive and other frames: libjpeg decodes what it can read, a baseline encoding goes in.
    std::vector<uint8_t> File = ReadWholeFile(Name);
    Encoded = ReencodeAsBaselineJPEG(File.data(), File.size(), ReencodeQuality, W, H);
  } else if (W == 0 || H == 0 || uint64_t{W} * H > MaxImagePixels) {
    // Passed through undecoded, so the player would be the one to allocate it.
    throw EImageError("JPEG size " + std::to_string(W) + " x " + std::to_string(H) + " is out of range");
  }
  // The file is read again when the movie is written: keep a name that survives a change of folder.
  FileName = std::filesystem::absolute(Name).string();
  IsJPEG = true;
  HasAlpha = false;
  Width = W;
  Height = H;
  RowWidth = W;
  BitmapFormat = 0;
  ColorCount = 0;
  DataStream = std::move(Encoded);
  AlphaData.clear();
  LosslessDataGiven = false;
  BitmapPtr.reset();
}

void TFlashImageData::LoadFromBMPStream(TStream& Stream) {
  auto Loaded = std::make_unique<TBMPReader>();
  Loaded->LoadFromStream(Stream);
  TakeBitmap(std::move(Loaded));
}

void TFlashImageData::LoadFromBitmap(const TBMPReader& Source) {
  auto Copy = std::make_unique<TBMPReader>();
  Copy->Assign(Source, true);
  TakeBitmap(std::move(Copy));
}

// Shared tail of the bitmap loaders: clears JPEG and alpha state, and zeroes BitmapFormat before
// UpdateFromBitmap derives it anew.
void TFlashImageData::TakeBitmap(std::unique_ptr<TBMPReader> Loaded) {
  BitmapPtr = std::move(Loaded);
  IsJPEG = false;
  HasAlpha = false;
  AlphaData.clear();
  LosslessDataGiven = false;
  BitmapFormat = 0;
  UpdateFromBitmap();
}

void TFlashImageData::LoadDataFromStream(TStream& Stream, bool JPEG, uint16_t W, uint16_t H, uint8_t LosslessFormat,
                                         int LosslessColorCount, bool LosslessHasAlpha) {
  // Both checks run before any field changes, so a rejected call leaves the image as it was.
  if (!JPEG && LosslessFormat != LosslessColorMapped && LosslessFormat != LosslessRGB15 &&
      LosslessFormat != LosslessRGB24)
    throw EImageError("Lossless image data needs its bitmap format (3, 4 or 5)");
  if (!JPEG && LosslessFormat == LosslessColorMapped && (LosslessColorCount < 1 || LosslessColorCount > 256))
    throw EImageError("Colour-mapped image data needs 1 to 256 colours");
  // Reads from the start whatever the stream's position; the whole stream becomes the data.
  Stream.SetPosition(0);
  std::vector<uint8_t> Bytes(static_cast<size_t>(Stream.GetSize()));
  Stream.ReadExact(Bytes.data(), Bytes.size());
  DataStream = std::move(Bytes);
  IsJPEG = JPEG;
  Width = W;
  Height = H;
  AlphaData.clear();
  BitmapPtr.reset();
  LosslessDataGiven = !JPEG;
  if (JPEG) {
    RowWidth = W;
    BitmapFormat = 0;
    ColorCount = 0;
    return;
  }
  BitmapFormat = LosslessFormat;
  ColorCount = LosslessFormat == LosslessColorMapped ? LosslessColorCount : 0;
  HasAlpha = LosslessHasAlpha;
  RowWidth = LosslessRowWidth(LosslessFormat, W);
}

// --- alpha ---------------------------------------------------------------------

void TFlashImageData::LoadAlphaFromFile(const std::string& Name) {
  const std::string Ext = UpperExtension(Name);
  if (Ext != "BMP") throw EImageError("Image format \"" + Ext + "\" for alpha not supported!");
  TBMPReader Reader;
  Reader.LoadFromFile(Name);
  SetAlphaFromReader(Reader);
}

void TFlashImageData::LoadAlphaFromStream(TStream& Stream) {
  TBMPReader Reader;
  Reader.LoadFromStream(Stream);
  SetAlphaFromReader(Reader);
}

void TFlashImageData::SetAlphaFromReader(const TBMPReader& Reader) {
  // Returns without any change when the plane's size differs from the image's.
  if (Reader.Width() != Width || Reader.RowCount() != Height) return;
  std::vector<uint8_t> Plane = AlphaPlaneOf(Reader);
  if (Plane.empty()) return;  // 16 and 24 bits carry no alpha
  if (!IsJPEG && !HasBitmap()) return;  // finished data given by a caller: no pixels to combine with
  HasAlpha = true;
  AlphaData = std::move(Plane);
  PixelsChanged();
}

void TFlashImageData::SetAlphaColor(uint32_t Color) {
  if (BitmapFormat != LosslessColorMapped || !HasBitmap()) return;
  // Color holds red in its low byte, then green and blue, with alpha in the top byte: 0x80FF0000
  // sets alpha 128 on every palette entry that is pure blue.
  const uint8_t R = static_cast<uint8_t>(Color), G = static_cast<uint8_t>(Color >> 8),
                B = static_cast<uint8_t>(Color >> 16), A = static_cast<uint8_t>(Color >> 24);
  for (int I = 0; I < ColorCount; ++I) {
    TRGBQuad& Q = Bitmap().Palette()[I];
    if (Q.Red != R || Q.Green != G || Q.Blue != B) continue;
    Q.Reserved = A;
    // A fully clear entry also has its colour zeroed, as UpdateFromBitmap does for the transparent
    // index.
    if (A == 0) Q.Red = Q.Green = Q.Blue = 0;
  }
  HasAlpha = true;
  PixelsChanged();
}

void TFlashImageData::SetAlphaIndex(uint8_t Index, uint8_t A) {
  // Index must fall within the image's colour count; outside it, or without a colour-mapped
  // bitmap, the call does nothing.
  if (BitmapFormat != LosslessColorMapped || !HasBitmap() || Index >= ColorCount) return;
  TRGBQuad& Q = Bitmap().Palette()[Index];
  Q.Reserved = A;
  if (A == 0) Q.Red = Q.Green = Q.Blue = 0;
  HasAlpha = true;
  PixelsChanged();
}

void TFlashImageData::PixelsChanged() {
  // Lossless data is rebuilt from the pixels on the next write.
  if (!IsJPEG) DataStream.clear();
}

// --- lossless data ------------------------------------------------------------

void TFlashImageData::UpdateFromBitmap() {
  TBMPReader& B = Bitmap();
  Width = static_cast<uint16_t>(B.Width());
  Height = static_cast<uint16_t>(B.RowCount());
  // Depths 1, 4 and 8 keep a palette; 32 bits and any other depth fall to the default branch and
  // are treated as carrying alpha.
  switch (B.BitCount()) {
    case 1:
    case 4:
    case 8: {
      BitmapFormat = LosslessColorMapped;
      ColorCount = B.CountColors();
      HasAlpha = B.TransparentIndex >= 0;
      if (HasAlpha) B.Palette()[B.TransparentIndex] = {0, 0, 0, 0};
      break;
    }
    case 16: BitmapFormat = LosslessRGB15; break;
    case 24: BitmapFormat = LosslessRGB24; break;
    default:
      BitmapFormat = LosslessFrom32Bits;
      HasAlpha = true;
  }
  RowWidth = LosslessRowWidth(BitmapFormat, Width);
  IsJPEG = false;
  DataStream.clear();
}

void TFlashImageData::BuildLosslessData() {
  // The data of a JPEG, or data handed over finished, is never rebuilt. When no format is known
  // yet, the bitmap is read first; Bitmap() creates an empty bitmap when there is none.
  if (IsJPEG || LosslessDataGiven) return;
  if (BitmapFormat == 0) UpdateFromBitmap();
  TLosslessSource Source;
  Source.Bitmap = &Bitmap();
  Source.BitmapFormat = BitmapFormat;
  Source.ColorCount = ColorCount;
  Source.HasAlpha = HasAlpha;
  Source.AlphaPlane = &AlphaData;
  DataStream = lumivox::BuildLosslessData(Source);
}

// --- writing ---------------------------------------------------------------------

std::unique_ptr<TSWFImageTag> TFlashImageData::MakeTag(uint16_t CharacterId) {
  auto WriteImage = [this](TSWFDataObject&, TBitsEngine& BE) { WriteImageData(BE); };
  if (IsJPEG) {
    if (!AlphaData.empty()) {
      auto Tag = std::make_unique<TSWFDefineBitsJPEG3>();
      Tag->CharacterId = CharacterId;
      Tag->OnDataWrite = WriteImage;
      Tag->OnAlphaDataWrite = [this](TSWFDataObject&, TBitsEngine& BE) { WriteAlphaData(BE); };
      return Tag;
    }
    auto Tag = std::make_unique<TSWFDefineBitsJPEG2>();
    Tag->CharacterId = CharacterId;
    Tag->OnDataWrite = WriteImage;
    return Tag;
  }
  // Builds the lossless data now when none is held; WriteImageData does so too if it is cleared
  // again before the write.
  if (DataStream.empty()) BuildLosslessData();
  std::unique_ptr<TSWFDefineBitsLossless> Tag;
  if (HasAlpha) {
    Tag = std::make_unique<TSWFDefineBitsLossless2>();
  } else {
    Tag = std::make_unique<TSWFDefineBitsLossless>();
  }
  // Finished data keeps the format its caller named. Otherwise WrittenLosslessFormat decides what
  // the bitmap is written as, so a 32-bit source stored as 1 goes out under the value it returns.
  uint8_t Format = BitmapFormat;
  if (!LosslessDataGiven) {
    TLosslessSource Source{&Bitmap(), BitmapFormat, ColorCount, HasAlpha, &AlphaData};
    Format = WrittenLosslessFormat(Source);
  }
  Tag->CharacterId = CharacterId;
  Tag->BitmapFormat = Format;
  Tag->BitmapWidth = Width;
  Tag->BitmapHeight = Height;
  // The tag stores the colour count less one, so 256 colours fit in a byte as 255.
  if (Format == LosslessColorMapped) Tag->BitmapColorTableSize = static_cast<uint8_t>(ColorCount - 1);
  Tag->OnDataWrite = WriteImage;
  return Tag;
}

void TFlashImageData::WriteImageData(TBitsEngine& BE) {
  if (!IsJPEG) {
    if (DataStream.empty()) BuildLosslessData();
    BE.WriteBuffer(DataStream.data(), static_cast<int64_t>(DataStream.size()));
    return;
  }
  BE.WriteBuffer(JPEGPrefix, sizeof(JPEGPrefix));
  // Data held in memory is written as it is; a JPEG kept by name is copied from its file in 64 KiB
  // chunks until a read returns nothing.
  if (!IsKeptByName()) {
    BE.WriteBuffer(DataStream.data(), static_cast<int64_t>(DataStream.size()));
    return;
  }
  TFileStream File(FileName, TFileStream::TMode::Read);
  std::vector<uint8_t> Chunk(1 << 16);
  for (;;) {
    size_t N = File.Read(Chunk.data(), Chunk.size());
    if (N == 0) break;
    BE.WriteBuffer(Chunk.data(), static_cast<int64_t>(N));
  }
}

void TFlashImageData::WriteAlphaData(TBitsEngine& BE) {
  // The alpha plane goes out zlib-compressed, one byte per pixel, top row first.
  std::vector<uint8_t> Packed = ZlibCompress(AlphaData.data(), AlphaData.size());
  BE.WriteBuffer(Packed.data(), static_cast<int64_t>(Packed.size()));
}

}  // namespace lumivox
