// Reading enhanced metafiles. Offsets and counts come from outside; each is
// checked against the record in 64-bit arithmetic before anything is read
// or allocated.
#include "movie/metafile/emf_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "movie/media/bmp_reader.h"
#include "swf/codepage.h"
#include "swf/stream.h"

namespace lumivox {

namespace {

constexpr uint32_t EMFSignature = 0x464D4520;  // " EMF"
constexpr uint32_t EMFPlusIdentifier = 0x2B464D45;  // "EMF+"
constexpr uint32_t HeaderMinSize = 88;
constexpr uint32_t EMFPlusHeaderType = 0x4001;
constexpr uint16_t EMFPlusDualFlag = 0x0001;

// P[3] is widened before it is shifted by 24, so the top bit does not land in the sign bit of an
// int.
uint32_t Get32(const uint8_t* P) { return P[0] | P[1] << 8 | P[2] << 16 | uint32_t{P[3]} << 24; }
uint16_t Get16(const uint8_t* P) { return static_cast<uint16_t>(P[0] | P[1] << 8); }

// Windows metafiles start with the placeable key or a header of 9 words.
bool LooksLikeWMF(std::span<const uint8_t> D) {
  if (D.size() >= 4 && Get32(D.data()) == 0x9AC6CDD7) return true;
  // The header test reads three 16-bit words, which takes 6 bytes.
  if (D.size() < 6) return false;
  const uint16_t Type = Get16(D.data()), HeaderWords = Get16(D.data() + 2), Version = Get16(D.data() + 4);
  return (Type == 1 || Type == 2) && HeaderWords == 9 && (Version == 0x0100 || Version == 0x0300);
}

// Whether the EMF+ records of one comment (after its "EMF+" mark) draw:
// Clear to DrawString, and DrawDriverString.
bool EMFPlusCommentDraws(std::span<const uint8_t> Records) {
  constexpr uint16_t FirstDrawing = 0x4009, LastDrawing = 0x401C, DrawDriverString = 0x4036;
  uint64_t At = 0;
  // Each EMF+ record starts with 12 bytes: a 16-bit type at 0 and a 32-bit size at 4.
  while (At + 12 <= Records.size()) {
    const uint16_t Type = Get16(Records.data() + At);
    const uint32_t Size = Get32(Records.data() + At + 4);
    // The type is tested before the size, so a drawing record counts even when its size is
    // unusable.
    if ((Type >= FirstDrawing && Type <= LastDrawing) || Type == DrawDriverString) return true;
    // Size is at least 12 and fits the rest of the comment, so At only grows and never passes the
    // end. Because At + 12 <= size at this point, the subtraction cannot wrap.
    if (Size < 12 || Size > Records.size() - At) return false;
    At += Size;
  }
  return false;
}

// The drawing record types as ranges of EMR numbers.
constexpr std::array<std::array<uint32_t, 2>, 13> DrawingTypes = {{{2, 8}, {15, 15}, {41, 47}, {53, 56}, {62, 66},
                                                                  {71, 74}, {76, 79}, {81, 81}, {83, 92}, {96, 97},
                                                                  {105, 105}, {108, 108}, {114, 118}}};

}  // namespace

bool IsDrawingRecordType(uint32_t Type) {
  // Type 0 never counts as drawing.
  return std::any_of(DrawingTypes.begin(), DrawingTypes.end(),
                     [&](const auto& Range) { return Type != 0 && Type >= Range[0] && Type <= Range[1]; });
}

// --- TEMFRecord

void TEMFRecord::Require(uint64_t Offset, uint64_t Length) const {
  // Offset is checked first, so Bytes.size() - Offset cannot wrap. For example, a 20-byte record
  // asked for 8 bytes at offset 16 has only 4 bytes left, and the call throws.
  if (Offset > Bytes.size() || Length > Bytes.size() - Offset) {
    throw EEMFRecordError("Record " + std::to_string(Type) + " of " + std::to_string(Bytes.size()) +
                          " bytes has no room for " + std::to_string(Length) + " bytes at offset " +
                          std::to_string(Offset));
  }
}

uint8_t TEMFRecord::U8(uint64_t Offset) const {
  Require(Offset, 1);
  return Bytes[Offset];
}

uint16_t TEMFRecord::U16(uint64_t Offset) const {
  Require(Offset, 2);
  return Get16(Bytes.data() + Offset);
}

uint32_t TEMFRecord::U32(uint64_t Offset) const {
  Require(Offset, 4);
  return Get32(Bytes.data() + Offset);
}

// The four little-endian bytes are reinterpreted as an IEEE single, not converted from an integer.
float TEMFRecord::F32(uint64_t Offset) const { return std::bit_cast<float>(U32(Offset)); }

TRect TEMFRecord::Rect(uint64_t Offset) const {
  Require(Offset, 16);
  return {I32(Offset), I32(Offset + 4), I32(Offset + 8), I32(Offset + 12)};
}

TPoint TEMFRecord::Point(uint64_t Offset) const {
  Require(Offset, 8);
  return {I32(Offset), I32(Offset + 4)};
}

std::span<const uint8_t> TEMFRecord::Slice(uint64_t Offset, uint64_t Count, uint64_t ElementSize) const {
  // Count and ElementSize are at most 32-bit values, so the product fits.
  if (Count > UINT32_MAX || ElementSize > UINT32_MAX) Require(Offset, UINT64_MAX);
  // A count or size above 32 bits was already turned into a request that can never fit, so Require
  // has thrown before this line.
  Require(Offset, Count * ElementSize);
  return Bytes.subspan(Offset, Count * ElementSize);
}

// --- TEMFFile

TEMFRecord TEMFFile::Record(size_t Index) const {
  // at() throws for an index past the entries. The span borrows from the shared Data, so a record
  // stays readable only while that buffer lives.
  const TEntry& E = Entries.at(Index);
  return {E.Type, std::span<const uint8_t>(Data->data() + E.Offset, E.Size)};
}

TEMFFile TEMFFile::FromFile(const std::string& FileName) {
  // A regular file only, noted as a file the run reads.
  std::vector<uint8_t> Bytes;
  try {
    Bytes = ReadWholeFile(FileName);
  } catch (const ELumivoxError&) {
    throw EEMFError("Cannot open the metafile \"" + FileName + "\"");
  }
  return FromBytes(std::move(Bytes));
}

TEMFFile TEMFFile::FromBytes(std::vector<uint8_t> Bytes) {
  const std::span<const uint8_t> D(Bytes);
  if (LooksLikeWMF(D)) {
    throw EEMFError("This is a Windows metafile (WMF); only enhanced metafiles (EMF) can be converted");
  }
  // The header record comes first: type HEADER and the signature at byte 40. At least 88 bytes are
  // needed because the last field read, at 84, ends at 88.
  if (D.size() < HeaderMinSize || Get32(D.data()) != emr::HEADER || Get32(D.data() + 40) != EMFSignature) {
    throw EEMFError("Not an enhanced metafile: the EMF header is missing");
  }
  const uint32_t HeaderSize = Get32(D.data() + 4);
  // A size that is not a multiple of 4 or runs past the data is rejected before any field is read.
  if (HeaderSize < HeaderMinSize || HeaderSize % 4 != 0 || HeaderSize > D.size()) {
    throw EEMFError("The EMF header's size of " + std::to_string(HeaderSize) + " bytes is invalid");
  }

  TEMFFile File;
  TEMFHeader& H = File.Header;
  // The view is cut to HeaderSize, so any read past the header throws instead of reaching the next
  // record.
  const TEMFRecord HR{emr::HEADER, D.subspan(0, HeaderSize)};
  H.Bounds = HR.Rect(8);
  H.Frame = HR.Rect(24);
  H.Version = HR.U32(44);
  H.FileSize = HR.U32(48);
  H.RecordCount = HR.U32(52);
  // Handles is a 16-bit field.
  H.Handles = HR.U16(56);
  H.DeviceWidth = HR.I32(72);
  H.DeviceHeight = HR.I32(76);
  H.MillimetersWidth = HR.I32(80);
  H.MillimetersHeight = HR.I32(84);

  // Records follow one another until EOF or until one's size cannot be
  // trusted: nothing after it can be found.
  bool PlusSeen = false, PlusDual = true, PlusDraws = false, EMFDraws = false;
  // The scan starts at 0, so the header itself becomes the first entry.
  uint64_t At = 0;
  while (At + 8 <= D.size()) {
    const uint32_t Type = Get32(D.data() + At), Size = Get32(D.data() + At + 4);
    // Because At + 8 <= D.size() holds here, the subtraction cannot wrap. A size under 8 would
    // stop the scan from advancing.
    if (Size < 8 || Size % 4 != 0 || Size > D.size() - At) break;
    // Offsets are kept as 32-bit values.
    File.Entries.push_back({Type, static_cast<uint32_t>(At), Size});
    EMFDraws = EMFDraws || IsDrawingRecordType(Type);
    // A comment carries EMF+ records when the word at offset 12 matches the EMF+ mark. The 16-byte
    // minimum covers that word.
    if (Type == emr::GDICOMMENT && Size >= 16 && Get32(D.data() + At + 12) == EMFPlusIdentifier) {
      // The first EMF+ record is its header; its flags tell dual files apart.
      if (!PlusSeen && Size >= 16 + 12 && Get16(D.data() + At + 16) == EMFPlusHeaderType) {
        PlusDual = (Get16(D.data() + At + 18) & EMFPlusDualFlag) != 0;
      }
      PlusSeen = true;
      File.EMFPlus = true;
      // The EMF+ records of the comment start right after its mark at byte 16.
      PlusDraws = PlusDraws || EMFPlusCommentDraws(D.subspan(At + 16, Size - 16));
    }
    At += Size;
    if (Type == emr::EOF_) break;
  }
  // PlusDual starts true, so only an EMF+ header that lacks the dual flag rejects the file. Files
  // with no EMF+ at all pass.
  if (PlusSeen && !PlusDual) {
    throw EEMFError("This is an EMF+-only metafile; only files with EMF records (EMF or EMF+ dual) can be converted");
  }
  if (PlusDraws && !EMFDraws) {
    throw EEMFError("This metafile draws only in EMF+ records, which cannot be converted; only its EMF records "
                    "can, and it has none that draw");
  }
  // The bytes move into shared storage only after the scan, and every record span later points
  // into it.
  File.Data = std::make_shared<const std::vector<uint8_t>>(std::move(Bytes));
  return File;
}

// --- Decoders

TXForm ReadXForm(const TEMFRecord& R, uint64_t Offset) {
  // One bounds check covers all six floats; each F32 read then checks again.
  R.Require(Offset, 24);
  return {R.F32(Offset), R.F32(Offset + 4), R.F32(Offset + 8), R.F32(Offset + 12), R.F32(Offset + 16),
          R.F32(Offset + 20)};
}

TLogPenRec ReadCreatePen(const TEMFRecord& R, uint32_t& Index) {
  Index = R.U32(8);
  TLogPenRec Pen;
  // CREATEPEN reads its style, width and color at 12, 16 and 24. Any other type is read with the
  // layout that has a brush style and a dash count.
  if (R.Type == emr::CREATEPEN) {
    Pen.Style = R.U32(12);
    Pen.Width = R.I32(16);
    Pen.Color = R.U32(24);
    return Pen;
  }
  Pen.Style = R.U32(28);
  Pen.Width = R.I32(32);
  Pen.BrushStyle = R.U32(36);
  Pen.Color = R.U32(40);
  const uint32_t Count = R.U32(48);
  // The dash entries are 4 bytes each from byte 52. Slice checks that all of them fit before
  // reserve allocates anything.
  const auto Entries = R.Slice(52, Count, 4);
  Pen.Dashes.reserve(Count);
  for (uint32_t I = 0; I < Count; ++I) Pen.Dashes.push_back(Get32(Entries.data() + 4 * I));
  return Pen;
}

TLogBrushRec ReadCreateBrush(const TEMFRecord& R, uint32_t& Index) {
  Index = R.U32(8);
  // Style, color and hatch are read from 12, 16 and 20 in that order.
  return {R.U32(12), R.U32(16), R.U32(20)};
}

TLogFont ReadCreateFont(const TEMFRecord& R, uint32_t& Index, std::u16string& WideFaceName) {
  Index = R.U32(8);
  // Only the height is required. Every later field reads as zero when the record ends before it.
  R.Require(12, 4);  // at least the height
  // Fields past the record's end are zero.
  const auto I32At = [&](uint64_t Off) { return Off + 4 <= R.Size() ? R.I32(Off) : 0; };
  const auto U8At = [&](uint64_t Off) { return Off < R.Size() ? R.U8(Off) : uint8_t{0}; };
  TLogFont F;
  F.Height = I32At(12);
  F.Width = I32At(16);
  F.Escapement = I32At(20);
  F.Orientation = I32At(24);
  F.Weight = I32At(28);
  F.Italic = U8At(32);
  F.Underline = U8At(33);
  F.StrikeOut = U8At(34);
  F.CharSet = U8At(35);
  F.OutPrecision = U8At(36);
  F.ClipPrecision = U8At(37);
  F.Quality = U8At(38);
  F.PitchAndFamily = U8At(39);
  WideFaceName.clear();
  // The face name has at most 32 UTF-16 units (64 bytes) from byte 40 and stops at the first zero
  // or the record's end.
  for (uint64_t Off = 40; Off + 2 <= R.Size() && Off < 40 + 64; Off += 2) {
    const char16_t C = R.U16(Off);
    if (C == 0) break;
    WideFaceName.push_back(C);
  }
  // The narrow name is converted from the wide one, and the wide one is also handed back to the
  // caller.
  F.FaceName = Utf16ToCodePage(WideFaceName);
  return F;
}

namespace {

// Count points of 16-bit or 32-bit pairs; the caller's slice holds them all.
std::vector<TPoint> DecodePoints(std::span<const uint8_t> P, uint32_t Count, bool Short) {
  std::vector<TPoint> Points(Count);
  for (uint32_t I = 0; I < Count; ++I) {
    if (Short) {
      // The int16_t cast sign-extends, so 0xFFFF becomes -1, not 65535.
      Points[I] = {static_cast<int16_t>(Get16(P.data() + 4 * I)), static_cast<int16_t>(Get16(P.data() + 4 * I + 2))};
    } else {
      Points[I] = {static_cast<int32_t>(Get32(P.data() + 8 * I)), static_cast<int32_t>(Get32(P.data() + 8 * I + 4))};
    }
  }
  return Points;
}

}  // namespace

std::vector<TPoint> ReadPolyPoints(const TEMFRecord& R, bool Short) {
  // The count is at 24 and the points follow at 28. Slice rejects a count whose points do not fit
  // the record.
  const uint32_t Count = R.U32(24);
  const auto P = R.Slice(28, Count, Short ? 4 : 8);
  return DecodePoints(P, Count, Short);
}

std::vector<TPoint> ReadPolyPolyPoints(const TEMFRecord& R, bool Short, std::vector<uint32_t>& Counts) {
  const uint32_t Polys = R.U32(24), Total = R.U32(28);
  const auto C = R.Slice(32, Polys, 4);
  // The point offset is computed in 64 bits, so a huge polygon count cannot wrap it before Slice
  // checks it.
  const uint64_t PointsAt = 32 + uint64_t{Polys} * 4;
  const auto P = R.Slice(PointsAt, Total, Short ? 4 : 8);
  Counts.assign(Polys, 0);
  // The sum is 64-bit, so adding even very large counts cannot wrap before it is compared with
  // Total.
  uint64_t Sum = 0;
  for (uint32_t I = 0; I < Polys; ++I) {
    Counts[I] = Get32(C.data() + 4 * I);
    Sum += Counts[I];
  }
  if (Sum != Total) {
    throw EEMFRecordError("Record " + std::to_string(R.Type) + " counts " + std::to_string(Sum) +
                          " points in its polygons but holds " + std::to_string(Total));
  }
  return DecodePoints(P, Total, Short);
}

namespace {

constexpr uint32_t ETO_NO_RECT = 0x100;
constexpr uint32_t ETO_SMALL_CHARS = 0x200;
constexpr uint32_t ETO_PDY = 0x2000;

}  // namespace

TEMRText ReadExtTextOut(const TEMFRecord& R) {
  TEMRText T;
  T.Bounds = R.Rect(8);
  T.GraphicsMode = R.U32(24);
  T.ExScale = R.F32(28);
  T.EyScale = R.F32(32);
  T.Reference = R.Point(36);
  const uint32_t Count = R.U32(44), OffString = R.U32(48);
  T.Options = R.U32(52);
  uint64_t DxAt = 56;
  // The clip rectangle occupies 16 bytes at 56 unless ETO_NO_RECT is set, and the Dx offset moves
  // from 56 to 72 to follow it.
  if (!(T.Options & ETO_NO_RECT)) {
    T.Rect = R.Rect(56);
    T.HasRect = true;
    DxAt = 72;
  }
  const uint32_t OffDx = R.U32(DxAt);
  T.Wide = R.Type == emr::EXTTEXTOUTW;
  if (T.Wide) {
    const auto S = R.Slice(OffString, Count, 2);
    T.Chars.resize(Count);
    for (uint32_t I = 0; I < Count; ++I) T.Chars[I] = static_cast<char16_t>(Get16(S.data() + 2 * I));
  } else {
    const auto S = R.Slice(OffString, Count, 1);
    T.Bytes.assign(S.begin(), S.end());
    // Narrow text keeps its raw bytes and also widens each byte to one char, one char per byte.
    T.Chars.assign(S.begin(), S.end());
  }
  if (OffDx != 0 && Count > 0) {
    const uint32_t PerChar = (T.Options & ETO_PDY) ? 2 : 1;
    // With ETO_PDY each character has an x and a y advance. For example, with Count 3 the slice is
    // 24 bytes and the x values are read at 0, 8 and 16.
    const auto Dx = R.Slice(OffDx, uint64_t{Count} * PerChar, 4);
    T.Dx.resize(Count);
    for (uint32_t I = 0; I < Count; ++I) T.Dx[I] = static_cast<int32_t>(Get32(Dx.data() + 4 * PerChar * I));
  }
  return T;
}

TEMRText ReadSmallTextOut(const TEMFRecord& R) {
  TEMRText T;
  T.Reference = R.Point(8);
  const uint32_t Count = R.U32(16);
  T.Options = R.U32(20);
  T.GraphicsMode = R.U32(24);
  T.ExScale = R.F32(28);
  T.EyScale = R.F32(32);
  uint64_t TextAt = 36;
  if (!(T.Options & ETO_NO_RECT)) {
    T.Rect = R.Rect(36);
    // The small record has no separate bounds, so the clip rectangle serves as them. Without it,
    // Bounds keeps its default.
    T.Bounds = T.Rect;
    T.HasRect = true;
    TextAt = 52;
  }
  // Text is wide unless ETO_SMALL_CHARS is set. This record carries no Dx array.
  T.Wide = !(T.Options & ETO_SMALL_CHARS);
  if (T.Wide) {
    const auto S = R.Slice(TextAt, Count, 2);
    T.Chars.resize(Count);
    for (uint32_t I = 0; I < Count; ++I) T.Chars[I] = static_cast<char16_t>(Get16(S.data() + 2 * I));
  } else {
    const auto S = R.Slice(TextAt, Count, 1);
    T.Bytes.assign(S.begin(), S.end());
    T.Chars.assign(S.begin(), S.end());
  }
  return T;
}

namespace {

constexpr uint32_t BI_JPEG = 4, BI_PNG = 5;

void Put16(std::vector<uint8_t>& Out, uint16_t V) {
  Out.push_back(static_cast<uint8_t>(V));
  Out.push_back(static_cast<uint8_t>(V >> 8));
}
void Put32(std::vector<uint8_t>& Out, uint32_t V) {
  for (int I = 0; I < 4; ++I) Out.push_back(static_cast<uint8_t>(V >> (8 * I)));
}

}  // namespace

TEMFDib ReadDib(const TEMFRecord& R, uint32_t OffBmi, uint32_t CbBmi, uint32_t OffBits, uint32_t CbBits) {
  // Both slices are checked before anything is read from them.
  const auto Info = R.Slice(OffBmi, CbBmi);
  const auto Bits = R.Slice(OffBits, CbBits);
  if (Info.size() < 12) throw EEMFRecordError("A bitmap header of " + std::to_string(CbBmi) + " bytes is too short");
  TEMFDib Dib;
  const uint32_t HeaderSize = Get32(Info.data());
  // A 12-byte header has 16-bit width and height. Any other size must be at least 40 bytes, with
  // 32-bit fields and a compression word at 16.
  if (HeaderSize == 12) {
    Dib.Width = Get16(Info.data() + 4);
    Dib.Height = static_cast<int16_t>(Get16(Info.data() + 6));
  } else {
    if (Info.size() < 40 || HeaderSize < 40 || HeaderSize > Info.size()) {
      throw EEMFRecordError("A bitmap header of " + std::to_string(HeaderSize) + " bytes does not fit its " +
                            std::to_string(CbBmi) + " bytes");
    }
    Dib.Width = static_cast<int32_t>(Get32(Info.data() + 4));
    Dib.Height = static_cast<int32_t>(Get32(Info.data() + 8));
    Dib.Compression = Get32(Info.data() + 16);
  }
  // JPEG and PNG bits are kept as they are; no Bitmap is made for them.
  if (Dib.Compression == BI_JPEG || Dib.Compression == BI_PNG) {
    Dib.Compressed.assign(Bits.begin(), Bits.end());
    return Dib;
  }
  // A BMP file in memory around the record's header and bits, read by the
  // movie's BMP reader.
  std::vector<uint8_t> File;
  File.reserve(14 + Info.size() + Bits.size());
  File.push_back('B');
  File.push_back('M');
  // The 14-byte file header gives the total size and the offset of the bits. For example, a
  // 40-byte header with 100 bytes of bits gives a size of 154 and an offset of 54.
  Put32(File, static_cast<uint32_t>(14 + Info.size() + Bits.size()));
  Put16(File, 0);
  Put16(File, 0);
  Put32(File, static_cast<uint32_t>(14 + Info.size()));
  File.insert(File.end(), Info.begin(), Info.end());
  File.insert(File.end(), Bits.begin(), Bits.end());
  TMemoryStream Stream;
  Stream.Write(File.data(), File.size());
  Stream.SetPosition(0);
  Dib.Bitmap = std::make_unique<TBMPReader>();
  try {
    Dib.Bitmap->LoadFromStream(Stream);
  } catch (const ELumivoxError& E) {
    // The reader's failure is reported together with the record type.
    throw EEMFRecordError(std::string("A bitmap in record ") + std::to_string(R.Type) + " cannot be read: " +
                          E.what());
  }
  return Dib;
}

std::vector<TRect> ReadRegion(const TEMFRecord& R, uint64_t Offset, uint64_t CbData) {
  // The whole region must lie inside the record before its 32-byte header is read.
  R.Require(Offset, CbData);
  if (CbData < 32) throw EEMFRecordError("A region of " + std::to_string(CbData) + " bytes has no header");
  const uint32_t HeaderSize = R.U32(Offset), Count = R.U32(Offset + 8);
  if (HeaderSize < 32 || HeaderSize > CbData) {
    throw EEMFRecordError("A region header of " + std::to_string(HeaderSize) + " bytes does not fit its data");
  }
  const uint64_t RectsAt = Offset + HeaderSize;
  // Count * 16 is computed in 64 bits and compared with what is left after the header. HeaderSize
  // <= CbData ensures that difference does not wrap.
  if (uint64_t{Count} * 16 > CbData - HeaderSize) {
    throw EEMFRecordError("A region of " + std::to_string(Count) + " rectangles does not fit its " +
                          std::to_string(CbData) + " bytes");
  }
  std::vector<TRect> Rects(Count);
  // The rectangles start right after the header, whatever size the header gives.
  for (uint32_t I = 0; I < Count; ++I) Rects[I] = R.Rect(RectsAt + 16 * uint64_t{I});
  return Rects;
}

TGradientFillRec ReadGradientFill(const TEMFRecord& R) {
  TGradientFillRec G;
  G.Bounds = R.Rect(8);
  const uint32_t NVer = R.U32(24), NTri = R.U32(28);
  G.Mode = R.U32(32);
  const auto V = R.Slice(36, NVer, 16);
  // Any mode other than 2 is read with two indexes per item.
  const uint32_t PerItem = G.Mode == 2 ? 3 : 2;  // GRADIENT_FILL_TRIANGLE has three indexes
  // The items start right after the 16-byte vertices, and both slices are checked before anything
  // is resized.
  const auto Items = R.Slice(36 + uint64_t{NVer} * 16, uint64_t{NTri} * PerItem, 4);
  G.Vertices.resize(NVer);
  for (uint32_t I = 0; I < NVer; ++I) {
    const uint8_t* P = V.data() + 16 * I;
    // Each vertex holds a 32-bit x and y followed by four 16-bit values.
    G.Vertices[I] = {static_cast<int32_t>(Get32(P)), static_cast<int32_t>(Get32(P + 4)), Get16(P + 8),
                     Get16(P + 10), Get16(P + 12), Get16(P + 14)};
  }
  G.Indexes.resize(uint64_t{NTri} * PerItem);
  for (size_t I = 0; I < G.Indexes.size(); ++I) {
    G.Indexes[I] = Get32(Items.data() + 4 * I);
    // Each index must name an existing vertex. With NVer 0, the first index throws.
    if (G.Indexes[I] >= NVer) {
      throw EEMFRecordError("A gradient names vertex " + std::to_string(G.Indexes[I]) + " of " +
                            std::to_string(NVer));
    }
  }
  return G;
}

}  // namespace lumivox
