#include "swf/tag_classes.h"

namespace lumivox {

void RegisterButtonSpriteTags() {}

}  // namespace lumivox
