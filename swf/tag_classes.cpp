/*
 * Registers every tag group with the factory by calling each group's registration function in
 * turn.
 */
#include "swf/tag_classes.h"

namespace lumivox {

void RegisterAllTagClasses() {
  RegisterControlTags();
  RegisterActionTags();
  RegisterShapeTags();
  RegisterDisplayListTags();
  RegisterMorphShapeTags();
  RegisterMediaTags();
  RegisterFontTextTags();
  RegisterButtonSpriteTags();
  RegisterABCTags();
}

}  // namespace lumivox
