/*
 * Reads and writes the image, video, sound and binary-data tags, both as binary tag stream and as
 * XML elements, and registers their classes with the tag factory. Each class pairs
 * ReadFromStream/WriteTagBody with ReadFromXML/WriteToXML. Its Assign copies its own fields after
 * its base's, but only when the source has the same type. JPEG payloads pass through ReadJPEGPart
 * and WriteJPEGPart, which strip and restore marker bytes and record in a TJPEGDataForm when the
 * bytes must be kept verbatim; that form goes to XML as a DataForm attribute. Stream sound blocks
 * take their layout from the compression a stream head puts into the read context.
 */
#include "swf/media_tags.h"

#include <array>
#include <cstring>
#include <span>
#include <string_view>

#include "swf/errors.h"
#include "swf/names.h"
#include "swf/tag_classes.h"
#include "swf/tag_factory.h"

namespace lumivox {

namespace {

constexpr uint8_t SOI[] = {0xFF, 0xD8};
constexpr uint8_t EOI[] = {0xFF, 0xD9};
constexpr uint8_t ErrorHeader[] = {0xFF, 0xD9, 0xFF, 0xD8};
constexpr uint8_t PNGSignature[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr uint8_t GIFSignature[] = {'G', 'I', 'F', '8'};

bool StartsWith(std::span<const uint8_t> Bytes, std::span<const uint8_t> Prefix) {
  // An empty prefix always matches. Bytes shorter than the prefix never match.
  return Bytes.size() >= Prefix.size() && std::memcmp(Bytes.data(), Prefix.data(), Prefix.size()) == 0;
}

bool EndsWith(std::span<const uint8_t> Bytes, std::span<const uint8_t> Suffix) {
  return Bytes.size() >= Suffix.size() &&
         std::memcmp(Bytes.data() + Bytes.size() - Suffix.size(), Suffix.data(), Suffix.size()) == 0;
}

// PNG and GIF data (allowed in DefineBitsJPEG2/3 since SWF 8) carry no JPEG
// markers and go into the tag unchanged.
bool IsPlainImage(std::span<const uint8_t> Bytes) {
  return StartsWith(Bytes, PNGSignature) || StartsWith(Bytes, GIFSignature);
}

void WriteBytes(TBitsEngine& BE, std::span<const uint8_t> Bytes) {
  // Empty blocks write nothing, so the writer is never called with an empty buffer.
  if (!Bytes.empty()) BE.WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
}

// Writes Data as a JPEG part: a complete stream gets the FF D9 FF D8 header in
// front, marker-less content gets its start and end markers back.
void WriteJPEGPart(TBitsEngine& BE, TSWFDataObject& Tag, TJPEGDataForm Form) {
  // A data-write callback replaces the whole part, so Form and Data are ignored.
  if (Tag.OnDataWrite) {
    Tag.OnDataWrite(Tag, BE);
    return;
  }
  const std::vector<uint8_t>& Data = Tag.Data;
  if (Data.empty()) return;
  // Verbatim data and PNG/GIF data go out byte for byte. Data that already starts with SOI gets
  // ErrorHeader in front. Anything else is wrapped in SOI and EOI, which undoes what ReadJPEGPart
  // stripped.
  if (Form == TJPEGDataForm::Verbatim || IsPlainImage(Data)) {
    WriteBytes(BE, Data);
  } else if (StartsWith(Data, SOI)) {
    WriteBytes(BE, ErrorHeader);
    WriteBytes(BE, Data);
  } else {
    WriteBytes(BE, SOI);
    WriteBytes(BE, Data);
    WriteBytes(BE, EOI);
  }
}

// Reads a JPEG part of Size bytes into Data. Where the marker convention would
// not give the same bytes back on writing (PNG/GIF data, a part without its
// end marker, an unusual start), Data keeps the part as it stands.
TJPEGDataForm ReadJPEGPart(TBitsEngine& BE, uint64_t Size, std::vector<uint8_t>& Data) {
  // Checked before resizing, so a bad size from the tag cannot allocate past the tag's bytes.
  if (Size > BE.Remaining()) throw ESWFReadError("JPEG data runs past the end of the tag");
  Data.resize(static_cast<size_t>(Size));
  BE.ReadBytes(Data.data(), Data.size());
  if (Data.empty()) return TJPEGDataForm::Auto;
  // A non-empty part must at least hold a start and an end marker. One to three bytes raise an
  // error.
  if (Data.size() < 4) throw ESWFReadError("JPEG data shorter than its markers");
  if (IsPlainImage(Data)) return TJPEGDataForm::Auto;
  std::span<const uint8_t> Part(Data);
  // A part of ErrorHeader followed by SOI loses the 4-byte header. It then starts with SOI, so
  // WriteJPEGPart puts the same header back.
  if (StartsWith(Part, ErrorHeader) && StartsWith(Part.subspan(4), SOI)) {
    Data.erase(Data.begin(), Data.begin() + 4);
    return TJPEGDataForm::Auto;
  }
  // The bytes between the first two and the last two. Data holds at least 4 bytes here, so the
  // span is valid.
  std::span<const uint8_t> Inner = Part.subspan(2, Part.size() - 4);
  // Markers are stripped only when writing the rest would give the same bytes back. An empty inner
  // part would write nothing. An inner part starting with SOI would get ErrorHeader instead of
  // SOI/EOI. A PNG/GIF inner part would be written bare. All three stay Verbatim.
  bool Standard = StartsWith(Part, SOI) && EndsWith(Part, EOI) && !Inner.empty() && !StartsWith(Inner, SOI) &&
                  !IsPlainImage(Inner);
  if (!Standard) return TJPEGDataForm::Verbatim;
  // Drops EOI from the end, then SOI from the front, leaving only the inner bytes.
  Data.pop_back();
  Data.pop_back();
  Data.erase(Data.begin(), Data.begin() + 2);
  return TJPEGDataForm::Auto;
}

const char* const DataFormAttr = "DataForm";
const char* const VerbatimText = "Verbatim";

void WriteJPEGForm(TXMLNode& Node, TJPEGDataForm Form) {
  // Only Verbatim is written. A missing attribute reads back as Auto.
  if (Form == TJPEGDataForm::Verbatim) SetAttribute(Node, DataFormAttr, VerbatimText);
}

TJPEGDataForm ReadJPEGForm(const TXMLNode& Node) {
  return SameText(GetAttributeOrDefault(Node, DataFormAttr, ""), VerbatimText) ? TJPEGDataForm::Verbatim
                                                                                : TJPEGDataForm::Auto;
}

template <class T>
T IntAttr(const TXMLNode& Node, const char* Name) {
  // All required integer attributes pass through here, and T is the type of the field being
  // filled.
  return static_cast<T>(GetRequiredIntAttribute(Node, Name));
}

bool BoolAttr(const TXMLNode& Node, const char* Name) { return XMLTextToBool(GetAttributeText(Node, Name)); }

// A byte block kept in a child element ("Data", "AlphaData") when it goes to hex text.
void WriteChildData(TXMLNode& Node, const char* Child, const std::vector<uint8_t>& Bytes) {
  // An empty block gets no child, and ReadChildData turns a missing child back into an empty
  // block.
  if (Bytes.empty()) return;
  TXMLNode C = Node.append_child(Child);
  SetNodeText(C, BytesToHex(Bytes.data(), Bytes.size()));
}

std::vector<uint8_t> ReadChildData(const TXMLNode& Node, const char* Child) {
  TXMLNode C = Node.child(Child);
  // A missing child or an empty text gives an empty block, without calling HexToBytes.
  if (!C) return {};
  std::string Text = GetNodeText(C);
  return Text.empty() ? std::vector<uint8_t>{} : HexToBytes(Text);
}

}  // namespace

// ---------------------------------------------------------------- bitmaps

void TSWFImageTag::Assign(const TBasedSWFObject& Source) {
  TSWFDataObject::Assign(Source);
  // CharacterId is copied only when the source is an image tag too. Otherwise only the data
  // object's part is taken.
  if (auto* Src = dynamic_cast<const TSWFImageTag*>(&Source)) CharacterId = Src->CharacterId;
}

void TSWFImageTag::VisitDefinedIds(const TIdVisitor& Visit) { Visit(CharacterId); }

TSWFDefineBits::TSWFDefineBits() { TagID = 6; }

void TSWFDefineBits::Assign(const TBasedSWFObject& Source) {
  TSWFImageTag::Assign(Source);
  if (auto* Src = dynamic_cast<const TSWFDefineBits*>(&Source)) JPEGForm = Src->JPEGForm;
}

void TSWFDefineBits::ReadFromStream(TBitsEngine& BE) {
  CharacterId = BE.ReadWord();
  // The whole rest of the tag after the id is the JPEG part.
  JPEGForm = ReadJPEGPart(BE, BE.Remaining(), Data);
  OwnsData = true;
}

void TSWFDefineBits::WriteTagBody(TBitsEngine& BE) {
  BE.WriteWord(CharacterId);
  WriteJPEGPart(BE, *this, JPEGForm);
}

void TSWFDefineBits::WriteToXML(TXMLNode& Node, TXMLReadWriteSettings& Settings) {
  SetIntAttribute(Node, "ID", CharacterId);
  WriteJPEGForm(Node, JPEGForm);
  // Data holds the marker-stripped bytes. The form attribute is written first so a reader knows
  // how to restore them.
  WriteXMLData(Node, Settings, dkImage, Data.data(), Data.size());
}

void TSWFDefineBits::ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) {
  CharacterId = IntAttr<uint16_t>(Node, "ID");
  JPEGForm = ReadJPEGForm(Node);
  Data = ReadXMLData(Node, Settings);
  OwnsData = true;
}

// Holds only a JPEG part, with no character id.
TSWFJPEGTables::TSWFJPEGTables() { TagID = 8; }

void TSWFJPEGTables::Assign(const TBasedSWFObject& Source) {
  TSWFDataObject::Assign(Source);
  if (auto* Src = dynamic_cast<const TSWFJPEGTables*>(&Source)) JPEGForm = Src->JPEGForm;
}

void TSWFJPEGTables::ReadFromStream(TBitsEngine& BE) {
  JPEGForm = ReadJPEGPart(BE, BE.Remaining(), Data);
  OwnsData = true;
}

void TSWFJPEGTables::WriteTagBody(TBitsEngine& BE) { WriteJPEGPart(BE, *this, JPEGForm); }

void TSWFJPEGTables::WriteToXML(TXMLNode& Node, TXMLReadWriteSettings& Settings) {
  WriteJPEGForm(Node, JPEGForm);
  WriteXMLData(Node, Settings, dkImage, Data.data(), Data.size());
}

void TSWFJPEGTables::ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) {
  JPEGForm = ReadJPEGForm(Node);
  Data = ReadXMLData(Node, Settings);
  OwnsData = true;
}

