// A banner made as a user makes one, through the real main window and its
// dialog windows: a two-line text with a second style on one word, a text
// effect with a changed parameter, a picture with an image effect and a
// link, a background effect; the composed movie read by npm swf-parser;
// saved with its pictures and opened again in a fresh window.
#include "app/controls/bm_spin_edit.h"
#include "app/controls/color_button.h"
#include "app/dialogs/form_add_image.h"
#include "app/dialogs/form_font_option.h"
#include "app/dialogs/form_input_text.h"
#include "app/dialogs/form_inputbox.h"
#include "app/dialogs/form_save_project.h"
#include "app/mainwindow/form_main.h"
#include "app/mainwindow/param_grid.h"
#include "app/mainwindow/program_windows.h"
#include "app/shell/modal_runner.h"
#include "app/windows/info_windows.h"
#include "player/flash_player_control.h"
#include "compose/compose_movie.h"
#include "compose/template_params.h"
#include "tests/app/external_tools.h"
#include "tests/app/main_window_fixture.h"
#include "tests/compose/fixtures/fixture_templates.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QToolButton>
#include <QTest>
#include <QTreeWidget>
#include <QElapsedTimer>

namespace lumivox {
namespace {

using test::TMainWindowFixture;

// Every font the movie defines, by name, with the characters it carries, as
// swf-parser reads them.
QMap<QString, QString> EmbeddedFonts(const QString& Movie) {
  const QString Script = QStringLiteral(
      "const fs = await import('node:fs');"
      "const { parseSwf } = await import(process.argv[1] + '/swf-parser/lib/index.mjs');"
      "const swf = parseSwf(fs.readFileSync(process.argv[2]));"
      "const walk = (tags) => { for (const t of tags) {"
      "  if (t.fontName !== undefined && t.codeUnits) console.log(t.fontName + '\\t' + "
      "      String.fromCharCode(...t.codeUnits));"
      "  if (t.tags) walk(t.tags); } };"
      "walk(swf.tags);");
  const TToolResult Result = RunTool(
      "node", {"--input-type=module", "-e", Script, QStringLiteral(LUMIVOX_SOURCE_DIR) + "/node_modules", Movie});
  EXPECT_EQ(Result.ExitCode, 0) << Result.Errors.toStdString();
  QMap<QString, QString> Fonts;
  for (const QString& Line : QString::fromUtf8(Result.Output).split(u'\n', Qt::SkipEmptyParts)) {
    const int Tab = Line.indexOf(u'\t');
    if (Tab > 0) Fonts.insert(Line.left(Tab), Line.mid(Tab + 1));
  }
  return Fonts;
}

QString Sorted(const QString& Text) {
  QList<QChar> Chars(Text.begin(), Text.end());
  std::sort(Chars.begin(), Chars.end());
  Chars.erase(std::unique(Chars.begin(), Chars.end()), Chars.end());
  return QString(Chars.constData(), Chars.size());
}

int PixelsNear(const QImage& Frame, QRgb Colour) {
  int Count = 0;
  for (int Y = 0; Y < Frame.height(); ++Y) {
    for (int X = 0; X < Frame.width(); ++X) {
      const QRgb P = Frame.pixel(X, Y);
      if (std::abs(qRed(P) - qRed(Colour)) < 24 && std::abs(qGreen(P) - qGreen(Colour)) < 24 &&
          std::abs(qBlue(P) - qBlue(Colour)) < 24)
        ++Count;
    }
  }
  return Count;
}

// The window's project composed as the preview composes it, into a file of
// the test's own (the work folder's preview file is shared by every program
// running on the machine).
QByteArray Composed(TFormMain& Window, const QString& File) {
  ComposeMovie(BuildSnapshot(Window.Project(), Window.Catalogue(), u""), File.toStdU16String(), "");
  QFile In(File);
  return In.open(QIODevice::ReadOnly) ? In.readAll() : QByteArray();
}

TEST(StageItemsEndToEnd, ABannerMadeInTheWindowSavedAndOpenedAgain) {
  if (!ToolExists("node")) GTEST_SKIP() << "node is not installed";
  TMainWindowFixture F;
  F.SetSetting("AutoPreview", false);
  TProgramWindows& Windows = F.Start();
  TFormMain& W = *Windows.FormMain;
  std::function<int(QDialog&)> User;
  const TModalRunner Old = SetModalRunner([&](QDialog& Dialog) { return User(Dialog); });

  // A two-line text.
  User = [&](QDialog&) {
    Windows.FormInputText->MemoText->setPlainText("Big sale\nall week");
    return int(QDialog::Accepted);
  };
  W.BtnAddText->click();
  ASSERT_EQ(W.Project().Items.size(), 1u);

  // A second style with a gradient and a border, given to one word.
  User = [&](QDialog& Dialog) {
    if (&Dialog == Windows.FormInputbox.get()) {
      Windows.FormInputbox->EditInput->setText("title");
      return int(QDialog::Accepted);
    }
    Windows.FormFontOption->BtnFontLinear->click();
    Windows.FormFontOption->UpDownFontBorderSize->setValue(2);
    return int(QDialog::Accepted);
  };
  W.BtnAddFontFormat->click();
  ASSERT_EQ(W.Project().FontStyles.size(), 2u);
  EXPECT_EQ(W.Project().FontStyles[1]->FillStyle, FillStyleLinear);
  EXPECT_EQ(W.Project().FontStyles[1]->BorderSize, 2);
  QTextCursor Word = W.REText->textCursor();
  Word.setPosition(4);
  Word.setPosition(8, QTextCursor::KeepAnchor);
  W.REText->setTextCursor(Word);
  W.CmbFontFormat->setCurrentIndex(1);
  emit W.CmbFontFormat->activated(1);

  // Another text effect, one of its values changed.
  W.TreeTextEffect->setCurrentItem(W.FindTemplateNode(W.TreeTextEffect, "Basic", "zoom.swf"));
  TEffectTemplate& TextEffect = *W.Project().Items[0]->Effect;
  ASSERT_EQ(QString::fromStdU16String(TextEffect.Template), "zoom.swf");
  const std::vector<TParamRow> Rows = ParamRows(TextEffect, TTemplateKind::Text);
  const int Count = static_cast<int>(Rows.size()) - 1;
  W.lstTextEffectParams->EditValue(Count, "5");

  // A picture with an image effect and a link.
  QImage Picture(80, 60, QImage::Format_RGB32);
  Picture.fill(QColor(0x10, 0xC0, 0x30));
  ASSERT_TRUE(Picture.save(F.Path("photo.png")));
  User = [&](QDialog&) {
    Windows.FormAddImage->SelectedFile = F.Path("photo.png");
    Windows.FormAddImage->ShowSelectedFile();
    return int(QDialog::Accepted);
  };
  W.BtnAddImage->click();
  ASSERT_EQ(W.Project().Items.size(), 2u);
  // In the corner, so that the text's square stays in sight.
  W.CmbImagePosSize->setCurrentIndex(ImagePosCustom);
  W.SpinEditImageLeft->SetValue(10);
  W.SpinEditImageTop->SetValue(10);
  W.ChkImageURL->click();
  W.EditImageURL->setText("https://example.test/sale");
  EXPECT_EQ(QString::fromStdU16String(W.Project().Items[1]->UrlAddress), "https://example.test/sale");

  // A background effect.
  W.SelectBgTemplate(W.FindTemplateNode(W.TreeBg, "Space", "stars.swf"), false);

  // The preview embeds both styles' fonts with the characters each shows.
  const QByteArray First = Composed(W, F.Path("first.swf"));
  ASSERT_FALSE(First.isEmpty());
  const QMap<QString, QString> Fonts = EmbeddedFonts(F.Path("first.swf"));
  // Each style's font goes by its face (the style editor chose one installed).
  const QString DefaultFace = QString::fromStdU16String(W.Project().FontStyles[0]->FontName);
  const QString TitleFace = QString::fromStdU16String(W.Project().FontStyles[1]->FontName);
  ASSERT_NE(DefaultFace, TitleFace);
  EXPECT_EQ(Sorted(Fonts.value(DefaultFace)), Sorted("Big all week")) << Fonts.keys().join(',').toStdString();
  EXPECT_EQ(Sorted(Fonts.value(TitleFace)), Sorted("sale")) << Fonts.keys().join(',').toStdString();

  // The preview plays both items: the text effect's square and the picture.
  ASSERT_TRUE(W.ActionPreviewExecute()) << W.LastPreviewError().toStdString();
  Windows.FormPreview->show();
  TFlashPlayerControl& Player = *Windows.FormPreview->Player();
  ASSERT_TRUE(Player.WaitReady()) << Player.LastError().toStdString();
  int Text = 0;
  int Photo = 0;
  QElapsedTimer Clock;
  Clock.start();
  while (Clock.elapsed() < 120000 && (Text < 100 || Photo < 1000)) {
    QTest::qWait(100);
    const QImage Frame = Player.PaintFrame();
    Text = std::max(Text, PixelsNear(Frame, test::FixtureItemRGB | 0xFF000000));
    Photo = std::max(Photo, PixelsNear(Frame, qRgb(0x10, 0xC0, 0x30)));
  }
  EXPECT_GE(Text, 100);
  EXPECT_GE(Photo, 1000);

  // Saved with its pictures, then opened in a fresh window: the same movie.
  User = [&](QDialog&) {
    Windows.FormSaveProject->EditFile->setText(F.Path("sale.ini"));
    Windows.FormSaveProject->ChkSaveFiles->setChecked(true);
    return int(QDialog::Accepted);
  };
  ASSERT_TRUE(W.mnuSaveProjectClick());
  ASSERT_TRUE(QFileInfo::exists(F.Path("sale_files/photo.png")));
  QFile::remove(F.Path("photo.png"));  // the copy must serve
  TProgramWindows Again(F.ProgramFolder());
  Again.FormMain->LoadProject(F.Path("sale.ini"));
  ASSERT_EQ(Again.FormMain->LbxText->count(), 2);
  EXPECT_TRUE(Composed(*Again.FormMain, F.Path("again.swf")) == First);
  SetModalRunner(Old);
}

}  // namespace
}  // namespace lumivox
