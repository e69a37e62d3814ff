#include "tests/app/screenshots.h"

#include <QDir>
#include <QPixmap>
#include <QWidget>

namespace lumivox::test {

QString SaveScreenshot(QWidget* Widget, const QString& Name) {
  const QString Folder = QStringLiteral(LUMIVOX_SCREENSHOT_DIR);
  if (!QDir().mkpath(Folder))
    return QString();
  const QString Path = Folder + QLatin1Char('/') + Name + QStringLiteral(".png");
  return Widget->grab().save(Path) ? Path : QString();
}

}  // namespace lumivox::test
