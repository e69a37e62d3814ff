#pragma once
// Button and sprite tags: DefineButton, DefineButton2, DefineButtonSound,
// DefineButtonCxform, DefineSprite and DefineSceneAndFrameLabelData.
#include "swf/button_tags.h"
#include "swf/sprite_tags.h"
