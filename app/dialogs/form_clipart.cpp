/*
 * Lets the user pick one clip file from the folders under "resources" in the program folder. Every
 * entry of that folder, sorted, becomes a category in the combo box. Choosing a category runs
 * CmbFolderChange, which lists that category's files through ScanFiles and lays out one thumbnail
 * panel per file through BuildThumbnails. The thumbnail page is created only by Browser(), which
 * runs at the first show, and it receives the panels through ShowThumbsInBrowser. Presses on a
 * thumbnail reach SelectThumbnail, which moves the frame. SelectedIndex and FramedIndex are shared
 * by all of these steps.
 */
#include "app/dialogs/form_clipart.h"

#include "app/dialogs/dialog_parts.h"
#include "app/language/language_apply.h"
#include "app/windows/info_windows.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace lumivox {
namespace {

// With a scroll box 525 pixels wide and a pitch of 120, ColumnCount becomes 525 / 120 = 4.
constexpr QSize DesignedSize(541, 365);
constexpr QSize ScrollBoxSize(525, 283);
// A large folder is read without freezing the window.
constexpr int EntriesBetweenPumps = 32;

void PumpAfter(int Entry) {
  if ((Entry + 1) % EntriesBetweenPumps == 0) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// The fixed flags skip "." and "..", and they also include hidden and system entries. The list is
// sorted without case, so "apple", "Banana", "cherry" keep that order. A folder that cannot be
// read yields an empty list.
QStringList SortedEntries(const QString& Folder, QDir::Filters Filters) {
  QStringList Names = QDir(Folder).entryList(Filters | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
  Names.sort(Qt::CaseInsensitive);
  return Names;
}

}  // namespace

TFormClipart::TFormClipart(const QString& LanguageFile, const QString& Folder, QWidget* Parent)
    : TCentredDialog(Parent), ProgramFolder(Folder) {
  PrepareDialog(this, "FormClipart");
  auto* Layout = new QVBoxLayout(this);
  auto* Top = new QHBoxLayout;
  LblFolder = NewDialogLabel("LblFolder", this);
  CmbFolder = new QComboBox(this);
  CmbFolder->setObjectName(QStringLiteral("CmbFolder"));
  CmbFolder->setMinimumWidth(200);
  Top->addWidget(LblFolder);
  Top->addWidget(CmbFolder);
  Top->addStretch(1);
  Layout->addLayout(Top);
  ScrollClipart = new QScrollArea(this);
  ScrollClipart->setObjectName(QStringLiteral("ScrollClipart"));
  ScrollClipart->setFixedSize(ScrollBoxSize);
  ScrollClipart->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ScrollClipart->setWidgetResizable(false);
  ScrollClipart->setBackgroundRole(QPalette::Button);
  Layout->addWidget(ScrollClipart, 1);
  BtnOk = NewButton("BtnOk", this);
  BtnCancel = NewButton("BtnCancel", this);
  BtnOk->setDefault(true);
  Layout->addLayout(DialogButtonRow({BtnOk, BtnCancel}));
  connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);

  // FormCreate.
  lumivox::ApplyLanguage(*this, TLanguageWindow::Clipart, LanguageFile);
  FixDialogSize(this, DesignedSize);
  // The column count depends only on the constants: 525 / 120 = 4 thumbnails per row.
  ColumnCount = ScrollBoxSize.width() / ThumbPitch;
  SelectedIndex = -1;
  if (ScanCategories() > 0) {
    // The blocker keeps the combo box from signalling while its items are added. Its change signal
    // is connected only at the end of the constructor anyway.
    const QSignalBlocker Quiet(CmbFolder);
    CmbFolder->addItems(CategoryList);
    CmbFolder->setCurrentIndex(0);
  }
  // The first category's clips preload before the page exists, so BuildThumbnails only fills
  // ThumbPanels here. An empty category leaves SelectedIndex at -1.
  if (!CategoryList.isEmpty() && ScanFiles(CategoryList.first()) > 0) {
    BuildThumbnails();
    SelectedIndex = 0;
  }
  connect(CmbFolder, &QComboBox::currentIndexChanged, this, &TFormClipart::CmbFolderChange);
}

TFormClipart::~TFormClipart() = default;

void TFormClipart::ApplyLanguage(const TTntCustomIniFile& Language) {
  lumivox::ApplyLanguage(*this, TLanguageWindow::Clipart, Language);
  FixDialogSize(this, DesignedSize);
}

QString TFormClipart::ResourcesFolder() const { return QDir(ProgramFolder).filePath(QStringLiteral("resources")); }

// SelectedIndex is checked against FileList's size, so -1 or a stale index returns an empty
// string.
QString TFormClipart::SelectedFile() const {
  if (SelectedIndex < 0 || SelectedIndex >= FileList.size()) return QString();
  return FileList[SelectedIndex];
}

int TFormClipart::ScanCategories() {
  CategoryList.clear();
  // AllEntries lists plain files lying directly in "resources" as categories too, not only
  // folders.
  const QStringList Names = SortedEntries(ResourcesFolder(), QDir::AllEntries);
  for (int I = 0; I < Names.size(); ++I) {
    CategoryList.append(Names[I]);
    PumpAfter(I);
  }
  return static_cast<int>(CategoryList.size());
}

int TFormClipart::ScanFiles(const QString& Category) {
  FileList.clear();
  const QDir Folder(QDir(ResourcesFolder()).filePath(Category));
  // Only files are clips: a folder inside a category could not be added.
  const QStringList Names = SortedEntries(Folder.path(), QDir::Files);
  for (int I = 0; I < Names.size(); ++I) {
    FileList.append(Folder.filePath(Names[I]));
    PumpAfter(I);
  }
  return static_cast<int>(FileList.size());
}

// Each panel is 100×100 pixels, placed by grid position. For example, index 5 with 4 columns sits
// in column 1, row 1, at (1·120+20, 1·120+20) = (140, 140). The page is refreshed only if it
// already exists.
void TFormClipart::BuildThumbnails() {
  ThumbPanels.clear();
  ThumbPanels.reserve(FileList.size());
  for (int I = 0; I < FileList.size(); ++I) {
    const QRect Panel((I % ColumnCount) * ThumbPitch + ThumbMargin, (I / ColumnCount) * ThumbPitch + ThumbMargin,
                      ThumbSize, ThumbSize);
    ThumbPanels.push_back({Panel, FileList[I], I});
  }
  FramedIndex = ThumbPanels.empty() ? -1 : 0;
  if (ThumbBrowser) ShowThumbsInBrowser();
}

void TFormClipart::SelectThumbnail(int ThumbIndex) {
  // Out-of-range presses are ignored. The old frame is cleared by SelectedIndex, so both indexes
  // must stay equal.
  if (ThumbIndex < 0 || ThumbIndex >= static_cast<int>(ThumbPanels.size())) return;
  if (SelectedIndex >= 0 && ThumbBrowser) ThumbBrowser->SetFramed(SelectedIndex, false);
  FramedIndex = ThumbIndex;
  if (ThumbBrowser) ThumbBrowser->SetFramed(ThumbIndex, true);
  SelectedIndex = ThumbIndex;
}

void TFormClipart::CmbFolderChange() {
  // All state is cleared before scanning, so an unreadable or empty category shows an empty page
  // rather than the previous clips.
  ThumbPanels.clear();
  FileList.clear();
  FramedIndex = -1;
  SelectedIndex = -1;
  const int Chosen = CmbFolder->currentIndex();
  if (Chosen >= 0 && Chosen < CategoryList.size() && ScanFiles(CategoryList[Chosen]) > 0) {
    BuildThumbnails();
    SelectedIndex = 0;
  } else if (ThumbBrowser) {
    ShowThumbsInBrowser();
  }
}

// The page is created once. The scroll area then owns it through setWidget. The signal is
// connected before the page is filled.
TClipartBrowser* TFormClipart::Browser() {
  if (ThumbBrowser) return ThumbBrowser;
  ThumbBrowser = new TClipartBrowser;
  ThumbBrowser->setObjectName(QStringLiteral("ClipartThumbnails"));
  connect(ThumbBrowser, &TClipartBrowser::ThumbnailPressed, this, &TFormClipart::SelectThumbnail);
  ScrollClipart->setWidget(ThumbBrowser);
  ShowThumbsInBrowser();
  return ThumbBrowser;
}

void TFormClipart::SizeBrowser() {
  // Rows round up. For example, 9 panels in 4 columns need (9+3)/4 = 3 rows, so the height is
  // 3·120+20 = 380. When that is taller than the viewport, the width is reduced by the scroll
  // bar's width so no horizontal scrolling is needed. The height never drops below the viewport's
  // height.
  const int Rows = ThumbPanels.empty() ? 0 : (static_cast<int>(ThumbPanels.size()) + ColumnCount - 1) / ColumnCount;
  const QSize Room = ScrollClipart->maximumViewportSize();
  const int Height = Rows * ThumbPitch + ThumbMargin;
  const int Width = Height > Room.height() ? Room.width() - ScrollClipart->verticalScrollBar()->sizeHint().width()
                                           : Room.width();
  ThumbBrowser->setFixedSize(Width, std::max(Height, Room.height()));
}

// This needs ThumbBrowser to exist. The view returns to the top after each fill.
void TFormClipart::ShowThumbsInBrowser() {
  SizeBrowser();
  ThumbBrowser->ShowThumbs(ThumbPanels, FramedIndex);
  ScrollClipart->verticalScrollBar()->setValue(0);
}

void TFormClipart::showEvent(QShowEvent* Event) {
  // The page is made before the base class shows the dialog, so it is in place when the dialog
  // first appears.
  Browser();
  TCentredDialog::showEvent(Event);
}

}  // namespace lumivox
