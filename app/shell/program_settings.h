#pragma once
// The per-user settings under "ZarnSoft"/"Lumivox", one routine per value
// and direction. A missing value gives its default; a stored value of another
// type raises ESettingsError naming the value, so the caller can report it
// and carry on with the default.
#include <QDate>
#include <QPoint>
#include <QString>

#include "swf/errors.h"

namespace lumivox {

class ESettingsError : public ELumivoxError {
public:
  using ELumivoxError::ELumivoxError;
};

// Defaults of the values whose readers callers may have to stand in for.
inline constexpr bool DefaultAutoUpdate = true;
inline constexpr int DefaultUpdateDays = 15;

QDate GetUpdateDate();
void SetUpdateDate(const QDate& Date);
bool GetAutoUpdate();
void SetAutoUpdate(bool On);
int GetUpdateDays();
void SetUpdateDays(int Days);
void GetPreviewPos(int& X, int& Y);
void SetPreviewPos(int X, int Y);
bool GetRememberPreview();
void SetRememberPreview(bool On);
bool GetAutoPreview();
void SetAutoPreview(bool On);

// The maker's web site: the base of every web page the program opens.
QString GetWebSite();

// Whole days between the stored date of the last update check and today,
// counted in either direction.
int DaysSinceUpdateCheck();
// The same, 0 (the default date is today) when the stored date does not read.
int DaysSinceUpdateCheckOrNone();

}  // namespace lumivox
