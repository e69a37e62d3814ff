#pragma once
// The clip-art browser: one folder of SWF clips per category under
// "resources" in the program folder; every clip of the chosen category
// plays in a thumbnail, and a click selects it.
#include <QDialog>

#include "app/dialogs/dialog_parts.h"
#include <QStringList>
#include <vector>

#include "app/dialogs/clipart_browser.h"

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;

namespace lumivox {

class TTntCustomIniFile;

class TFormClipart : public TCentredDialog {
  Q_OBJECT

public:
  TFormClipart(const QString& LanguageFile, const QString& ProgramFolder, QWidget* Parent = nullptr);
  ~TFormClipart() override;
  void ApplyLanguage(const TTntCustomIniFile& Language);

  // Category names and the full paths of the shown category's clips, both
  // sorted without regard to case.
  QStringList CategoryList;
  QStringList FileList;
  // Thumbnails per row: the scroll box's width divided by 120.
  int ColumnCount = 0;
  // The selected clip in FileList; -1 when none.
  int SelectedIndex = -1;
  // One per entry of FileList.
  std::vector<TClipartThumb> ThumbPanels;

  // The selected clip's path; empty when none is selected (an empty
  // category, or none at all), and the caller then adds nothing.
  QString SelectedFile() const;
  // Whether the thumbnail shows the red frame of the selection.
  bool Framed(int ThumbIndex) const { return ThumbIndex == FramedIndex; }

  int ScanCategories();
  int ScanFiles(const QString& Category);
  void BuildThumbnails();
  void SelectThumbnail(int ThumbIndex);
  void CmbFolderChange();

  // The thumbnails' page, made when the dialog is first shown (or asked for).
  TClipartBrowser* Browser();

  QLabel* LblFolder = nullptr;
  QComboBox* CmbFolder = nullptr;
  QScrollArea* ScrollClipart = nullptr;
  QPushButton* BtnOk = nullptr;
  QPushButton* BtnCancel = nullptr;

  static constexpr int ThumbSize = 100;
  static constexpr int ThumbPitch = 120;
  static constexpr int ThumbMargin = 20;

protected:
  void showEvent(QShowEvent* Event) override;

private:
  void ShowThumbsInBrowser();
  void SizeBrowser();
  QString ResourcesFolder() const;

  QString ProgramFolder;
  int FramedIndex = -1;
  TClipartBrowser* ThumbBrowser = nullptr;
};

}  // namespace lumivox