TSWFDefineBitsJPEG2::TSWFDefineBitsJPEG2() { TagID = 21; }

TSWFDefineBitsJPEG3::TSWFDefineBitsJPEG3() { TagID = 35; }

void TSWFDefineBitsJPEG3::Assign(const TBasedSWFObject& Source) {
  TSWFDefineBitsJPEG2::Assign(Source);
  // A source with an alpha-write callback passes only that callback. AlphaData and OwnsAlphaData
  // are then left as they were.
  auto* Src = dynamic_cast<const TSWFDefineBitsJPEG3*>(&Source);
  if (!Src) return;
  if (Src->OnAlphaDataWrite) {
    OnAlphaDataWrite = Src->OnAlphaDataWrite;
    return;
  }
  AlphaData = Src->AlphaData;
  OwnsAlphaData = Src->OwnsAlphaData;
}

void TSWFDefineBitsJPEG3::ReadFromStream(TBitsEngine& BE) {
  CharacterId = BE.ReadWord();
  uint32_t AlphaDataOffset = BE.ReadDWord();
  // The offset is checked before any JPEG bytes are read. Whatever remains after the JPEG part is
  // the alpha plane.
  if (AlphaDataOffset > BE.Remaining()) throw ESWFReadError("Alpha data offset past the end of the tag");
  JPEGForm = ReadJPEGPart(BE, AlphaDataOffset, Data);
  AlphaData.resize(static_cast<size_t>(BE.Remaining()));
  BE.ReadBytes(AlphaData.data(), AlphaData.size());
  OwnsData = true;
  OwnsAlphaData = true;
}

