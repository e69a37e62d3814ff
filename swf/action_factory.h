#pragma once
// Creating an action from its code alone, with empty fields: only for the
// readers of the binary and XML forms, which fill the fields right after.
// Code that builds actions uses the classes' constructors.
#include "swf/actions.h"

namespace lumivox::internal {

// A new action of the class for Code (254 raw bytes, 255 a marker); null for
// codes that name no action.
TSWFActionPtr CreateActionObject(int Code);

}  // namespace lumivox::internal
