#pragma once
// Helpers of the image tests: independent decoders (Pillow, ImageMagick) run
// as programs, and the Debian sample files they are compared on.
#include <cstdint>
#include <string>
#include <vector>

namespace lumivox {
class TBMPReader;
}

namespace lumivox::test {

struct TRGBAImage {
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Pixels;  // RGBA, top row first

  const uint8_t* At(int X, int Y) const { return Pixels.data() + (static_cast<size_t>(Y) * Width + X) * 4; }
};

// Runs a shell command and returns its standard output; throws when it fails.
std::string RunCommand(const std::string& Command);
TRGBAImage PillowDecode(const std::string& FileName);
TRGBAImage MagickDecode(const std::string& FileName);
// djpeg's decoding of a JPEG file or of JPEG bytes (written to a temporary file).
TRGBAImage DjpegDecode(const std::string& FileName);
TRGBAImage DjpegDecode(const std::vector<uint8_t>& JPEG);
// Peak signal-to-noise ratio of red, green and blue in dB (infinity when equal).
double PSNR(const TRGBAImage& A, const TRGBAImage& B);
// Our bitmap's colours, top row first, alpha 255.
TRGBAImage PixelsOf(const TBMPReader& Bitmap);

std::string SourceFile(const std::string& RelativePath);
std::string TempFile(const std::string& Name);
std::vector<uint8_t> ReadBytes(const std::string& FileName);

inline const std::string PixbufTests = "/usr/libexec/installed-tests/gdk-pixbuf/";
inline const std::string SDLTests = "/usr/libexec/installed-tests/SDL2/";
inline const std::string SDLImageTests = "/usr/libexec/installed-tests/SDL2_image/";

}  // namespace lumivox::test