void TSWFDefineBitsJPEG3::WriteTagBody(TBitsEngine& BE) {
  BE.WriteWord(CharacterId);
  TStream& S = BE.BitsStream();
  // A zero placeholder is written for the offset. Once the JPEG part's real length is known, the
  // code seeks back and overwrites it.
  const uint64_t OffsetPos = S.GetPosition();
  BE.WriteDWord(0);
  WriteJPEGPart(BE, *this, JPEGForm);
  // Pending bits are flushed so the stream position covers every written byte before the length is
  // measured.
  BE.FlushBits(true);
  const uint64_t End = S.GetPosition();
  // Counts only the JPEG bytes: the 4 placeholder bytes sit between OffsetPos and the part.
  const uint64_t Written = End - OffsetPos - 4;
  if (Written > 0xFFFFFFFFull) throw ELumivoxError("JPEG data too large for DefineBitsJPEG3");
  S.SetPosition(OffsetPos);
  BE.WriteDWord(static_cast<uint32_t>(Written));
  // Returns to the end so the alpha plane follows the JPEG part.
  S.SetPosition(End);
  if (OnAlphaDataWrite) {
    OnAlphaDataWrite(*this, BE);
    return;
  }
  WriteBytes(BE, AlphaData);
}

// External: one file with the JPEG part followed by the alpha plane, "Alpha"
// giving the alpha length. Inline: "Data" and "AlphaData" children. A tag with
// only one of the two blocks keeps it.
void TSWFDefineBitsJPEG3::WriteToXML(TXMLNode& Node, TXMLReadWriteSettings& Settings) {
  SetIntAttribute(Node, "ID", CharacterId);
  WriteJPEGForm(Node, JPEGForm);
  // With both blocks empty, neither a file nor children are written, and reading back yields two
  // empty blocks.
  if (Data.empty() && AlphaData.empty()) return;
  if (!Settings.IsExternal(dkImage)) {
    WriteChildData(Node, "Data", Data);
    WriteChildData(Node, "AlphaData", AlphaData);
    return;
  }
  std::vector<uint8_t> Both;
  Both.reserve(Data.size() + AlphaData.size());
  Both.insert(Both.end(), Data.begin(), Data.end());
  Both.insert(Both.end(), AlphaData.begin(), AlphaData.end());
  WriteXMLData(Node, Settings, dkImage, Both.data(), Both.size());
  // The alpha length lets the reader split the file. With 1000 bytes and Alpha 200, bytes 0..799
  // are JPEG and the last 200 are alpha.
  SetIntAttribute(Node, "Alpha", static_cast<int64_t>(AlphaData.size()));
}

void TSWFDefineBitsJPEG3::ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) {
  CharacterId = IntAttr<uint16_t>(Node, "ID");
  JPEGForm = ReadJPEGForm(Node);
  OwnsData = true;
  OwnsAlphaData = true;
  // The File attribute marks the combined-file form. Without it, the two blocks come from their
  // own children.
  if (!HasAttribute(Node, "File")) {
    Data = ReadChildData(Node, "Data");
    AlphaData = ReadChildData(Node, "AlphaData");
    return;
  }
  int64_t AlphaSize = GetRequiredIntAttribute(Node, "Alpha");
  std::vector<uint8_t> Both = ReadXMLData(Node, Settings);
  Data.clear();
  AlphaData.clear();
  if (Both.empty()) return;  // a missing data file leaves both blocks empty
  // A negative Alpha, or one longer than the file, cannot give a split point.
  if (AlphaSize < 0 || static_cast<uint64_t>(AlphaSize) > Both.size()) {
    throw EConvertError("\"Alpha\" is larger than the data file");
  }
  // The alpha plane is the tail of the file, so the split is counted from the end.
  size_t Split = Both.size() - static_cast<size_t>(AlphaSize);
  AlphaData.assign(Both.begin() + static_cast<std::ptrdiff_t>(Split), Both.end());
  Both.resize(Split);
  Data = std::move(Both);
}

TSWFDefineBitsLossless::TSWFDefineBitsLossless() { TagID = 20; }

void TSWFDefineBitsLossless::Assign(const TBasedSWFObject& Source) {
  TSWFImageTag::Assign(Source);
  auto* Src = dynamic_cast<const TSWFDefineBitsLossless*>(&Source);
  if (!Src) return;
  BitmapColorTableSize = Src->BitmapColorTableSize;
  BitmapFormat = Src->BitmapFormat;
  BitmapHeight = Src->BitmapHeight;
  BitmapWidth = Src->BitmapWidth;
}

void TSWFDefineBitsLossless::ReadFromStream(TBitsEngine& BE) {
  CharacterId = BE.ReadWord();
  BitmapFormat = BE.ReadByte();
  BitmapWidth = BE.ReadWord();
  BitmapHeight = BE.ReadWord();
  // Only format 3 has a color table size byte. For other formats the field is neither read nor
  // written.
  if (BitmapFormat == 3) BitmapColorTableSize = BE.ReadByte();
  // The remaining tag bytes are kept as they stand, without decoding.
  Data.resize(static_cast<size_t>(BE.Remaining()));
  BE.ReadBytes(Data.data(), Data.size());
  OwnsData = true;
}

void TSWFDefineBitsLossless::WriteTagBody(TBitsEngine& BE) {
  BE.WriteWord(CharacterId);
  BE.WriteByte(BitmapFormat);
  BE.WriteWord(BitmapWidth);
  BE.WriteWord(BitmapHeight);
  if (BitmapFormat == 3) BE.WriteByte(BitmapColorTableSize);
  WriteData(BE);
}

namespace {
constexpr std::array<std::string_view, 3> LosslessFormatNames = {"8bit", "15bit", "24bit"};

// "32bit" is 5; otherwise the position among the names plus 3. A plain number
// names a format without a name; anything else gives 2.
uint8_t FormatFromName(const std::string& Text) {
  if (SameText(Text, "32bit")) return 5;
  int I = IndexOfName(Text, LosslessFormatNames);
  if (I >= 0) return static_cast<uint8_t>(I + 3);
  try {
    return static_cast<uint8_t>(XMLTextToInt(Text));
  } catch (const EConvertError&) {
    return 2;
  }
}
}  // namespace

std::string TSWFDefineBitsLossless::FormatName(uint8_t Format) const {
  // Formats 3 to 5 get their names. Any other value is written as its number so that
  // FormatFromName reads it back.
  if (Format >= 3 && Format <= 5) return std::string(LosslessFormatNames[Format - 3]);
  return std::to_string(Format);
}

