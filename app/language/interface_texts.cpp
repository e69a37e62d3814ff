/*
 * Defines the shared interface texts with their English defaults. Every text except
 * StrProgramVersion is non-const, so applying a language can overwrite it in place. Labels built
 * from these texts, such as the version and last-check labels, take whatever value each text holds
 * at the moment they are built.
 */
#include "app/language/interface_texts.h"

namespace lumivox {

// Const, so it keeps its value whatever language is applied; the About window shows it after
// StrVersion.
const QString StrProgramVersion = QStringLiteral("4.0");
QString StrParameters = QStringLiteral("Parameters:");
QString StrVersion = QStringLiteral("Version");
// Joined with the day count and StrDaysAgo when the update window's label is built.
QString StrLastCheckWas = QStringLiteral("The last time you ran this check was");
QString StrDaysAgo = QStringLiteral("day(s) ago.");
QString StrLinear = QStringLiteral("Linear");
QString StrRadial = QStringLiteral("Radial");
QString StrCenter = QStringLiteral("Center");
QString StrCustom = QStringLiteral("Custom");
QString StrStretch = QStringLiteral("Stretch");
QString StrTile = QStringLiteral("Tile");
QString StrLeft = QStringLiteral("Left");
QString StrRight = QStringLiteral("Right");
QString StrTop = QStringLiteral("Top");
QString StrMiddle = QStringLiteral("Middle");
QString StrBottom = QStringLiteral("Bottom");
QString StrImage = QStringLiteral("Image");
QString StrCannotDeleteDefaultStyle = QStringLiteral("You can not delete the default font style!");
QString StrConfirmDeleteFontStyle = QStringLiteral("Are you sure you want to delete this font style?");
QString StrSoundFormatNotSupported = QStringLiteral("Sorry, this sound format is not supported.");
QString StrRectangle = QStringLiteral("Rectangle");
QString StrRoundedCornersRectangle = QStringLiteral("Rounded Corners Rectangle");
QString StrCircle = QStringLiteral("Circle");
QString StrSaveBeforeReplacing =
    QStringLiteral("Do you want to save the changes to the current project before it is replaced?");
QString StrNotInstalled = QStringLiteral("not installed");
QString StrSaveBeforeExit = QStringLiteral("Do you want to save the current project before exiting?");
QString StrYes = QStringLiteral("Yes");
QString StrNo = QStringLiteral("No");
QString StrOk = QStringLiteral("Ok");
QString StrCancel = QStringLiteral("Cancel");

}  // namespace lumivox
