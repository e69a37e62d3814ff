/*
 * Registers each font and text tag code with the class that builds it, through MakeTag, so the tag
 * factory can create the matching object. DefineFontInfo2 and DefineFont3 get their own codes,
 * although they derive from DefineFontInfo and DefineFont2.
 */
#include "swf/font_text_tags.h"

#include "swf/tag_classes.h"
#include "swf/tag_factory.h"

namespace lumivox {

void RegisterFontTextTags() {
  RegisterTagClass(10, &MakeTag<TSWFDefineFont>);
  RegisterTagClass(11, &MakeTag<TSWFDefineText>);
  RegisterTagClass(13, &MakeTag<TSWFDefineFontInfo>);
  RegisterTagClass(33, &MakeTag<TSWFDefineText2>);
  RegisterTagClass(37, &MakeTag<TSWFDefineEditText>);
  RegisterTagClass(48, &MakeTag<TSWFDefineFont2>);
  RegisterTagClass(62, &MakeTag<TSWFDefineFontInfo2>);
  RegisterTagClass(73, &MakeTag<TSWFDefineFontAlignZones>);
  RegisterTagClass(74, &MakeTag<TSWFCSMTextSettings>);
  RegisterTagClass(75, &MakeTag<TSWFDefineFont3>);
  RegisterTagClass(88, &MakeTag<TSWFDefineFontName>);
}

}  // namespace lumivox
