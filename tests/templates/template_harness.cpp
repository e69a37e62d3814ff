/*
 * Shared helpers for the template tests: they find the built template files under the program
 * folder, read a template's default parameters from its ParamsDefine block, compose banners
 * through the program's composer, and build a hand-made harness movie that imports a template and
 * exports it as "lumivoxTrial" for a frame script to attach. The pixel helpers compare a painted
 * frame with a colour, channel by channel, within a tolerance. WriteStrip saves chosen frames side
 * by side as one PNG.
 */
#include "tests/templates/template_harness.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <pugixml.hpp>
#include <stdexcept>

#include "ascompiler/movie_compile_context.h"
#include "compose/compose_movie.h"
#include "compose/file_paths.h"
#include "movie/flash_movie.h"
#include "movie/flash_shape.h"
#include "movie/flash_sprite.h"
#include "swf/stream.h"
#include "tools/template_check.h"

namespace lumivox::test {

namespace {

std::u16string U16(const std::string& Text) { return QString::fromStdString(Text).toStdU16String(); }

// Each channel may differ by at most Tolerance: for 0x10A050 with tolerance 30, red must lie in
// 0..46, green in 130..190 and blue in 50..110.
bool Within(QRgb P, uint32_t Rgb, int Tolerance) {
  return std::abs(qRed(P) - static_cast<int>(Rgb >> 16 & 0xFF)) <= Tolerance &&
         std::abs(qGreen(P) - static_cast<int>(Rgb >> 8 & 0xFF)) <= Tolerance &&
         std::abs(qBlue(P) - static_cast<int>(Rgb & 0xFF)) <= Tolerance;
}

}  // namespace

// Searches every subfolder. A file lying directly in the Kind folder gets an empty theme; any
// other file takes its own folder's name as the theme. The list is sorted by path, so test
// instances come in a stable order.
std::vector<TTemplateFile> BuiltTemplates(const std::string& Kind) {
  std::vector<TTemplateFile> Files;
  const QString Root = QString(LUMIVOX_PROGRAM_DIR) + "/" + QString::fromStdString(Kind);
  QDirIterator It(Root, {"*.swf"}, QDir::Files, QDirIterator::Subdirectories);
  while (It.hasNext()) {
    const QFileInfo Info(It.next());
    const bool Flat = Info.dir().absolutePath() == QDir(Root).absolutePath();
    Files.push_back({Info.filePath().toStdString(), Flat ? std::string() : Info.dir().dirName().toStdString(),
                     Info.completeBaseName().toStdString()});
  }
  std::sort(Files.begin(), Files.end(), [](const auto& A, const auto& B) { return A.Path < B.Path; });
  return Files;
}

std::string TemplateTestName(const TTemplateFile& File) {
  // Non-alphanumeric characters become underscores, because test names allow only letters, digits
  // and underscores: theme "Dark Blue" with name "Bar-1" gives "Dark_Blue_Bar_1".
  std::string Name = File.Theme.empty() ? File.Name : File.Theme + "_" + File.Name;
  for (char& C : Name) {
    if (!std::isalnum(static_cast<unsigned char>(C))) C = '_';
  }
  return Name;
}

std::unique_ptr<TEffectTemplate> ReadDefaultEffect(const TTemplateFile& File) {
  const auto Text = FindParamsDefineXml(File.Path);
  // A built template is expected to carry this block, so a missing one stops the test with the
  // file's path.
  if (!Text) throw std::runtime_error("no ParamsDefine in " + File.Path);
  pugi::xml_document Doc;
  Doc.load_string(Text->c_str());
  auto Effect = std::make_unique<TEffectTemplate>();
  Effect->Theme = U16(File.Theme);
  Effect->Template = U16(File.File());
  for (const pugi::xml_node& P : Doc.document_element().children()) {
    TTemplateParam Param;
    Param.Name = U16(P.name());
    // Each child element of the block is one parameter. Value starts as the default. A missing
    // attribute gives an empty string.
    Param.Value = Param.DefaultValue = U16(P.attribute("default").value());
    Param.ParamType = U16(P.attribute("type").value());
    Param.Caption = U16(P.attribute("caption").value());
    Param.Selection = U16(P.attribute("selection").value());
    Effect->Params.push_back(Param);
  }
  return Effect;
}

std::vector<uint8_t> ComposeBanner(const TProjectSnapshot& Snapshot) {
  // The program folder is set before composing. The banner is read back before returning because
  // the temporary folder, and the file in it, is deleted when Folder goes out of scope.
  SetProgramFolder(U16(LUMIVOX_PROGRAM_DIR));
  QTemporaryDir Folder;
  const QString File = Folder.filePath("banner.swf");
  ComposeMovie(Snapshot, File.toStdU16String(), "");
  QFile In(File);
  if (!In.open(QIODevice::ReadOnly)) throw std::runtime_error("the composed banner cannot be read");
  const QByteArray Data = In.readAll();
  return std::vector<uint8_t>(Data.begin(), Data.end());
}

std::string HexColour(uint32_t Rgb) {
  static const char Digits[] = "0123456789ABCDEF";
  std::string S = "0x";
  // Writes exactly six hex digits from bit 20 down, so any top byte is dropped: 0x10A050 gives
  // "0x10A050".
  for (int Shift = 20; Shift >= 0; Shift -= 4) S += Digits[(Rgb >> Shift) & 0xF];
  return S;
}

std::string ActionScriptString(const std::string& Text) {
  std::string Out = "\"";
  for (char C : Text) {
    // Quotes and backslashes get a backslash, so a"b becomes "a\"b" inside the script text.
    if (C == '"' || C == '\\') Out += '\\';
    Out += C;
  }
  return Out + "\"";
}

std::vector<uint8_t> BuildHarnessMovie(const THarnessMovie& H) {
  RegisterActionScriptCompiler();
  // The sizes are given in twips, 20 per pixel, so a 240-pixel width becomes 4800.
  TFlashMovie Movie(0, 0, H.Width * 20, H.Height * 20, static_cast<float>(H.FrameRate));
  Movie.SetVersion(8);
  Movie.SetUsePixels(true);
  Movie.BackgroundColor().SetRGB({255, 255, 255});
  // The optional picture is a filled rectangle inside a one-frame sprite, exported under
  // PictureExport so a template can attach it by name.
  if (!H.PictureExport.empty()) {
    TFlashShape* Shape = Movie.AddRectangle(0, 0, H.PictureWidth, H.PictureHeight);
    Shape->SetSolidColor(TSWFRGBARec{static_cast<uint8_t>(H.PictureRgb >> 16), static_cast<uint8_t>(H.PictureRgb >> 8),
                                     static_cast<uint8_t>(H.PictureRgb), 255});
    TFlashSprite* Sprite = Movie.AddSprite(Shape);
    Sprite->ShowFrame();
    Movie.ExportAsset(H.PictureExport, Sprite->GetCharacterId());
  }
  TFlashExternalMovie* Item = Movie.ImportSWF(H.TemplatePath, 3, true);
  // Every harness script attaches the template under this export name.
  Movie.ExportAsset("lumivoxTrial", Item->GetCharacterId());
  if (!Movie.FrameScript().CompileString(H.Script)) {
    throw std::runtime_error("the harness script does not compile");
  }
  // ShowFrame closes frame 1 with the first script. A second script, if given, runs on frame 2.
  Movie.ShowFrame();
  if (!H.SecondScript.empty()) {
    if (!Movie.FrameScript().CompileString(H.SecondScript)) {
      throw std::runtime_error("the harness's second script does not compile");
    }
    Movie.ShowFrame();
  }
  Movie.BuildBodyStream();
  TMemoryStream Out;
  Movie.SaveToStream(Out);
  return std::vector<uint8_t>(Out.Memory(), Out.Memory() + Out.GetSize());
}

void WriteStrip(const std::vector<QImage>& Frames, const std::string& Kind, const std::string& Name) {
  if (Frames.empty()) return;
  const int Gap = 4;
  // The width starts at -Gap so that n frames get n-1 gaps: three 160-pixel frames give -4 + 3*164
  // = 488. The height is the tallest frame's, and grey shows in the gaps and below shorter frames.
  int Width = -Gap, Height = 0;
  for (const QImage& F : Frames) {
    Width += F.width() + Gap;
    Height = std::max(Height, F.height());
  }
  QImage Strip(Width, Height, QImage::Format_RGB32);
  Strip.fill(QColor(90, 90, 90));
  QPainter Painter(&Strip);
  int X = 0;
  for (const QImage& F : Frames) {
    Painter.drawImage(X, 0, F);
    X += F.width() + Gap;
  }
  Painter.end();
  // The image is saved as <strip folder>/<Kind>/<Name>.png, and mkpath creates the folders it
  // needs.
  const QString Folder = QString(LUMIVOX_STRIP_DIR) + "/" + QString::fromStdString(Kind);
  QDir().mkpath(Folder);
  Strip.save(Folder + "/" + QString::fromStdString(Name) + ".png");
}

int PixelsUnlike(const QImage& Image, const QRect& Box, uint32_t Rgb, int Tolerance) {
  int Count = 0;
  // The box is clipped to the image, so pixels outside it count neither way.
  const QRect Inside = Box.intersected(Image.rect());
  for (int Y = Inside.top(); Y <= Inside.bottom(); ++Y) {
    for (int X = Inside.left(); X <= Inside.right(); ++X) {
      if (!Within(Image.pixel(X, Y), Rgb, Tolerance)) ++Count;
    }
  }
  return Count;
}

int PixelsLike(const QImage& Image, const QRect& Box, uint32_t Rgb, int Tolerance) {
  const QRect Inside = Box.intersected(Image.rect());
  // The like count is the clipped area minus the unlike count. A full 300x150 frame has 45000
  // pixels.
  return Inside.width() * Inside.height() - PixelsUnlike(Image, Inside, Rgb, Tolerance);
}

}  // namespace lumivox::test
