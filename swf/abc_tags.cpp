#include "swf/tag_classes.h"

namespace lumivox {

void RegisterABCTags() {}

}  // namespace lumivox
