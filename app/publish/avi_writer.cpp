#include "app/publish/avi_writer.h"

#include "swf/errors.h"

#include <QFile>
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

void Check(int Result, const char* What) {
  if (Result < 0) throw ELumivoxError(std::string("Cannot write the AVI file (") + What + "): " + AvError(Result));
}

// FFmpeg marks a raw picture stored bottom-up with this trailer in the
// stream's extra data; the AVI muxer then writes a positive height.
constexpr char BottomUp[] = "BottomUp";

}  // namespace

TAviWriter::TAviWriter(const QString& Name, int Width, int Height, int FrameRate)
    : FileName(Name), WorkName(Name + QStringLiteral(".part")), FWidth(Width), FHeight(Height) {
  if (Width < 1 || Height < 1 || Width > 16384 || Height > 16384) {
    throw ELumivoxError("An AVI frame must be 1 to 16384 pixels wide and high");
  }
  if (FrameRate < 1 || FrameRate > 1000) throw ELumivoxError("The video frame rate must be 1 to 1000");
  const QByteArray Path = QFile::encodeName(WorkName);
  Check(avformat_alloc_output_context2(&Format, nullptr, "avi", Path.constData()), "container");
  try {
    Stream = avformat_new_stream(Format, nullptr);
    if (!Stream) throw ELumivoxError("Cannot write the AVI file: out of memory");
    AVCodecParameters* Codec = Stream->codecpar;
    Codec->codec_type = AVMEDIA_TYPE_VIDEO;
    Codec->codec_id = AV_CODEC_ID_RAWVIDEO;
    Codec->format = AV_PIX_FMT_BGR24;
    Codec->width = Width;
    Codec->height = Height;
    Codec->bits_per_coded_sample = 24;
    Codec->extradata = static_cast<uint8_t*>(av_mallocz(sizeof BottomUp + AV_INPUT_BUFFER_PADDING_SIZE));
    if (!Codec->extradata) throw ELumivoxError("Cannot write the AVI file: out of memory");
    std::copy(BottomUp, BottomUp + sizeof BottomUp, Codec->extradata);
    Codec->extradata_size = sizeof BottomUp;
    Stream->time_base = AVRational{1, FrameRate};
    Stream->avg_frame_rate = AVRational{FrameRate, 1};
    Stream->r_frame_rate = AVRational{FrameRate, 1};
    Check(avio_open(&Format->pb, Path.constData(), AVIO_FLAG_WRITE), "open");
    // No metadata of the muxer's own (its version), so the same frames give
    // the same bytes with any FFmpeg build.
    Format->flags |= AVFMT_FLAG_BITEXACT;
    Check(avformat_write_header(Format, nullptr), "header");
    HeaderWritten = true;
  } catch (...) {
    Abandon();
    throw;
  }
}

TAviWriter::~TAviWriter() { Abandon(); }

void TAviWriter::Abandon() {
  if (!Format) return;
  if (Format->pb) avio_closep(&Format->pb);
  avformat_free_context(Format);
  Format = nullptr;
  QFile::remove(WorkName);
}

void TAviWriter::AddFrame(const QImage& Frame) {
  if (!Format) throw ELumivoxError("The AVI file is closed");
  if (Frame.width() != FWidth || Frame.height() != FHeight) {
    throw ELumivoxError("An AVI frame must have the size of the video");
  }
  const QImage Image = Frame.format() == QImage::Format_RGB32 ? Frame : Frame.convertToFormat(QImage::Format_RGB32);
  const int Stride = (FWidth * 3 + 3) & ~3;
  AVPacket* Packet = av_packet_alloc();
  if (!Packet) throw ELumivoxError("Cannot write the AVI file: out of memory");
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
  Check(Result, "frame");
  ++FFrameCount;
}

void TAviWriter::Close() {
  if (!Format) return;
  try {
    Check(av_write_trailer(Format), "index");
    Check(avio_closep(&Format->pb), "close");
  } catch (...) {
    Abandon();
    throw;
  }
  avformat_free_context(Format);
  Format = nullptr;
  QFile::remove(FileName);
  if (!QFile::rename(WorkName, FileName)) {
    QFile::remove(WorkName);
    throw ELumivoxError("Cannot write the AVI file " + FileName.toStdString());
  }
}

}  // namespace lumivox
