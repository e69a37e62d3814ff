#include "movie/flash_image.h"

namespace lumivox {

TFlashImage::TFlashImage(TFlashMovie* AMovie, const std::string& FileName) : TFlashIDObject(AMovie) {
  if (!FileName.empty()) ImageData.LoadFromFile(FileName);
}

void TFlashImage::Assign(const TBasedSWFObject& Source) {
  TFlashIDObject::Assign(Source);
  if (auto* Src = dynamic_cast<const TFlashImage*>(&Source)) ImageData.Assign(Src->ImageData);
}

// The tag reads the image data while it is written, and only then.
void TFlashImage::WriteToStream(TBitsEngine& BE) { ImageData.MakeTag(GetCharacterId())->WriteToStream(BE); }

}  // namespace lumivox
