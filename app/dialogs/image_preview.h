#pragma once
// The picture of a chosen image file: shrunk to fit when it is larger than
// the view, never enlarged, no smoothing filter; no mouse interaction.
#include <QLabel>

namespace lumivox {

class TImagePreview : public QLabel {
  Q_OBJECT

public:
  TImagePreview(const char* Name, QSize Size, QWidget* Parent);
  // Shows the file; a file that cannot be read as a picture (an empty name
  // included) leaves the view blank and answers false.
  bool LoadFile(const QString& FileName);
  void Blank();
  bool IsBlank() const { return pixmap().isNull(); }
  // Why the last file could not be shown, naming it; empty after a success.
  const QString& Error() const { return LoadError; }

private:
  QString LoadError;
};

}  // namespace lumivox
