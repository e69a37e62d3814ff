#pragma once
// Runs a tool nobody here wrote (Pillow through python3, giflib's giftext,
// ffprobe, ffmpeg) and hands back what it printed.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace lumivox {

struct TToolResult {
  int ExitCode = -1;
  QByteArray Output;
  QByteArray Errors;
};

TToolResult RunTool(const QString& Program, const QStringList& Arguments);
bool ToolExists(const QString& Program);

}  // namespace lumivox
