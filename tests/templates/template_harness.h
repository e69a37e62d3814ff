#pragma once
// What the image-effect, sound-controller and preloader tests share: the
// templates beside the program with their default values, banners composed
// by the program's own composition, hand-made movies that attach one
// template and watch it, and strips of frames for a person to look at.
#include <QImage>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "compose/effect_template.h"
#include "compose/project_snapshot.h"

namespace lumivox::test {

struct TTemplateFile {
  std::string Path;
  std::string Theme;  // empty in the flat folders
  std::string Name;   // without ".swf"
  std::string File() const { return Name + ".swf"; }
};

inline void PrintTo(const TTemplateFile& File, std::ostream* Out) { *Out << File.Theme << "/" << File.Name; }

// The built templates of one kind folder ("image", "audio", "preloader"),
// sorted by path.
std::vector<TTemplateFile> BuiltTemplates(const std::string& Kind);
// "Theme_Name" with every other character than a letter or digit as "_".
std::string TemplateTestName(const TTemplateFile& File);

// The template as the catalogue lists it, every value at its default.
std::unique_ptr<TEffectTemplate> ReadDefaultEffect(const TTemplateFile& File);

// The composed banner's bytes (ComposeMovie with the program folder of the
// build).
std::vector<uint8_t> ComposeBanner(const TProjectSnapshot& Snapshot);

// "0xRRGGBB".
std::string HexColour(uint32_t Rgb);
// Text as an ActionScript string literal.
std::string ActionScriptString(const std::string& Text);

// A hand-made movie of Width x Height at FrameRate on a white stage: the
// template file imported as a sprite exported as "lumivoxTrial"; with
// PictureExport, a PictureWidth x PictureHeight rectangle of PictureRgb in
// a sprite exported under that name (the item's picture for an image
// effect); frame 1's script is Script, and when SecondScript is not empty
// a second frame carries it.
struct THarnessMovie {
  int Width = 240;
  int Height = 120;
  int FrameRate = 12;
  std::string TemplatePath;
  std::string PictureExport;
  int PictureWidth = 60;
  int PictureHeight = 40;
  uint32_t PictureRgb = 0xD02020;
  std::string Script;
  std::string SecondScript;
};
std::vector<uint8_t> BuildHarnessMovie(const THarnessMovie& Harness);

// Frames side by side, each at its own size, on grey, saved as
// <strip folder>/<Kind>/<Name>.png.
void WriteStrip(const std::vector<QImage>& Frames, const std::string& Kind, const std::string& Name);

// The pixels of Image inside Box that differ from Rgb by more than
// Tolerance in some channel.
int PixelsUnlike(const QImage& Image, const QRect& Box, uint32_t Rgb, int Tolerance = 24);
// The pixels of Image inside Box within Tolerance of Rgb in every channel.
int PixelsLike(const QImage& Image, const QRect& Box, uint32_t Rgb, int Tolerance = 24);

}  // namespace lumivox::test
