// No tool writes over a file it reads: the project or a file the project
// uses, a media file or an effect template (lumivox-compose,
// lumivox-publish, the window's publish), the source or a file it includes
// (lumivox-ascompile), the description or a file it names
// (lumivox-movie-build). Such an output is refused naming the file, by the
// file's identity whatever the name (the same name, a link, a hard link,
// another spelling), and the file stays byte for byte as it was.
#include "app/mainwindow/form_main.h"
#include "app/mainwindow/program_windows.h"
#include "app/shell/modal_runner.h"
#include "app/windows/publish_windows.h"
#include "compose/background_image.h"
#include "compose/banner_project.h"
#include "compose/file_paths.h"
#include "compose/formatted_text.h"
#include "compose/outputfiles/input_files.h"
#include "compose/project_file.h"
#include "compose/template_catalogue.h"
#include "tests/app/file_bytes.h"
#include "tests/app/main_window_fixture.h"
#include "tests/app/publish_projects.h"
#include "tests/compose/fixtures/fixture_templates.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumivox::test {
namespace {

QString Listing(const QString& Folder) {
  return QDir(Folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).join(u' ');
}

std::string Native(const QString& Path) { return QFile::encodeName(Path).toStdString(); }

// The reason is the one of the first input the file is; an input that is
// not there (a project file renamed while it is open) is passed over and
// the rest still checked. A file is an input by its device and inode
// number together: an equal inode number on another device is another
// file, and so is another file on the same device.
TEST(InputReason, IsTheFirstInputTheFileIsByDeviceAndInode) {
  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  const QString Picture = Dir.filePath(QStringLiteral("sunset.png"));
  Write(Picture, "picture");
  ASSERT_EQ(::symlink("sunset.png", Native(Dir.filePath(QStringLiteral("link.swf"))).c_str()), 0);
  struct stat Status {};
  ASSERT_EQ(::stat(Native(Picture).c_str(), &Status), 0);
  const std::vector<TInputFile> Inputs = {{Native(Dir.filePath(QStringLiteral("gone.ini"))), "the project file"},
                                          {Native(Picture), "the project's picture file"}};
  const std::string Reason = "it is the project's picture file " + Native(Picture);

  EXPECT_EQ(InputReason(Native(Dir.filePath(QStringLiteral("link.swf"))), Inputs), Reason);
  EXPECT_EQ(InputReason(Status.st_dev, Status.st_ino, Inputs), Reason);
  EXPECT_EQ(InputReason(Status.st_dev + 1, Status.st_ino, Inputs), "");
  EXPECT_EQ(InputReason(Native(Dir.filePath(QStringLiteral("new.swf"))), Inputs), "");
  Write(Dir.filePath(QStringLiteral("old.swf")), "old banner");
  EXPECT_EQ(InputReason(Native(Dir.filePath(QStringLiteral("old.swf"))), Inputs), "");
}

#if defined(LUMIVOX_PUBLISH_TOOL) && defined(LUMIVOX_COMPOSE_TOOL) && defined(LUMIVOX_ASCOMPILE_TOOL) && \
    defined(LUMIVOX_MOVIE_BUILD_TOOL)

void Link(const QString& Target, const QString& Name) {
  ASSERT_EQ(::symlink(QFile::encodeName(Target).constData(), QFile::encodeName(Name).constData()), 0);
}

// A tenth of a second of silence: 8-bit mono PCM at 11025 Hz.
QByteArray SilentWave() {
  constexpr uint32_t Samples = 1102;
  QByteArray B;
  const auto U16 = [&](uint16_t V) { B.append(char(V & 0xFF)).append(char(V >> 8)); };
  const auto U32 = [&](uint32_t V) {
    U16(uint16_t(V & 0xFFFF));
    U16(uint16_t(V >> 16));
  };
  B.append("RIFF", 4);
  U32(36 + Samples);
  B.append("WAVEfmt ", 8);
  U32(16);
  U16(1);      // PCM
  U16(1);      // mono
  U32(11025);  // samples a second
  U32(11025);  // bytes a second
  U16(1);      // bytes a sample
  U16(8);      // bits a sample
  B.append("data", 4);
  U32(Samples);
  B.append(QByteArray(Samples, char(0x80)));
  return B;
}

void WriteTemplate(const QString& Program, const QString& File, TFixtureKind Kind) {
  const QString Path = QDir(Program).filePath(File);
  ASSERT_TRUE(QDir().mkpath(QFileInfo(Path).path()));
  TFixtureTemplate Fixture;
  Fixture.Kind = Kind;
  WriteFixtureTemplate(Native(Path), Fixture);
}

std::u16string Stored(const QString& Path) { return ToStoredPath(Path.toStdU16String()); }

// A project Name that uses a file of every kind a project can use, each a
// file of its own: the sound tune.wav, the background SWF intro.swf, the
// picture beach.jpg named as "Beach.JPG", the background effect rain.swf
// showing rainbow.png, a text item whose effect it names as "BASIC/Fade.SWF",
// the image item item.png with the effect slide.swf, the SWF item clip.swf,
// the preloader bar.swf and the sound controller speaker.swf.
void WriteProjectUsingEveryKindOfFile(const TPublishFolder& Folder, const QString& Name) {
  const QString Program = Folder.ProgramFolder();
  const std::pair<const char*, TFixtureKind> Templates[] = {{"image/Photo/slide.swf", TFixtureKind::Image},
                                                            {"background/Nature/rain.swf", TFixtureKind::Background},
                                                            {"audio/speaker.swf", TFixtureKind::SoundController},
                                                            {"preloader/bar.swf", TFixtureKind::Preloader}};
  for (const auto& [File, Kind] : Templates) {
    ASSERT_NO_FATAL_FAILURE(WriteTemplate(Program, QString::fromLatin1(File), Kind));
  }
  Write(Folder.Path(QStringLiteral("tune.wav")), SilentWave());
  QImage Green(8, 8, QImage::Format_RGB32);
  Green.fill(Qt::green);
  Write(Folder.Path(QStringLiteral("item.png")), PictureBytes(Green, "PNG"));
  Write(Folder.Path(QStringLiteral("rainbow.png")), PictureBytes(Green, "PNG"));
  Write(Folder.Path(QStringLiteral("beach.jpg")), PictureBytes(Green, "JPEG"));
  // A template is a movie like any other.
  TFixtureTemplate Movie;
  Movie.Kind = TFixtureKind::Text;
  WriteFixtureTemplate(Native(Folder.Path(QStringLiteral("intro.swf"))), Movie);
  WriteFixtureTemplate(Native(Folder.Path(QStringLiteral("clip.swf"))), Movie);

  TTemplateCatalogue Catalogue;
  Catalogue.Scan(Native(Program));
  TBannerProject Project;
  Project.Width = 120;
  Project.Height = 80;
  Project.Sound = true;
  Project.SoundFile = Stored(Folder.Path(QStringLiteral("tune.wav")));
  Project.SoundController = true;
  Project.SoundControllerName = u"speaker.swf";
  Project.Preloader = true;
  Project.PreloaderName = u"bar.swf";
  Project.BgImage = true;
  for (const QString& File : {QStringLiteral("intro.swf"), QStringLiteral("Beach.JPG")}) {
    Project.BgImages.push_back(std::make_unique<TBackgroundImage>());
    Project.BgImages.back()->FileName = Stored(Folder.Path(File));
  }
  Project.AddBgEffect = true;
  Project.BgEffectRows = {{u"Nature", u"rain.swf"}};
  TEffectTemplate* Rain = Catalogue.FindTemplate(TTemplateKind::Background, u"Nature", u"rain.swf");
  ASSERT_NE(Rain, nullptr);
  bool PictureGiven = false;
  for (TTemplateParam& Param : Rain->Params) {
    if (Param.Name != u"Bg.Picture") continue;
    Param.Value = Stored(Folder.Path(QStringLiteral("rainbow.png")));
    PictureGiven = true;
  }
  ASSERT_TRUE(PictureGiven);
  auto Text = NewStageItem(0, false);
  Text->Effect = CloneTemplate(Catalogue.FindTemplate(TTemplateKind::Text, u"Basic", u"fade.swf"));
  ASSERT_NE(Text->Effect, nullptr);
  Text->Effect->Theme = u"BASIC";
  Text->Effect->Template = u"Fade.SWF";
  Text->FormattedText = PlainLinesToFormattedText({u"Item"});
  Project.Items.push_back(std::move(Text));
  for (const QString& File : {QStringLiteral("item.png"), QStringLiteral("clip.swf")}) {
    auto Item = NewStageItem(0, true);
    Item->Effect = CloneTemplate(Catalogue.FindTemplate(TTemplateKind::Image, u"Photo", u"slide.swf"));
    ASSERT_NE(Item->Effect, nullptr);
    Item->ImageFile = Stored(Folder.Path(File));
    Project.Items.push_back(std::move(Item));
  }
  SaveProject(Project, Catalogue, Folder.Path(Name).toStdU16String(), false);
}

struct TCollision {
  const char* Name;
  const char* Tool;      // the program's path
  QStringList Arguments;  // after the tool's name
  QString Kept;           // the file that must stay as it was
  std::string Refusal;    // how the message starts
  std::string Reason;     // how it ends (without the line end)
};

TEST(OutputOntoInput, EveryToolRefusesAFileItReadsNamingItAndLeavesItAsItWas) {
  TPublishFolder Folder;
  const QString Dir = Folder.Path(QString());
  const std::string D = Dir.toStdString() + "/";
  QDir().mkpath(Folder.Path(QStringLiteral("sub")));
  QDir().mkpath(Folder.Path(QStringLiteral("include")));
  const QString Picture = Folder.Path(QStringLiteral("sunset.png"));
  QImage Red(8, 8, QImage::Format_RGB32);
  Red.fill(Qt::red);
  ASSERT_TRUE(Red.save(Picture));
  TPublishProject WithPicture;
  WithPicture.BackgroundPicture = Picture;
  const QString Project = Folder.WriteProject(QStringLiteral("p.ini"), WithPicture);
  // A project whose name a publish's page takes, and one named as a movie.
  const QString PageProject = Folder.WriteProject(QStringLiteral("offer.html"), {});
  const QString SwfProject = Folder.WriteProject(QStringLiteral("sale.swf"), {});
  Link(Picture, Folder.Path(QStringLiteral("picture.swf")));
  Link(Picture, Folder.Path(QStringLiteral("picture.gif")));
  const QString Source = Folder.Path(QStringLiteral("frame.as"));
  const QString Included = Folder.Path(QStringLiteral("include/shared.as"));
  Write(Source, "#include \"shared.as\"\ntrace(answer);\n");
  Write(Included, "var answer = 42;\n");
  Link(Included, Folder.Path(QStringLiteral("shared.swf")));
  // The builder reads pictures of its own kinds only (BMP, JPEG).
  const QString Bitmap = Folder.Path(QStringLiteral("sunset.bmp"));
  ASSERT_TRUE(Red.save(Bitmap));
  Link(Bitmap, Folder.Path(QStringLiteral("bitmap.swf")));
  const QString Description = Folder.Path(QStringLiteral("clip.xml"));
  Write(Description, "<Flash Version=\"8\" FPS=\"12\" XMax=\"8\" YMax=\"8\"><Image IDStr=\"p\" File=\"sunset.bmp\"/>"
                     "<Frame/></Flash>\n");
  const QString ProgramFolder = Folder.ProgramFolder();
  const QStringList Compile = {QStringLiteral("-v"), QStringLiteral("8"), QStringLiteral("-s"), QStringLiteral("40x30"),
                               QStringLiteral("-r"), QStringLiteral("12"), QStringLiteral("-I"),
                               Folder.Path(QStringLiteral("include")), QStringLiteral("-o")};

  std::vector<TCollision> Cases = {
      {"compose onto the project", LUMIVOX_COMPOSE_TOOL,
       {Project, Project, QStringLiteral("--program-folder"), ProgramFolder}, Project,
       "lumivox-compose: Cannot write the SWF file " + D + "p.ini: ", "it is the project file " + D + "p.ini"},
      {"compose onto the project spelled with ..", LUMIVOX_COMPOSE_TOOL,
       {Project, Dir + QStringLiteral("/sub/../p.ini"), QStringLiteral("--program-folder"), ProgramFolder}, Project,
       "lumivox-compose: Cannot write the SWF file ", "it is the project file " + D + "p.ini"},
      {"compose onto a picture through a link", LUMIVOX_COMPOSE_TOOL,
       {Project, Folder.Path(QStringLiteral("picture.swf")), QStringLiteral("--program-folder"), ProgramFolder},
       Picture, "lumivox-compose: Cannot write the SWF file " + D + "picture.swf: ",
       "it is the project's picture file " + D + "sunset.png"},
      {"publish with the page onto the project", LUMIVOX_PUBLISH_TOOL,
       {PageProject, Folder.Path(QStringLiteral("offer.swf")), QStringLiteral("--program-folder"), ProgramFolder,
        QStringLiteral("--html")},
       PageProject, "lumivox-publish: Cannot write the page " + D + "offer.html: ",
       "it is the project file " + D + "offer.html"},
      {"publish onto the project spelled with ./", LUMIVOX_PUBLISH_TOOL,
       {SwfProject, Dir + QStringLiteral("/./sale.swf"), QStringLiteral("--program-folder"), ProgramFolder},
       SwfProject, "lumivox-publish: Cannot write the SWF file ", "it is the project file " + D + "sale.swf"},
      {"publish a GIF onto a picture through a link", LUMIVOX_PUBLISH_TOOL,
       {Project, Folder.Path(QStringLiteral("picture.gif")), QStringLiteral("--program-folder"), ProgramFolder},
       Picture, "lumivox-publish: Cannot write the GIF file " + D + "picture.gif: ",
       "it is the project's picture file " + D + "sunset.png"},
      {"compile onto the source spelled with ./", LUMIVOX_ASCOMPILE_TOOL,
       QStringList{Source} + Compile + QStringList{Dir + QStringLiteral("/./frame.as")}, Source,
       "Cannot write the movie " + D + "./frame.as: ", "it is the source file " + D + "frame.as"},
      {"compile onto an included file through a link", LUMIVOX_ASCOMPILE_TOOL,
       QStringList{Source} + Compile + QStringList{Folder.Path(QStringLiteral("shared.swf"))}, Included,
       "Cannot write the movie " + D + "shared.swf: ", "it is the included file " + D + "include/shared.as"},
      {"build onto the description spelled with ..", LUMIVOX_MOVIE_BUILD_TOOL,
       {Description, QStringLiteral("-o"), Dir + QStringLiteral("/sub/../clip.xml")}, Description,
       "Cannot write the movie " + D + "sub/../clip.xml: ", "it is the movie description " + D + "clip.xml"},
      {"build onto a picture it names through a link", LUMIVOX_MOVIE_BUILD_TOOL,
       {Description, QStringLiteral("-o"), Folder.Path(QStringLiteral("bitmap.swf"))}, Bitmap,
       "Cannot write the movie " + D + "bitmap.swf: ", "it is the description's file " + D + "sunset.bmp"},
  };

  // Every kind of file a project uses, onto which lumivox-compose and
  // lumivox-publish each write: the file itself, a link or a hard link.
  ASSERT_NO_FATAL_FAILURE(WriteProjectUsingEveryKindOfFile(Folder, QStringLiteral("all.ini")));
  const QString All = Folder.Path(QStringLiteral("all.ini"));
  const QString P = ProgramFolder + u'/';
  const auto HardLink = [](const QString& Target, const QString& Name) {
    ASSERT_EQ(::link(QFile::encodeName(Target).constData(), QFile::encodeName(Name).constData()), 0);
  };
  enum TNaming { Itself, ByLink, ByHardLink };
  struct TUsed {
    const char* Name;
    TNaming Naming;  // how Output names Kept
    QString Output;
    QString Kept;
    const char* What;
  };
  const auto W = [&Folder](const char* Name) { return Folder.Path(QString::fromLatin1(Name)); };
  const auto T = [&P](const char* Name) { return P + QString::fromLatin1(Name); };
  const TUsed Used[] = {
      {"the sound through a hard link", ByHardLink, W("tune.swf"), W("tune.wav"), "sound file"},
      {"the background SWF", Itself, W("intro.swf"), W("intro.swf"), "SWF file"},
      {"the SWF item through a link", ByLink, W("clip-link.swf"), W("clip.swf"), "SWF file"},
      {"the image item through a link", ByLink, W("item.swf"), W("item.png"), "picture file"},
      {"the background effect's picture through a link", ByLink, W("rainbow.swf"), W("rainbow.png"), "picture file"},
      {"a picture named in another case, through a link", ByLink, W("beach.swf"), W("beach.jpg"), "picture file"},
      {"the text effect named in another case", Itself, T("text/Basic/fade.swf"), T("text/Basic/fade.swf"),
       "text effect template"},
      {"the image effect through a link", ByLink, W("slide.swf"), T("image/Photo/slide.swf"), "image effect template"},
      {"the background effect", Itself, T("background/Nature/rain.swf"), T("background/Nature/rain.swf"),
       "background effect template"},
      {"the preloader through a link", ByLink, W("bar.swf"), T("preloader/bar.swf"), "preloader template"},
      {"the sound controller through a hard link", ByHardLink, W("speaker.swf"), T("audio/speaker.swf"),
       "sound controller template"},
  };
  for (const TUsed& U : Used) {
    if (U.Naming == ByLink) {
      ASSERT_NO_FATAL_FAILURE(Link(U.Kept, U.Output));
    } else if (U.Naming == ByHardLink) {
      ASSERT_NO_FATAL_FAILURE(HardLink(U.Kept, U.Output));
    }
    for (const char* Tool : {LUMIVOX_COMPOSE_TOOL, LUMIVOX_PUBLISH_TOOL}) {
      const std::string Program = QFileInfo(QString::fromUtf8(Tool)).fileName().toStdString();
      Cases.push_back({U.Name, Tool, {All, U.Output, QStringLiteral("--program-folder"), ProgramFolder}, U.Kept,
                       Program + ": Cannot write the SWF file " + U.Output.toStdString() + ": ",
                       "it is the project's " + std::string(U.What) + " " + U.Kept.toStdString()});
    }
  }
  for (const TCollision& C : Cases) {
    SCOPED_TRACE(std::string(C.Name) + " (" + QFileInfo(QString::fromUtf8(C.Tool)).fileName().toStdString() + ")");
    const QByteArray Before = Contents(C.Kept);
    const QString Entries = Listing(Dir);
    const QString KeptFolder = QFileInfo(C.Kept).path();
    const QString KeptEntries = Listing(KeptFolder);
    QProcess Tool;
    Tool.setProcessChannelMode(QProcess::SeparateChannels);
    Tool.start(QString::fromUtf8(C.Tool), C.Arguments);
    ASSERT_TRUE(Tool.waitForFinished(120000));
    // The tool's own lines (the web engine may say things of its own).
    std::string Errors;
    for (const QByteArray& Line : Tool.readAllStandardError().split('\n')) {
      if (Line.startsWith("lumivox-") || Line.startsWith("Cannot write")) Errors += Line.toStdString() + "\n";
    }
    EXPECT_EQ(Tool.exitCode(), 1) << Errors;
    EXPECT_EQ(Errors.rfind(C.Refusal, 0), 0u) << Errors;
    const std::string Ending = ": " + C.Reason + "\n";
    EXPECT_TRUE(Errors.size() >= Ending.size() && Errors.compare(Errors.size() - Ending.size(), Ending.size(), Ending) == 0)
        << Errors;
    EXPECT_EQ(std::count(Errors.begin(), Errors.end(), '\n'), 1) << Errors;
    EXPECT_TRUE(Contents(C.Kept) == Before) << C.Kept.toStdString() << " changed";
    EXPECT_EQ(Listing(Dir).toStdString(), Entries.toStdString());
    EXPECT_EQ(Listing(KeptFolder).toStdString(), KeptEntries.toStdString());
  }
}

// The files a project uses are refused, not the files beside them: an old
// banner among the templates is replaced by both tools, and every file the
// project uses stays.
TEST(OutputOntoInput, AnOldFileBesideTheFilesAProjectUsesIsReplaced) {
  TPublishFolder Folder;
  ASSERT_NO_FATAL_FAILURE(WriteProjectUsingEveryKindOfFile(Folder, QStringLiteral("all.ini")));
  const QString All = Folder.Path(QStringLiteral("all.ini"));
  const QString P = Folder.ProgramFolder() + u'/';
  QStringList Used = {P + QStringLiteral("text/Basic/fade.swf"), P + QStringLiteral("image/Photo/slide.swf"),
                      P + QStringLiteral("background/Nature/rain.swf"), P + QStringLiteral("preloader/bar.swf"),
                      P + QStringLiteral("audio/speaker.swf")};
  for (const char* Name : {"tune.wav", "intro.swf", "beach.jpg", "rainbow.png", "item.png", "clip.swf"}) {
    Used << Folder.Path(QString::fromLatin1(Name));
  }
  QList<QByteArray> Before;
  for (const QString& File : Used) Before << Contents(File);

  const QString Composed = P + QStringLiteral("text/Basic/old.swf");
  const QString Published = P + QStringLiteral("audio/old.swf");
  for (const QString& Banner : {Composed, Published}) Write(Banner, "old banner");
  ASSERT_NO_THROW(Folder.Compose(All, Composed));
  QByteArray Errors;
  EXPECT_EQ(Folder.PublishStatus(All, Published, {}, Errors), 0) << Errors.toStdString();
  for (const QString& Banner : {Composed, Published}) {
    EXPECT_TRUE(Contents(Banner).startsWith("FWS") || Contents(Banner).startsWith("CWS")) << Banner.toStdString();
  }
  for (qsizetype I = 0; I < Used.size(); ++I) EXPECT_TRUE(Contents(Used[I]) == Before[I]) << Used[I].toStdString();
}

#endif

// The window's publish refuses a template the open project uses, also once
// the project file was renamed while the project is open: the file that is
// no longer there is passed over and the rest still checked.
class OutputOntoInputWindow : public TShownMainWindowTest {
protected:
  void TearDown() override { SetModalRunner(std::move(OldModal)); }
  TModalRunner OldModal;
};

TEST_F(OutputOntoInputWindow, PublishRefusesATemplateTheProjectUsesAfterTheProjectFileWasRenamed) {
  const QString Project = F.Path(QStringLiteral("proj.ini"));
  ASSERT_TRUE(QFile::copy(F.ExampleFile(), Project));
  F.OpenFileAnswer = Project;
  Main->mnuOpenProjectClick();
  ASSERT_TRUE(QFile::rename(Project, F.Path(QStringLiteral("renamed.ini"))));
  const QString Template = F.ProgramFolder() + QStringLiteral("/text/Basic/fade.swf");
  const QByteArray Before = Contents(Template);
  const QString TemplateEntries = Listing(QFileInfo(Template).path());
  const QString Link = F.Path(QStringLiteral("banner.swf"));
  ASSERT_EQ(::symlink(QFile::encodeName(Template).constData(), QFile::encodeName(Link).constData()), 0);
  OldModal = SetModalRunner([this](QDialog&) {
    TFormPublish& Options = *Windows->FormPublish;
    Options.RdoPublishSWF->click();
    Options.ChkMobileDevices->setChecked(false);
    Options.ChkHTMLFile->setChecked(false);
    Options.ChkBrowseOutputFolder->setChecked(false);
    return int(QDialog::Accepted);
  });
  F.SaveFileAnswer = Link;
  F.QuestionsAsked.clear();
  // Were the template not refused, the question about replacing it is answered Yes.
  F.QuestionAnswer = QMessageBox::Yes;
  QTest::mouseClick(Main->BtnPublish, Qt::LeftButton);

  EXPECT_EQ(F.QuestionsAsked.join(u'|').toStdString(), "Cannot write the SWF file " + Link.toStdString() +
                                                           ": it is the project's text effect template " +
                                                           Template.toStdString());
  EXPECT_TRUE(Contents(Template) == Before);
  EXPECT_EQ(Listing(QFileInfo(Template).path()).toStdString(), TemplateEntries.toStdString());
  EXPECT_EQ(Listing(F.Path(QString())).toStdString(), "banner.swf renamed.ini");
}

}  // namespace
}  // namespace lumivox::test
