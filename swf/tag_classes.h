#pragma once
// Registration of the tag classes with the factory, one function per group.
namespace lumivox {

void RegisterAllTagClasses();

void RegisterControlTags();      // control_tags.cpp
void RegisterActionTags();       // action_tags.cpp
void RegisterShapeTags();        // shape_tags.cpp
void RegisterDisplayListTags();  // display_list_tags.cpp
void RegisterMorphShapeTags();   // morph_shape_tags.cpp
void RegisterMediaTags();        // media_tags.cpp (bitmaps, sound, video, binary data)
void RegisterFontTextTags();     // font_text_tags.cpp
void RegisterButtonSpriteTags(); // button_sprite_tags.cpp
void RegisterABCTags();          // abc_tags.cpp

}  // namespace lumivox
