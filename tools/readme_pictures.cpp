// The README's pictures of a first banner, drawn by the program's own
// windows over a program folder with the shipped templates:
//
//   lumivox-readme-pictures PROGRAM_FOLDER OUT_FOLDER
//
// It starts the windows as the program does (offscreen), opens copies of
// shipped example projects on the pages the README shows and writes
// first-banner-background.png and first-banner-effect.png into OUT_FOLDER:
// the main window with the preview window beside it, reduced to a palette
// of 256 colours so that they stay small. scripts/make-readme-pictures.sh
// builds and runs it.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <functional>

#include "app/mainwindow/form_main.h"
#include "app/mainwindow/program_windows.h"
#include "app/publish/colour_histogram.h"
#include "app/publish/octree_quantizer.h"
#include "app/publish/palette_lookup.h"
#include "app/shell/modal_runner.h"
#include "app/windows/info_windows.h"
#include "ascompiler/movie_compile_context.h"
#include "player/flash_player_control.h"

namespace lumivox {
namespace {

// How long the preview plays before a picture: the effects under way, the
// texts in.
constexpr int PlayMs = 4000;
constexpr int CaptionHeight = 22;
constexpr int Gap = 16;
// Pages of the navigation pane.
constexpr int BackgroundPage = 2;
constexpr int EffectPage = 3;

void PumpFor(int Ms) {
  QElapsedTimer Clock;
  Clock.start();
  while (Clock.elapsed() < Ms) QApplication::processEvents(QEventLoop::AllEvents, 10);
}

bool PumpUntil(const std::function<bool()>& Done, int TimeoutMs) {
  QElapsedTimer Clock;
  Clock.start();
  while (!Done()) {
    if (Clock.elapsed() > TimeoutMs) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

// A window with a plain title bar, as a window manager frames it.
QImage Framed(QWidget& Window) {
  const QPixmap Content = Window.grab();
  QImage Picture(Content.width(), Content.height() + CaptionHeight, QImage::Format_RGB32);
  Picture.fill(QColor(0x1F, 0x4E, 0x8C));
  QPainter P(&Picture);
  P.setPen(Qt::white);
  P.drawText(QRect(8, 0, Content.width() - 16, CaptionHeight), Qt::AlignVCenter | Qt::AlignLeft,
             Window.windowTitle());
  P.drawPixmap(0, CaptionHeight, Content);
  return Picture;
}

// The main window with the preview window to its right, top-aligned, on a
// plain desktop.
QImage Desktop(QWidget& Main, QWidget& Preview) {
  const QImage Left = Framed(Main);
  const QImage Right = Framed(Preview);
  QImage Picture(Left.width() + Gap + Right.width(), std::max(Left.height(), Right.height()), QImage::Format_RGB32);
  Picture.fill(QColor(0x3A, 0x6E, 0xA5));
  QPainter P(&Picture);
  P.drawImage(0, 0, Left);
  P.drawImage(Left.width() + Gap, 0, Right);
  return Picture;
}

// 256 colours from our octree quantiser: a screen of flat controls loses
// nothing a reader would see, and the file shrinks several times.
QImage WithPalette(const QImage& Picture) {
  const QImage Source = Picture.convertToFormat(QImage::Format_RGB32);
  TColourHistogram Histogram;
  for (int Y = 0; Y < Source.height(); ++Y) {
    const auto* In = reinterpret_cast<const uint32_t*>(Source.constScanLine(Y));
    for (int X = 0; X < Source.width(); ++X) Histogram.Add(In[X] & 0xFFFFFF);
  }
  const TOctreeQuantizer Quantizer(Histogram.Colours(), 256);
  TPaletteLookup Lookup(Quantizer.Palette(), -1);
  QImage Indexed(Source.size(), QImage::Format_Indexed8);
  QList<QRgb> Table;
  for (uint32_t Entry : Quantizer.Palette()) Table.append(qRgb(qRed(Entry), qGreen(Entry), qBlue(Entry)));
  Indexed.setColorTable(Table);
  for (int Y = 0; Y < Source.height(); ++Y) {
    const auto* In = reinterpret_cast<const uint32_t*>(Source.constScanLine(Y));
    uchar* Out = Indexed.scanLine(Y);
    for (int X = 0; X < Source.width(); ++X) Out[X] = static_cast<uchar>(Lookup.Nearest(In[X] & 0xFFFFFF));
  }
  return Indexed;
}

bool Save(const QImage& Picture, const QString& File) {
  if (!WithPalette(Picture).save(File, "PNG", 0)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(File));
    return false;
  }
  std::printf("%s\n", qPrintable(File));
  return true;
}

bool Fail(const char* Message) {
  std::fprintf(stderr, "%s\n", Message);
  return false;
}

// Composes the project into the preview and lets it play.
bool Preview(TFormMain& Main, TFormPreview& Window) {
  if (!Main.ActionPreviewExecute()) return Fail(qPrintable(Main.LastPreviewError()));
  if (!Window.Player()->WaitReady()) return Fail("the preview did not load");
  PumpFor(PlayMs);
  return true;
}

// Copies one of the shipped example projects into the user's Banners folder
// (the list of background pictures shows its folder), opens it on Page and
// plays it.
bool ShowExample(TFormMain& Main, TFormPreview& PreviewWindow, const QString& ProgramFolder, const QString& Example,
                 int Page) {
  const QDir Examples(QDir(ProgramFolder).filePath(QStringLiteral("examples")));
  const QDir Banners(QDir::home().filePath(QStringLiteral("Banners")));
  const QString Project = Example + QStringLiteral(".ini");
  const QString Files = Example + QStringLiteral("_files");
  if (!Banners.mkpath(Files)) return Fail("cannot make the Banners folder");
  if (!QFile::copy(Examples.filePath(Project), Banners.filePath(Project))) {
    return Fail(qPrintable(QStringLiteral("cannot copy the example project ") + Examples.filePath(Project)));
  }
  for (const QString& Name : QDir(Examples.filePath(Files)).entryList(QDir::Files)) {
    if (!QFile::copy(Examples.filePath(Files + u'/' + Name), Banners.filePath(Files + u'/' + Name))) {
      return Fail(qPrintable(QStringLiteral("cannot copy ") + Name));
    }
  }
  Main.LoadProject(Banners.filePath(Project));
  Main.ShowPage(Page);
  return Preview(Main, PreviewWindow);
}

bool DrawPictures(const QString& ProgramFolder, const QString& OutFolder) {
  TProgramWindows Windows(ProgramFolder);
  TFormMain& Main = *Windows.FormMain;
  TFormPreview& PreviewWindow = *Windows.FormPreview;
  Main.resize(900, 640);
  Main.show();
  if (!PumpUntil([&] { return !Main.FirstActivate(); }, 60000)) return Fail("the main window did not start");
  if (!PreviewWindow.isVisible()) return Fail("no preview window");
  const QDir Out(OutFolder);

  // Background: a solid colour under a photo.
  if (!ShowExample(Main, PreviewWindow, ProgramFolder, QStringLiteral("Summer Sale"), BackgroundPage)) return false;
  if (!Save(Desktop(Main, PreviewWindow), Out.filePath(QStringLiteral("first-banner-background.png")))) return false;

  // Effect: two background effects layered.
  if (!ShowExample(Main, PreviewWindow, ProgramFolder, QStringLiteral("Seasons Greetings"), EffectPage)) return false;
  return Save(Desktop(Main, PreviewWindow), Out.filePath(QStringLiteral("first-banner-effect.png")));
}

}  // namespace
}  // namespace lumivox

int main(int Argc, char** Argv) {
  if (Argc != 3) {
    std::fprintf(stderr, "usage: lumivox-readme-pictures PROGRAM_FOLDER OUT_FOLDER\n");
    return 2;
  }
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication App(Argc, Argv);
  QApplication::setApplicationName(QStringLiteral("Lumivox"));
  QApplication::setOrganizationName(QStringLiteral("ZarnSoft"));
  QApplication::setApplicationDisplayName(QStringLiteral("Zarn Lumivox"));
  lumivox::RegisterActionScriptCompiler();
  // Nothing may wait for a person.
  lumivox::SetModalRunner([](QDialog&) { return 0; });
  lumivox::SetQuestionRunner([](const lumivox::TQuestion&) { return QMessageBox::No; });
  const QString ProgramFolder = QDir(QString::fromLocal8Bit(Argv[1])).absolutePath();
  const QString OutFolder = QString::fromLocal8Bit(Argv[2]);
  if (!QDir().mkpath(OutFolder)) return 1;
  return lumivox::DrawPictures(ProgramFolder, OutFolder) ? 0 : 1;
}
