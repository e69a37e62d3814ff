#include "swf/tag_classes.h"

namespace lumivox {

void RegisterActionTags() {}

}  // namespace lumivox
