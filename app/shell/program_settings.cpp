/*
 * Reads and writes per-user settings, one key per value, each call opening its own QSettings on
 * the same organisation and application names. A missing key gives the caller's default; stored
 * text that does not read as the wanted type raises ESettingsError through WrongType. Setters
 * write through a short-lived QSettings, and SetPreviewPos writes both coordinates through one.
 */
#include "app/shell/program_settings.h"

#include <QSettings>
#include <QVariant>
#include <cstdlib>

namespace lumivox {
namespace {

QSettings UserSettings() { return QSettings(QStringLiteral("ZarnSoft"), QStringLiteral("Lumivox")); }

[[noreturn]] void WrongType(const char* Name, const char* Type) {
  // The message reads like: The setting "UpdateDays" is not a whole number.
  throw ESettingsError(std::string("The setting \"") + Name + "\" is not " + Type + ".");
}

// QSettings keeps everything as text in its file; a text that does not read
// as the value's type is the "other type" case.
bool ReadBool(const char* Name, bool Default) {
  QVariant Value = UserSettings().value(QLatin1String(Name));
  if (!Value.isValid()) return Default;
  // A value already held as a bool is used as it is.
  if (Value.typeId() == QMetaType::Bool) return Value.toBool();
  // Trimmed and lower-cased, so " TRUE " reads as true, while "yes" raises.
  QString Text = Value.toString().trimmed().toLower();
  if (Text == u"true" || Text == u"1") return true;
  if (Text == u"false" || Text == u"0") return false;
  WrongType(Name, "a switch (true or false)");
}

int ReadInt(const char* Name, int Default) {
  QVariant Value = UserSettings().value(QLatin1String(Name));
  if (!Value.isValid()) return Default;
  bool Ok = false;
  // Decimal only: " 15 " gives 15, while "15d" or a number beyond int's range raises.
  int Result = Value.toString().trimmed().toInt(&Ok);
  if (!Ok) WrongType(Name, "a whole number");
  return Result;
}

void Write(const char* Name, const QVariant& Value) {
  QSettings Settings = UserSettings();
  // QSettings stores the change at the latest when Settings is destroyed at the end of this call.
  Settings.setValue(QLatin1String(Name), Value);
}

}  // namespace

QDate GetUpdateDate() {
  QVariant Value = UserSettings().value(QStringLiteral("UpdateDate"));
  // A missing date counts as today, so DaysSinceUpdateCheck then gives 0.
  if (!Value.isValid()) return QDate::currentDate();
  QDate Date = QDate::fromString(Value.toString().trimmed(), Qt::ISODate);
  // Only the YYYY-MM-DD form reads; anything else raises.
  if (!Date.isValid()) WrongType("UpdateDate", "a date (YYYY-MM-DD)");
  return Date;
}

void SetUpdateDate(const QDate& Date) { Write("UpdateDate", Date.toString(Qt::ISODate)); }
bool GetAutoUpdate() { return ReadBool("AutoUpdate", DefaultAutoUpdate); }
void SetAutoUpdate(bool On) { Write("AutoUpdate", On); }
int GetUpdateDays() { return ReadInt("UpdateDays", DefaultUpdateDays); }
void SetUpdateDays(int Days) { Write("UpdateDays", Days); }

void GetPreviewPos(int& X, int& Y) {
  // -1 means no position is stored.
  X = ReadInt("PreviewPosX", -1);
  Y = ReadInt("PreviewPosY", -1);
}

void SetPreviewPos(int X, int Y) {
  // One write of the file for the pair.
  QSettings Settings = UserSettings();
  Settings.setValue(QStringLiteral("PreviewPosX"), X);
  Settings.setValue(QStringLiteral("PreviewPosY"), Y);
}

bool GetRememberPreview() { return ReadBool("RememberPreview", true); }
void SetRememberPreview(bool On) { Write("RememberPreview", On); }
bool GetAutoPreview() { return ReadBool("AutoPreview", true); }
void SetAutoPreview(bool On) { Write("AutoPreview", On); }

QString GetWebSite() {
  QString Site = UserSettings().value(QStringLiteral("WebSite")).toString().trimmed();
  // An empty or missing setting falls back to the built-in address.
  if (Site.isEmpty()) Site = QStringLiteral("https://www.zarnsoft.com/lumivox");
  while (Site.endsWith(u'/')) Site.chop(1);
  return Site;
}

// abs counts a stored date in the future too: a date 3 days ahead gives 3.
int DaysSinceUpdateCheck() { return std::abs(static_cast<int>(GetUpdateDate().daysTo(QDate::currentDate()))); }

int DaysSinceUpdateCheckOrNone() {
  try {
    return DaysSinceUpdateCheck();
  } catch (const ESettingsError&) {
    return 0;
  }
}

}  // namespace lumivox
