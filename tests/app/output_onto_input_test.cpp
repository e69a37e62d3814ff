// No tool writes over a file it reads: the project or a file the project
// uses (lumivox-compose, lumivox-publish), the source or a file it includes
// (lumivox-ascompile), the description or a file it names
// (lumivox-movie-build). Such an output is refused naming the file, by the
// file's identity whatever the name (the same name, a link, another
// spelling), and the file stays byte for byte as it was.
#include "tests/app/file_bytes.h"
#include "tests/app/publish_projects.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <gtest/gtest.h>
#include <unistd.h>

namespace lumivox::test {
namespace {

#if defined(LUMIVOX_PUBLISH_TOOL) && defined(LUMIVOX_COMPOSE_TOOL) && defined(LUMIVOX_ASCOMPILE_TOOL) && \
    defined(LUMIVOX_MOVIE_BUILD_TOOL)

void Link(const QString& Target, const QString& Name) {
  ASSERT_EQ(::symlink(QFile::encodeName(Target).constData(), QFile::encodeName(Name).constData()), 0);
}

QString Listing(const QString& Folder) {
  return QDir(Folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).join(u' ');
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

  const TCollision Cases[] = {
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
  for (const TCollision& C : Cases) {
    SCOPED_TRACE(C.Name);
    const QByteArray Before = Contents(C.Kept);
    const QString Entries = Listing(Dir);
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
  }
}

#endif

}  // namespace
}  // namespace lumivox::test
