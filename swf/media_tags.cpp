#include "swf/tag_classes.h"

namespace lumivox {

void RegisterMediaTags() {}

}  // namespace lumivox
