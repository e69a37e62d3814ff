// The stage items in the real main window, offscreen: the list and its
// buttons, the item pages filled from the model and written back, the
// enabling rules, the effect trees of the item pages, the rich-text editor
// and the font styles.
#include "app/controls/bm_spin_edit.h"
#include "app/mainwindow/form_main.h"
#include "app/mainwindow/param_grid.h"
#include "app/dialogs/form_font_option.h"
#include "app/dialogs/form_input_text.h"
#include "app/dialogs/form_inputbox.h"
#include "app/mainwindow/program_windows.h"
#include "app/shell/modal_runner.h"
#include "app/richtext/rich_text.h"
#include "app/stageitems/stage_item_list.h"
#include "compose/file_paths.h"
#include "compose/formatted_text.h"
#include "compose/template_params.h"
#include "tests/app/main_window_fixture.h"
#include "tests/app/screenshots.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QPlainTextEdit>
#include <QDir>
#include <QFontInfo>
#include <QTextBlock>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>

namespace lumivox {
namespace {

using test::TMainWindowFixture;

// Drives the stage-item part of the started main window through its widgets: tests add text items,
// pictures and SWF clips, select, move and delete list entries, edit the text and image pages and
// the font styles, then compare the project model, the list entries, the enabled state of controls
// and the preview flag. Doc, Line and R build the formatted-text XML the model stores, so
// expectations stay short, and Q turns it into a QString for comparison and failure output.
// TItemWindow replaces the window's item dialogs with lambdas that hand back answers the test sets
// beforehand, so each click runs to the end without a real modal. Many tests call
// ActionPreviewExecute just before an action and read PreviewDirty right after it, which ties the
// flag to that action. The dialog tests instead swap the global modal runner to drive the
// program's own dialogs, and put the previous runner back when done.
std::u16string Doc(const std::u16string& Lines) { return u"<Txt.StrFormatedText>" + Lines + u"</Txt.StrFormatedText>"; }
// An empty Runs gives an empty line element, which is how a blank text line is expected to be
// stored (first test).
std::u16string Line(const std::u16string& Runs) { return u"<Txt.StrLine>" + Runs + u"</Txt.StrLine>"; }
// Text goes into the element verbatim, so callers pass it already escaped, as "a&lt;b" for a typed
// "a<b".
std::u16string R(const std::u16string& Format, const std::u16string& Text) {
  return u"<StrText format=\"" + Format + u"\">" + Text + u"</StrText>";
}
// Converting both sides lets EXPECT_EQ compare and print QStrings.
QString Q(const std::u16string& Text) { return QString::fromStdU16String(Text); }

// A window on a blank project whose dialogs answer as the test says.
struct TItemWindow {
  // F comes first among the members, so it is built before the others and before the constructor
  // body starts it.
  TMainWindowFixture F;
  TFormMain* Main = nullptr;
  // Lines the text dialog returns; an empty list makes the dialog lambda report Cancel.
  QStringList TextAnswer = {QStringLiteral("Hello")};
  // Copied whole into the image dialog's answer; an empty File makes the dialog report Cancel.
  TNewImageAnswer ImageAnswer;
  // Answer given when the style-name box opens with an empty start, which is its first opening.
  QString StyleName;
  QString RetypedStyleName;    // the answer when the box opens again after a refusal
  QStringList StyleBoxStarts;  // what the style-name box started with, each time
  // Decides OK (true) or Cancel (false) of the style editor and may change the style first; the
  // default accepts it unchanged.
  std::function<bool(TFontFormat&)> StyleEditor = [](TFontFormat&) { return true; };
  // Counts style-editor calls, so tests can tell whether a new or refused style reached the
  // editor.
  int StyleEdits = 0;
  // Holds the AddSwf flag of the latest image-dialog call.
  bool SawSwfChoice = false;

  TItemWindow() {
    F.SetSetting("AutoPreview", true);
    Main = F.Start().FormMain.get();
    // Assigning these hooks replaces the item dialogs for this window with the lambdas below.
    TItemDialogs& Dialogs = Main->ItemDialogs();
    // The text dialog first checks the defaults the window hands it (dynamic, enter 0, duration
    // 1), then returns true only when the test supplied lines.
    Dialogs.InputText = [this](QWidget*, TNewTextAnswer& Answer) {
      EXPECT_FALSE(Answer.Static);
      EXPECT_EQ(Answer.StageEnter, 0);
      EXPECT_EQ(Answer.StageDuration, 1);
      Answer.Lines = TextAnswer;
      return !TextAnswer.isEmpty();
    };
    Dialogs.AddImage = [this](QWidget*, bool AddSwf, TNewImageAnswer& Answer) {
      // The dialog starts static for SWF clips, dynamic for pictures, 6 s.
      EXPECT_EQ(Answer.Static, AddSwf);
      EXPECT_EQ(Answer.StageDuration, 6);
      SawSwfChoice = AddSwf;
      Answer = ImageAnswer;
      return !ImageAnswer.File.isEmpty();
    };
    // The box's start value tells its openings apart: empty on the first, the refused name on
    // later ones, so the first answer is StyleName and later answers RetypedStyleName; an empty
    // answer stands for Cancel.
    Dialogs.InputStyleName = [this](QWidget*, QString& Name) {
      StyleBoxStarts << Name;
      if (StyleBoxStarts.size() > 20) return false;  // a box that never stops opening
      Name = Name.isEmpty() ? StyleName : RetypedStyleName;
      return !Name.isEmpty();
    };
    // While the editor is open the window's FocusTarget must be 1; the callback argument is not
    // used.
    Dialogs.EditFontStyle = [this](QWidget*, TFontFormat& Style, const std::function<void()>&) {
      ++StyleEdits;
      EXPECT_EQ(Main->FocusTarget(), 1);
      return StyleEditor(Style);
    };
  }

  TFormMain& W() { return *Main; }
  // The project is returned by reference, so tests read and change the live model.
  TBannerProject& P() { return Main->Project(); }

  // Writes a 64×48 PNG into the fixture folder on each call, always to the same file name; it is
  // small enough that the image preview keeps its size.
  QString Picture() {
    QImage Image(64, 48, QImage::Format_RGB32);
    Image.fill(QColor(0x20, 0x90, 0xE0));
    const QString File = F.Path("picture.png");
    EXPECT_TRUE(Image.save(File));
    return File;
  }
  // Uses a clip from the program folder instead of creating one.
  QString Clip() { return QDir(F.ProgramFolder()).filePath("image/Photo/slide.swf"); }

