#pragma once
// What the project needs of the template catalogue: finding a template by
// kind, theme and file name, and the first template of a kind. The
// catalogue implements it; the project model and its files use only this.
#include <string_view>

#include "compose/effect_template.h"

namespace lumivox {

enum class TTemplateKind { Background, Text, Image, SoundController, Preloader };

class TTemplateLookup {
public:
  virtual ~TTemplateLookup() = default;

  // The first template of Kind whose theme and file name equal Theme and
  // Template without regard to case, walking themes in catalogue order and
  // going on with the next theme of that name when one lacks the file; the
  // theme is ignored for the sound-controller and preloader kinds. Null when
  // there is none. The catalogue keeps the values the user gave the
  // background, sound-controller and preloader templates, so the result is
  // writable.
  virtual TEffectTemplate* FindTemplate(TTemplateKind Kind, std::u16string_view Theme,
                                        std::u16string_view Template) const = 0;

  // The first template of Kind in catalogue order (first theme with a
  // template for the themed kinds), or null for an empty catalogue.
  virtual TEffectTemplate* FirstTemplate(TTemplateKind Kind) const = 0;
};

}  // namespace lumivox