void TSWFDefineBitsLossless::WriteToXML(TXMLNode& Node, TXMLReadWriteSettings& Settings) {
  SetIntAttribute(Node, "ID", CharacterId);
  SetIntAttribute(Node, "Width", BitmapWidth);
  SetIntAttribute(Node, "Height", BitmapHeight);
  SetAttribute(Node, "BitmapFormat", FormatName(BitmapFormat));
  // Written only for format 3, which matches the binary layout.
  if (BitmapFormat == 3) SetIntAttribute(Node, "BitmapColorTableSize", BitmapColorTableSize);
  if (Settings.IsExternal(dkImage)) {
    WriteXMLData(Node, Settings, dkImage, Data.data(), Data.size());
  } else {
    WriteChildData(Node, "Data", Data);
  }
}

void TSWFDefineBitsLossless::ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) {
  CharacterId = IntAttr<uint16_t>(Node, "ID");
  BitmapWidth = IntAttr<uint16_t>(Node, "Width");
  BitmapHeight = IntAttr<uint16_t>(Node, "Height");
  BitmapFormat = FormatFromName(GetAttributeText(Node, "BitmapFormat"));
  // Without the attribute, BitmapColorTableSize keeps whatever value it had before.
  if (BitmapFormat == 3 && HasAttribute(Node, "BitmapColorTableSize")) {
    BitmapColorTableSize = IntAttr<uint8_t>(Node, "BitmapColorTableSize");
  }
  // The File attribute chooses between the external file and the inline hex child, mirroring the
  // choice in WriteToXML.
  Data = HasAttribute(Node, "File") ? ReadXMLData(Node, Settings) : ReadChildData(Node, "Data");
  OwnsData = true;
}

TSWFDefineBitsLossless2::TSWFDefineBitsLossless2() { TagID = 36; }

// Format 5 is 32-bit here. Format 4 has no meaning with alpha, but it is
// named all the same so that it reads back as 4.
std::string TSWFDefineBitsLossless2::FormatName(uint8_t Format) const {
  return Format == 5 ? "32bit" : TSWFDefineBitsLossless::FormatName(Format);
}

// ---------------------------------------------------------------- video

TSWFVideoFrame::TSWFVideoFrame() {
  TagID = 61;
  // Marks the frame as not owning data until a read fills Data.
  OwnsData = false;
}

void TSWFVideoFrame::Assign(const TBasedSWFObject& Source) {
  TSWFDataObject::Assign(Source);
  if (auto* Src = dynamic_cast<const TSWFVideoFrame*>(&Source)) {
    FrameNum = Src->FrameNum;
    StreamId = Src->StreamId;
  }
}

void TSWFVideoFrame::ReadFromStream(TBitsEngine& BE) {
  StreamId = BE.ReadWord();
  FrameNum = BE.ReadWord();
  Data.resize(static_cast<size_t>(BE.Remaining()));
  BE.ReadBytes(Data.data(), Data.size());
  OwnsData = true;
}

void TSWFVideoFrame::WriteTagBody(TBitsEngine& BE) {
  BE.WriteWord(StreamId);
  BE.WriteWord(FrameNum);
  WriteData(BE);
}

void TSWFVideoFrame::WriteToXML(TXMLNode& Node, TXMLReadWriteSettings& Settings) {
  SetIntAttribute(Node, "ID", StreamId);
  SetIntAttribute(Node, "NumFrames", FrameNum);
  WriteXMLData(Node, Settings, dkVideo, Data.data(), Data.size());
}

void TSWFVideoFrame::ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) {
  StreamId = IntAttr<uint16_t>(Node, "ID");
  FrameNum = IntAttr<uint16_t>(Node, "NumFrames");
  Data = ReadXMLData(Node, Settings);
  OwnsData = true;
}

// The frame refers to its video stream, not to a character it defines.
void TSWFVideoFrame::VisitReferencedIds(const TIdVisitor& Visit) { Visit(StreamId); }

TSWFDefineVideoStream::TSWFDefineVideoStream() { TagID = 60; }

void TSWFDefineVideoStream::Assign(const TBasedSWFObject& Source) {
  TSWFObject::Assign(Source);
  auto* Src = dynamic_cast<const TSWFDefineVideoStream*>(&Source);
  if (!Src) return;
  CharacterId = Src->CharacterId;
  CodecId = Src->CodecId;
  Height = Src->Height;
  NumFrames = Src->NumFrames;
  VideoFlagsDeblocking = Src->VideoFlagsDeblocking;
  VideoFlagsSmoothing = Src->VideoFlagsSmoothing;
  Width = Src->Width;
  VideoFlagsReserved = Src->VideoFlagsReserved;
}

void TSWFDefineVideoStream::ReadFromStream(TBitsEngine& BE) {
  CharacterId = BE.ReadWord();
  NumFrames = BE.ReadWord();
  Width = BE.ReadWord();
  Height = BE.ReadWord();
  uint8_t Flags = BE.ReadByte();
  // Upper four bits are reserved, bits 1 to 3 are the deblocking level, and bit 0 is smoothing.
  // WriteTagBody writes them back in the same 4+3+1 order.
  VideoFlagsReserved = Flags >> 4;
  VideoFlagsDeblocking = (Flags >> 1) & 7;
  VideoFlagsSmoothing = (Flags & 1) != 0;
  CodecId = BE.ReadByte();
}

// The deblocking field has three bits (levels 3 and 4 use the third), so all
// three are written.
void TSWFDefineVideoStream::WriteTagBody(TBitsEngine& BE) {
  BE.WriteWord(CharacterId);
  BE.WriteWord(NumFrames);
  BE.WriteWord(Width);
  BE.WriteWord(Height);
  BE.WriteBits(VideoFlagsReserved, 4);
  BE.WriteBits(VideoFlagsDeblocking, 3);
  BE.WriteBit(VideoFlagsSmoothing);
  BE.WriteByte(CodecId);
}

