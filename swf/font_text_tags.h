#pragma once
// The font and text tag classes.
#include "swf/font_tags.h"
#include "swf/text_tags.h"
