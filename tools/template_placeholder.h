#pragma once
// The picture placeholders a template description asks for with an element
// of our own (the movie description has no way to export a bitmap):
//
//   <Placeholder Bitmap="NAME_Image" Sprite="NAME_ImageMovie" IDStr="NAME"
//                Width="160" Height="120" Color="0x8899AA"/>
//
// adds a small one-colour JPEG bitmap (DefineBitsJPEG2) exported as Bitmap,
// and a sprite whose first control tag places a Width x Height rectangle
// showing that bitmap. The sprite is exported as Sprite when given, and is
// known to later elements of the description by IDStr when given, so that
// a "Place" can put it on a timeline with an instance name.
#include "movie/flash_movie.h"

namespace lumivox {

// Raises std::runtime_error when Bitmap is missing or a size is not positive.
void AddPicturePlaceholder(TFlashMovie& Movie, const TXMLNode& Node);

}  // namespace lumivox
