/*
 * Shows a picture file, scaled down, in a fixed-size framed label, and keeps the decoding error
 * when loading fails.
 */
#include "app/dialogs/image_preview.h"

#include "compose/picture.h"

#include <QPixmap>

namespace lumivox {

TImagePreview::TImagePreview(const char* Name, QSize Size, QWidget* Parent) : QLabel(Parent) {
  setObjectName(QLatin1String(Name));
  setFixedSize(Size);
  setAlignment(Qt::AlignCenter);
  setFrameShape(QFrame::StyledPanel);
  setFrameShadow(QFrame::Sunken);
  setCursor(Qt::ArrowCursor);
  setTextInteractionFlags(Qt::NoTextInteraction);
  // Mouse events pass through to the widget underneath.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

bool TImagePreview::LoadFile(const QString& FileName) {
  // Cleared first so that a failed load leaves no earlier picture or error behind.
  Blank();
  if (FileName.isEmpty()) return false;
  const QSize Room = contentsRect().size();
  QImage Picture;
  try {
    // Decoded as the banner decodes it, small: a phone photo shows quickly.
    Picture = LoadPictureToFit(FileName.toStdString(), Room);
  } catch (const EPictureError& Error) {
    LoadError = QString::fromUtf8(Error.what());
    return false;
  }
  QImage Shown = Picture;
  // Only a picture larger than the room is shrunk: in a 300x300 room, 600x300 becomes 300x150,
  // while 200x100 is shown as it is.
  if (Picture.width() > Room.width() || Picture.height() > Room.height()) {
    Shown = Picture.scaled(Room, Qt::KeepAspectRatio, Qt::FastTransformation);
  }
  setPixmap(QPixmap::fromImage(Shown));
  return true;
}

void TImagePreview::Blank() {
  clear();
  LoadError.clear();
}

}  // namespace lumivox
