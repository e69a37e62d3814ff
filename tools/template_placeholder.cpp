/*
 * Builds a picture placeholder from a Placeholder element. A one-colour 8 x 8 JPEG made from Color
 * becomes an image, which fills a Width x Height rectangle placed in a one-frame sprite. The image
 * is exported as Bitmap, the sprite as Sprite when given, and IDStr names the sprite for later
 * elements.
 */
#include "tools/template_placeholder.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "movie/flash_image.h"
#include "movie/flash_shape.h"
#include "movie/flash_sprite.h"
#include "movie/media/jpeg_encoder.h"
#include "movie/xml/movie_xml_names.h"
#include "swf/stream.h"

namespace lumivox {

namespace {

// An 8 x 8 JPEG of one colour: the placeholder is never shown in a banner,
// so it only has to be a valid picture and small.
std::vector<uint8_t> SolidJpeg(uint32_t Rgb) {
  std::vector<uint8_t> Out;
  std::vector<uint8_t> Row;
  for (int X = 0; X < 8; ++X) {
    // One row is eight copies of the colour's bytes, e.g. 0x8899AA gives 88 99 AA eight times; the
    // same row is written for all eight lines.
    Row.insert(Row.end(), {uint8_t(Rgb >> 16), uint8_t(Rgb >> 8), uint8_t(Rgb)});
  }
  TJPEGEncoder Encoder(Out, 8, 8, 3, 90);
  for (int Y = 0; Y < 8; ++Y) {
    uint8_t* Rows[] = {Row.data()};
    Encoder.WriteRows(Rows, 1);
  }
  Encoder.Finish();
  return Out;
}

uint32_t ColourAttribute(const TXMLNode& Node) {
  std::string Text = Node.attribute("Color").as_string("0x808080");
  // A bare "0x" is only two characters, so it is kept and then fails the full-length check.
  if (Text.size() > 2 && Text[0] == '0' && (Text[1] == 'x' || Text[1] == 'X')) Text = Text.substr(2);
  try {
    size_t Used = 0;
    const unsigned long Value = std::stoul(Text, &Used, 16);
    // Used must cover the whole text, so "80GG" is refused; text with no digits throws inside
    // stoul and reaches the same error.
    if (Used == Text.size() && Value <= 0xFFFFFF) return static_cast<uint32_t>(Value);
  } catch (const std::exception&) {
  }
  throw std::runtime_error("Placeholder: \"Color\" must be 0xRRGGBB");
}

}  // namespace

void AddPicturePlaceholder(TFlashMovie& Movie, const TXMLNode& Node) {
  const std::string Bitmap = Node.attribute("Bitmap").as_string();
  const std::string SpriteExport = Node.attribute("Sprite").as_string();
  const std::string Name = Node.attribute("IDStr").as_string();
  const int Width = Node.attribute("Width").as_int(100);
  const int Height = Node.attribute("Height").as_int(75);
  if (Bitmap.empty()) throw std::runtime_error("Placeholder: \"Bitmap\" (its export name) is missing");
  // Missing attributes default to 100 x 75.
  if (Width <= 0 || Height <= 0 || Width > 4000 || Height > 4000) {
    throw std::runtime_error("Placeholder: \"Width\" and \"Height\" must be between 1 and 4000");
  }
  TFlashImage* Image = Movie.AddImage();
  TMemoryStream Jpeg(SolidJpeg(ColourAttribute(Node)));
  Image->LoadDataFromStream(Jpeg, true, 8, 8);
  TFlashShape* Shape = Movie.AddRectangle(0, 0, Width, Height);
  Shape->SetImageFill(*Image, 1);
  TFlashSprite* Sprite = Movie.AddSprite(Shape);
  Sprite->ShowFrame();
  // Exported after the shape that uses the bitmap, so it is defined first.
  Movie.ExportAsset(Bitmap, Image->GetCharacterId());
  if (!SpriteExport.empty()) Movie.ExportAsset(SpriteExport, Sprite->GetCharacterId());
  // Add returning false means the name is already taken.
  if (!Name.empty() && Movie.XMLNames && !Movie.XMLNames->Add(Name, Sprite->GetCharacterId())) {
    throw std::runtime_error("Placeholder: the name \"" + Name + "\" is defined twice");
  }
}

}  // namespace lumivox
