/*
 * Runs a program to its end and hands back its exit code and both output streams; ToolExists asks
 * the search path whether a program is there at all.
 */
#include "external_tools.h"

#include <QProcess>
#include <QStandardPaths>

namespace lumivox {

TToolResult RunTool(const QString& Program, const QStringList& Arguments) {
  QProcess Process;
  Process.start(Program, Arguments);
  TToolResult Result;
  // Waiting up to a minute for the start and two for the end; either timeout leaves ExitCode at -1
  // with only a "did not run" error.
  if (!Process.waitForStarted(60000) || !Process.waitForFinished(120000)) {
    Result.Errors = Program.toUtf8() + " did not run";
    return Result;
  }
  Result.ExitCode = Process.exitStatus() == QProcess::NormalExit ? Process.exitCode() : -1;
  Result.Output = Process.readAllStandardOutput();
  Result.Errors = Process.readAllStandardError();
  return Result;
}

bool ToolExists(const QString& Program) { return !QStandardPaths::findExecutable(Program).isEmpty(); }

}  // namespace lumivox
