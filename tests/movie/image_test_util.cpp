#include "tests/movie/image_test_util.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <unistd.h>

#include "movie/bmp_reader.h"
#include "swf/stream.h"

namespace lumivox::test {

std::string RunCommand(const std::string& Command) {
  std::unique_ptr<FILE, int (*)(FILE*)> Pipe(popen(Command.c_str(), "r"), pclose);
  if (!Pipe) throw std::runtime_error("cannot run: " + Command);
  std::string Out;
  char Buffer[65536];
  size_t N;
  while ((N = fread(Buffer, 1, sizeof(Buffer), Pipe.get())) > 0) Out.append(Buffer, N);
  int Status = pclose(Pipe.release());
  if (Status != 0) throw std::runtime_error("command failed: " + Command);
  return Out;
}

namespace {
TRGBAImage ParseSizedPixels(const std::string& Out) {
  TRGBAImage Image;
  size_t Line = Out.find('\n');
  if (Line == std::string::npos || std::sscanf(Out.c_str(), "%d %d", &Image.Width, &Image.Height) != 2)
    throw std::runtime_error("decoder printed no size");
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
  std::string Size = RunCommand("identify -format '%w %h\\n' 'bmp:" + FileName + "'");
  std::string Pixels = RunCommand("convert 'bmp:" + FileName + "' -depth 8 rgba:-");
  return ParseSizedPixels(Size + Pixels);
}

TRGBAImage PixelsOf(const TBMPReader& Bitmap) {
  TRGBAImage Image;
  Image.Width = Bitmap.Width();
  Image.Height = Bitmap.RowCount();
  Image.Pixels.reserve(static_cast<size_t>(Image.Width) * Image.Height * 4);
  for (int Y = 0; Y < Image.Height; ++Y) {
    for (int X = 0; X < Image.Width; ++X) {
      TRGBTriple P = Bitmap.GetPixel(Bitmap.BufferRow(Y), X);
      Image.Pixels.insert(Image.Pixels.end(), {P.Red, P.Green, P.Blue, 255});
    }
  }
  return Image;
}

std::string SourceFile(const std::string& RelativePath) {
  return std::string(LUMIVOX_SOURCE_DIR) + "/" + RelativePath;
}

std::string TempFile(const std::string& Name) {
  auto Dir = std::filesystem::temp_directory_path() / ("lumivox-movie-tests-" + std::to_string(getpid()));
  std::filesystem::create_directories(Dir);
  return (Dir / Name).string();
}

std::vector<uint8_t> ReadBytes(const std::string& FileName) { return ReadWholeFile(FileName); }

}  // namespace lumivox::test