void TSWFDefineVideoStream::WriteToXML(TXMLNode& Node, TXMLReadWriteSettings&) {
  SetIntAttribute(Node, "ID", CharacterId);
  SetIntAttribute(Node, "Width", Width);
  SetIntAttribute(Node, "Height", Height);
  SetIntAttribute(Node, "NumFrames", NumFrames);
  SetIntAttribute(Node, "Codec", CodecId);
  SetIntAttribute(Node, "VideoFlagsDeblocking", VideoFlagsDeblocking);
  SetBoolAttribute(Node, "VideoFlagsSmoothing", VideoFlagsSmoothing);
  // Reserved bits are written only when they are set. ReadFromXML defaults them to 0.
  if (VideoFlagsReserved != 0) SetIntAttribute(Node, "VideoFlagsReserved", VideoFlagsReserved);
}

void TSWFDefineVideoStream::ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings&) {
  CharacterId = IntAttr<uint16_t>(Node, "ID");
  Width = IntAttr<uint16_t>(Node, "Width");
  Height = IntAttr<uint16_t>(Node, "Height");
  NumFrames = IntAttr<uint16_t>(Node, "NumFrames");
  CodecId = IntAttr<uint8_t>(Node, "Codec");
  VideoFlagsDeblocking = IntAttr<uint8_t>(Node, "VideoFlagsDeblocking");
  VideoFlagsSmoothing = BoolAttr(Node, "VideoFlagsSmoothing");
  VideoFlagsReserved = static_cast<uint8_t>(GetIntAttribute(Node, "VideoFlagsReserved", 0));
}

void TSWFDefineVideoStream::VisitDefinedIds(const TIdVisitor& Visit) { Visit(CharacterId); }

// ---------------------------------------------------------------- event sound

TSWFDefineSound::TSWFDefineSound() { TagID = 14; }

int TSWFDefineSound::MinVersion() const {
  // Formats 2 and 3 need version 4, format 6 needs version 6, and every other format needs version
  // 1.
  if (SoundFormat == 2 || SoundFormat == 3) return 4;
  return SoundFormat == 6 ? 6 : 1;
}

void TSWFDefineSound::Assign(const TBasedSWFObject& Source) {
  TSWFDataObject::Assign(Source);
  auto* Src = dynamic_cast<const TSWFDefineSound*>(&Source);
  if (!Src) return;
  SeekSamples = Src->SeekSamples;
  SoundFormat = Src->SoundFormat;
  SoundId = Src->SoundId;
  SoundRate = Src->SoundRate;
  SoundSampleCount = Src->SoundSampleCount;
  SoundSize = Src->SoundSize;
  SoundType = Src->SoundType;
}

void TSWFDefineSound::ReadFromStream(TBitsEngine& BE) {
  SoundId = BE.ReadWord();
  SoundFormat = static_cast<uint8_t>(BE.ReadBits(4));
  SoundRate = static_cast<uint8_t>(BE.ReadBits(2));
  SoundSize = BE.ReadBit();
  SoundType = BE.ReadBit();
  // The four format fields fill exactly one byte, so the flush only aligns to the byte boundary.
  BE.FlushBits(false);
  SoundSampleCount = BE.ReadDWord();
  // Only format 2 carries SeekSamples before the sound data, in both directions and in XML.
  if (SoundFormat == 2) SeekSamples = BE.ReadWord();
  Data.resize(static_cast<size_t>(BE.Remaining()));
  BE.ReadBytes(Data.data(), Data.size());
  OwnsData = true;
}

void TSWFDefineSound::WriteTagBody(TBitsEngine& BE) {
  BE.WriteWord(SoundId);
  BE.WriteBits(SoundFormat, 4);
  BE.WriteBits(SoundRate, 2);
  BE.WriteBit(SoundSize);
  BE.WriteBit(SoundType);
  BE.WriteDWord(SoundSampleCount);
  if (SoundFormat == 2) BE.WriteWord(SeekSamples);
  WriteData(BE);
}

void TSWFDefineSound::WriteToXML(TXMLNode& Node, TXMLReadWriteSettings& Settings) {
  SetIntAttribute(Node, "ID", SoundId);
  SetIntAttribute(Node, "SoundFormat", SoundFormat);
  SetIntAttribute(Node, "SoundRate", SoundRate);
  SetBoolAttribute(Node, "SoundSize", SoundSize);
  SetBoolAttribute(Node, "SoundType", SoundType);
  SetIntAttribute(Node, "SampleCount", SoundSampleCount);
  if (SoundFormat == 2) SetIntAttribute(Node, "SeekSamples", SeekSamples);
  WriteXMLData(Node, Settings, dkSound, Data.data(), Data.size());
}

void TSWFDefineSound::ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) {
  SoundId = IntAttr<uint16_t>(Node, "ID");
  SoundFormat = IntAttr<uint8_t>(Node, "SoundFormat");
  SoundRate = IntAttr<uint8_t>(Node, "SoundRate");
  SoundSize = BoolAttr(Node, "SoundSize");
  SoundType = BoolAttr(Node, "SoundType");
  SoundSampleCount = IntAttr<uint32_t>(Node, "SampleCount");
  if (SoundFormat == 2) SeekSamples = IntAttr<uint16_t>(Node, "SeekSamples");
  Data = ReadXMLData(Node, Settings);
  OwnsData = true;
}

void TSWFDefineSound::VisitDefinedIds(const TIdVisitor& Visit) { Visit(SoundId); }

TSWFStartSound::TSWFStartSound() { TagID = 15; }

void TSWFStartSound::SetInPoint(uint32_t Value) {
  InPoint = Value;
  // A zero value also clears the presence flag, so it is not written.
  HasInPoint = Value != 0;
}

void TSWFStartSound::SetOutPoint(uint32_t Value) {
  OutPoint = Value;
  HasOutPoint = Value != 0;
}

void TSWFStartSound::SetLoopCount(uint16_t Value) {
  LoopCount = Value;
  HasLoops = Value != 0;
}

void TSWFStartSound::Assign(const TBasedSWFObject& Source) {
  TSWFObject::Assign(Source);
  auto* Src = dynamic_cast<const TSWFStartSound*>(&Source);
  if (!Src) return;
  HasEnvelope = Src->HasEnvelope;
  HasInPoint = Src->HasInPoint;
  HasLoops = Src->HasLoops;
  HasOutPoint = Src->HasOutPoint;
  InPoint = Src->InPoint;
  LoopCount = Src->LoopCount;
  OutPoint = Src->OutPoint;
  SoundClassName = Src->SoundClassName;
  SoundEnvelopes = Src->SoundEnvelopes;
  SoundId = Src->SoundId;
  SyncNoMultiple = Src->SyncNoMultiple;
  SyncStop = Src->SyncStop;
  InfoReserved = Src->InfoReserved;
}

