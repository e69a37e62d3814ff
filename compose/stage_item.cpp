/*
 * Builds a new stage item with its starting defaults, and tells an SWF item from an image item by
 * the kind of its stored file.
 */
#include "compose/stage_item.h"

#include "compose/file_paths.h"

namespace lumivox {

bool TStageItem::IsSwf() const { return IsImage && GetFileKind(ImageFile) == FileKindSwf; }

std::unique_ptr<TStageItem> NewStageItem(int32_t TextWidth, bool IsImage) {
  auto Item = std::make_unique<TStageItem>();
  Item->IsImage = IsImage;
  Item->ImagePosSize = ImagePosCentre;
  Item->ImageScale = 100;
  Item->ImageAlpha = 100;
  Item->AlignRelative = true;
  Item->HorzAlign = HorzAlignCentre;
  Item->VertAlign = VertAlignMiddle;
  // Integer division truncates toward zero: a TextWidth of 201 gives -100.
  Item->HorzAdjust = -(TextWidth / 2);
  Item->LineAlign = 1;
  Item->StageDuration = 1.0f;
  Item->LeaveFromBegin = true;
  return Item;
}

}  // namespace lumivox
