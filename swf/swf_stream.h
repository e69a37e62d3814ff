#pragma once
// An SWF file in memory: the header values, compression and the body of tags.
// TSWFStreamReader holds a file read back; the movie builder a movie being built.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "swf/records.h"
#include "swf/stream.h"
#include "swf/xml_values.h"

namespace lumivox {

class TBasedSWFStream;
// Stage: 0 parsing tags, 1 rebuilding the body, 2 compressing, 4 loading XML.
using TProgressHandler = std::function<void(TBasedSWFStream& Sender, int Percent, int Stage)>;

// The header values change only through the setters, so a descendant's
// HeaderChanged sees every change.
class TBasedSWFStream {
public:
  TXMLReadWriteSettings XMLSettings;
  TProgressHandler OnProgress;

  TBasedSWFStream() = default;
  TBasedSWFStream(int32_t XMin, int32_t YMin, int32_t XMax, int32_t YMax, float FPS, bool AUsePixels);
  virtual ~TBasedSWFStream();
  TBasedSWFStream(const TBasedSWFStream&) = delete;
  TBasedSWFStream& operator=(const TBasedSWFStream&) = delete;

  virtual void HeaderChanged();
  virtual size_t ShowFrameIndex(uint16_t FrameNo) = 0;
  virtual void BuildBodyStream() = 0;
  virtual void MoveResourcesToFrame(int DestFrame, int FirstFrame, int LastFrame) = 0;
  virtual bool LoadFromXML(const pugi::xml_document& Document, bool ReadHeader) = 0;

  TMemoryStream& GetBodyStream();
  // Uses Stream as the body without owning it.
  void SetBodyStream(TMemoryStream* Stream);
  uint8_t GetVersion() const { return Version; }
  uint32_t GetFileLength() const { return FileLength; }
  uint16_t GetFrameCount() const { return FrameCount; }
  bool GetCompressed() const { return Compressed; }
  bool GetUsePixels() const { return UsePixels; }
  uint8_t GetUnitFactor() const { return UnitFactor; }
  // The frame rectangle in twips and the frame rate as stored (8.8).
  const TRect& GetFrameRectTwips() const { return FrameRect; }
  uint16_t GetFrameRateFixed() const { return FrameRate; }

  void SetVersion(uint8_t Value);
  void SetCompressed(bool Value);
  void SetUsePixels(bool Value);
  void SetFrameRate(float Value);
  void SetFrameRateFixed(uint16_t Value);
  float GetFrameRate() const;
  // In movie units (multiplied by the unit factor).
  void SetFrameRect(const TRect& R);
  void SetFrameRectTwips(const TRect& R);
  TRect GetFrameRect() const;
  void SetFrameCount(uint16_t Value);
  int32_t GetWidth() const;
  int32_t GetHeight() const;
  uint32_t GetHeaderSize() const;
  // Part 0: the whole header; 1: the 8 signature bytes; 2: the frame fields.
  void WriteHeader(TStream& Dest, int Part);
  void SaveToStream(TStream& Dest);
  void SaveToFile(const std::string& FileName);

protected:
  void ReportProgress(int Percent, int Stage);

  uint8_t Version = 5;
  uint32_t FileLength = 0;
  TRect FrameRect;  // twips
  uint16_t FrameRate = 0;  // 8.8
  uint16_t FrameCount = 0;
  bool Compressed = false;
  bool UsePixels = false;
  uint8_t UnitFactor = 1;

  TMemoryStream* BodyStream = nullptr;
  std::unique_ptr<TMemoryStream> OwnedBody;
};

}  // namespace lumivox
