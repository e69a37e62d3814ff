#pragma once
// Tags that carry media: JPEG and lossless bitmaps, event and stream sound,
// video and binary data. The media bytes are kept as opaque blocks.
#include <cstdint>
#include <string>
#include <vector>

#include "swf/swf_object.h"

namespace lumivox {

// How the JPEG part of a bitmap tag relates to Data.
enum class TJPEGDataForm : uint8_t {
  Auto,     // by the first bytes of Data: the usual marker convention, or as is for PNG/GIF
  Verbatim  // Data is the whole JPEG part as it stood in the file
};

// A bitmap tag: a data block with the character id it defines.
class TSWFImageTag : public TSWFDataObject {
public:
  uint16_t CharacterId = 0;

  void Assign(const TBasedSWFObject& Source) override;
  void VisitDefinedIds(const TIdVisitor& Visit) override;
};

// DefineBits (6): a JPEG image whose tables live in JPEGTables.
class TSWFDefineBits : public TSWFImageTag {
public:
  TJPEGDataForm JPEGForm = TJPEGDataForm::Auto;

  TSWFDefineBits();
  void Assign(const TBasedSWFObject& Source) override;
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteTagBody(TBitsEngine& BE) override;
  void WriteToXML(TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  void ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
};

// JPEGTables (8): the encoding tables shared by every DefineBits.
class TSWFJPEGTables : public TSWFDataObject {
public:
  TJPEGDataForm JPEGForm = TJPEGDataForm::Auto;

  TSWFJPEGTables();
  void Assign(const TBasedSWFObject& Source) override;
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteTagBody(TBitsEngine& BE) override;
  void WriteToXML(TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  void ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
};

// DefineBitsJPEG2 (21): a JPEG image with its own tables (or PNG/GIF data).
class TSWFDefineBitsJPEG2 : public TSWFDefineBits {
public:
  TSWFDefineBitsJPEG2();
  int MinVersion() const override { return 2; }
};

// DefineBitsJPEG3 (35): JPEG2 plus a zlib-compressed alpha plane.
class TSWFDefineBitsJPEG3 : public TSWFDefineBitsJPEG2 {
public:
  std::vector<uint8_t> AlphaData;
  TDataWriteHandler OnAlphaDataWrite;
  bool OwnsAlphaData = false;

  TSWFDefineBitsJPEG3();
  int32_t AlphaDataSize() const { return static_cast<int32_t>(AlphaData.size()); }
  int MinVersion() const override { return 3; }
  void Assign(const TBasedSWFObject& Source) override;
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteTagBody(TBitsEngine& BE) override;
  void WriteToXML(TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  void ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
};

// DefineBitsLossless (20): zlib-compressed colour-mapped or RGB pixels.
class TSWFDefineBitsLossless : public TSWFImageTag {
public:
  uint8_t BitmapColorTableSize = 0;
  uint8_t BitmapFormat = 0;
  uint16_t BitmapHeight = 0;
  uint16_t BitmapWidth = 0;

  TSWFDefineBitsLossless();
  int MinVersion() const override { return 2; }
  void Assign(const TBasedSWFObject& Source) override;
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteTagBody(TBitsEngine& BE) override;
  void WriteToXML(TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  void ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) override;

protected:
  virtual std::string FormatName(uint8_t Format) const;
};

// DefineBitsLossless2 (36): the same with alpha (format 5 is 32-bit ARGB).
class TSWFDefineBitsLossless2 : public TSWFDefineBitsLossless {
public:
  TSWFDefineBitsLossless2();
  int MinVersion() const override { return 3; }

protected:
  std::string FormatName(uint8_t Format) const override;
};

// VideoFrame (61): one frame of a video stream.
class TSWFVideoFrame : public TSWFDataObject {
public:
  uint16_t FrameNum = 0;
  uint16_t StreamId = 0;

  TSWFVideoFrame();
  int MinVersion() const override { return 6; }
  void Assign(const TBasedSWFObject& Source) override;
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteTagBody(TBitsEngine& BE) override;
  void WriteToXML(TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  void ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  void VisitReferencedIds(const TIdVisitor& Visit) override;
};

// DefineVideoStream (60).
class TSWFDefineVideoStream : public TSWFObject {
public:
  uint16_t CharacterId = 0;
  uint8_t CodecId = 0;
  uint16_t Height = 0;
  uint16_t NumFrames = 0;
  uint8_t VideoFlagsDeblocking = 0;
  bool VideoFlagsSmoothing = false;
  uint16_t Width = 0;
  uint8_t VideoFlagsReserved = 0;  // top four bits of the flag byte, kept as read

  TSWFDefineVideoStream();
  int MinVersion() const override { return CodecId == 3 ? 7 : 6; }
  void Assign(const TBasedSWFObject& Source) override;
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteTagBody(TBitsEngine& BE) override;
  void WriteToXML(TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  void ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  void VisitDefinedIds(const TIdVisitor& Visit) override;
};

// DefineSound (14): an event sound.
class TSWFDefineSound : public TSWFDataObject {
public:
  uint16_t SeekSamples = 0;
  uint8_t SoundFormat = 0;
  uint16_t SoundId = 0;
  uint8_t SoundRate = 0;
  uint32_t SoundSampleCount = 0;
  bool SoundSize = false;  // 16-bit samples
  bool SoundType = false;  // stereo

