// The dialogs offscreen: defaults, ranges, enabling, the OK and Cancel
// protocol and what a caller reads back.
#include "app/controls/bm_spin_edit.h"
#include "app/controls/color_button.h"
#include "app/dialogs/font_families.h"
#include "app/dialogs/form_add_image.h"
#include "app/dialogs/form_font_option.h"
#include "app/dialogs/form_input_text.h"
#include "app/dialogs/form_inputbox.h"
#include "app/dialogs/form_save_project.h"
#include "app/dialogs/form_select_image.h"
#include "app/dialogs/image_preview.h"
#include "app/shell/modal_runner.h"
#include "app/shell/url_opener.h"
#include "compose/font_format.h"
#include "player/flash_player_control.h"
#include "tests/app/clipart_fixture.h"
#include "tests/pipe_watchdog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <sys/stat.h>

namespace lumivox {
namespace {

// Questions and opened pages go to the test, not to a person.
class DialogTest : public testing::Test {
protected:
  // Each test replaces the global question runner and URL opener: every question is recorded with
  // its icon and answered Ok, and every URL is recorded and reported as opened.
  void SetUp() override {
    OldQuestion = SetQuestionRunner([this](const TQuestion& Question) {
      Questions.append(Question.Text);
      Icons.append(Question.Icon);
      return QMessageBox::Ok;
    });
    OldOpener = SetUrlOpener([this](const QUrl& Url) {
      Opened.append(Url);
      return true;
    });
  }
  // The previous handlers are put back, so lambdas that capture this fixture do not outlive it.
  void TearDown() override {
    SetQuestionRunner(std::move(OldQuestion));
    SetUrlOpener(std::move(OldOpener));
  }

  // Writes a picture of one colour into the work folder and returns its path; a failed save counts
  // as a test failure but the path is still returned.
  QString Picture(const QString& Name, QSize Size, QColor Color) {
    QImage Image(Size, QImage::Format_RGB32);
    Image.fill(Color);
    const QString File = Work.filePath(Name);
    EXPECT_TRUE(Image.save(File));
    return File;
  }

