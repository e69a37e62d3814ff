// What a composition says of a file it leaves out or shows in part, and what
// the window says of a picture or template file it cannot read, is worded
// whole in German: each note made by the program's own code from a real
// file, then shown in the language.
#include "app/language/language_apply.h"
#include "app/language/note_texts.h"
#include "app/mainwindow/form_main.h"
#include "app/mainwindow/program_windows.h"
#include "compose/banner_project.h"
#include "compose/compose_movie.h"
#include "compose/file_paths.h"
#include "compose/picture_file.h"
#include "compose/stage_item.h"
#include "compose/template_catalogue.h"
#include "movie/flash_movie.h"
#include "swf/codepage.h"
#include "swf/stream.h"
#include "tests/app/file_bytes.h"
#include "tests/app/main_window_fixture.h"
#include "tests/app/note_texts_language.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace lumivox {
namespace {

using test::ApplyNoteTexts;
using test::PictureBytes;
using test::GermanLanguageFile;

void Write(const QString& File, const QByteArray& Bytes) {
  QDir().mkpath(QFileInfo(File).path());
  QFile Out(File);
  ASSERT_TRUE(Out.open(QIODevice::WriteOnly));
  ASSERT_EQ(Out.write(Bytes), Bytes.size());
}

// An uncompressed movie of one square.
QByteArray Clip() {
  TFlashMovie Movie(0, 0, 100 * 20, 100 * 20, 12.0f, false);
  Movie.SetUsePixels(true);
  TFlashShape* Square = Movie.AddRectangle(0, 0, 50, 50);
  Square->SetSolidColor(TSWFRGBARec{200, 40, 40, 255});
  Movie.PlaceObject(Square, 1);
  Movie.ShowFrame();
  Movie.BuildBodyStream();
  TMemoryStream Out;
  Movie.SaveToStream(Out);
  return QByteArray(reinterpret_cast<const char*>(Out.Memory()), static_cast<qsizetype>(Out.GetSize()));
}

// A busy pattern: most of the file is picture data, so half of it draws a part.
QByteArray Jpeg() {
  QImage Picture(120, 90, QImage::Format_RGB32);
  for (int Y = 0; Y < 90; ++Y) {
    for (int X = 0; X < 120; ++X) Picture.setPixel(X, Y, qRgb((X * 37 + Y * 11) % 256, (X * Y) % 256, (Y * 53) % 256));
  }
  return PictureBytes(Picture, "JPEG");
}

// A plain picture of Width x Height pixels.
QByteArray Png(int Width, int Height) {
  QImage Picture(Width, Height, QImage::Format_RGB32);
  Picture.fill(Qt::darkCyan);
  QByteArray Bytes;
  QBuffer Buffer(&Bytes);
  Buffer.open(QIODevice::WriteOnly);
  Picture.save(&Buffer, "PNG");
  return Bytes;
}

// Holds the memory a picture may take at Bytes while it lives.
class TPictureMemoryLimit {
public:
  explicit TPictureMemoryLimit(uint64_t Bytes) : Old(PictureMemoryLimit()) { SetPictureMemoryLimit(Bytes); }
  ~TPictureMemoryLimit() { SetPictureMemoryLimit(Old); }

private:
  uint64_t Old;
};

// The program folder the templates are looked up in, while it lives.
class TProgramFolderScope {
public:
  explicit TProgramFolderScope(const QString& Folder) : Saved(GetProgramFolder()) {
    SetProgramFolder((Folder + u'/').toStdU16String());
  }
  ~TProgramFolderScope() { SetProgramFolder(Saved); }

private:
  std::u16string Saved;
};

class DamagedFileNotes : public testing::Test {
public:
  QString Path(const char* Name) const { return Program.filePath(QLatin1String(Name)); }

protected:
  void SetUp() override { ApplyNoteTexts(GermanLanguageFile); }
  // The tests after these find the notes English.
  void TearDown() override { ApplyNoteTexts(QString()); }

  // The one note of a composition of Project (a text item in front of what
  // the row adds, so that the row's item is item 2).
  std::string OnlyNote(TBannerProject& Project) const {
    TTemplateCatalogue Catalogue;
    TMemoryStream Movie;
    const TCompositionNotes Notes = ComposeMovie(BuildSnapshot(Project, Catalogue, u""), Movie, "");
    return Notes.size() == 1 ? Notes.front() : "<" + std::to_string(Notes.size()) + " notes>";
  }

