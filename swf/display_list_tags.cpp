#include "swf/tag_classes.h"

namespace lumivox {

void RegisterDisplayListTags() {}

}  // namespace lumivox
