#pragma once
// Texts shared by several windows: English until a language file replaces
// them. StrProgramVersion is never replaced.
#include <QString>

namespace lumivox {

extern const QString StrProgramVersion;
extern QString StrParameters;
extern QString StrVersion;
extern QString StrLastCheckWas;
extern QString StrDaysAgo;
extern QString StrLinear;
extern QString StrRadial;
extern QString StrCenter;
extern QString StrCustom;
extern QString StrStretch;
extern QString StrTile;
extern QString StrLeft;
extern QString StrRight;
extern QString StrTop;
extern QString StrMiddle;
extern QString StrBottom;
extern QString StrImage;
extern QString StrCannotDeleteDefaultStyle;
extern QString StrConfirmDeleteFontStyle;
extern QString StrSoundFormatNotSupported;
extern QString StrRectangle;
extern QString StrRoundedCornersRectangle;
extern QString StrCircle;
// Asked before "Open project", "New project" or an example replaces a
// project changed since it was opened or saved.
extern QString StrSaveBeforeReplacing;
// Marks a template the project names that is not installed.
extern QString StrNotInstalled;
// Asked before the program closes.
extern QString StrSaveBeforeExit;
// The standard buttons of questions and messages.
extern QString StrYes;
extern QString StrNo;
extern QString StrOk;
extern QString StrCancel;

}  // namespace lumivox
