/*
 * Ties the chosen language file to Qt's own translation. The file's base name is matched against
 * every language Qt has locale data for, by its native name and by its English name, and the
 * locale found picks the qtbase translation from Qt's translations folder. At most one translator
 * is installed at a time, kept in a function-local static. Each switch removes the old translator
 * before loading, then sends a LanguageChange event to the application object.
 */
#include "app/language/qt_translations.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace lumivox {
namespace {

// Owns the translator now installed, or is empty while none is.
std::unique_ptr<QTranslator>& InstalledTranslator() {
  static std::unique_ptr<QTranslator> Translator;
  return Translator;
}

}  // namespace

std::optional<QLocale> LanguageFileLocale(const QString& FileName) {
  // completeBaseName drops only the last suffix, so "Deutsch.ini" gives "Deutsch"; an empty base
  // name matches no language.
  const QString Name = QFileInfo(FileName).completeBaseName();
  if (Name.isEmpty()) return std::nullopt;
  for (int Code = QLocale::C + 1; Code <= QLocale::LastLanguage; ++Code) {
    const auto Language = static_cast<QLocale::Language>(Code);
    const QLocale Locale(Language);
    if (Locale.language() != Language) continue;  // Qt has no data for it
    if (Name.compare(Locale.nativeLanguageName(), Qt::CaseInsensitive) == 0 ||
        Name.compare(QLocale::languageToString(Language), Qt::CaseInsensitive) == 0) {
      return Locale;
    }
  }
  return std::nullopt;
}

bool UseQtTranslations(const QString& FileName) {
  if (!QCoreApplication::instance()) return false;
  std::unique_ptr<QTranslator>& Installed = InstalledTranslator();
  if (Installed) {
    QCoreApplication::removeTranslator(Installed.get());
    Installed.reset();
  }
  const std::optional<QLocale> Locale = LanguageFileLocale(FileName);
  auto Translator = std::make_unique<QTranslator>();
  const bool Found =
      Locale && Translator->load(*Locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                                 QLibraryInfo::path(QLibraryInfo::TranslationsPath));
  if (Found) {
    QCoreApplication::installTranslator(Translator.get());
    Installed = std::move(Translator);
  }
  // Also when neither language has Qt translations: the windows word anew
  // what they keep in the interface language.
  QEvent Change(QEvent::LanguageChange);
  QCoreApplication::sendEvent(QCoreApplication::instance(), &Change);
  return Found;
}

}  // namespace lumivox
