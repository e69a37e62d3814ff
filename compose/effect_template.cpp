/*
 * Copies an effect template into a new owned object, giving null for null.
 */
#include "compose/effect_template.h"

namespace lumivox {

std::unique_ptr<TEffectTemplate> CloneTemplate(const TEffectTemplate* Template) {
  if (!Template) return nullptr;
  return std::make_unique<TEffectTemplate>(*Template);
}

}  // namespace lumivox
