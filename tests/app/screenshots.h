#pragma once
// Pictures of windows and controls for a person to look at, written into the
// build folder.
#include <QString>
#include <vector>

class QWidget;

namespace lumivox::test {

// Grabs Widget into LUMIVOX_SCREENSHOT_DIR/Name.png; answers the path, or an
// empty text when the picture could not be written.
QString SaveScreenshot(QWidget* Widget, const QString& Name);

// Several top-level windows (a window and its pop-ups) as they lie on the
// screen, in one picture; tool windows get a plain caption bar, as a window
// manager would draw one.
QString SaveScreenshot(const std::vector<QWidget*>& Windows, const QString& Name);

}  // namespace lumivox::test
