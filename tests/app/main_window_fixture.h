#pragma once
// A program folder laid out for the main-window tests: the language files
// and default.ini of the source tree, fixture templates of every kind and an
// example project; per-user settings in a folder of their own; modal windows
// and questions answered by the test.
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "app/shell/modal_runner.h"
#include "app/shell/url_opener.h"

namespace lumivox {
class TFormMain;
struct TProgramWindows;
}

namespace lumivox::test {

struct TProgramFolderOptions {
  bool Templates = true;  // false: an empty catalogue
  int ClipartClips = 0;   // more than 0: clip art in resources/ (see LayOutClipart)
};

class TMainWindowFixture {
public:
  explicit TMainWindowFixture(TProgramFolderOptions Options = {});
  ~TMainWindowFixture();

  // Creates the windows (start-up without the message loop).
  TProgramWindows& Start();
  TFormMain& Main();
  TProgramWindows& Windows() { return *ProgramWindows; }

  QString ProgramFolder() const { return Program.path(); }
  QString Path(const QString& Name) const { return Work.filePath(Name); }
  QString ExampleFile() const;
  void SetSetting(const QString& Name, const QVariant& Value);

  // What the modal windows and questions were, in order, and what they answer.
  QStringList ModalsShown;
  int ModalAnswer = 0;  // QDialog::Rejected
  QStringList QuestionsAsked;
  QMessageBox::StandardButton QuestionAnswer = QMessageBox::No;
  QStringList UrlsOpened;
  bool UrlOpenerAnswer = true;  // false: as if no browser or file manager were installed
  // Answers of the file choices.
  QString OpenFileAnswer;
  // The save-project dialog: its file name (empty: cancelled) and whether
  // media files are saved with the project.
  QString SaveFileAnswer;
  bool SaveFilesAnswer = false;
  bool SaveByBrowsing = false;  // the name comes from "Browse", not typed

private:
  QTemporaryDir Program;
  QTemporaryDir Settings;
  QTemporaryDir Work;
  std::unique_ptr<TProgramWindows> ProgramWindows;
  TModalRunner OldModal;
  TQuestionRunner OldQuestion;
  TUrlOpener OldOpener;
};

// A test of the main window started and shown, with the automatic preview
// and update check off so that nothing runs behind the test's back.
class TShownMainWindowTest : public testing::Test {
public:
  TMainWindowFixture F;
  TProgramWindows* Windows = nullptr;
  TFormMain* Main = nullptr;

protected:
  void SetUp() override;
};

// The example project written into "examples/": a 300 by 200 banner with a
// solid background, two background effects and one text item.
inline const QString ExampleName = QStringLiteral("examples/example.ini");

}  // namespace lumivox::test
