/*
 * Registers the six button and sprite tag classes with the tag factory under their tag codes, so
 * reading any of those codes builds its class.
 */
#include "swf/button_sprite_tags.h"

#include "swf/tag_classes.h"
#include "swf/tag_factory.h"

namespace lumivox {

void RegisterButtonSpriteTags() {
  RegisterTagClass(7, &MakeTag<TSWFDefineButton>);
  RegisterTagClass(17, &MakeTag<TSWFDefineButtonSound>);
  RegisterTagClass(23, &MakeTag<TSWFDefineButtonCxform>);
  RegisterTagClass(34, &MakeTag<TSWFDefineButton2>);
  RegisterTagClass(39, &MakeTag<TSWFDefineSprite>);
  RegisterTagClass(86, &MakeTag<TSWFDefineSceneAndFrameLabelData>);
}

}  // namespace lumivox
