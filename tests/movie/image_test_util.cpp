/*
 * Decodes images into one RGBA form so tests can compare them, using outside programs (a Python
 * Pillow script, ImageMagick's identify and convert, and djpeg) and the project's BMP reader, and
 * scores the difference as PSNR. Every outside decoder goes through RunCommand, which collects
 * standard output and throws when the command fails. Pillow and ImageMagick output is a size line
 * followed by raw RGBA bytes, read by one shared parser. djpeg's PNM output is expanded to RGBA
 * here. Also builds paths to source files and temporary files.
 */
#include "tests/movie/image_test_util.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <unistd.h>

#include "movie/media/bmp_reader.h"
#include "swf/stream.h"
#include "tests/movie/media_test_util.h"

namespace lumivox::test {

std::string RunCommand(const std::string& Command) {
  // If anything below throws, the deleter closes the pipe through pclose; release before the
  // explicit pclose hands the handle over so it is closed only once.
  std::unique_ptr<FILE, int (*)(FILE*)> Pipe(popen(Command.c_str(), "r"), pclose);
  if (!Pipe) throw std::runtime_error("cannot run: " + Command);
  std::string Out;
  char Buffer[65536];
  size_t N;
  while ((N = fread(Buffer, 1, sizeof(Buffer), Pipe.get())) > 0) Out.append(Buffer, N);
  int Status = pclose(Pipe.release());
  // A nonzero status covers both a shell that could not run the command and a program that exited
  // with an error, so output of a failed run is not returned.
  if (Status != 0) throw std::runtime_error("command failed: " + Command);
  return Out;
}

namespace {
TRGBAImage ParseSizedPixels(const std::string& Out) {
  TRGBAImage Image;
  size_t Line = Out.find('\n');
  if (Line == std::string::npos || std::sscanf(Out.c_str(), "%d %d", &Image.Width, &Image.Height) != 2)
    throw std::runtime_error("decoder printed no size");
  // Everything after the first newline is pixel data; a 2 x 3 image must be followed by exactly 24
  // bytes.
  Image.Pixels.assign(Out.begin() + static_cast<std::ptrdiff_t>(Line + 1), Out.end());
  if (Image.Pixels.size() != static_cast<size_t>(Image.Width) * Image.Height * 4)
    throw std::runtime_error("decoder printed the wrong number of pixels");
  return Image;
}
}  // namespace

TRGBAImage PillowDecode(const std::string& FileName) {
  return ParseSizedPixels(
      RunCommand("/usr/bin/python3 '" + SourceFile("tests/movie/pil_decode.py") + "' '" + FileName + "'"));
}

TRGBAImage MagickDecode(const std::string& FileName) {
  // identify supplies the size line and convert the raw RGBA bytes, so joined they have the layout
  // ParseSizedPixels reads; the bmp: prefix makes both read the file as BMP whatever its name.
  std::string Size = RunCommand("identify -format '%w %h\\n' 'bmp:" + FileName + "'");
  std::string Pixels = RunCommand("convert 'bmp:" + FileName + "' -depth 8 rgba:-");
  return ParseSizedPixels(Size + Pixels);
}

TRGBAImage DjpegDecode(const std::string& FileName) {
  std::string Out = RunCommand("djpeg -pnm '" + FileName + "'");
  char Kind = 0;
  int W = 0, H = 0, Max = 0, Used = 0;
  // %n stores how many characters the header took without counting as a conversion, hence 4; only
  // 8-bit output (maximum 255) is accepted.
  if (std::sscanf(Out.c_str(), "P%c %d %d %d%n", &Kind, &W, &H, &Max, &Used) != 4 || Max != 255)
    throw std::runtime_error("djpeg printed no PNM header");
  const size_t Channels = Kind == '6' ? 3 : 1;
  // Used + 1 steps over the single whitespace byte that ends a PNM header.
  const uint8_t* P = reinterpret_cast<const uint8_t*>(Out.data()) + Used + 1;
  if (Out.size() < Used + 1 + Channels * W * H) throw std::runtime_error("djpeg printed too few pixels");
  TRGBAImage Image{W, H, {}};
  Image.Pixels.reserve(static_cast<size_t>(W) * H * 4);
  // With 3 channels the indices 0, 1, 2 take red, green and blue; with 1 channel (not P6) all
  // three are 0, so grey is copied into each colour.
  for (size_t I = 0; I < static_cast<size_t>(W) * H; ++I, P += Channels)
    Image.Pixels.insert(Image.Pixels.end(), {P[0], P[Channels / 2], P[Channels - 1], 255});
  return Image;
}

TRGBAImage DjpegDecode(const std::vector<uint8_t>& JPEG) {
  std::string Name = TempFile("djpeg-input-" + std::to_string(JPEG.size()) + ".jpg");
  WriteWholeFile(Name, JPEG.data(), JPEG.size());
  TRGBAImage Image = DjpegDecode(Name);
  std::filesystem::remove(Name);
  return Image;
}

double PSNR(const TRGBAImage& A, const TRGBAImage& B) {
  // Different sizes give 0, which is also the lowest score pixel data can reach (every channel off
  // by 255), so a size mismatch fails any dB threshold.
  if (A.Width != B.Width || A.Height != B.Height) return 0;
  double Sum = 0;
  size_t Count = 0;
  // Alpha is skipped and Count grows by 3 per pixel; images differing by 1 in every colour give a
  // mean of 1 and 10 * log10(65025), about 48.1 dB.
  for (size_t I = 0; I < A.Pixels.size(); I += 4)
    for (size_t C = 0; C < 3; ++C, ++Count) {
      double D = double(A.Pixels[I + C]) - double(B.Pixels[I + C]);
      Sum += D * D;
    }
  // This also covers two empty images, where Count is 0 and the division below would be 0 / 0.
  if (Sum == 0) return std::numeric_limits<double>::infinity();
  return 10 * std::log10(255.0 * 255.0 / (Sum / Count));
}

TRGBAImage PixelsOf(const TBMPReader& Bitmap) {
  TRGBAImage Image;
  Image.Width = Bitmap.Width();
  Image.Height = Bitmap.RowCount();
  Image.Pixels.reserve(static_cast<size_t>(Image.Width) * Image.Height * 4);
  for (int Y = 0; Y < Image.Height; ++Y) {
    for (int X = 0; X < Image.Width; ++X) {
      // Each pixel is read through the row BufferRow returns for Y; the result carries colour
      // only, so alpha is set to 255.
      TRGBTriple P = Bitmap.GetPixel(Bitmap.BufferRow(Y), X);
      Image.Pixels.insert(Image.Pixels.end(), {P.Red, P.Green, P.Blue, 255});
    }
  }
  return Image;
}

std::string SourceFile(const std::string& RelativePath) {
  // LUMIVOX_SOURCE_DIR must be defined by the build; RelativePath is taken from the root of the
  // source tree.
  return std::string(LUMIVOX_SOURCE_DIR) + "/" + RelativePath;
}

// A fresh folder each time, inside the per-process folder that is removed at
// exit, so no run leaves folders behind.
std::string TempFile(const std::string& Name) { return TempFolder() + "/" + Name; }

std::vector<uint8_t> ReadBytes(const std::string& FileName) { return ReadWholeFile(FileName); }

}  // namespace lumivox::test