  TSWFDefineSound();
  int MinVersion() const override;
  void Assign(const TBasedSWFObject& Source) override;
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteTagBody(TBitsEngine& BE) override;
  void WriteToXML(TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  void ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  void VisitDefinedIds(const TIdVisitor& Visit) override;
};

// One point of a sound envelope.
struct TSWFSoundEnvelope {
  uint16_t LeftLevel = 0;
  uint32_t Pos44 = 0;
  uint16_t RightLevel = 0;
  bool operator==(const TSWFSoundEnvelope&) const = default;
};

// StartSound (15): plays an event sound; also the sound-info holder of the
// transitions of DefineButtonSound (its body there is SoundId + sound info).
class TSWFStartSound : public TSWFObject {
public:
  bool HasEnvelope = false;
  bool HasInPoint = false;
  bool HasLoops = false;
  bool HasOutPoint = false;
  uint32_t InPoint = 0;
  uint16_t LoopCount = 0;
  uint32_t OutPoint = 0;
  std::string SoundClassName;
  std::vector<TSWFSoundEnvelope> SoundEnvelopes;
  uint16_t SoundId = 0;
  bool SyncNoMultiple = false;
  bool SyncStop = false;

  TSWFStartSound();
  void SetInPoint(uint32_t Value);
  void SetOutPoint(uint32_t Value);
  void SetLoopCount(uint16_t Value);

  void Assign(const TBasedSWFObject& Source) override;
  // Body: SoundId (StartSound2: the class name), then the sound-info record.
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteTagBody(TBitsEngine& BE) override;
  void WriteToXML(TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  void ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  void VisitReferencedIds(const TIdVisitor& Visit) override;

  // The sound-info record alone, and its XML attributes and envelope children.
  void ReadSoundInfo(TBitsEngine& BE);
  void WriteSoundInfo(TBitsEngine& BE);
  void WriteSoundInfoToXML(TXMLNode& Node) const;
  void ReadSoundInfoFromXML(const TXMLNode& Node);

private:
  uint8_t InfoReserved = 0;  // the two reserved bits, kept as read
};

// StartSound2 (89): names the sound by class instead of id.
class TSWFStartSound2 : public TSWFStartSound {
public:
  TSWFStartSound2();
  int MinVersion() const override { return 9; }
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteTagBody(TBitsEngine& BE) override;
  void WriteToXML(TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  void ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  void VisitReferencedIds(const TIdVisitor& Visit) override;
};

// SoundStreamHead (18): the format of the stream sound of a timeline.
class TSWFSoundStreamHead : public TSWFObject {
public:
  int32_t LatencySeek = 0;
  uint8_t PlaybackSoundRate = 0;
  bool PlaybackSoundSize = false;
  bool PlaybackSoundType = false;
  uint8_t StreamSoundCompression = 0;
  uint8_t StreamSoundRate = 0;
  uint16_t StreamSoundSampleCount = 0;
  bool StreamSoundSize = false;
  bool StreamSoundType = false;
  // A read MP3 head without its latency field is written back without it.
  bool HasLatencySeek = true;

  TSWFSoundStreamHead();
  int MinVersion() const override;
  void Assign(const TBasedSWFObject& Source) override;
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteTagBody(TBitsEngine& BE) override;
  void WriteToXML(TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  void ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  void UpdateReadContext(TSWFReadContext& Context) const override;
};

// SoundStreamHead2 (45).
class TSWFSoundStreamHead2 : public TSWFSoundStreamHead {
public:
  TSWFSoundStreamHead2();
  int MinVersion() const override;
};

// SoundStreamBlock (19): one frame's worth of stream sound.
class TSWFSoundStreamBlock : public TSWFDataObject {
public:
  uint16_t SampleCount = 0;
  int16_t SeekSamples = 0;
  uint8_t StreamSoundCompression = 0;  // from the stream head before it

  TSWFSoundStreamBlock();
  void Assign(const TBasedSWFObject& Source) override;
  void SetReadContext(const TSWFReadContext& Context) override;
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteTagBody(TBitsEngine& BE) override;
  void WriteToXML(TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  void ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
};

// DefineBinaryData (87): an opaque block with a character id.
class TSWFDefineBinaryData : public TSWFDataObject {
public:
  uint16_t CharacterId = 0;
  uint32_t Reserved = 0;  // kept as read; new tags write 0

  TSWFDefineBinaryData();
  void Assign(const TBasedSWFObject& Source) override;
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteTagBody(TBitsEngine& BE) override;
  void WriteToXML(TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  void ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  void VisitDefinedIds(const TIdVisitor& Visit) override;
};

}  // namespace lumivox