void TSWFStartSound::ReadSoundInfo(TBitsEngine& BE) {
  // The reserved bits are kept so that they are written back unchanged.
  InfoReserved = static_cast<uint8_t>(BE.ReadBits(2));
  SyncStop = BE.ReadBit();
  SyncNoMultiple = BE.ReadBit();
  HasEnvelope = BE.ReadBit();
  HasLoops = BE.ReadBit();
  HasOutPoint = BE.ReadBit();
  HasInPoint = BE.ReadBit();
  BE.FlushBits(false);
  if (HasInPoint) SetInPoint(BE.ReadDWord());
  if (HasOutPoint) SetOutPoint(BE.ReadDWord());
  if (HasLoops) SetLoopCount(BE.ReadWord());
  SoundEnvelopes.clear();
  if (!HasEnvelope) return;
  uint8_t Count = BE.ReadByte();
  // Each envelope point is 8 bytes (a DWord and two Words). A count of 3 needs 24 remaining bytes.
  if (Count * 8u > BE.Remaining()) throw ESWFReadError("Sound envelope runs past the end of the tag");
  SoundEnvelopes.resize(Count);
  for (TSWFSoundEnvelope& E : SoundEnvelopes) {
    E.Pos44 = BE.ReadDWord();
    E.LeftLevel = BE.ReadWord();
    E.RightLevel = BE.ReadWord();
  }
  // An envelope flag with a count of 0 reads as no envelope. This matches WriteSoundInfo, which
  // sets the flag from the list.
  HasEnvelope = Count > 0;
}

void TSWFStartSound::WriteSoundInfo(TBitsEngine& BE) {
  // The point count is written in a single byte.
  if (SoundEnvelopes.size() > 255) throw ELumivoxError("A sound envelope holds at most 255 points");
  // HasEnvelope is recomputed from the list so the flag and the points written always agree.
  HasEnvelope = !SoundEnvelopes.empty();
  BE.WriteBits(InfoReserved, 2);
  BE.WriteBit(SyncStop);
  BE.WriteBit(SyncNoMultiple);
  BE.WriteBit(HasEnvelope);
  BE.WriteBit(HasLoops);
  BE.WriteBit(HasOutPoint);
  BE.WriteBit(HasInPoint);
  if (HasInPoint) BE.WriteDWord(InPoint);
  if (HasOutPoint) BE.WriteDWord(OutPoint);
  if (HasLoops) BE.WriteWord(LoopCount);
  if (!HasEnvelope) return;
  BE.WriteByte(static_cast<uint8_t>(SoundEnvelopes.size()));
  for (const TSWFSoundEnvelope& E : SoundEnvelopes) {
    BE.WriteDWord(E.Pos44);
    BE.WriteWord(E.LeftLevel);
    BE.WriteWord(E.RightLevel);
  }
}

void TSWFStartSound::WriteSoundInfoToXML(TXMLNode& Node) const {
  SetBoolAttribute(Node, "SyncStop", SyncStop);
  SetBoolAttribute(Node, "SyncNoMultiple", SyncNoMultiple);
  if (HasLoops) SetIntAttribute(Node, "LoopCount", LoopCount);
  if (HasInPoint) SetIntAttribute(Node, "InPoint", InPoint);
  if (HasOutPoint) SetIntAttribute(Node, "OutPoint", OutPoint);
  // Like the binary writer, the list decides whether there is an envelope.
  for (const TSWFSoundEnvelope& E : SoundEnvelopes) {
    TXMLNode C = Node.append_child("Envelope");
    SetIntAttribute(C, "Pos44", E.Pos44);
    SetIntAttribute(C, "LeftLevel", E.LeftLevel);
    SetIntAttribute(C, "RightLevel", E.RightLevel);
  }
}

void TSWFStartSound::ReadSoundInfoFromXML(const TXMLNode& Node) {
  // Optional fields are only set when their attribute is present. Missing ones keep their current
  // values and flags.
  SyncStop = BoolAttr(Node, "SyncStop");
  SyncNoMultiple = BoolAttr(Node, "SyncNoMultiple");
  if (HasAttribute(Node, "LoopCount")) SetLoopCount(IntAttr<uint16_t>(Node, "LoopCount"));
  if (HasAttribute(Node, "InPoint")) SetInPoint(IntAttr<uint32_t>(Node, "InPoint"));
  if (HasAttribute(Node, "OutPoint")) SetOutPoint(IntAttr<uint32_t>(Node, "OutPoint"));
  SoundEnvelopes.clear();
  // Every element child is taken as an envelope point, whatever its name, so the element must hold
  // no other child elements.
  for (TXMLNode C : Node.children()) {
    if (C.type() != pugi::node_element) continue;
    TSWFSoundEnvelope E;
    E.Pos44 = IntAttr<uint32_t>(C, "Pos44");
    E.LeftLevel = IntAttr<uint16_t>(C, "LeftLevel");
    E.RightLevel = IntAttr<uint16_t>(C, "RightLevel");
    SoundEnvelopes.push_back(E);
    HasEnvelope = true;
  }
}

void TSWFStartSound::ReadFromStream(TBitsEngine& BE) {
  SoundId = BE.ReadWord();
  ReadSoundInfo(BE);
}

void TSWFStartSound::WriteTagBody(TBitsEngine& BE) {
  BE.WriteWord(SoundId);
  WriteSoundInfo(BE);
}

void TSWFStartSound::WriteToXML(TXMLNode& Node, TXMLReadWriteSettings&) {
  SetIntAttribute(Node, "ID", SoundId);
  WriteSoundInfoToXML(Node);
}

void TSWFStartSound::ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings&) {
  // Without an ID attribute, SoundId keeps its current value.
  if (HasAttribute(Node, "ID")) SoundId = IntAttr<uint16_t>(Node, "ID");
  ReadSoundInfoFromXML(Node);
}

void TSWFStartSound::VisitReferencedIds(const TIdVisitor& Visit) { Visit(SoundId); }

TSWFStartSound2::TSWFStartSound2() { TagID = 89; }

void TSWFStartSound2::ReadFromStream(TBitsEngine& BE) {
  // A class name read up to its terminating zero byte takes the place of the sound id.
  SoundClassName = BE.ReadNullTerminatedString();
  ReadSoundInfo(BE);
}

