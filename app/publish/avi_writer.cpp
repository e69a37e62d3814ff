#include "app/publish/avi_writer.h"

#include "compose/outputfiles/publish_files.h"
#include "swf/errors.h"

#include <QFile>
#include <algorithm>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

namespace lumivox {
namespace {

std::string AvError(int Code) {
  char Text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(Code, Text, sizeof Text);
  return Text;
}

const QString AviFile = QStringLiteral("AVI file");

void Check(int Result, const QString& FileName) {
  if (Result < 0) throw ELumivoxError("Cannot write the AVI file " + FileName.toStdString() + ": " + AvError(Result));
}

quint32 LittleEndian32(const QByteArray& Bytes, int At) {
  const auto* Data = reinterpret_cast<const uchar*>(Bytes.constData()) + At;
  return quint32(Data[0]) | quint32(Data[1]) << 8 | quint32(Data[2]) << 16 | quint32(Data[3]) << 24;
}

// FFmpeg leaves the stream header's handler empty for raw video; it names
// the codec, "DIB " for uncompressed bitmaps, and some players go by it.
// The header lies in the lists "hdrl" and "strl" at the file's start.
void NameDibHandler(const QString& Work, const QString& FileName) {
  QFile File(Work);
  if (!File.open(QIODevice::ReadWrite)) {
    throw ELumivoxError("Cannot write the AVI file " + FileName.toStdString() + ": " + File.errorString().toStdString());
  }
  const QByteArray Riff = File.read(12);
  qint64 End = File.size();
  for (qint64 Pos = 12; Riff.startsWith("RIFF") && Riff.endsWith("AVI ") && Pos + 12 <= End;) {
    if (!File.seek(Pos)) break;
    const QByteArray Chunk = File.read(12);
    if (Chunk.size() < 12) break;
    const qint64 Size = LittleEndian32(Chunk, 4);
    if (Chunk.startsWith("LIST") && (Chunk.endsWith("hdrl") || Chunk.endsWith("strl"))) {
      End = std::min(End, Pos + 8 + Size);
      Pos += 12;
      continue;
    }
    if (Chunk.startsWith("strh")) {
      if (File.seek(Pos + 12) && File.write("DIB ", 4) == 4 && File.flush()) return;
      break;
    }
    Pos += 8 + Size + (Size & 1);
  }
  throw ELumivoxError("Cannot write the AVI file " + FileName.toStdString() + ": no stream header to name its codec in");
}

// FFmpeg marks a raw picture stored bottom-up with this trailer in the
// stream's extra data; the AVI muxer then writes a positive height.
constexpr char BottomUp[] = "BottomUp";

}  // namespace

TAviWriter::TAviWriter(const QString& Name, int Width, int Height, int FrameRate)
    : TAviWriter(std::make_unique<TPublishFiles>(), nullptr, Name, Width, Height, FrameRate) {}

TAviWriter::TAviWriter(TPublishFiles& Set, const QString& Name, int Width, int Height, int FrameRate)
    : TAviWriter(nullptr, &Set, Name, Width, Height, FrameRate) {}

TAviWriter::TAviWriter(std::unique_ptr<TPublishFiles> Own, TPublishFiles* Set, const QString& Name, int Width,
                       int Height, int FrameRate)
    : OwnFiles(std::move(Own)), FileName(Name), FWidth(Width), FHeight(Height) {
  if (Width < 1 || Height < 1 || Width > 16384 || Height > 16384) {
    throw ELumivoxError("An AVI frame must be 1 to 16384 pixels wide and high");
  }
  if (FrameRate < 1 || FrameRate > 1000) throw ELumivoxError("The video frame rate must be 1 to 1000");
  // A work file of this writer's own: another writer of the same name never shares it.
  WorkName = (Set ? Set : OwnFiles.get())->Add(Name, AviFile);
  const QByteArray Path = QFile::encodeName(WorkName);
  try {
    Check(avformat_alloc_output_context2(&Format, nullptr, "avi", Path.constData()), FileName);
    Stream = avformat_new_stream(Format, nullptr);
    if (!Stream) Check(AVERROR(ENOMEM), FileName);
    AVCodecParameters* Codec = Stream->codecpar;
    Codec->codec_type = AVMEDIA_TYPE_VIDEO;
    Codec->codec_id = AV_CODEC_ID_RAWVIDEO;
    Codec->format = AV_PIX_FMT_BGR24;
    Codec->width = Width;
    Codec->height = Height;
    Codec->bits_per_coded_sample = 24;
    Codec->extradata = static_cast<uint8_t*>(av_mallocz(sizeof BottomUp + AV_INPUT_BUFFER_PADDING_SIZE));
    if (!Codec->extradata) Check(AVERROR(ENOMEM), FileName);
    std::copy(BottomUp, BottomUp + sizeof BottomUp, Codec->extradata);
    Codec->extradata_size = sizeof BottomUp;
    Stream->time_base = AVRational{1, FrameRate};
    Stream->avg_frame_rate = AVRational{FrameRate, 1};
    Stream->r_frame_rate = AVRational{FrameRate, 1};
    Check(avio_open(&Format->pb, Path.constData(), AVIO_FLAG_WRITE), FileName);
    // No metadata of the muxer's own (its version), so the same frames give
    // the same bytes with any FFmpeg build.
    Format->flags |= AVFMT_FLAG_BITEXACT;
    Check(avformat_write_header(Format, nullptr), FileName);
    HeaderWritten = true;
  } catch (...) {
    Abandon();
    throw;
  }
}

TAviWriter::~TAviWriter() { Abandon(); }

// The work file goes with the files of the publish that did not finish.
void TAviWriter::Abandon() {
  if (!Format) return;
  if (Format->pb) avio_closep(&Format->pb);
  avformat_free_context(Format);
  Format = nullptr;
}

void TAviWriter::AddFrame(const QImage& Frame) {
  if (!Format) throw ELumivoxError("The AVI file is closed");
  if (Frame.width() != FWidth || Frame.height() != FHeight) {
    throw ELumivoxError("An AVI frame must have the size of the video");
  }
  const QImage Image = Frame.format() == QImage::Format_RGB32 ? Frame : Frame.convertToFormat(QImage::Format_RGB32);
  const int Stride = (FWidth * 3 + 3) & ~3;
  AVPacket* Packet = av_packet_alloc();
  if (!Packet) Check(AVERROR(ENOMEM), FileName);
  int Result = av_new_packet(Packet, Stride * FHeight);
  if (Result >= 0) {
    std::fill(Packet->data, Packet->data + Packet->size, uint8_t{0});
    // The last row of the picture comes first; each pixel blue, green, red.
    for (int Y = 0; Y < FHeight; ++Y) {
      const auto* Source = reinterpret_cast<const QRgb*>(Image.constScanLine(FHeight - 1 - Y));
      uint8_t* Target = Packet->data + ptrdiff_t(Y) * Stride;
      for (int X = 0; X < FWidth; ++X) {
        *Target++ = static_cast<uint8_t>(qBlue(Source[X]));
        *Target++ = static_cast<uint8_t>(qGreen(Source[X]));
        *Target++ = static_cast<uint8_t>(qRed(Source[X]));
      }
    }
    Packet->stream_index = Stream->index;
    Packet->pts = Packet->dts = av_rescale_q(FFrameCount, AVRational{1, Stream->avg_frame_rate.num}, Stream->time_base);
    Packet->duration = av_rescale_q(1, AVRational{1, Stream->avg_frame_rate.num}, Stream->time_base);
    Packet->flags |= AV_PKT_FLAG_KEY;
    Result = av_write_frame(Format, Packet);
  }
  av_packet_free(&Packet);
  Check(Result, FileName);
  ++FFrameCount;
}

void TAviWriter::Close() {
  if (!Format) return;
  try {
    Check(av_write_trailer(Format), FileName);
    Check(avio_closep(&Format->pb), FileName);
  } catch (...) {
    Abandon();
    throw;
  }
  avformat_free_context(Format);
  Format = nullptr;
  NameDibHandler(WorkName, FileName);
  if (OwnFiles) OwnFiles->Commit();
}

}  // namespace lumivox
