/*
 * Holds effect templates in a vector for tests and answers the TTemplateLookup queries from it.
 * Add creates a template and returns it for the test to fill in. FindTemplate and FirstTemplate
 * search in the order of adding. Param builds a template parameter whose value and default start
 * equal.
 */
#pragma once
// A catalogue held in memory for tests of the project model and files.
#include <memory>
#include <vector>

#include "compose/formatted_text.h"
#include "compose/template_lookup.h"

namespace lumivox::testing_support {

class TFakeCatalogue : public TTemplateLookup {
public:
  TEffectTemplate& Add(TTemplateKind Kind, std::u16string Theme, std::u16string Template,
                       std::vector<TTemplateParam> Params = {}) {
    auto T = std::make_unique<TEffectTemplate>();
    T->Theme = std::move(Theme);
    T->Template = std::move(Template);
    T->Params = std::move(Params);
    // Each template sits behind its own unique_ptr, so the reference Add returns stays valid when
    // later adds grow the vector.
    Entries.push_back({Kind, std::move(T)});
    return *Entries.back().Template;
  }

  TEffectTemplate* FindTemplate(TTemplateKind Kind, std::u16string_view Theme,
                                std::u16string_view Template) const override {
    // Sound controllers and preloaders match by template name alone; other kinds must match the
    // theme too, both compared without case.
    bool Flat = Kind == TTemplateKind::SoundController || Kind == TTemplateKind::Preloader;
    for (const auto& E : Entries) {
      if (E.Kind != Kind || !SameTextNoCase(E.Template->Template, Template)) continue;
      // Among duplicates, the first entry added wins.
      if (Flat || SameTextNoCase(E.Template->Theme, Theme)) return E.Template.get();
    }
    return nullptr;
  }

  TEffectTemplate* FirstTemplate(TTemplateKind Kind) const override {
    for (const auto& E : Entries) {
      if (E.Kind == Kind) return E.Template.get();
    }
    return nullptr;
  }

private:
  struct TEntry {
    TTemplateKind Kind;
    std::unique_ptr<TEffectTemplate> Template;
  };
  std::vector<TEntry> Entries;
};

inline TTemplateParam Param(std::u16string Name, std::u16string Value, std::u16string Type = u"integer") {
  TTemplateParam P;
  P.Name = std::move(Name);
  // Value is copied here before it is moved into DefaultValue below.
  P.Value = Value;
  P.DefaultValue = std::move(Value);
  P.ParamType = std::move(Type);
  P.Caption = P.Name;
  return P;
}

}  // namespace lumivox::testing_support
