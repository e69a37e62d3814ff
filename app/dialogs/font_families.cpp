/*
 * Asks fontconfig for every scalable font and keeps a sorted list of their family names, each name
 * once. The list is built on the first call and the same list is returned after that.
 */
#include "app/dialogs/font_families.h"

#include <fontconfig/fontconfig.h>

#include <QSet>
#include <memory>

namespace lumivox {
namespace {

QStringList ReadFamilies() {
  QStringList Families;
  // Each fontconfig object has its destroy function as deleter, so it is freed on every return
  // path.
  std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> Pattern(FcPatternCreate(), FcPatternDestroy);
  if (!Pattern) return Families;
  FcPatternAddBool(Pattern.get(), FC_SCALABLE, FcTrue);
  std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> Objects(FcObjectSetBuild(FC_FAMILY, nullptr),
                                                                       FcObjectSetDestroy);
  std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> Fonts(FcFontList(nullptr, Pattern.get(), Objects.get()),
                                                                 FcFontSetDestroy);
  if (!Fonts) return Families;
  QSet<QString> Seen;
  for (int I = 0; I < Fonts->nfont; ++I) {
    FcChar8* Family = nullptr;
    // A font can name its family in several languages: the first name is
    // the one the font reader matches.
    if (FcPatternGetString(Fonts->fonts[I], FC_FAMILY, 0, &Family) != FcResultMatch || !Family) continue;
    const QString Name = QString::fromUtf8(reinterpret_cast<const char*>(Family));
    // Names are compared after case folding, and the first spelling seen is the one kept.
    if (Name.isEmpty() || Seen.contains(Name.toCaseFolded())) continue;
    Seen.insert(Name.toCaseFolded());
    Families.append(Name);
  }
  Families.sort(Qt::CaseInsensitive);
  return Families;
}

}  // namespace

const QStringList& InstalledFontFamilies() {
  // A function-local static is built once, and the language makes that first build thread-safe.
  static const QStringList Families = ReadFamilies();
  return Families;
}

}  // namespace lumivox