void TSWFStartSound2::WriteTagBody(TBitsEngine& BE) {
  BE.WriteString(SoundClassName, true, false);
  WriteSoundInfo(BE);
}

void TSWFStartSound2::WriteToXML(TXMLNode& Node, TXMLReadWriteSettings&) {
  SetAttribute(Node, "ClassName", SoundClassName);
  WriteSoundInfoToXML(Node);
}

void TSWFStartSound2::ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings&) {
  SoundClassName = GetAttributeText(Node, "ClassName");
  ReadSoundInfoFromXML(Node);
}

// The sound is named by class, not by character id.
void TSWFStartSound2::VisitReferencedIds(const TIdVisitor&) {}

// ---------------------------------------------------------------- stream sound

TSWFSoundStreamHead::TSWFSoundStreamHead() { TagID = 18; }

// Compression 2 needs version 4, and any other compression needs version 1.
int TSWFSoundStreamHead::MinVersion() const { return StreamSoundCompression == 2 ? 4 : 1; }

void TSWFSoundStreamHead::Assign(const TBasedSWFObject& Source) {
  TSWFObject::Assign(Source);
  auto* Src = dynamic_cast<const TSWFSoundStreamHead*>(&Source);
  if (!Src) return;
  LatencySeek = Src->LatencySeek;
  PlaybackSoundRate = Src->PlaybackSoundRate;
  PlaybackSoundSize = Src->PlaybackSoundSize;
  PlaybackSoundType = Src->PlaybackSoundType;
  StreamSoundCompression = Src->StreamSoundCompression;
  StreamSoundRate = Src->StreamSoundRate;
  StreamSoundSampleCount = Src->StreamSoundSampleCount;
  StreamSoundSize = Src->StreamSoundSize;
  StreamSoundType = Src->StreamSoundType;
  HasLatencySeek = Src->HasLatencySeek;
}

// The playback rate is read from the upper six bits of its byte and written
// back the same way, so the reserved bits of a file come back as they were.
void TSWFSoundStreamHead::ReadFromStream(TBitsEngine& BE) {
  PlaybackSoundRate = static_cast<uint8_t>(BE.ReadBits(6));
  PlaybackSoundSize = BE.ReadBit();
  PlaybackSoundType = BE.ReadBit();
  StreamSoundCompression = static_cast<uint8_t>(BE.ReadBits(4));
  StreamSoundRate = static_cast<uint8_t>(BE.ReadBits(2));
  StreamSoundSize = BE.ReadBit();
  StreamSoundType = BE.ReadBit();
  BE.FlushBits(false);
  StreamSoundSampleCount = BE.ReadWord();
  // LatencySeek is read only for compression 2 and only when bytes remain, so a head that ends
  // before it reads back and writes back without it.
  HasLatencySeek = StreamSoundCompression == 2 && BE.Remaining() > 0;
  if (HasLatencySeek) LatencySeek = BE.ReadWord();
}

void TSWFSoundStreamHead::WriteTagBody(TBitsEngine& BE) {
  BE.WriteBits(PlaybackSoundRate, 6);
  BE.WriteBit(PlaybackSoundSize);
  BE.WriteBit(PlaybackSoundType);
  BE.WriteBits(StreamSoundCompression, 4);
  BE.WriteBits(StreamSoundRate, 2);
  BE.WriteBit(StreamSoundSize);
  BE.WriteBit(StreamSoundType);
  BE.WriteWord(StreamSoundSampleCount);
  // Both conditions are needed to write the field, so a head read without LatencySeek is written
  // back without it.
  if (StreamSoundCompression == 2 && HasLatencySeek) BE.WriteWord(static_cast<uint16_t>(LatencySeek));
}

void TSWFSoundStreamHead::WriteToXML(TXMLNode& Node, TXMLReadWriteSettings&) {
  TXMLNode P = Node.append_child("Playback");
  SetIntAttribute(P, "SoundRate", PlaybackSoundRate);
  SetBoolAttribute(P, "SoundSize", PlaybackSoundSize);
  SetBoolAttribute(P, "SoundType", PlaybackSoundType);
  TXMLNode S = Node.append_child("Stream");
  SetIntAttribute(S, "SoundCompression", StreamSoundCompression);
  SetIntAttribute(S, "SoundRate", StreamSoundRate);
  SetBoolAttribute(S, "SoundSize", StreamSoundSize);
  SetBoolAttribute(S, "SoundType", StreamSoundType);
  SetIntAttribute(S, "SampleCount", StreamSoundSampleCount);
  if (StreamSoundCompression == 2 && HasLatencySeek) SetIntAttribute(S, "LatencySeek", LatencySeek);
}

void TSWFSoundStreamHead::ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings&) {
  TXMLNode P = Node.child("Playback");
  TXMLNode S = Node.child("Stream");
  // Both child elements hold required attributes, so a head missing either is rejected before any
  // field changes.
  if (!P || !S) throw EConvertError("SoundStreamHead needs its \"Playback\" and \"Stream\" elements");
  PlaybackSoundRate = IntAttr<uint8_t>(P, "SoundRate");
  PlaybackSoundSize = BoolAttr(P, "SoundSize");
  PlaybackSoundType = BoolAttr(P, "SoundType");
  StreamSoundCompression = IntAttr<uint8_t>(S, "SoundCompression");
  StreamSoundRate = IntAttr<uint8_t>(S, "SoundRate");
  StreamSoundSize = BoolAttr(S, "SoundSize");
  StreamSoundType = BoolAttr(S, "SoundType");
  StreamSoundSampleCount = IntAttr<uint16_t>(S, "SampleCount");
  HasLatencySeek = HasAttribute(S, "LatencySeek");
  // Without the attribute, LatencySeek is reset to 0 and HasLatencySeek becomes false.
  LatencySeek = HasLatencySeek ? IntAttr<int32_t>(S, "LatencySeek") : 0;
}

void TSWFSoundStreamHead::UpdateReadContext(TSWFReadContext& Context) const {
  // Blocks read after this head take their layout from this value through SetReadContext.
  Context.StreamSoundCompression = StreamSoundCompression;
}

TSWFSoundStreamHead2::TSWFSoundStreamHead2() { TagID = 45; }