  QTemporaryDir Program;
  TProgramFolderScope Scope{Program.path()};
};

struct TDamagedNote {
  const char* What;
  std::function<void(TBannerProject&, const DamagedFileNotes&)> Add;
  const char* Shown;  // %1: the file's path
  uint64_t PictureLimit = 0;  // when set, the bytes a picture may take in this row
};

// A background image of File.
void AddBackground(TBannerProject& Project, const QString& File) {
  Project.BgImage = true;
  Project.BgImages.push_back(std::make_unique<TBackgroundImage>());
  Project.BgImages.back()->FileName = File.toStdU16String();
}

// A text item without an effect (it makes nothing and says nothing), then
// an SWF item of File.
void AddClipItem(TBannerProject& Project, const QString& File) {
  Project.Items.push_back(NewStageItem(0, false));
  auto Clip = NewStageItem(0, true);
  Clip->ImageFile = File.toStdU16String();
  Project.Items.push_back(std::move(Clip));
}

// File as the banner's background picture 1.
void AddBackgroundPicture(TBannerProject& Project, const QString& File) {
  Project.BgImage = true;
  Project.BgImages.push_back(std::make_unique<TBackgroundImage>());
  Project.BgImages.back()->FileName = File.toStdU16String();
}

TEST_F(DamagedFileNotes, AreWordedWholeInGerman) {
  Write(Path("media/empty.swf"), QByteArray());
  const QByteArray Whole = Clip();
  Write(Path("media/cut.swf"), Whole.left(Whole.size() / 2));
  const QByteArray Picture = Jpeg();
  Write(Path("media/cut.jpg"), Picture.left(Picture.size() / 2));
  Write(Path("media/garbage.png"), QByteArray(300, '\x07'));
  Write(Path("media/wide.png"), Png(1200, 900));
  Write(Path("text/t/broken.swf"), "not a template");
  Write(Path("audio/empty.swf"), QByteArray());
  const std::string Cut = std::to_string(Whole.size() / 2) + " von " + std::to_string(Whole.size()) + " Byte";
  const TDamagedNote Cases[] = {
      {"a missing sound",
       [](TBannerProject& P, const DamagedFileNotes& T) {
         P.Sound = true;
         P.SoundFile = T.Path("media/gone.mp3").toStdU16String();
       },
       "Die Tondatei „%1“ fehlt: das Banner bleibt ohne Ton."},
      {"a missing background picture",
       [](TBannerProject& P, const DamagedFileNotes& T) { AddBackgroundPicture(P, T.Path("media/gone.png")); },
       "Die Bilddatei „%1“ fehlt: Hintergrundbild 1 wird weggelassen."},
      {"a missing SWF item", [](TBannerProject& P, const DamagedFileNotes& T) { AddClipItem(P, T.Path("media/gone.swf")); },
       "Die SWF-Datei „%1“ fehlt: SWF-Element 2 wird weggelassen."},
      {"an empty SWF item", [](TBannerProject& P, const DamagedFileNotes& T) { AddClipItem(P, T.Path("media/empty.swf")); },
       "Die SWF-Datei „%1“ ist leer: SWF-Element 2 wird weggelassen."},
      {"an SWF item cut in half", [](TBannerProject& P, const DamagedFileNotes& T) { AddClipItem(P, T.Path("media/cut.swf")); },
       "Die SWF-Datei „%1“ kann nicht gelesen werden (die Datei ist unvollständig (@)): SWF-Element 2 wird "
       "weggelassen."},
      {"a background picture cut in half",
       [](TBannerProject& P, const DamagedFileNotes& T) { AddBackgroundPicture(P, T.Path("media/cut.jpg")); },
       "Die Bilddatei „%1“ ist unvollständig: Das Banner zeigt, was davon vorhanden ist."},
      {"a background picture of no picture format",
       [](TBannerProject& P, const DamagedFileNotes& T) { AddBackground(P, T.Path("media/garbage.png")); },
       "Die Bilddatei „%1“ kann nicht gelesen werden (Dieser Typ von Bilddaten wird nicht unterstützt): "
       "Hintergrundbild 1 wird weggelassen."},
      {"a background picture larger than a picture may take",
       [](TBannerProject& P, const DamagedFileNotes& T) { AddBackground(P, T.Path("media/wide.png")); },
       "Die Bilddatei „%1“ kann nicht gelesen werden (es hat 1200 x 900 Pixel und braucht zum Lesen bis zu 5 MB, "
       "mehr als die 1 MB, die ein Bild belegen darf): Hintergrundbild 1 wird weggelassen.",
       1 << 20},
      {"a text effect that is no SWF file",
       [](TBannerProject& P, const DamagedFileNotes&) {
         auto Item = NewStageItem(0, false);
         Item->Effect = std::make_unique<TEffectTemplate>();
         Item->Effect->Theme = u"t";
         Item->Effect->Template = u"broken.swf";
         P.Items.push_back(std::move(Item));
       },
       "Der Texteffekt „t/broken.swf“ kann nicht gelesen werden (es ist keine SWF-Datei): Textelement 1 wird "
       "weggelassen."},
      {"an empty sound controller",
       [](TBannerProject& P, const DamagedFileNotes&) {
         P.SoundController = true;
         P.SoundControllerName = u"empty.swf";
       },
       "Die Tonsteuerung „empty.swf“ kann nicht gelesen werden (die Datei ist leer): das Banner bleibt ohne "
       "Tonsteuerung."},
  };
  for (const TDamagedNote& Case : Cases) {
    TBannerProject Project;
    Project.AddBgEffect = false;
    Case.Add(Project, *this);
    std::optional<TPictureMemoryLimit> Limit;
    if (Case.PictureLimit) Limit.emplace(Case.PictureLimit);
    const std::string Note = OnlyNote(Project);
    std::string Expected = Case.Shown;
    if (const size_t At = Expected.find('@'); At != std::string::npos) Expected.replace(At, 1, Cut);
    const std::string Named = Case.What;
    // The file's path as the note names it.
    const size_t Open = Note.find('"'), Close = Note.find('"', Open + 1);
    ASSERT_NE(Close, std::string::npos) << Named << ": " << Note;
    if (const size_t At = Expected.find("%1"); At != std::string::npos)
      Expected.replace(At, 2, Note.substr(Open + 1, Close - Open - 1));
    EXPECT_EQ(ShownNote(QString::fromStdString(Note)).toStdString(), Expected) << Named << ": " << Note;
  }
}

// Two template files left out are counted, and each is named with its
// reason, in the language.
TEST(DamagedTemplateFiles, TwoLeftOutAreCountedAndNamedInTheLanguage) {
  test::TMainWindowFixture F;
  F.SetSetting("AutoPreview", false);
  F.SetSetting("AutoUpdate", false);
  Write(QDir(F.ProgramFolder()).filePath("background/Nature/broken.swf"), "not a template");
  Write(QDir(F.ProgramFolder()).filePath("text/Basic/notes.swf"), "no template either");
  TFormMain& Main = *F.Start().FormMain;
  Main.SelectLanguage("Deutsch");
  QCoreApplication::processEvents();  // the status line hears of the switch
  const std::string NoSwfDe = ": Keine SWF-Datei (sie beginnt nicht mit „FWS“ oder „CWS“)";
  EXPECT_EQ(Main.LblStatus->toolTip().toStdString(),
            "2 Vorlagendateien konnten nicht gelesen werden und wurden weggelassen:\nbackground/Nature/broken.swf" +
                NoSwfDe + "\ntext/Basic/notes.swf" + NoSwfDe);
  Main.SelectLanguage("English");
  const std::string NoSwf = ": Not an SWF file (it does not start with \"FWS\" or \"CWS\")";
  EXPECT_EQ(Main.LblStatus->toolTip().toStdString(),
            "2 template files could not be read and were left out:\nbackground/Nature/broken.swf" + NoSwf +
                "\ntext/Basic/notes.swf" + NoSwf);
}

// The main window's picture of an image item whose file is empty: blank,
// and its tooltip says why in the language.
TEST(DamagedPictureFiles, ThePreviewOfAnEmptyPictureSaysSoInTheLanguage) {
  test::TMainWindowFixture F;
  F.SetSetting("AutoPreview", false);
  F.SetSetting("AutoUpdate", false);
  TFormMain& Main = *F.Start().FormMain;
  const QString Picture = F.Path("failed.png");
  Write(Picture, QByteArray());
  Write(F.Path("failed.ini"), "[OPTIONS]\r\nI_DYNAMICSTAGES=1\r\nDYNAMICTEXTS_B_IMAGE0=1\r\nDYNAMICTEXTS_STR_THEME0=Photo\r\n"
                              "DYNAMICTEXTS_STR_TEMPLATE0=slide.swf\r\nDYNAMICTEXTS_STR_IMAGEFILE0=" +
                                  Picture.toUtf8() + "\r\n");
  const struct {
    const char* Language;
    QString Tooltip;
  } Cases[] = {
      {"Deutsch", QStringLiteral("Das Bild „%1“ kann nicht gelesen werden: die Datei ist leer").arg(Picture)},
      {"English", QStringLiteral("Cannot read the picture \"%1\": the file is empty").arg(Picture)},
  };
  for (const auto& Case : Cases) {
    Main.SelectLanguage(QLatin1String(Case.Language));
    ASSERT_TRUE(Main.LoadProject(F.Path("failed.ini")));
    Main.LbxText->setCurrentRow(0);
    EXPECT_TRUE(Main.ImageEnPreview->pixmap().isNull()) << Case.Language;
    EXPECT_EQ(Main.ImageEnPreview->toolTip().toStdString(), Case.Tooltip.toStdString()) << Case.Language;
  }
}

}  // namespace
}  // namespace lumivox
