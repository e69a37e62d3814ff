#include "app/dialogs/image_preview.h"

#include <QImageReader>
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
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

bool TImagePreview::LoadFile(const QString& FileName) {
  Blank();
  if (FileName.isEmpty()) return false;
  QImageReader Reader(FileName);
  Reader.setAutoTransform(true);
  const QImage Picture = Reader.read();
  if (Picture.isNull()) return false;
  const QSize Room = contentsRect().size();
  QImage Shown = Picture;
  if (Picture.width() > Room.width() || Picture.height() > Room.height()) {
    Shown = Picture.scaled(Room, Qt::KeepAspectRatio, Qt::FastTransformation);
  }
  setPixmap(QPixmap::fromImage(Shown));
  return true;
}

void TImagePreview::Blank() { clear(); }

}  // namespace lumivox
