#pragma once
// Pictures of windows and controls for a person to look at, written into the
// build folder.
#include <QString>

class QWidget;

namespace lumivox::test {

// Grabs Widget into LUMIVOX_SCREENSHOT_DIR/Name.png; answers the path, or an
// empty text when the picture could not be written.
QString SaveScreenshot(QWidget* Widget, const QString& Name);

}  // namespace lumivox::test