  // The answer is set before the click because the dialog lambda reads TextAnswer during the
  // click.
  void AddText(const QStringList& Lines) {
    TextAnswer = Lines;
    W().BtnAddText->click();
  }
  // The answer is reset first so no field of an earlier call survives; Static follows Swf and
  // duration 6 matches what the dialog lambda expects to start with.
  void AddImage(const QString& File, bool Swf = false) {
    ImageAnswer = {};
    ImageAnswer.File = File;
    ImageAnswer.Static = Swf;
    ImageAnswer.StageDuration = 6;
    (Swf ? W().BtnAddSWF : W().BtnAddImage)->click();
  }
  // The editor's characters From..To selected as a drag would.
  void SelectText(int From, int To) {
    // The anchor stays at From and the position moves to To; From equal to To leaves a plain
    // caret.
    QTextCursor C = W().REText->textCursor();
    C.setPosition(From);
    C.setPosition(To, QTextCursor::KeepAnchor);
    W().REText->setTextCursor(C);
  }
  // setCurrentIndex does not emit activated, so the signal is sent by hand to make the window
  // react as to a user's choice.
  void ChooseStyle(int Index) {
    W().CmbFontFormat->setCurrentIndex(Index);
    emit W().CmbFontFormat->activated(Index);
  }
  // Reads the shown text of every list row, top to bottom.
  QStringList EntryTexts() {
    QStringList Texts;
    for (int Row = 0; Row < W().LbxText->count(); ++Row) Texts << W().LbxText->item(Row)->text();
    return Texts;
  }
};

TEST(StageItems, AddingATextStoresOneDefaultRunPerLineAndShowsTheItem) {
  TItemWindow T;
  // Running the preview first means the PreviewDirty check at the end reflects the adding.
  T.W().ActionPreviewExecute();
  // "a<b" tests escaping; the empty string tests a blank line that keeps no run.
  T.AddText({"a<b", "", "second line"});
  ASSERT_EQ(T.P().Items.size(), 1u);
  const TStageItem& Item = *T.P().Items[0];
  // Each non-empty line becomes one "default" run, the blank line an empty line element.
  const std::u16string Xml = Doc(Line(R(u"default", u"a&lt;b")) + Line(u"") + Line(R(u"default", u"second line")));
  EXPECT_EQ(Q(Item.FormattedText), Q(Xml));
  EXPECT_FALSE(Item.IsImage);
  EXPECT_EQ(Item.StageDuration, 1.0f);
  // The widest line gives the offset that centres the text.
  const int Widest = T.W().TextWidth("second line");
  EXPECT_GT(Widest, 20);
  EXPECT_EQ(Item.HorzAdjust, -(Widest / 2));
  EXPECT_EQ(T.W().SpinEditHorzAdjust->Value(), Item.HorzAdjust);
  // The effect is the first text template, read with its defaults.
  ASSERT_TRUE(Item.Effect);
  EXPECT_EQ(Q(Item.Effect->Template), "fade.swf");
  EXPECT_GT(Item.Effect->ParamCount(), 0);
  // The entry, its selection and the text page.
  EXPECT_EQ(T.W().LbxText->item(0)->data(EntryTextRole).toString(), "ZARNTXT" + Q(Xml));
  EXPECT_EQ(T.W().LbxText->item(0)->text(), "a<b\n\nsecond line");
  EXPECT_EQ(T.W().SelectedItemIndex(), 0);
  EXPECT_EQ(T.W().LastItemIndex(), 0);
  EXPECT_FALSE(T.W().PageTextParams->isHidden());
  EXPECT_TRUE(T.W().PageImageParams->isHidden());
  EXPECT_EQ(T.W().REText->toPlainText(), "a<b\n\nsecond line");
  EXPECT_EQ(T.W().REText->textCursor().position(), 1);  // after the first character
  EXPECT_TRUE(T.W().PreviewDirty());
  // Three lines and the margin make the entry's height.
  const QFontMetrics Metrics(T.W().LbxText->font());
  // With a line height of 16 px this is 3 * 16 + 8 = 56.
  EXPECT_EQ(T.W().LbxText->sizeHintForRow(0), 3 * Metrics.height() + 8);
}

TEST(StageItems, AddingAPictureAndAnSwfClip) {
  TItemWindow T;
  const QString Picture = T.Picture();
  T.AddImage(Picture);
  ASSERT_EQ(T.P().Items.size(), 1u);
  const TStageItem& Image = *T.P().Items[0];
  EXPECT_TRUE(Image.IsImage);
  // The model keeps the path passed through ToStoredPath and MakeRelativePath, while the entry
  // data and the label keep the absolute path.
  EXPECT_EQ(Q(Image.ImageFile), Q(MakeRelativePath(ToStoredPath(Picture.toStdU16String()))));
  EXPECT_EQ(Q(Image.Effect->Template), "slide.swf");
  EXPECT_EQ(T.W().LbxText->item(0)->data(EntryTextRole).toString(), "ZARNIMG" + Picture);
  EXPECT_FALSE(T.W().PageImageParams->isHidden());
  EXPECT_TRUE(T.W().PageTextParams->isHidden());
  EXPECT_EQ(T.W().LblSelectedFile->text(), Picture);
  ASSERT_FALSE(T.W().ImageEnPreview->pixmap().isNull());
  EXPECT_EQ(T.W().ImageEnPreview->pixmap().size(), QSize(64, 48));  // small pictures keep their size
  // The tab index is taken while the picture is shown, so the same index can be checked after the
  // SWF page hides that tab.
  const int EffectTab = T.W().PageImageParams->indexOf(T.W().TabImageEffect);
  EXPECT_TRUE(T.W().PageImageParams->isTabVisible(EffectTab));
  EXPECT_EQ(T.W().PageImageParams->tabText(T.W().PageImageParams->indexOf(T.W().TabImage)), "Image");
  // The picture came through BtnAddImage, so the dialog saw AddSwf false.
  EXPECT_FALSE(T.SawSwfChoice);

  // The clip button makes the dialog see AddSwf true, and the answer marks the item static.
  T.AddImage(T.Clip(), true);
  ASSERT_EQ(T.P().Items.size(), 2u);
  EXPECT_TRUE(T.SawSwfChoice);
  EXPECT_TRUE(T.P().Items[1]->IsSwf());
  EXPECT_TRUE(T.P().Items[1]->StaticText);
  EXPECT_TRUE(T.W().RdoStaticImage->isChecked());
  EXPECT_EQ(T.W().PageImageParams->tabText(T.W().PageImageParams->indexOf(T.W().TabImage)), "SWF");
  // An SWF item hides the effect tab and shows the player panel in place of the picture preview.
  EXPECT_FALSE(T.W().PageImageParams->isTabVisible(EffectTab));
  EXPECT_FALSE(T.W().PanelFlashPlayer->isHidden());
  EXPECT_TRUE(T.W().ImageEnPreview->isHidden());
  // Back to the picture: its page again.
  T.W().LbxText->setCurrentRow(0);
  EXPECT_EQ(T.W().PageImageParams->tabText(T.W().PageImageParams->indexOf(T.W().TabImage)), "Image");
  EXPECT_FALSE(T.W().ImageEnPreview->isHidden());
  // A cancelled dialog adds nothing.
  T.ImageAnswer = {};
  // ImageAnswer.File is empty, so the dialog lambda returns false.
  T.W().BtnAddImage->click();
  EXPECT_EQ(T.P().Items.size(), 2u);
}

TEST(StageItems, DeletingAndMovingKeepListAndModelInStep) {
  TItemWindow T;
  T.AddText({"one"});
  T.AddText({"two"});
  T.AddText({"three"});
  // Reads each item's first plain line from the model and checks it against the list entries
  // before returning, so every case also checks that list and model agree.
  auto Order = [&] {
    QStringList Texts;
    for (const auto& Item : T.P().Items) Texts << Q(FormattedTextPlainLines(Item->FormattedText)[0]);
    EXPECT_EQ(Texts, T.EntryTexts());
    return Texts;
  };
  struct Case {
    const char* What;
    int Select;
    QToolButton* Button;
    QStringList Order;
    int Selected;
  };
  // The cases run in sequence on the same three items, each starting from the order the previous
  // one left: "the middle up" turns one, two, three into two, one, three with row 0 selected, and
  // "the first down" then moves "two" back to row 1.
  const Case Cases[] = {
      {"the first up stays", 0, T.W().BtnUpText, {"one", "two", "three"}, 0},
      {"the last down stays", 2, T.W().BtnDownText, {"one", "two", "three"}, 2},
      {"the middle up", 1, T.W().BtnUpText, {"two", "one", "three"}, 0},
      {"the first down", 0, T.W().BtnDownText, {"one", "two", "three"}, 1},
  };
  for (const Case& C : Cases) {
    T.W().LbxText->setCurrentRow(C.Select);
    T.W().ActionPreviewExecute();
    C.Button->click();
    EXPECT_EQ(Order(), C.Order) << C.What;
    EXPECT_EQ(T.W().SelectedItemIndex(), C.Selected) << C.What;
    EXPECT_EQ(T.W().LastItemIndex(), C.Selected) << C.What;
    // The preview turns stale only when the item really moved; at the edges the selection stays
    // put and the preview stays clean.
    EXPECT_EQ(T.W().PreviewDirty(), C.Selected != C.Select) << C.What;
  }
  // Deleting the last selects the new last; the text page shows it.
  T.W().LbxText->setCurrentRow(2);
  T.W().BtnDelText->click();
  EXPECT_EQ(Order(), QStringList({"one", "two"}));
  EXPECT_EQ(T.W().SelectedItemIndex(), 1);
  // The text page follows the new selection after a delete.
  EXPECT_EQ(T.W().REText->toPlainText(), "two");
  // Deleting the first selects the one now first.
  T.W().LbxText->setCurrentRow(0);
  T.W().BtnDelText->click();
  EXPECT_EQ(Order(), QStringList({"two"}));
  EXPECT_EQ(T.W().SelectedItemIndex(), 0);
  // Deleting the only item empties the model, hides both pages and sets LastItemIndex to -1.
  T.W().BtnDelText->click();
  EXPECT_TRUE(T.P().Items.empty());
  EXPECT_TRUE(T.W().PageTextParams->isHidden());
  EXPECT_TRUE(T.W().PageImageParams->isHidden());
  EXPECT_EQ(T.W().LastItemIndex(), -1);
}

TEST(StageItems, TheTextPageWritesEveryFieldBack) {
  TItemWindow T;
  T.AddText({"text"});
  TStageItem& Item = *T.P().Items[0];
  TFormMain& W = T.W();
  struct Case {
    const char* What;
    std::function<void()> Act;
    std::function<bool()> Holds;
  };
  // The cases run in order on one item; left and top are set while absolute mode is on, the mode
  // in which the enabling test shows them enabled, and relative mode is restored after them; "from
  // begin" expects LeaveFromBegin false after its click; index 3 of the target combo holds
  // "_self".
  const Case Cases[] = {
      {"absolute", [&] { W.RdoTextAlignAbsolute->click(); }, [&] { return !Item.AlignRelative; }},
      {"left", [&] { W.SpinEditAlignLeft->SetValue(33); }, [&] { return Item.AlignLeft == 33; }},
      {"top", [&] { W.SpinEditAlignTop->SetValue(-7); }, [&] { return Item.AlignTop == -7; }},
      {"relative", [&] { W.RdoTextAlignRelative->click(); }, [&] { return Item.AlignRelative; }},
      {"horizontal", [&] { W.CmbHorzAlign->setCurrentIndex(2); }, [&] { return Item.HorzAlign == 2; }},
      {"offset", [&] { W.SpinEditHorzAdjust->SetValue(12); }, [&] { return Item.HorzAdjust == 12; }},
      {"vertical", [&] { W.CmbVertAlign->setCurrentIndex(0); }, [&] { return Item.VertAlign == 0; }},
      {"vertical offset", [&] { W.SpinEditVertAdjust->SetValue(-4); }, [&] { return Item.VertAdjust == -4; }},
      {"rotation", [&] { W.SpinEditTextRotation->SetValue(45); }, [&] { return Item.TextRotation == 45; }},
      {"line space", [&] { W.UpDownLineSpace->setValue(9); }, [&] { return Item.LineSpace == 9; }},
      {"line align", [&] { W.CmbLineAlign->setCurrentIndex(2); }, [&] { return Item.LineAlign == 2; }},
      {"enter", [&] { W.SpinEditStageEnter->SetValue(2.5); }, [&] { return Item.StageEnter == 2.5f; }},
      {"duration", [&] { W.SpinEditStageDuration->SetValue(4.2); }, [&] { return Item.StageDuration == 4.2f; }},
      {"skip enter", [&] { W.ChkSkipEnterAction->click(); }, [&] { return Item.SkipEnterAction; }},
      {"lines enter", [&] { W.ChkLinesSyncEnter->click(); }, [&] { return Item.LinesSyncEnter; }},
      {"skip leave", [&] { W.ChkSkipLeaveAction->click(); }, [&] { return Item.SkipLeaveAction; }},
      {"lines leave", [&] { W.ChkLinesSyncLeave->click(); }, [&] { return Item.LinesSyncLeave; }},
      {"from begin", [&] { W.ChkLeaveFromBegin->click(); }, [&] { return !Item.LeaveFromBegin; }},
      {"keep", [&] { W.ChkKeepTextAfterStage->click(); }, [&] { return Item.KeepText; }},
      {"replay", [&] { W.ChkURLReplay->click(); }, [&] { return Item.UrlReplay; }},
      {"link", [&] { W.ChkURL->click(); }, [&] { return Item.UrlEnabled; }},
      {"address", [&] { W.EditTextURL->setText("https://x.test/"); },
       [&] { return Item.UrlAddress == u"https://x.test/"; }},
      {"target", [&] { W.CmbTextURLTarget->setCurrentIndex(3); }, [&] { return Item.UrlTarget == u"_self"; }},
      {"clickTAG", [&] { W.RdoTextClickTAG->click(); }, [&] { return Item.UrlKind == UrlKindClickTag; }},
      {"static", [&] { W.RdoStaticText->click(); }, [&] { return Item.StaticText; }},
  };
  for (const Case& C : Cases) {
    // A fresh preview before each case lets the PreviewDirty check tie the stale flag to that
    // case's change alone.
    W.ActionPreviewExecute();
    C.Act();
    EXPECT_TRUE(C.Holds()) << C.What;
    EXPECT_TRUE(W.PreviewDirty()) << C.What;
  }
  // Shown again, the page holds what was written.
  T.AddText({"other"});
  W.LbxText->setCurrentRow(0);
  EXPECT_TRUE(W.RdoStaticText->isChecked());
  EXPECT_EQ(W.CmbTextURLTarget->currentText(), "_self");
  EXPECT_EQ(W.SpinEditAlignLeft->Value(), 33);
  EXPECT_EQ(W.UpDownLineSpace->value(), 9);
  EXPECT_TRUE(W.RdoTextClickTAG->isChecked());
}

TEST(StageItems, TheImagePageWritesBackAndTheFileCanChange) {
  TItemWindow T;
  T.AddImage(T.Picture());
  TStageItem& Item = *T.P().Items[0];
  TFormMain& W = T.W();
  // Index 1 is the custom position (checked below), the one in which left and top are enabled.
  W.CmbImagePosSize->setCurrentIndex(1);
  W.SpinEditImageLeft->SetValue(10);
  W.SpinEditImageTop->SetValue(-20);
  W.SpinEditImageScale->SetValue(150);
  W.SpinEditImageRotate->SetValue(90);
  W.SpinEditImageAlpha->SetValue(50);
  W.ChkImageURL->click();
  // Address and target are padded with spaces so the write-back trimming shows in the model.
  W.EditImageURL->setText("  https://y.test/  ");
  W.CmbImageURLTarget->setCurrentText(" _top ");
  W.ChkImageKeepTextAfterStage->click();
  W.SpinEditImageStageDuration->SetValue(3.5);
  EXPECT_EQ(Item.ImagePosSize, ImagePosCustom);
  EXPECT_EQ(Item.ImageLeft, 10);
  EXPECT_EQ(Item.ImageTop, -20);
  EXPECT_EQ(Item.ImageScale, 150);
  EXPECT_EQ(Item.ImageRotate, 90);
  EXPECT_EQ(Item.ImageAlpha, 50);
  EXPECT_TRUE(Item.UrlEnabled);
  EXPECT_EQ(Q(Item.UrlAddress), "https://y.test/");  // trimmed
  EXPECT_EQ(Q(Item.UrlTarget), "_top");
  EXPECT_TRUE(Item.KeepText);
  EXPECT_EQ(Item.StageDuration, 3.5f);

  // Another file through the page's button.
  QImage Wide(600, 100, QImage::Format_RGB32);
  Wide.fill(Qt::red);
  ASSERT_TRUE(Wide.save(T.F.Path("wide.png")));
  // The fixture answers the open-file dialog that the page's Select button shows with this path.
  T.F.OpenFileAnswer = T.F.Path("wide.png");
  W.ActionPreviewExecute();
  W.BtnSelect->click();
  EXPECT_EQ(Q(Item.ImageFile), Q(MakeRelativePath(ToStoredPath(T.F.Path("wide.png").toStdU16String()))));
  EXPECT_EQ(W.LbxText->item(0)->data(EntryTextRole).toString(), "ZARNIMG" + T.F.Path("wide.png"));
  EXPECT_EQ(W.LblSelectedFile->text(), T.F.Path("wide.png"));
  EXPECT_EQ(W.ImageEnPreview->pixmap().width(), W.ImageEnPreview->width());  // shrunk to fit
  EXPECT_TRUE(W.PreviewDirty());
}

TEST(StageItems, EnablingRulesOfTheTextPage) {
  TItemWindow T;
  T.AddText({"text"});
  TFormMain& W = T.W();
  struct Case {
    const char* What;
    bool Absolute, Link, Address, Static, OneByOne, Keep;
  };
  // Rules checked per case: absolute mode enables left and top and disables horizontal alignment
  // and vertical offset; the address edit needs a link of the address kind; static text disables
  // the timing controls; one-by-one swaps the enter time for the after-previous time; kept text
  // disables the leave options.
  const Case Cases[] = {
      {"defaults", false, false, true, false, false, false},
      {"absolute with a link", true, true, true, false, false, false},
      {"clickTAG link", false, true, false, false, false, false},
      {"one by one", false, false, true, false, true, false},
      {"kept text", false, false, true, false, false, true},
      {"static", false, false, true, true, false, false},
      {"static one by one", false, false, true, true, true, true},
  };
  for (const Case& C : Cases) {
    (C.Absolute ? W.RdoTextAlignAbsolute : W.RdoTextAlignRelative)->click();
    // Checkboxes are clicked only when their state differs, so each case reaches its state
    // whatever the previous case left.
    if (W.ChkURL->isChecked() != C.Link) W.ChkURL->click();
    // The kind is chosen only with the link on, the only state in which the clickTAG radio is
    // enabled.
    if (C.Link) (C.Address ? W.RdoTextURL : W.RdoTextClickTAG)->click();
    if (W.ChkKeepTextAfterStage->isChecked() != C.Keep) W.ChkKeepTextAfterStage->setChecked(C.Keep);
    (C.Static ? W.RdoStaticText : W.RdoDynamicText)->click();
    if (W.ChkDisplayOneByOne->isChecked() != C.OneByOne) W.ChkDisplayOneByOne->click();
    const bool Dynamic = !C.Static;
    EXPECT_EQ(W.CmbHorzAlign->isEnabled(), !C.Absolute) << C.What;
    EXPECT_EQ(W.SpinEditVertAdjust->isEnabled(), !C.Absolute) << C.What;
    EXPECT_EQ(W.SpinEditAlignLeft->isEnabled(), C.Absolute) << C.What;
    EXPECT_EQ(W.LblAlignTop->isEnabled(), C.Absolute) << C.What;
    EXPECT_EQ(W.RdoTextClickTAG->isEnabled(), C.Link) << C.What;
    EXPECT_EQ(W.CmbTextURLTarget->isEnabled(), C.Link) << C.What;
    EXPECT_EQ(W.EditTextURL->isEnabled(), C.Link && C.Address) << C.What;
    EXPECT_EQ(W.SpinEditStageDuration->isEnabled(), Dynamic) << C.What;
    EXPECT_EQ(W.ChkSkipEnterAction->isEnabled(), Dynamic) << C.What;
    EXPECT_EQ(W.ChkKeepTextAfterStage->isEnabled(), Dynamic) << C.What;
    EXPECT_EQ(W.SpinEditStageEnter->isEnabled(), Dynamic && !C.OneByOne) << C.What;
    EXPECT_EQ(W.SpinEditStageAfterPrev->isEnabled(), Dynamic && C.OneByOne) << C.What;
    EXPECT_EQ(W.ChkRemovePreviousStages->isEnabled(), Dynamic && C.OneByOne) << C.What;
    EXPECT_EQ(W.ChkSkipLeaveAction->isEnabled(), Dynamic && !C.Keep) << C.What;
    EXPECT_EQ(W.ChkLeaveFromBegin->isEnabled(), Dynamic && !C.Keep) << C.What;
  }
}

TEST(StageItems, EnablingRulesOfTheImagePage) {
  TItemWindow T;
  T.AddImage(T.Picture());
  TFormMain& W = T.W();
  struct Case {
    int Position;
    bool Place, Scale;
  };
  // Position 0 enables scale and rotation only, 1 enables placement too, 2 enables neither.
  for (const Case& C : {Case{0, false, true}, Case{1, true, true}, Case{2, false, false}}) {
    W.CmbImagePosSize->setCurrentIndex(C.Position);
    EXPECT_EQ(W.SpinEditImageLeft->isEnabled(), C.Place) << C.Position;
    EXPECT_EQ(W.LblImageTop->isEnabled(), C.Place) << C.Position;
    EXPECT_EQ(W.SpinEditImageScale->isEnabled(), C.Scale) << C.Position;
    EXPECT_EQ(W.LblImageRotate->isEnabled(), C.Scale) << C.Position;
  }
  // With the link off the address is disabled; choosing clickTAG disables it again while the
  // target stays enabled.
  EXPECT_FALSE(W.EditImageURL->isEnabled());
  W.ChkImageURL->click();
  EXPECT_TRUE(W.EditImageURL->isEnabled());
  W.RdoImageClickTAG->click();
  EXPECT_FALSE(W.EditImageURL->isEnabled());
  EXPECT_TRUE(W.CmbImageURLTarget->isEnabled());
  W.RdoStaticImage->click();
  EXPECT_FALSE(W.SpinEditImageStageDuration->isEnabled());
  EXPECT_FALSE(W.ChkImageKeepTextAfterStage->isEnabled());
  W.RdoDynamicImage->click();
  // One-by-one is a single project setting (DisplayOneByOne), so the checkbox changes the image
  // page's timing controls too.
  W.ChkDisplayOneByOne->click();
  EXPECT_FALSE(W.SpinEditImageStageEnter->isEnabled());
  EXPECT_TRUE(W.SpinEditImageStageAfterPrev->isEnabled());
}

TEST(StageItems, TheOneByOneNoticeShowsOnlyWhenTheClickChecksTheBox) {
  TItemWindow T;
  // setChecked does not emit clicked, so this reaches the checked state without the notice.
  T.W().ChkDisplayOneByOne->setChecked(true);
  T.W().ChkDisplayOneByOne->click();  // clears it
  EXPECT_TRUE(T.F.ModalsShown.isEmpty());
  EXPECT_FALSE(T.P().DisplayOneByOne);
  // Only a click that checks the box shows the notice, once, recorded by the fixture under the
  // dialog's object name.
  T.W().ChkDisplayOneByOne->click();
  EXPECT_EQ(T.F.ModalsShown, QStringList({"FormOneByOneAlert"}));
}

TEST(StageItems, PagesShowTheLoadedItems) {
  TItemWindow T;
  // The example project holds one text item, and loading it leaves the preview clean.
  T.W().LoadProject(T.F.ExampleFile());
  EXPECT_FALSE(T.W().PreviewDirty());
  ASSERT_EQ(T.W().LbxText->count(), 1);
  EXPECT_EQ(T.W().SelectedItemIndex(), 0);
  EXPECT_FALSE(T.W().PageTextParams->isHidden());
  EXPECT_EQ(T.W().REText->toPlainText(), "Hello banner");
  EXPECT_EQ(T.W().SpinEditStageDuration->Value(), 3);
  EXPECT_EQ(T.W().TreeTextEffect->currentItem()->text(0), "fade.swf");
  EXPECT_EQ(T.W().CmbFontFormat->currentText(), "default");
  // The solid background shows behind the text.
  EXPECT_EQ(T.W().REText->palette().color(QPalette::Base), QColor(0x20, 0x40, 0xC0));
  // Turning the background option off gives the editor a white base; turning it on again and
  // choosing transparent also gives white.
  T.W().ChkSetTextAreaBgColor->click();
  EXPECT_EQ(T.W().REText->palette().color(QPalette::Base), QColor(Qt::white));
  T.W().ChkSetTextAreaBgColor->click();
  T.W().RdoTransparent->click();
  EXPECT_EQ(T.W().REText->palette().color(QPalette::Base), QColor(Qt::white));
}

TEST(StageItems, ChoosingAnEffectReplacesTheItemsCopyOnlyForItsKind) {
  TItemWindow T;
  T.AddText({"text"});
  T.AddImage(T.Picture());
  TFormMain& W = T.W();
  // Finds the node of the template "zoom.swf" under the theme "Basic" in the text-effect tree.
  QTreeWidgetItem* Zoom = W.FindTemplateNode(W.TreeTextEffect, "Basic", "zoom.swf");
  ASSERT_NE(Zoom, nullptr);
  // An image item is selected: the text tree changes nothing.
  W.TreeTextEffect->setCurrentItem(Zoom);
  EXPECT_EQ(Q(T.P().Items[0]->Effect->Template), "fade.swf");
  EXPECT_EQ(Q(T.P().Items[1]->Effect->Template), "slide.swf");
  // The text item selected: its own copy of the chosen template.
  W.LbxText->setCurrentRow(0);
  // Selecting the item moves the tree to the item's own template.
  EXPECT_EQ(W.TreeTextEffect->currentItem()->text(0), "fade.swf");
  W.ActionPreviewExecute();
  W.TreeTextEffect->setCurrentItem(Zoom);
  TEffectTemplate* Effect = T.P().Items[0]->Effect.get();
  EXPECT_EQ(Q(Effect->Template), "zoom.swf");
  EXPECT_TRUE(W.PreviewDirty());
  // The parameter label starts with the template name followed by " - ".
  EXPECT_TRUE(W.LblTextEffectParams->text().startsWith("zoom.swf - "));
  // A grid edit changes the item's copy, not the catalogue.
  const TEffectTemplate* Catalogue = W.Catalogue().FindTemplate(TTemplateKind::Text, u"Basic", u"zoom.swf");
  // Rows maps grid rows to parameter indices; editing the last row must change the item's copy at
  // that index while the catalogue's template keeps its value.
  const std::vector<TParamRow> Rows = ParamRows(*Effect, TTemplateKind::Text);
  ASSERT_FALSE(Rows.empty());
  const int Last = static_cast<int>(Rows.size()) - 1;
  W.lstTextEffectParams->EditValue(Last, "77");
  EXPECT_EQ(Q(Effect->Params[Rows[Last].ParamIndex].Value), "77");
  EXPECT_NE(Q(Catalogue->Params[Rows[Last].ParamIndex].Value), "77");
  // A theme cannot be chosen.
  W.TreeTextEffect->setCurrentItem(Zoom->parent());
  EXPECT_EQ(Q(T.P().Items[0]->Effect->Template), "zoom.swf");
}

TEST(StageItems, TheEditorWritesTheItemAndTheStyleComboFollowsTheSelection) {
  TItemWindow T;
  T.AddText({"abcd"});
  T.StyleName = "big";
  // The first click adds "big", the second " red ", stored trimmed as "red"; each new style
  // becomes the combo's current entry, three in all with "default".
  T.W().BtnAddFontFormat->click();
  T.StyleName = " red ";
  T.W().BtnAddFontFormat->click();
  ASSERT_EQ(T.W().CmbFontFormat->count(), 3);
  EXPECT_EQ(T.W().CmbFontFormat->currentText(), "red");
  EXPECT_EQ(T.StyleEdits, 2);  // a new style opens in the style editor

  TStageItem& Item = *T.P().Items.back();
  // Characters 1..3 are "bc"; giving them "red" splits the line into three runs.
  T.SelectText(1, 3);
  T.W().ActionPreviewExecute();
  T.ChooseStyle(2);
  EXPECT_EQ(Q(Item.FormattedText), Q(Doc(Line(R(u"default", u"a") + R(u"red", u"bc") + R(u"default", u"d")))));
  EXPECT_EQ(T.W().LbxText->currentItem()->data(EntryTextRole).toString(), "ZARNTXT" + Q(Item.FormattedText));
  EXPECT_TRUE(T.W().PreviewDirty());
  // The combo follows the caret.
  T.SelectText(0, 0);
  // At position 4 the caret follows "d" (default), at 2 it sits inside "bc" (red).
  T.SelectText(4, 4);
  EXPECT_EQ(T.W().CmbFontFormat->currentText(), "default");
  T.SelectText(2, 2);
  EXPECT_EQ(T.W().CmbFontFormat->currentText(), "red");
  // Typing writes the item through.
  T.W().ActionPreviewExecute();
  QTextCursor End = T.W().REText->textCursor();
  End.movePosition(QTextCursor::End);
  T.W().REText->setTextCursor(End);
  // The typed "&" joins the last default run and is stored escaped as "&amp;", and the entry's
  // shown text follows.
  T.W().REText->insertPlainText("&");
  EXPECT_EQ(Q(Item.FormattedText),
            Q(Doc(Line(R(u"default", u"a") + R(u"red", u"bc") + R(u"default", u"d&amp;")))));
  EXPECT_TRUE(T.W().PreviewDirty());
  EXPECT_EQ(T.W().LbxText->currentItem()->text(), "abcd&");
}

// Selecting a text item puts the caret after its first character, and the
// style list shows that character's style, whatever was chosen before.
TEST(StageItems, TheStyleListShowsTheStyleOfTheSelectedItemsFirstCharacter) {
  TItemWindow T;
  T.StyleName = "big";
  // The style is created before any text, so both items below can use it at index 1.
  T.W().BtnAddFontFormat->click();
  T.AddText({"ab"});
  T.SelectText(0, 1);
  T.ChooseStyle(1);  // "a" is big
  T.AddText({"cd"});
  T.SelectText(1, 2);
  T.ChooseStyle(1);  // "d" is big, "c" stays default
  // The rows alternate twice, so each check follows a real change of row and a style chosen in the
  // other item cannot carry over.
  const std::pair<int, const char*> Selections[] = {{0, "big"}, {1, "default"}, {0, "big"}, {1, "default"}};
  for (const auto& [Row, Style] : Selections) {
    T.W().LbxText->setCurrentRow(Row);
    EXPECT_EQ(T.W().REText->textCursor().position(), 1) << Row;
    EXPECT_EQ(T.W().CmbFontFormat->currentText(), Style) << Row;
  }
  // A new item shows its own first character's style too.
  T.AddText({"ef"});
  // The new item's text is unstyled, so the combo falls back to "default".
  EXPECT_EQ(T.W().CmbFontFormat->currentText(), "default");
}

TEST(StageItems, TheDialogWindowsAnswerTheHandlers) {
  TMainWindowFixture F;
  TProgramWindows& Windows = F.Start();
  TFormMain& W = *Windows.FormMain;
  QStringList Shown;
  // The user types into each dialog and ends it as the test says.
  std::function<int(QDialog&)> User;
  // SetModalRunner returns the runner it replaces, which is put back at the end; each modal
  // records its object name and then lets User decide.
  const TModalRunner Old = SetModalRunner([&](QDialog& Dialog) {
    Shown << Dialog.objectName();
    return User(Dialog);
  });
  User = [&](QDialog&) {
    // The trailing newline adds no third line: the expected XML holds two lines, with "<" escaped.
    Windows.FormInputText->MemoText->setPlainText("x<y\nz\n");
    Windows.FormInputText->RdoStaticText->click();
    return int(QDialog::Accepted);
  };
  W.BtnAddText->click();
  ASSERT_EQ(W.Project().Items.size(), 1u);
  EXPECT_EQ(Q(W.Project().Items[0]->FormattedText),
            Q(Doc(Line(R(u"default", u"x&lt;y")) + Line(R(u"default", u"z")))));
  EXPECT_TRUE(W.Project().Items[0]->StaticText);
  // A new style: its name, then the style editor, whose Cancel keeps the defaults.
  User = [&](QDialog& Dialog) {
    if (&Dialog == Windows.FormInputbox.get()) {
      Windows.FormInputbox->EditInput->setText("  headline ");
      return int(QDialog::Accepted);
    }
    Windows.FormFontOption->UpDownFontSize->setValue(48);
    return int(QDialog::Rejected);
  };
  W.BtnAddFontFormat->click();
  // mid(1) skips the text dialog recorded first.
  EXPECT_EQ(Shown.mid(1), QStringList({"FormInputbox", "FormFontOption"}));
  ASSERT_EQ(W.Project().FontStyles.size(), 2u);
  EXPECT_EQ(Q(W.Project().FontStyles[1]->Name), "headline");
  EXPECT_EQ(W.Project().FontStyles[1]->Size, 20);
  // OK keeps what the editor changed.
  User = [&](QDialog&) {
    Windows.FormFontOption->UpDownFontSize->setValue(48);
    return int(QDialog::Accepted);
  };
  // Editing shows only the font dialog; accepting keeps 48, and the dialog's EditedStyle is
  // cleared afterwards.
  W.BtnEditFontFormat->click();
  EXPECT_EQ(W.Project().FontStyles[1]->Size, 48);
  EXPECT_EQ(Windows.FormFontOption->EditedStyle, nullptr);
  SetModalRunner(Old);
}

// The editor shows a style's size in points, the banner in pixels: a Tab
// in the editor reaches the banner's stop (every 80 banner pixels) in the
// editor's scale, whatever the style's size, so columns line up alike.
TEST(StageItems, EditorTabStopsAreTheBannersStopsInTheEditorsScale) {
  TItemWindow T;
  T.StyleName = "big";
  T.W().BtnAddFontFormat->click();
  // The size is set on the model directly, so the second line shows at 40 and the first at the
  // default 20.
  T.P().FontStyles[1]->Size = 40;
  T.AddText({"ab\tZ", "Wider\tZ"});
  // The first line "ab\tZ" takes positions 0..3 plus its block break at 4, so the second line
  // "Wider\tZ" spans 5..12.
  T.SelectText(5, 12);  // the second line
  T.ChooseStyle(1);
  QTextEdit& Editor = *T.W().REText;
  Editor.setLineWrapMode(QTextEdit::NoWrap);  // the widget is not shown: keep each line on one line
  // Editor pixels per banner pixel: a size of 72 points in the editor's pixels.
  QFont Probe;
  Probe.setPointSizeF(72);
  // At 96 dpi 72 points are 96 px, giving Stop = 80 * 96 / 72 ≈ 106.7 editor pixels per banner
  // stop.
  const double Stop = 80 * QFontInfo(Probe).pixelSize() / 72.0;
  // X is the left edge of the cursor rectangle at a document position.
  auto X = [&Editor](int Position) {
    QTextCursor C(Editor.document());
    C.setPosition(Position);
    return static_cast<double>(Editor.cursorRect(C).left());
  };
  struct TRow {
    int Line;
    double Size;  // of the style the line shows in
    int Stop;     // the stop its Tab reaches
  };
  const TRow Rows[] = {{0, 20, 1}, {1, 40, 2}};
  for (const TRow& Row : Rows) {
    const QTextBlock Block = Editor.document()->findBlockByNumber(Row.Line);
    const int Tab = Block.position() + static_cast<int>(Block.text().indexOf(u'\t'));
    QTextCursor AfterTab(Editor.document());
    // The char format at Tab + 2 is that of the "Z" after the Tab, the style the line shows in.
    AfterTab.setPosition(Tab + 2);
    EXPECT_EQ(AfterTab.charFormat().fontPointSize(), Row.Size) << Row.Line;
    const double Start = X(Block.position());
    // The text before the Tab ends before the stop expected, and past the one before it.
    EXPECT_LT(X(Tab) - Start, Row.Stop * Stop) << Row.Line;
    EXPECT_GT(X(Tab) - Start, (Row.Stop - 1) * Stop) << Row.Line;
    // Past the Tab, the next character must start within one pixel of the expected stop.
    EXPECT_NEAR(X(Tab + 1) - Start, Row.Stop * Stop, 1.0) << Row.Line;
  }
}

TEST(StageItems, StyleEditorOkKeepsCancelRestores) {
  TItemWindow T;
  T.AddText({"ab"});
  // Index 0 is the "default" style, which the text uses.
  T.W().CmbFontFormat->setCurrentIndex(0);
  // The editor changes the size but answers Cancel, so the style keeps 20 and FocusTarget goes
  // back to 0.
  T.StyleEditor = [](TFontFormat& Style) {
    Style.Size = 55;
    return false;
  };
  T.W().BtnEditFontFormat->click();
  EXPECT_EQ(T.P().FontStyles[0]->Size, 20);
  EXPECT_EQ(T.W().FocusTarget(), 0);
  T.StyleEditor = [](TFontFormat& Style) {
    Style.Size = 55;
    return true;
  };
  T.W().ActionPreviewExecute();
  T.W().BtnEditFontFormat->click();
  EXPECT_EQ(T.P().FontStyles[0]->Size, 55);
  EXPECT_TRUE(T.W().PreviewDirty());
  // The editor shows the changed style at once.
  QTextCursor C(T.W().REText->document());
  C.setPosition(1);
  // Position 1 is after "a", so the char format shows the style's new size.
  EXPECT_EQ(C.charFormat().fontPointSize(), 55);
}

// A refused name comes back in the box as typed; Cancel there adds nothing,
// another name is added.
TEST(StageItems, AddingAStyleWithANameInUseIsRefused) {
  TItemWindow T;
  // The name is refused against "default" despite its spaces and capital, so the comparison
  // ignores both; the box reopens with " Default " and RetypedStyleName is still empty, which
  // cancels.
  T.StyleName = " Default ";
  T.W().BtnAddFontFormat->click();
  EXPECT_EQ(T.P().FontStyles.size(), 1u);
  EXPECT_EQ(T.W().CmbFontFormat->count(), 1);
  EXPECT_EQ(T.StyleEdits, 0);
  ASSERT_EQ(T.F.QuestionsAsked.size(), 1);
  EXPECT_TRUE(T.F.QuestionsAsked[0].contains("exists already")) << T.F.QuestionsAsked[0].toStdString();
  EXPECT_EQ(T.StyleBoxStarts, QStringList({"", " Default "}));

  T.StyleBoxStarts.clear();
  // This time the reopened box returns "Default 2", which is added and opened in the style editor;
  // the refusal counts one more question.
  T.RetypedStyleName = "Default 2";
  T.W().BtnAddFontFormat->click();
  EXPECT_EQ(T.StyleBoxStarts, QStringList({"", " Default "}));
  ASSERT_EQ(T.P().FontStyles.size(), 2u);
  EXPECT_EQ(Q(T.P().FontStyles[1]->Name), "Default 2");
  EXPECT_EQ(T.W().CmbFontFormat->currentText(), "Default 2");
  EXPECT_EQ(T.StyleEdits, 1);
  EXPECT_EQ(T.F.QuestionsAsked.size(), 2);
}

// The program's own style-name box: after the refusal it opens again with
// the typed name, ready to be changed.
TEST(StageItems, TheStyleNameBoxKeepsARefusedNameForTheUserToChange) {
  TMainWindowFixture F;
  TProgramWindows& Windows = F.Start();
  TFormMain& W = *Windows.FormMain;
  TFormInputbox& Box = *Windows.FormInputbox;
  QStringList Shown, BoxStarts;
  bool OkEnabledAtStart = false;
  const TModalRunner Old = SetModalRunner([&](QDialog& Dialog) {
    Shown << Dialog.objectName();
    // Every dialog other than the name box is rejected, so the new style keeps its defaults.
    if (&Dialog != &Box) return int(QDialog::Rejected);
    BoxStarts << Box.EditInput->text();
    if (BoxStarts.size() == 1) {
      // The first answer is refused; on the second opening the same text must be fully selected
      // and OK already enabled.
      Box.EditInput->setText(" default ");
      return int(QDialog::Accepted);
    }
    OkEnabledAtStart = Box.BtnOk->isEnabled();
    EXPECT_EQ(Box.EditInput->selectedText(), " default ");  // typing replaces it
    Box.EditInput->setText("headline");
    return int(QDialog::Accepted);
  });
  W.BtnAddFontFormat->click();
  SetModalRunner(Old);
  EXPECT_EQ(BoxStarts, QStringList({"", " default "}));
  EXPECT_TRUE(OkEnabledAtStart);
  EXPECT_EQ(Shown, QStringList({"FormInputbox", "FormInputbox", "FormFontOption"}));
  ASSERT_EQ(F.QuestionsAsked.size(), 1);
  EXPECT_TRUE(F.QuestionsAsked[0].contains("exists already")) << F.QuestionsAsked[0].toStdString();
  ASSERT_EQ(W.Project().FontStyles.size(), 2u);
  EXPECT_EQ(Q(W.Project().FontStyles[1]->Name), "headline");
  // A new box starts empty again.
  BoxStarts.clear();
  const TModalRunner Again = SetModalRunner([&](QDialog& Dialog) {
    if (&Dialog == &Box) BoxStarts << Box.EditInput->text();
    return int(QDialog::Rejected);
  });
  W.BtnAddFontFormat->click();
  SetModalRunner(Again);
  EXPECT_EQ(BoxStarts, QStringList({""}));
  // Opening with an empty start leaves OK disabled.
  EXPECT_FALSE(Box.BtnOk->isEnabled());
}

TEST(StageItems, DeletingStyles) {
  TItemWindow T;
  T.StyleName = "big";
  T.W().BtnAddFontFormat->click();
  T.StyleName = "red";
  T.W().BtnAddFontFormat->click();
  T.AddText({"xy"});
  T.AddText({"abcd"});
  TStageItem& Other = *T.P().Items[0];
  TStageItem& Item = *T.P().Items[1];
  // After these steps "abcd" reads a big, bc red, d default, and "xy" is all big.
  T.SelectText(0, 1);
  T.ChooseStyle(1);
  T.SelectText(1, 3);
  T.ChooseStyle(2);
  T.W().LbxText->setCurrentRow(0);
  T.SelectText(0, 2);
  T.ChooseStyle(1);
  ASSERT_EQ(Q(Other.FormattedText), Q(Doc(Line(R(u"big", u"xy")))));
  T.W().LbxText->setCurrentRow(1);
  ASSERT_EQ(Q(Item.FormattedText), Q(Doc(Line(R(u"big", u"a") + R(u"red", u"bc") + R(u"default", u"d")))));

  // "default" cannot go: the message, and nothing changes.
  T.W().CmbFontFormat->setCurrentIndex(0);
  T.W().BtnDelFontFormat->click();
  // The fixture records each message text shown.
  EXPECT_EQ(T.F.QuestionsAsked, QStringList({"You can not delete the default font style!"}));
  EXPECT_EQ(T.P().FontStyles.size(), 3u);
  // "No" keeps the style.
  T.W().CmbFontFormat->setCurrentIndex(1);
  T.F.QuestionAnswer = QMessageBox::No;
  T.W().BtnDelFontFormat->click();
  EXPECT_EQ(T.F.QuestionsAsked.last(), "Are you sure you want to delete this font style?");
  EXPECT_EQ(T.P().FontStyles.size(), 3u);
  // "Yes" deletes the second of three: its characters become style 0, those
  // of the third style 1.
  T.SelectText(2, 2);
  T.F.QuestionAnswer = QMessageBox::Yes;
  T.W().ActionPreviewExecute();
  T.W().CmbFontFormat->setCurrentIndex(1);
  T.W().BtnDelFontFormat->click();
  ASSERT_EQ(T.P().FontStyles.size(), 2u);
  EXPECT_EQ(T.W().CmbFontFormat->count(), 2);
  // The "a" that was big now names "default"; "bc" still names "red".
  EXPECT_EQ(Q(Item.FormattedText), Q(Doc(Line(R(u"default", u"a") + R(u"red", u"bc") + R(u"default", u"d")))));
  QTextCursor C(T.W().REText->document());
  C.setPosition(2);
  EXPECT_EQ(StyleNumberOf(C.charFormat()), 1);
  EXPECT_EQ(T.W().REText->textCursor().position(), 2);
  EXPECT_FALSE(T.W().REText->textCursor().hasSelection());
  EXPECT_TRUE(T.W().PreviewDirty());
  // The other item names "default" where it named the deleted style.
  EXPECT_EQ(Q(Other.FormattedText), Q(Doc(Line(R(u"default", u"xy")))));
  EXPECT_EQ(T.W().LbxText->item(0)->data(EntryTextRole).toString(), "ZARNTXT" + Q(Other.FormattedText));
}

// Visible single-line labels and buttons narrower than their text.
QStringList ClippedTexts(QWidget* Root) {
  // Walks every descendant, keeps visible named labels and buttons, skips word-wrapped labels, and
  // reports those narrower than their size hint; a shortfall of a single pixel is not counted.
  QStringList Clipped;
  for (QWidget* Control : Root->findChildren<QWidget*>()) {
    if (!Control->isVisibleTo(Root) || Control->objectName().isEmpty()) continue;
    auto* Label = qobject_cast<QLabel*>(Control);
    if (Label && Label->wordWrap()) continue;
    if (!Label && !qobject_cast<QAbstractButton*>(Control)) continue;
    if (Control->width() + 1 < Control->sizeHint().width()) Clipped << Control->objectName();
  }
  return Clipped;
}

TEST(StageItemPictures, EveryTabOfBothItemPagesInEnglishAndGerman) {
  TItemWindow T;
  TFormMain& W = T.W();
  W.LoadProject(T.F.ExampleFile());
  T.StyleName = "title";
  W.BtnAddFontFormat->click();
  // The new style is made yellow and bold on the model directly, so the screenshots show a styled
  // run.
  T.P().FontStyles.back()->FillBegin = MakeColor(0xFF, 0xFF, 0x00);
  T.P().FontStyles.back()->Bold = true;
  T.AddText({"Summer sale", "", "all week long"});
  T.SelectText(0, 6);
  T.ChooseStyle(1);
  T.AddImage(T.Picture());
  T.AddImage(T.Clip(), true);
  // The window's designed size: every tab must fit without scrolling.
  W.resize(900, 640);
  W.move(100, 100);
  W.show();
  W.ShowPage(4);
  // The current page is a scroll area; hidden scroll bars mean the tab fits the window.
  auto* Scroll = qobject_cast<QScrollArea*>(W.Pages->currentWidget());
  ASSERT_NE(Scroll, nullptr);
  struct TPage {
    int Row;
    QTabWidget* Tabs;
    const char* Name;
  };
  // Row 0 is the loaded item, so rows 1, 2 and 3 are the text, the picture and the clip added
  // above.
  const TPage Pages[] = {{1, W.PageTextParams, "text"}, {2, W.PageImageParams, "image"}, {3, W.PageImageParams, "swf"}};
  // The second row of names serves both the picture and the clip, picked by whether the tab widget
  // is the image page.
  const char* TabNames[2][5] = {{"font", "effect", "position", "link", "timing"}, {"file", "effect", "link", "timing"}};
  for (const QString& Language : {QStringLiteral("English"), QStringLiteral("Deutsch")}) {
    W.SelectLanguage(Language);
    QRect ListPlace;  // the item list and its buttons stay put whatever is shown below
    for (const TPage& Page : Pages) {
      W.LbxText->setCurrentRow(Page.Row);
      for (int Tab = 0; Tab < Page.Tabs->count(); ++Tab) {
        if (!Page.Tabs->isTabVisible(Tab)) continue;  // an SWF clip has no effect tab
        Page.Tabs->setCurrentIndex(Tab);
        // The short wait lets layout and painting finish before the screenshot and the size
        // checks.
        QTest::qWait(20);
        const QString Name = QStringLiteral("items-%1-%2-%3")
                                 .arg(Language.toLower(), QLatin1String(Page.Name),
                                      QLatin1String(TabNames[Page.Tabs == W.PageImageParams][Tab]));
        EXPECT_FALSE(test::SaveScreenshot(&W, Name).isEmpty()) << Name.toStdString();
        EXPECT_EQ(ClippedTexts(Page.Tabs->currentWidget()), QStringList()) << Name.toStdString();
        EXPECT_EQ(ClippedTexts(W.BtnAddSWF->parentWidget()), QStringList()) << Name.toStdString();
        EXPECT_FALSE(Scroll->horizontalScrollBar()->isVisible()) << Name.toStdString();
        EXPECT_FALSE(Scroll->verticalScrollBar()->isVisible()) << Name.toStdString();
        const QRect Place(W.LbxText->mapTo(&W, QPoint(0, 0)), W.LbxText->size());
        const QRect Buttons(W.BtnAddSWF->mapTo(&W, QPoint(0, 0)), W.BtnAddSWF->size());
        // The first shot in each language sets the place that every later shot must match.
        if (ListPlace.isNull()) ListPlace = Place.united(Buttons);
        EXPECT_EQ(Place.united(Buttons), ListPlace) << Name.toStdString();
      }
    }
  }
  // The clip was the last row shown, so the image page's first tab reads "SWF".
  EXPECT_EQ(W.PageImageParams->tabText(0), QStringLiteral("SWF"));
}

}  // namespace
}  // namespace lumivox