  QTemporaryDir Work;
  QStringList Questions;
  QList<QMessageBox::Icon> Icons;
  QList<QUrl> Opened;

private:
  TQuestionRunner OldQuestion;
  TUrlOpener OldOpener;
};

// Input text ---------------------------------------------------------------

using InputTextDialog = DialogTest;

TEST_F(InputTextDialog, TheCallersResetGivesItsDefaultsAndTheTimingFieldsTheirRange) {
  // An empty language path leaves the dialog with the English texts that the title checks below
  // expect.
  TFormInputText Dialog{QString()};
  Dialog.MemoText->setPlainText("left over");
  Dialog.RdoStaticText->setChecked(true);
  Dialog.SpinEditStageDuration->SetValue(7);
  // Reset must undo the leftover memo, the static choice and the duration of 7 set just above.
  Dialog.Reset();
  EXPECT_FALSE(Dialog.BtnOk->isEnabled());
  EXPECT_TRUE(Dialog.MemoText->toPlainText().isEmpty());
  EXPECT_TRUE(Dialog.RdoDynamicText->isChecked());
  EXPECT_EQ(Dialog.SpinEditStageEnter->text(), "0.0");
  EXPECT_EQ(Dialog.SpinEditStageDuration->text(), "1.0");
  for (TBMSpinEdit* Spin : {Dialog.SpinEditStageEnter, Dialog.SpinEditStageDuration}) {
    EXPECT_EQ(Spin->MinValue(), 0);
    EXPECT_EQ(Spin->MaxValue(), 1000);
    EXPECT_DOUBLE_EQ(Spin->Increment(), 0.1);
    EXPECT_EQ(Spin->Precision(), 1);
    EXPECT_FALSE(Spin->EditorEnabled());
  }
  // 2000 is above the maximum, so the value read back is clamped to 1000.
  Dialog.SpinEditStageEnter->SetValue(2000);
  EXPECT_EQ(Dialog.StageEnter(), 1000);
  EXPECT_EQ(Dialog.windowTitle(), "Input text");
}

TEST_F(InputTextDialog, OkIsEnabledExactlyWhenTheMemoHoldsACharacter) {
  struct Case {
    const char* Text;
    bool Enabled;
  };
  // A lone space or newline enables OK, so OK follows any character at all, unlike the input box,
  // which trims.
  const Case Cases[] = {{"", false}, {" ", true}, {"\n", true}, {"Hello", true}};
  TFormInputText Dialog{QString()};
  for (const Case& C : Cases) {
    // Each case starts from Reset, so OK cannot stay enabled from the case before.
    Dialog.Reset();
    Dialog.MemoText->setPlainText(QString::fromUtf8(C.Text));
    EXPECT_EQ(Dialog.BtnOk->isEnabled(), C.Enabled) << '"' << C.Text << '"';
  }
}

TEST_F(InputTextDialog, StaticTextDisablesTheTimingAndDynamicEnablesItAgain) {
  TFormInputText Dialog{QString()};
  Dialog.Reset();
  const QList<QWidget*> Timing = {Dialog.LblStageEnter, Dialog.SpinEditStageEnter, Dialog.LblStageDuration,
                                  Dialog.SpinEditStageDuration};
  // click() emits clicked as well as toggled, as a user's click would, so handlers on either
  // signal run.
  Dialog.RdoStaticText->click();
  for (QWidget* Control : Timing) EXPECT_FALSE(Control->isEnabled()) << Control->objectName().toStdString();
  EXPECT_TRUE(Dialog.StaticText());
  Dialog.RdoDynamicText->click();
  for (QWidget* Control : Timing) EXPECT_TRUE(Control->isEnabled()) << Control->objectName().toStdString();
  EXPECT_FALSE(Dialog.StaticText());
}

TEST_F(InputTextDialog, TheCallerReadsTheLinesAndTimesAfterOk) {
  TFormInputText Dialog{QString()};
  Dialog.Reset();
  // A trailing newline adds no empty last line, while the empty line in the middle and the spaces
  // around " third " are kept.
  Dialog.MemoText->setPlainText("first line\n\n third \n");
  Dialog.SpinEditStageEnter->SetValue(1.5);
  Dialog.SpinEditStageDuration->SetValue(4);
  Dialog.BtnOk->click();
  EXPECT_EQ(Dialog.result(), QDialog::Accepted);
  EXPECT_EQ(Dialog.Lines(), QStringList({"first line", "", " third "}));
  EXPECT_DOUBLE_EQ(Dialog.StageEnter(), 1.5);
  EXPECT_DOUBLE_EQ(Dialog.StageDuration(), 4);
  // Cancel after OK shows that result() reflects the last button pressed.
  Dialog.BtnCancel->click();
  EXPECT_EQ(Dialog.result(), QDialog::Rejected);
}

TEST_F(InputTextDialog, TheHelpLinkOpensTheTimingPage) {
  TFormInputText Dialog{QString()};
  // A release at (2,2) sent straight to the label, with no press before it, is enough to open the
  // link; the stub opener records the URL.
  QMouseEvent Release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(Dialog.LblHelp, &Release);
  ASSERT_EQ(Opened.size(), 1);
  EXPECT_EQ(Opened[0], TimingHelpUrl());
  EXPECT_EQ(Dialog.LblHelp->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(InputTextDialog, ShowsCentredOnTheWindowThatOpensIt) {
  // The owner is shown and made active because the dialog is built without a parent and centres
  // itself on the window that is active.
  QWidget Owner;
  Owner.setGeometry(200, 150, 900, 700);
  Owner.show();
  QApplication::setActiveWindow(&Owner);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Owner));
  TFormInputText Dialog{QString()};
  Dialog.show();
  // Centres may differ by up to 2 pixels in total distance, to allow for rounding of odd sizes.
  EXPECT_LE((Dialog.frameGeometry().center() - Owner.frameGeometry().center()).manhattanLength(), 2)
      << Dialog.frameGeometry().center().x() << "," << Dialog.frameGeometry().center().y();
  Dialog.hide();
}

// Input box ----------------------------------------------------------------

using InputboxDialog = DialogTest;

TEST_F(InputboxDialog, OkNeedsANameThatIsNotBlankAndTheNameComesTrimmed) {
  struct Case {
    const char* Text;
    bool Enabled;
  };
  // Any text that is blank once trimmed, including a tab, leaves OK disabled; OK is also off
  // straight after each Reset.
  const Case Cases[] = {{"", false}, {"   ", false}, {"\t", false}, {" Title ", true}};
  TFormInputbox Dialog{QString()};
  for (const Case& C : Cases) {
    Dialog.Reset();
    EXPECT_FALSE(Dialog.BtnOk->isEnabled());
    Dialog.EditInput->setText(QString::fromUtf8(C.Text));
    EXPECT_EQ(Dialog.BtnOk->isEnabled(), C.Enabled) << '"' << C.Text << '"';
  }
  // The last case leaves " Title " in the field, and InputText returns it trimmed.
  EXPECT_EQ(Dialog.InputText(), "Title");
  EXPECT_EQ(Dialog.windowTitle(), "Input");
}

// Font option ----------------------------------------------------------------

class FontOptionDialog : public DialogTest {
protected:
  void SetUp() override {
    DialogTest::SetUp();
    // Two families are needed so that the style can name family 1, which differs from family 0,
    // the one the list selects at creation.
    ASSERT_GE(InstalledFontFamilies().size(), 2) << "the font tests need two installed families";
    Style = *NewFontFormat(u"Headline");
    Style.FontName = InstalledFontFamilies()[1].toStdU16String();
    Style.Size = 36;
    Style.Bold = true;
    Style.Underline = true;
    Style.WidthScale = 120;
    Style.HeightScale = 80;
    Style.Alpha = 60;
    Style.TextSpace = 3;
    Style.FillStyle = FillStyleLinear;
    Style.FillBegin = MakeColor(0x11, 0x22, 0x33);
    Style.FillEnd = MakeColor(0x44, 0x55, 0x66);
    Style.BorderColor = MakeColor(0x77, 0x88, 0x99);
    Style.BorderSize = 2;
    Style.BorderShadow = true;
    Style.CharRotation = 45;
    // The dialog edits this Style in place through the pointer; the test reads the fields back
    // from Style itself.
    Dialog.EditedStyle = &Style;
    // Counts preview requests, so the tests can tell a write that previews from a load that must
    // not.
    Dialog.PreviewStyleHandler = [this] { ++Previews; };
  }

