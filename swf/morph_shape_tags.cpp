#include "swf/tag_classes.h"

namespace lumivox {

void RegisterMorphShapeTags() {}

}  // namespace lumivox
