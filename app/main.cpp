// Lumivox: start-up. The application, then every window once in the
// program's order, then the message loop.
#include "app/mainwindow/form_main.h"
#include "app/mainwindow/program_windows.h"
#include "app/windows/info_windows.h"
#include "ascompiler/movie_compile_context.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv) {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  // Qt's own file and colour dialogs speak the interface language (through
  // Qt's translations); the desktop's would speak the desktop's.
  QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
  QApplication App(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Lumivox"));
  QApplication::setOrganizationName(QStringLiteral("ZarnSoft"));
  QApplication::setApplicationDisplayName(QStringLiteral("Zarn Lumivox"));
  lumivox::RegisterActionScriptCompiler();

  lumivox::TProgramWindows Windows(QCoreApplication::applicationDirPath());
  QObject::connect(&App, &QApplication::lastWindowClosed, &App, &QApplication::quit);
  Windows.FormMain->show();
  if (!lumivox::PlayerFilesPresent()) {
    QTimer::singleShot(0, Windows.FormFlashCheck.get(), [&Windows] { Windows.FormFlashCheck->exec(); });
  }
  const int Result = App.exec();
  return Result;
}