  TFormFontOption Dialog{QString()};
  TFontFormat Style;
  int Previews = 0;
};

TEST_F(FontOptionDialog, TheFontListHoldsTheInstalledFamiliesWithTheFirstChosenAtCreation) {
  ASSERT_EQ(Dialog.CmbFont->count(), InstalledFontFamilies().size());
  EXPECT_EQ(Dialog.CmbFont->currentIndex(), 0);
  EXPECT_TRUE(InstalledFontFamilies().contains("DejaVu Sans")) << InstalledFontFamilies().join(", ").toStdString();
  QStringList Unique = InstalledFontFamilies();
  // removeDuplicates returns how many entries it removed, so 0 means no family is listed twice.
  EXPECT_EQ(Unique.removeDuplicates(), 0);
  EXPECT_TRUE(Dialog.ChkPreview->isChecked());
  struct Range {
    QSpinBox* Spin;
    int Max;
  };
  for (const Range& R : {Range{Dialog.UpDownFontSize, 100}, Range{Dialog.UpDownFontWidthScale, 500},
                         Range{Dialog.UpDownFontHeightScale, 500}, Range{Dialog.UpDownFontAlpha, 100},
                         Range{Dialog.UpDownFontTextSpace, 100}, Range{Dialog.UpDownCharRotation, 360},
                         Range{Dialog.UpDownFontBorderSize, 100}}) {
    EXPECT_EQ(R.Spin->minimum(), 0) << R.Spin->objectName().toStdString();
    EXPECT_EQ(R.Spin->maximum(), R.Max) << R.Spin->objectName().toStdString();
  }
  EXPECT_EQ(Dialog.BtnFontBold->toolTip(), "Bold");
  EXPECT_EQ(Dialog.BtnFontRadial->toolTip(), "Radial gradient color");
}

TEST_F(FontOptionDialog, LoadStyleShowsEveryFieldWithoutWritingOrPreviewing) {
  const TFontFormat Before = Style;
  // Loading must be false again after LoadStyle, and the preview count and fields checked below
  // show that filling the controls neither wrote nor previewed.
  Dialog.LoadStyle();
  EXPECT_FALSE(Dialog.Loading);
  EXPECT_EQ(Dialog.LblFontFormatName->text(), "Headline");
  // Index 1 because SetUp named the second installed family.
  EXPECT_EQ(Dialog.CmbFont->currentIndex(), 1);
  EXPECT_EQ(Dialog.UpDownFontSize->value(), 36);
  EXPECT_EQ(Dialog.UpDownFontWidthScale->value(), 120);
  EXPECT_EQ(Dialog.UpDownFontHeightScale->value(), 80);
  EXPECT_EQ(Dialog.UpDownFontAlpha->value(), 60);
  EXPECT_EQ(Dialog.UpDownFontTextSpace->value(), 3);
  EXPECT_EQ(Dialog.UpDownFontBorderSize->value(), 2);
  EXPECT_EQ(Dialog.UpDownCharRotation->value(), 45);
  EXPECT_TRUE(Dialog.BtnFontBold->isChecked());
  EXPECT_FALSE(Dialog.BtnFontItalic->isChecked());
  EXPECT_TRUE(Dialog.BtnFontUnderline->isChecked());
  EXPECT_FALSE(Dialog.BtnFontSolid->isChecked());
  EXPECT_TRUE(Dialog.BtnFontLinear->isChecked());
  EXPECT_FALSE(Dialog.BtnFontRadial->isChecked());
  EXPECT_EQ(Dialog.ColorFontFillStart->SelectedColor(), Style.FillBegin);
  EXPECT_EQ(Dialog.ColorFontFillEnd->SelectedColor(), Style.FillEnd);
  EXPECT_EQ(Dialog.ColorFontBorder->SelectedColor(), Style.BorderColor);
  EXPECT_TRUE(Dialog.ChkFontBorderShadow->isChecked());
  // A gradient shows the start and end colours.
  EXPECT_FALSE(Dialog.LblFontColor->isVisibleTo(&Dialog));
  EXPECT_TRUE(Dialog.LblFontColorStart->isVisibleTo(&Dialog));
  EXPECT_TRUE(Dialog.LblFontColorEnd->isVisibleTo(&Dialog));
  EXPECT_TRUE(Dialog.ColorFontFillEnd->isVisibleTo(&Dialog));
  EXPECT_EQ(Previews, 0);
  // The style fields are compared with the copy taken before loading to prove nothing was written.
  EXPECT_EQ(Style.FontName, Before.FontName);
  EXPECT_EQ(Style.Size, Before.Size);
}

TEST_F(FontOptionDialog, EveryControlWritesItsFieldIntoTheStyleAndPreviews) {
  Dialog.LoadStyle();
  struct Change {
    const char* What;
    std::function<void()> Do;
    std::function<bool()> Written;
  };
  // The changes run in order and build on each other; bold and shadow start true from SetUp, so
  // one click turns each off, and font goes back to index 0 from the loaded index 1.
  const Change Changes[] = {
      {"size", [&] { Dialog.UpDownFontSize->setValue(50); }, [&] { return Style.Size == 50; }},
      {"width", [&] { Dialog.UpDownFontWidthScale->setValue(200); }, [&] { return Style.WidthScale == 200; }},
      {"height", [&] { Dialog.UpDownFontHeightScale->setValue(300); }, [&] { return Style.HeightScale == 300; }},
      {"alpha", [&] { Dialog.UpDownFontAlpha->setValue(10); }, [&] { return Style.Alpha == 10; }},
      {"space", [&] { Dialog.UpDownFontTextSpace->setValue(9); }, [&] { return Style.TextSpace == 9; }},
      {"rotation", [&] { Dialog.UpDownCharRotation->setValue(90); }, [&] { return Style.CharRotation == 90; }},
      {"border", [&] { Dialog.UpDownFontBorderSize->setValue(5); }, [&] { return Style.BorderSize == 5; }},
      {"italic", [&] { Dialog.BtnFontItalic->click(); }, [&] { return Style.Italic; }},
      {"bold", [&] { Dialog.BtnFontBold->click(); }, [&] { return !Style.Bold; }},
      {"shadow", [&] { Dialog.ChkFontBorderShadow->click(); }, [&] { return !Style.BorderShadow; }},
      {"radial", [&] { Dialog.BtnFontRadial->click(); }, [&] { return Style.FillStyle == FillStyleRadial; }},
      {"start colour", [&] { Dialog.ColorFontFillStart->SetSelectedColor(MakeColor(1, 2, 3)); },
       [&] { return Style.FillBegin == MakeColor(1, 2, 3); }},
      {"end colour", [&] { Dialog.ColorFontFillEnd->SetSelectedColor(MakeColor(4, 5, 6)); },
       [&] { return Style.FillEnd == MakeColor(4, 5, 6); }},
      {"border colour", [&] { Dialog.ColorFontBorder->SetSelectedColor(MakeColor(7, 8, 9)); },
       [&] { return Style.BorderColor == MakeColor(7, 8, 9); }},
      {"font", [&] { Dialog.CmbFont->setCurrentIndex(0); },
       [&] { return QString::fromStdU16String(Style.FontName) == Dialog.CmbFont->itemText(0); }},
  };
  // Each change must raise the preview count by exactly one, so a control that previews twice or
  // not at all fails here.
  int Expected = 0;
  for (const Change& C : Changes) {
    C.Do();
    EXPECT_TRUE(C.Written()) << C.What;
    EXPECT_EQ(Previews, ++Expected) << C.What;
  }
  EXPECT_EQ(Style.Name, u"Headline") << "the dialog never renames the style";
  // Without "Preview" the style is still written, but nothing previews.
  Dialog.ChkPreview->setChecked(false);
  // With Preview unchecked the size is still written to the style, but the count stays where the
  // loop left it.
  Dialog.UpDownFontSize->setValue(12);
  EXPECT_EQ(Style.Size, 12);
  EXPECT_EQ(Previews, Expected);
}

TEST_F(FontOptionDialog, SolidFillShowsOneColourAndAGradientTwo) {
  Dialog.LoadStyle();
  // Solid fill shows one colour label and only the start colour button; the start and end labels
  // and the end button are hidden.
  Dialog.BtnFontSolid->click();
  EXPECT_EQ(Style.FillStyle, FillStyleSolid);
  EXPECT_TRUE(Dialog.LblFontColor->isVisibleTo(&Dialog));
  EXPECT_FALSE(Dialog.LblFontColorStart->isVisibleTo(&Dialog));
  EXPECT_FALSE(Dialog.LblFontColorEnd->isVisibleTo(&Dialog));
  EXPECT_FALSE(Dialog.ColorFontFillEnd->isVisibleTo(&Dialog));
  EXPECT_TRUE(Dialog.ColorFontFillStart->isVisibleTo(&Dialog));
  // Going back to linear unchecks solid, so the fill buttons behave as one exclusive group.
  Dialog.BtnFontLinear->click();
  EXPECT_EQ(Style.FillStyle, FillStyleLinear);
  EXPECT_FALSE(Dialog.BtnFontSolid->isChecked()) << "exactly one fill button is down";
  EXPECT_TRUE(Dialog.ColorFontFillEnd->isVisibleTo(&Dialog));
}

TEST_F(FontOptionDialog, AFontThatIsNotInstalledShowsTheFirstAndIsKeptUntilAChange) {
  Style.FontName = u"No Such Font Family";
  Dialog.LoadStyle();
  // An unknown family shows index 0, but the style keeps its name until some control writes; the
  // alpha change then also writes the family shown in the list.
  EXPECT_EQ(Dialog.CmbFont->currentIndex(), 0);
  EXPECT_EQ(Style.FontName, u"No Such Font Family");
  Dialog.UpDownFontAlpha->setValue(99);
  EXPECT_EQ(QString::fromStdU16String(Style.FontName), Dialog.CmbFont->itemText(0));
}

TEST_F(FontOptionDialog, TheFontIsFoundWithoutRegardToCase) {
  // An upper-case copy of family 1 still selects index 1.
  Style.FontName = InstalledFontFamilies()[1].toUpper().toStdU16String();
  Dialog.LoadStyle();
  EXPECT_EQ(Dialog.CmbFont->currentIndex(), 1);
}

TEST_F(FontOptionDialog, ACallerRestoresTheStyleFromItsCopyOnCancel) {
  // The caller's protocol: copy, edit in place, copy back on Cancel.
  const TFontFormat Saved = Style;
  Dialog.LoadStyle();
  Dialog.UpDownFontSize->setValue(11);
  Dialog.BtnFontRadial->click();
  Dialog.ColorFontBorder->SetSelectedColor(MakeColor(9, 9, 9));
  EXPECT_NE(Style.Size, Saved.Size);
  Dialog.BtnCancel->click();
  ASSERT_EQ(Dialog.result(), QDialog::Rejected);
  // The caller restores its copy and reloads, and the controls show the original size 36 and
  // linear fill again.
  Style = Saved;
  Dialog.LoadStyle();
  EXPECT_EQ(Dialog.UpDownFontSize->value(), 36);
  EXPECT_TRUE(Dialog.BtnFontLinear->isChecked());
}

// Add image ------------------------------------------------------------------

class AddImageDialog : public DialogTest {
protected:
  void SetUp() override {
    DialogTest::SetUp();
    // The file dialog is stubbed: it records the start folder and filter and returns Answer, and
    // an empty Answer acts as a cancelled choice.
    Dialog.OpenFile = [this](QWidget*, const QString& Folder, const QString& Filter) {
      Folders.append(Folder);
      Filters.append(Filter);
      return Answer;
    };
  }
  TFormAddImage Dialog{QString()};
  QString Answer;
  QStringList Folders;
  QStringList Filters;
};

TEST_F(AddImageDialog, TheCallersPreparationGivesItsDefaults) {
  Dialog.SelectedFile = "left/over.png";
  Dialog.BtnOk->setEnabled(true);
  // Prepare(false, false) must clear the leftover file and OK, choose dynamic, and set enter 0.0
  // and duration 6.0 with a blank preview.
  Dialog.Prepare(false, false);
  EXPECT_TRUE(Dialog.SelectedFile.isEmpty());
  EXPECT_FALSE(Dialog.AddSWF);
  EXPECT_FALSE(Dialog.BtnOk->isEnabled());
  EXPECT_TRUE(Dialog.RdoDynamicImage->isChecked());
  EXPECT_EQ(Dialog.SpinEditImageStageEnter->text(), "0.0");
  EXPECT_EQ(Dialog.SpinEditImageStageDuration->text(), "6.0");
  EXPECT_TRUE(Dialog.ImageEnPreview->isVisibleTo(&Dialog));
  EXPECT_TRUE(Dialog.ImageEnPreview->IsBlank());
  EXPECT_EQ(Dialog.windowTitle(), "Select File");
  // The first argument turns on SWF mode and the second chooses a static image, which disables the
  // timing controls until dynamic is clicked.
  Dialog.Prepare(true, true);
  EXPECT_TRUE(Dialog.AddSWF);
  EXPECT_TRUE(Dialog.StaticImage());
  EXPECT_FALSE(Dialog.SpinEditImageStageDuration->isEnabled());
  EXPECT_FALSE(Dialog.LblImageStageEnter->isEnabled());
  Dialog.RdoDynamicImage->click();
  EXPECT_TRUE(Dialog.SpinEditImageStageDuration->isEnabled());
  EXPECT_TRUE(Dialog.LblImageStageEnter->isEnabled());
}

TEST_F(AddImageDialog, SelectingAPictureShowsItAndEnablesOk) {
  Dialog.Prepare(false, false);
  // A 600x100 picture has a 6:1 shape, so a preview at most 308 wide should be about 308x51, a
  // ratio near 6.04.
  Answer = Picture("photo.png", QSize(600, 100), Qt::blue);
  Dialog.BtnSelect->click();
  EXPECT_EQ(Filters.value(0), ImageFileFilter);
  EXPECT_EQ(Dialog.SelectedFile, Answer);
  EXPECT_EQ(Dialog.LblSelectedFile->text(), Answer);
  EXPECT_TRUE(Dialog.BtnOk->isEnabled());
  ASSERT_FALSE(Dialog.ImageEnPreview->IsBlank());
  // Shrunk to fit the view, keeping its shape.
  const QSize Shown = Dialog.ImageEnPreview->pixmap().size();
  EXPECT_LE(Shown.width(), 308);
  EXPECT_NEAR(Shown.width() / double(Shown.height()), 6.0, 0.1);
  EXPECT_EQ(Dialog.ImageEnPreview->pixmap().toImage().pixelColor(Shown.width() / 2, Shown.height() / 2),
            QColor(Qt::blue));
  // A cancelled choice changes nothing.
  Answer.clear();
  Dialog.BtnSelect->click();
  // The second file dialog starts in the folder of the file chosen first, and cancelling it keeps
  // that file.
  EXPECT_EQ(Folders.value(1), Work.path());
  EXPECT_TRUE(Dialog.SelectedFile.endsWith("photo.png"));
}

TEST_F(AddImageDialog, AFileThatIsNoPictureLeavesTheViewBlank) {
  Dialog.Prepare(false, false);
  // A good picture is shown first, so the blank view after the broken file shows it was cleared,
  // not merely left empty.
  Picture("good.png", QSize(20, 20), Qt::red);
  Dialog.SelectedFile = Work.filePath("good.png");
  Dialog.ShowSelectedFile();
  ASSERT_FALSE(Dialog.ImageEnPreview->IsBlank());
  QFile Broken(Work.filePath("broken.png"));
  ASSERT_TRUE(Broken.open(QIODevice::WriteOnly));
  Broken.write("not a picture");
  Broken.close();
  Dialog.SelectedFile = Broken.fileName();
  Dialog.ShowSelectedFile();
  EXPECT_TRUE(Dialog.ImageEnPreview->IsBlank());
}

TEST_F(AddImageDialog, AnSWFPlaysInThePlayerAndAPictureAfterItHidesThePlayer) {
  Dialog.Prepare(true, true);
  Answer = Work.filePath("clip.swf");
  // WriteClip writes a movie, which the test expects to be 100x100, and it is chosen in SWF mode
  // with the SWF filter.
  test::WriteClip(Answer, Qt::green);
  Dialog.BtnSelect->click();
  EXPECT_EQ(Filters.value(0), SWFFileFilter);
  EXPECT_TRUE(Dialog.PanelFlashPlayer->isVisibleTo(&Dialog));
  EXPECT_FALSE(Dialog.ImageEnPreview->isVisibleTo(&Dialog));
  ASSERT_NE(Dialog.Player(), nullptr);
  EXPECT_EQ(Dialog.Player()->GetScaleMode(), 0);
  ASSERT_TRUE(Dialog.Player()->WaitReady()) << Dialog.Player()->LastError().toStdString();
  EXPECT_EQ(Dialog.Player()->MovieSize(), QSize(100, 100));

  // Choosing a picture after the movie swaps the views back and unloads the movie from the player.
  Answer = Picture("after.png", QSize(30, 30), Qt::yellow);
  Dialog.BtnSelect->click();
  EXPECT_FALSE(Dialog.PanelFlashPlayer->isVisibleTo(&Dialog));
  EXPECT_TRUE(Dialog.ImageEnPreview->isVisibleTo(&Dialog));
  EXPECT_FALSE(Dialog.ImageEnPreview->IsBlank());
  EXPECT_FALSE(Dialog.Player()->HasMovie());
}

TEST_F(AddImageDialog, AFileTheBannerCannotUseIsRefusedWhenChosen) {
  const auto Write = [&](const QString& Name, const QByteArray& Bytes) {
    QFile File(Work.filePath(Name));
    EXPECT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(Bytes);
    return File.fileName();
  };
  struct Case {
    bool ChooseSWF;
    QString File;
    QString Reason;
  };
  // The .swf file chosen in picture mode is still refused as "not an SWF movie", so a file named
  // .swf is checked as a movie whichever mode the dialog is in.
  const Case Cases[] = {
      {true, Write("notes.swf", "a text file named as a movie\n"), "is not an SWF movie"},
      {true, Write("empty.swf", ""), "is empty, not an SWF movie"},
      {true, Write("passwd", "root:x:0:0:root:/root:/bin/bash\n"), "is not an SWF movie"},
      {false, Work.filePath("notes.swf"), "is not an SWF movie"},
      {false, Write("broken.png", "not a picture"), "Cannot read the picture"},
      {false, Write("letter.jpg", "Dear reader"), "Cannot read the picture"},
  };
  for (const Case& C : Cases) {
    Questions.clear();
    Icons.clear();
    // Prepare clears the selection, so each refused file must leave SelectedFile empty and OK
    // disabled.
    Dialog.Prepare(C.ChooseSWF, false);
    Answer = C.File;
    Dialog.BtnSelect->click();
    ASSERT_EQ(Questions.size(), 1) << C.File.toStdString();
    EXPECT_TRUE(Questions[0].contains('"' + C.File + '"')) << Questions[0].toStdString();
    EXPECT_TRUE(Questions[0].contains(C.Reason)) << Questions[0].toStdString();
    EXPECT_EQ(Icons.value(0), QMessageBox::Warning);
    EXPECT_TRUE(Dialog.SelectedFile.isEmpty()) << C.File.toStdString();
    EXPECT_FALSE(Dialog.BtnOk->isEnabled()) << C.File.toStdString();
  }
  // A refused file leaves the file chosen before it.
  Dialog.Prepare(false, false);
  // After a good picture, choosing the broken file keeps the good one, with its label, its preview
  // and OK enabled.
  Answer = Picture("good.png", QSize(40, 30), Qt::green);
  Dialog.BtnSelect->click();
  Answer = Work.filePath("broken.png");
  Dialog.BtnSelect->click();
  EXPECT_EQ(Dialog.SelectedFile, Work.filePath("good.png"));
  EXPECT_EQ(Dialog.LblSelectedFile->text(), Work.filePath("good.png"));
  EXPECT_FALSE(Dialog.ImageEnPreview->IsBlank());
  EXPECT_TRUE(Dialog.BtnOk->isEnabled());
}

// A named pipe chosen or shown is refused at once with the message any
// unreadable file gets, not waited on until something writes to it.
TEST_F(AddImageDialog, ANamedPipeIsRefusedWithoutWaitingForAWriter) {
  struct Case {
    bool ChooseSWF;
    const char* Name;
    QString Message;
  };
  const Case Cases[] = {
      {true, "pipe.swf", "Cannot open \"" + Work.filePath("pipe.swf") + "\": it is not a regular file"},
      {false, "pipe.png", "Cannot read the picture \"" + Work.filePath("pipe.png") + "\": it is not a regular file"},
  };
  for (const Case& C : Cases) {
    const QString Pipe = Work.filePath(C.Name);
    // A FIFO with owner read and write; opening it for reading would block until a writer
    // appeared, which is what the watchdog detects.
    ASSERT_EQ(::mkfifo(QFile::encodeName(Pipe).constData(), 0600), 0);
    Questions.clear();
    Dialog.Prepare(C.ChooseSWF, false);
    Answer = Pipe;
    bool Released = false;
    {
      // Fired() tells whether the watchdog had to release the pipe, which the failure message
      // below reports as having waited for a writer.
      test::TPipeWatchdog Watchdog(QFile::encodeName(Pipe).toStdString());
      Dialog.BtnSelect->click();
      Released = Watchdog.Fired();
    }
    EXPECT_FALSE(Released) << C.Name << " waited for a writer";
    // Exactly one question with the exact message, including the quoted path and the "not a
    // regular file" reason.
    EXPECT_EQ(Questions, QStringList{C.Message});
    EXPECT_TRUE(Dialog.SelectedFile.isEmpty()) << C.Name;
  }
  // The preview of a file named before (a project's item) blanks at once.
  Dialog.SelectedFile = Work.filePath("pipe.png");
  bool Released = false;
  {
    test::TPipeWatchdog Watchdog(QFile::encodeName(Dialog.SelectedFile).toStdString());
    Dialog.ShowSelectedFile();
    Released = Watchdog.Fired();
  }
  EXPECT_FALSE(Released);
  EXPECT_TRUE(Dialog.ImageEnPreview->IsBlank());
  // The preview error is the same message the picture case gave when chosen.
  EXPECT_EQ(Dialog.ImageEnPreview->Error(), Cases[1].Message);
}

// A clip cut short is refused when chosen, with its reason, not found at
// every preview after; a picture of 0 bytes is said to be empty.
TEST_F(AddImageDialog, AFileCutShortOrEmptyIsRefusedWithItsReason) {
  const QString Plain = Work.filePath("plain.swf");
  // WriteClip writes an uncompressed FWS movie, which is turned below into a compressed copy.
  test::WriteClip(Plain, Qt::green);
  QFile Source(Plain);
  ASSERT_TRUE(Source.open(QIODevice::ReadOnly));
  const QByteArray Movie = Source.readAll();
  ASSERT_TRUE(Movie.startsWith("FWS"));
  // The same movie compressed: its header, and its body as a zlib stream
  // (qCompress puts the length in front).
  const QByteArray Bytes = "CWS" + Movie.mid(3, 5) + qCompress(Movie.mid(8)).mid(4);
  const QString Whole = Work.filePath("whole.swf");
  QFile WholeFile(Whole);
  ASSERT_TRUE(WholeFile.open(QIODevice::WriteOnly));
  WholeFile.write(Bytes);
  WholeFile.close();
  QFile Cut(Work.filePath("cut.swf"));
  ASSERT_TRUE(Cut.open(QIODevice::WriteOnly));
  // Half of the compressed bytes, so the stream ends before the length the header states.
  Cut.write(Bytes.left(Bytes.size() / 2));
  Cut.close();
  // Zero bytes long, under a picture name.
  QFile Empty(Work.filePath("failed.png"));
  ASSERT_TRUE(Empty.open(QIODevice::WriteOnly));
  Empty.close();
  struct Case {
    bool ChooseSWF;
    QString File;
    QString Starts;
    QString Ends;
  };
  // The cut .swf is refused in both modes; when chosen as a picture it is still read as a movie,
  // so only the start of the message and the closing " bytes)" are fixed.
  const Case Cases[] = {
      {true, Cut.fileName(),
       "Cannot read the SWF movie \"" + Cut.fileName() +
           "\": Decompression error: the file is shorter than its header says (",
       " bytes)"},
      {false, Cut.fileName(), "Cannot read the SWF movie \"" + Cut.fileName() + "\": ", " bytes)"},
      {false, Empty.fileName(), "Cannot read the picture \"" + Empty.fileName() + "\": the file is empty", ""},
  };
  for (const Case& C : Cases) {
    Questions.clear();
    Dialog.Prepare(C.ChooseSWF, false);
    Answer = C.File;
    Dialog.BtnSelect->click();
    ASSERT_EQ(Questions.size(), 1) << C.File.toStdString();
    EXPECT_TRUE(Questions[0].startsWith(C.Starts) && Questions[0].endsWith(C.Ends)) << Questions[0].toStdString();
    EXPECT_TRUE(Dialog.SelectedFile.isEmpty()) << C.File.toStdString();
    EXPECT_FALSE(Dialog.BtnOk->isEnabled()) << C.File.toStdString();
  }
  // The whole clip is taken.
  Dialog.Prepare(true, false);
  Answer = Whole;
  Questions.clear();
  Dialog.BtnSelect->click();
  EXPECT_EQ(Questions, QStringList{});
  EXPECT_EQ(Dialog.SelectedFile, Whole);
}

// Select image -----------------------------------------------------------------

class SelectImageDialog : public DialogTest {
protected:
  void SetUp() override {
    DialogTest::SetUp();
    // The same file dialog stub as the add-image tests: an empty Answer acts as a cancel.
    Dialog.OpenFile = [this](QWidget*, const QString& Folder, const QString& Filter) {
      Folders.append(Folder);
      Filters.append(Filter);
      return Answer;
    };
  }
  TFormSelectImage Dialog{QString()};
  QString Answer;
  QStringList Folders;
  QStringList Filters;
};

TEST_F(SelectImageDialog, ShowsTheFileStartsTheChoiceInItsFolderAndRemovesIt) {
  EXPECT_TRUE(Dialog.SelectedFile.isEmpty());
  // OK is enabled with no file at all, because removing the picture is a valid result.
  EXPECT_TRUE(Dialog.BtnOk->isEnabled());
  Dialog.SelectedFile = Picture("first.png", QSize(50, 40), Qt::red);
  Dialog.ShowSelectedFile();
  EXPECT_EQ(Dialog.LblSelectedFile->text(), Dialog.SelectedFile);
  EXPECT_FALSE(Dialog.ImageEnPreview->IsBlank());
  // 50x40 fits the view, so the preview keeps the picture's own size.
  EXPECT_EQ(Dialog.ImageEnPreview->pixmap().size(), QSize(50, 40)) << "a small picture is not enlarged";

  QDir().mkpath(Work.filePath("other"));
  Answer = Picture("other/second.png", QSize(10, 10), Qt::green);
  Dialog.BtnSelect->click();
  // With a file already shown, the choice starts in that file's folder.
  EXPECT_EQ(Folders.value(0), Work.path());
  EXPECT_TRUE(Filters.value(0).contains("*.png")) << Filters.value(0).toStdString();
  EXPECT_TRUE(Filters.value(0).contains("*.jpg")) << Filters.value(0).toStdString();
  EXPECT_EQ(Dialog.SelectedFile, Answer);

  Answer.clear();
  Dialog.BtnSelect->click();
  // The next choice starts in the folder of the newly chosen file, and cancelling it keeps that
  // file.
  EXPECT_EQ(Folders.value(1), Work.filePath("other"));
  EXPECT_EQ(Dialog.SelectedFile, Work.filePath("other/second.png")) << "cancelling changes nothing";

  // Remove clears the file, its label and the preview, and OK still accepts.
  Dialog.BtnRemove->click();
  EXPECT_TRUE(Dialog.SelectedFile.isEmpty());
  EXPECT_TRUE(Dialog.LblSelectedFile->text().isEmpty());
  EXPECT_TRUE(Dialog.ImageEnPreview->IsBlank());
  Dialog.BtnOk->click();
  EXPECT_EQ(Dialog.result(), QDialog::Accepted);
}

TEST_F(SelectImageDialog, APictureThatCannotBeReadIsRefusedWhenChosen) {
  Dialog.SelectedFile = Picture("first.png", QSize(50, 40), Qt::red);
  Dialog.ShowSelectedFile();
  QFile Broken(Work.filePath("broken.png"));
  ASSERT_TRUE(Broken.open(QIODevice::WriteOnly));
  Broken.write("not a picture");
  Broken.close();
  Answer = Broken.fileName();
  Dialog.BtnSelect->click();
  // Exactly one question is raised, and the file and preview from before the refused choice stay.
  ASSERT_EQ(Questions.size(), 1);
  EXPECT_TRUE(Questions[0].contains("Cannot read the picture \"" + Broken.fileName() + '"')) << Questions[0].toStdString();
  EXPECT_EQ(Dialog.SelectedFile, Work.filePath("first.png"));
  EXPECT_FALSE(Dialog.ImageEnPreview->IsBlank());
}

// Save project -----------------------------------------------------------------

using SaveProjectDialog = DialogTest;

TEST_F(SaveProjectDialog, BlanksAreRefusedWithTheMessageAndTheDialogStaysOpen) {
  TFormSaveProject Dialog{QString()};
  // Saving the image files is checked by default.
  EXPECT_TRUE(Dialog.ChkSaveFiles->isChecked());
  EXPECT_EQ(Dialog.ChkSaveFiles->text(), "Save all image files.");
  // The dialog is shown so that isVisible tells whether OK closed it.
  Dialog.show();
  for (const char* Blank : {"", "   "}) {
    Dialog.EditFile->setText(QString::fromUtf8(Blank));
    Dialog.BtnOk->click();
    EXPECT_TRUE(Dialog.isVisible()) << '"' << Blank << '"';
  }
  // Each blank name, empty or only spaces, raises the same question with a Critical icon, and the
  // dialog stays open.
  EXPECT_EQ(Questions, QStringList({"Please select a project file", "Please select a project file"}));
  EXPECT_EQ(Icons.value(0), QMessageBox::Critical);
  // The name with spaces around it is accepted and returned trimmed.
  Dialog.EditFile->setText("  /tmp/banner.ini ");
  Dialog.BtnOk->click();
  EXPECT_FALSE(Dialog.isVisible());
  EXPECT_EQ(Dialog.result(), QDialog::Accepted);
  EXPECT_EQ(Dialog.FileName(), "/tmp/banner.ini");
  // A valid name raises no further question, so the count stays at the two from the blanks.
  EXPECT_EQ(Questions.size(), 2);
}

TEST_F(SaveProjectDialog, BrowseFillsTheNameAndCancellingBrowseKeepsIt) {
  TFormSaveProject Dialog{QString()};
  QString Answer = Work.filePath("chosen.ini");
  QStringList Filters;
  // Stubs the save dialog, recording its filter and returning Answer; an empty Answer acts as a
  // cancelled browse.
  Dialog.SaveFile = [&](QWidget*, const QString&, const QString& Filter) {
    Filters.append(Filter);
    return Answer;
  };
  Dialog.BtnBrowse->click();
  EXPECT_EQ(Dialog.EditFile->text(), Work.filePath("chosen.ini"));
  EXPECT_EQ(Filters.value(0), "Project File(*.ini)");
  Answer.clear();
  Dialog.BtnBrowse->click();
  // A cancelled browse leaves the name from the earlier browse in the field.
  EXPECT_EQ(Dialog.EditFile->text(), Work.filePath("chosen.ini"));
  Dialog.BtnCancel->click();
  EXPECT_EQ(Dialog.result(), QDialog::Rejected);
}

}  // namespace
}  // namespace lumivox
