// Every dialog in English and in German, painted into the build folder for
// a person to look at; no text of a shown control may be cut off.
#include "app/dialogs/clipart_browser.h"
#include "app/dialogs/form_add_image.h"
#include "app/dialogs/form_clipart.h"
#include "app/dialogs/form_font_option.h"
#include "app/dialogs/form_input_text.h"
#include "app/dialogs/form_inputbox.h"
#include "app/dialogs/form_save_project.h"
#include "app/dialogs/form_select_image.h"
#include "app/dialogs/font_families.h"
#include "app/language/language_apply.h"
#include "compose/font_format.h"
#include "tests/app/clipart_fixture.h"
#include "tests/app/screenshots.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

namespace lumivox {
namespace {

// Folder of the language files; each test parameter names one of them, so "Deutsch" becomes the
// path ending in data/languages/Deutsch.ini.
const QString Languages = QStringLiteral(LUMIVOX_SOURCE_DIR "/data/languages/");

// Controls whose text does not fit the room they were given.
QStringList ClippedTexts(QWidget& Dialog) {
  // Collects one "objectName: text" entry for each visible control whose text needs more room than
  // the control has, so an empty list means nothing is cut off.
  QStringList Clipped;
  for (QWidget* Control : Dialog.findChildren<QWidget*>()) {
    // Visibility is judged relative to the dialog, so controls the dialog keeps hidden are not
    // measured.
    if (!Control->isVisibleTo(&Dialog)) continue;
    const QString Name = Control->objectName();
    if (auto* Label = qobject_cast<QLabel*>(Control); Label && !Label->text().isEmpty()) {
      // A wrapping label is clipped when the height it needs at its current width exceeds its
      // actual height; a single-line label is clipped when its preferred width exceeds its actual
      // width.
      const bool Fits = Label->wordWrap() ? Label->heightForWidth(Label->width()) <= Label->height()
                                          : Label->sizeHint().width() <= Label->width();
      if (!Fits) Clipped << Name + ": " + Label->text();
    } else if (auto* Button = qobject_cast<QAbstractButton*>(Control); Button && !Button->text().isEmpty()) {
      if (Button->sizeHint().width() > Button->width()) Clipped << Name + ": " + Button->text();
    } else if (auto* Group = qobject_cast<QGroupBox*>(Control)) {
      // A group box title gets 16 pixels of margin on top of its text width, so a 100-pixel title
      // in a 110-pixel box counts as clipped.
      if (Group->fontMetrics().horizontalAdvance(Group->title()) + 16 > Group->width())
        Clipped << Name + ": " + Group->title();
    }
  }
  return Clipped;
}

// One dialog to paint: Name goes into the screenshot file name, Window selects the language
// section its texts are checked against, and Make builds the dialog from a language file and a
// fresh work folder.
struct TShot {
  const char* Name;
  TLanguageWindow Window;
  std::function<std::unique_ptr<QDialog>(const QString& Language, const QString& Work)> Make;
};

// Writes a 480x320 gradient picture into the work folder and returns its path: red rises with X
// from 40 to 199, green with Y from 90 to 196, and blue stays 200.
QString Picture(const QString& Work) {
  QImage Image(480, 320, QImage::Format_RGB32);
  for (int Y = 0; Y < Image.height(); ++Y) {
    for (int X = 0; X < Image.width(); ++X) Image.setPixel(X, Y, qRgb(40 + X / 3, 90 + Y / 3, 200));
  }
  const QString File = Work + "/sunset.png";
  Image.save(File);
  return File;
}

// A function-local static keeps the style alive for both language runs, because the font dialog
// keeps a pointer to it in EditedStyle.
TFontFormat& ShotStyle() {
  static TFontFormat Style = [] {
    TFontFormat S = *NewFontFormat(u"Headline");
    S.FontName = u"DejaVu Sans";
    S.Size = 28;
    S.Bold = true;
    S.FillStyle = FillStyleLinear;
    S.FillBegin = MakeColor(0xFF, 0x99, 0x00);
    S.FillEnd = MakeColor(0x66, 0x33, 0x00);
    S.BorderSize = 1;
    S.BorderColor = MakeColor(0x00, 0x66, 0xCC);
    return S;
  }();
  return Style;
}

const TShot Shots[] = {
    {"input-text", TLanguageWindow::InputText,
     [](const QString& L, const QString&) {
       auto D = std::make_unique<TFormInputText>(L);
       // Reset runs before the text is set, so the OK state then follows the memo as it would for
       // a user.
       D->Reset();
       D->MemoText->setPlainText("Summer sale\nEverything 20% off");
       return std::unique_ptr<QDialog>(std::move(D));
     }},
    {"input-box", TLanguageWindow::Inputbox,
     [](const QString& L, const QString&) {
       auto D = std::make_unique<TFormInputbox>(L);
       D->EditInput->setText("Headline");
       return std::unique_ptr<QDialog>(std::move(D));
     }},
    {"font-option", TLanguageWindow::FontOption,
     [](const QString& L, const QString&) {
       auto D = std::make_unique<TFormFontOption>(L);
       D->EditedStyle = &ShotStyle();
       D->LoadStyle();
       return std::unique_ptr<QDialog>(std::move(D));
     }},
    {"add-image", TLanguageWindow::AddImage,
     [](const QString& L, const QString& Work) {
       auto D = std::make_unique<TFormAddImage>(L);
       // Prepared as a picture that is not static; OK is enabled by hand because only a file
       // chosen through the dialog enables it.
       D->Prepare(false, false);
       D->SelectedFile = Picture(Work);
       D->ShowSelectedFile();
       D->BtnOk->setEnabled(true);
       return std::unique_ptr<QDialog>(std::move(D));
     }},
    {"select-image", TLanguageWindow::SelectImage,
     [](const QString& L, const QString& Work) {
       auto D = std::make_unique<TFormSelectImage>(L);
       D->SelectedFile = Picture(Work);
       D->ShowSelectedFile();
       return std::unique_ptr<QDialog>(std::move(D));
     }},
    {"clipart", TLanguageWindow::Clipart,
     [](const QString& L, const QString& Work) {
       // Nine clips are laid out in the work folder before the dialog is built on that folder; the
       // wait below counts to the same nine.
       test::LayOutClipart(Work, 9);
       auto D = std::make_unique<TFormClipart>(L, Work);
       return std::unique_ptr<QDialog>(std::move(D));
     }},
    {"save-project", TLanguageWindow::SaveProject,
     [](const QString& L, const QString&) {
       auto D = std::make_unique<TFormSaveProject>(L);
       D->EditFile->setText("/home/user/Banners/summer.ini");
       return std::unique_ptr<QDialog>(std::move(D));
     }},
};

class DialogScreenshots : public testing::TestWithParam<const char*> {};

TEST_P(DialogScreenshots, EveryDialogShowsItsTextsUncut) {
  const QString Language = Languages + QString::fromUtf8(GetParam()) + ".ini";
  // English gets the suffix en and any other parameter gets de.
  const QString Suffix = QString::fromUtf8(GetParam()) == "English" ? "en" : "de";
  for (const TShot& Shot : Shots) {
    // Declared before Dialog, so the dialog is destroyed before its work folder is removed.
    QTemporaryDir Work;
    std::unique_ptr<QDialog> Dialog = Shot.Make(Language, Work.path());
    Dialog->move(30, 30);
    Dialog->show();
    // An assertion here ends the whole test, so the dialogs after this one are not painted in this
    // language.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Dialog.get())) << Shot.Name;
    if (auto* Clipart = qobject_cast<TFormClipart*>(Dialog.get())) {
      TClipartBrowser* Browser = Clipart->Browser();
      ASSERT_TRUE(Browser->WaitPageReady());
      // The wait ends when every one of the nine clips has either loaded or failed, or after 120
      // seconds.
      EXPECT_TRUE(QTest::qWaitFor([&] { return Browser->ClipsLoaded() + Browser->ClipsFailed() == 9; }, 120000));
      QTest::qWait(300);
    }
    // Pending layout and paint events are handled before measuring, so sizes reflect the shown
    // dialog.
    QCoreApplication::processEvents();
    EXPECT_EQ(ClippedTexts(*Dialog), QStringList()) << Shot.Name << " in " << GetParam();
    // Each mismatch becomes its own failure, so every wrong text in the dialog is reported, not
    // only the first.
    for (const TLanguageMismatch& M : CheckLanguageTexts(*Dialog, Shot.Window, *OpenLanguageFile(Language))) {
      ADD_FAILURE() << Shot.Name << ": " << M.Control.toStdString() << " shows \"" << M.Shown.toStdString()
                    << "\" for \"" << M.Expected.toStdString() << "\"";
    }
    // Files are named by dialog and language, for example dialog-clipart-de.
    const QString Path = test::SaveScreenshot(Dialog.get(), QStringLiteral("dialog-%1-%2").arg(Shot.Name, Suffix));
    EXPECT_FALSE(Path.isEmpty()) << Shot.Name;
    Dialog->hide();
  }
}

// Runs the whole test once per language file.
INSTANTIATE_TEST_SUITE_P(Languages, DialogScreenshots, testing::Values("English", "Deutsch"));

}  // namespace
}  // namespace lumivox
