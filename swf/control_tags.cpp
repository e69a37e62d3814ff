#include "swf/tag_classes.h"

namespace lumivox {

void RegisterControlTags() {}

}  // namespace lumivox
