#include "swf/tag_classes.h"

namespace lumivox {

void RegisterShapeTags() {}

}  // namespace lumivox
