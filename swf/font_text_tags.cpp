#include "swf/tag_classes.h"

namespace lumivox {

void RegisterFontTextTags() {}

}  // namespace lumivox