int TSWFSoundStreamHead2::MinVersion() const {
  if (StreamSoundCompression == 2) return 4;
  // Compression 2 needs version 4, compression 6 needs version 6, and any other needs version 3.
  return StreamSoundCompression == 6 ? 6 : 3;
}

TSWFSoundStreamBlock::TSWFSoundStreamBlock() { TagID = 19; }

void TSWFSoundStreamBlock::Assign(const TBasedSWFObject& Source) {
  TSWFDataObject::Assign(Source);
  auto* Src = dynamic_cast<const TSWFSoundStreamBlock*>(&Source);
  if (!Src) return;
  SampleCount = Src->SampleCount;
  SeekSamples = Src->SeekSamples;
  StreamSoundCompression = Src->StreamSoundCompression;
}

void TSWFSoundStreamBlock::SetReadContext(const TSWFReadContext& Context) {
  StreamSoundCompression = Context.StreamSoundCompression;
}

void TSWFSoundStreamBlock::ReadFromStream(TBitsEngine& BE) {
  // With compression 2, the block starts with a sample count and a signed seek value. Every other
  // compression has raw data only.
  if (StreamSoundCompression == 2) {
    SampleCount = BE.ReadWord();
    SeekSamples = static_cast<int16_t>(BE.ReadWord());
  }
  Data.resize(static_cast<size_t>(BE.Remaining()));
  BE.ReadBytes(Data.data(), Data.size());
  OwnsData = true;
}

void TSWFSoundStreamBlock::WriteTagBody(TBitsEngine& BE) {
  if (StreamSoundCompression == 2) {
    BE.WriteWord(SampleCount);
    BE.WriteWord(static_cast<uint16_t>(SeekSamples));
  }
  WriteData(BE);
}

void TSWFSoundStreamBlock::WriteToXML(TXMLNode& Node, TXMLReadWriteSettings& Settings) {
  if (StreamSoundCompression == 2) {
    SetIntAttribute(Node, "SampleCount", SampleCount);
    SetIntAttribute(Node, "SeekSamples", SeekSamples);
  }
  WriteXMLData(Node, Settings, dkSound, Data.data(), Data.size());
}

// The element says by itself whether the block is MP3: it has a sample count.
void TSWFSoundStreamBlock::ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) {
  // A SampleCount attribute sets compression 2. A block without one that was set to 2 falls back
  // to 0, so the binary writer leaves out the two header words.
  if (HasAttribute(Node, "SampleCount")) {
    StreamSoundCompression = 2;
    SampleCount = IntAttr<uint16_t>(Node, "SampleCount");
    SeekSamples = IntAttr<int16_t>(Node, "SeekSamples");
  } else if (StreamSoundCompression == 2) {
    StreamSoundCompression = 0;
  }
  Data = ReadXMLData(Node, Settings);
  OwnsData = true;
}

// ---------------------------------------------------------------- binary data

TSWFDefineBinaryData::TSWFDefineBinaryData() { TagID = 87; }

void TSWFDefineBinaryData::Assign(const TBasedSWFObject& Source) {
  TSWFDataObject::Assign(Source);
  if (auto* Src = dynamic_cast<const TSWFDefineBinaryData*>(&Source)) {
    CharacterId = Src->CharacterId;
    Reserved = Src->Reserved;
  }
}

void TSWFDefineBinaryData::ReadFromStream(TBitsEngine& BE) {
  CharacterId = BE.ReadWord();
  // The reserved DWord is kept so that it is written back unchanged.
  Reserved = BE.ReadDWord();
  Data.resize(static_cast<size_t>(BE.Remaining()));
  BE.ReadBytes(Data.data(), Data.size());
  OwnsData = true;
}

void TSWFDefineBinaryData::WriteTagBody(TBitsEngine& BE) {
  BE.WriteWord(CharacterId);
  BE.WriteDWord(Reserved);
  WriteData(BE);
}

void TSWFDefineBinaryData::WriteToXML(TXMLNode& Node, TXMLReadWriteSettings& Settings) {
  SetIntAttribute(Node, "ID", CharacterId);
  // A zero Reserved is left out, and ReadFromXML defaults it to 0.
  if (Reserved != 0) SetIntAttribute(Node, "Reserved", Reserved);
  if (Settings.IsExternal(dkNotIdent)) {
    WriteXMLData(Node, Settings, dkNotIdent, Data.data(), Data.size());
  } else {
    // Inline data goes into the element's own text as hex rather than into a child element.
    SetNodeText(Node, BytesToHex(Data.data(), Data.size()));
  }
}

void TSWFDefineBinaryData::ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) {
  CharacterId = IntAttr<uint16_t>(Node, "ID");
  Reserved = static_cast<uint32_t>(GetIntAttribute(Node, "Reserved", 0));
  // Reading goes through ReadXMLData whether the data was written to a file or as inline hex.
  Data = ReadXMLData(Node, Settings);
  OwnsData = true;
}

void TSWFDefineBinaryData::VisitDefinedIds(const TIdVisitor& Visit) { Visit(CharacterId); }

// ---------------------------------------------------------------- registration

void RegisterMediaTags() {
  // Each number matches the TagID that its class's constructor sets.
  RegisterTagClass(6, &MakeTag<TSWFDefineBits>);
  RegisterTagClass(8, &MakeTag<TSWFJPEGTables>);
  RegisterTagClass(14, &MakeTag<TSWFDefineSound>);
  RegisterTagClass(15, &MakeTag<TSWFStartSound>);
  RegisterTagClass(18, &MakeTag<TSWFSoundStreamHead>);
  RegisterTagClass(19, &MakeTag<TSWFSoundStreamBlock>);
  RegisterTagClass(20, &MakeTag<TSWFDefineBitsLossless>);
  RegisterTagClass(21, &MakeTag<TSWFDefineBitsJPEG2>);
  RegisterTagClass(35, &MakeTag<TSWFDefineBitsJPEG3>);
  RegisterTagClass(36, &MakeTag<TSWFDefineBitsLossless2>);
  RegisterTagClass(45, &MakeTag<TSWFSoundStreamHead2>);
  RegisterTagClass(60, &MakeTag<TSWFDefineVideoStream>);
  RegisterTagClass(61, &MakeTag<TSWFVideoFrame>);
  RegisterTagClass(87, &MakeTag<TSWFDefineBinaryData>);
  RegisterTagClass(89, &MakeTag<TSWFStartSound2>);
}

}  // namespace lumivox
