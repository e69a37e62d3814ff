// Every sentence the window shows of what went wrong is made in English by
// the program's own code. Here each one is made by that code, from a file or
// setting that calls for it, and must be worded whole in German: the sentence
// and each reason and consequence within it. Qt's own translations are left
// out on purpose: where Qt has none for the language, the reasons of its
// image reader come in English and need the language file's words too.
#include "app/language/language_apply.h"
#include "app/language/note_texts.h"
#include "app/language/qt_translations.h"
#include "compose/outputfiles/publish_files.h"
#include "app/shell/program_settings.h"
#include "compose/banner_project.h"
#include "compose/compose_movie.h"
#include "compose/media_files.h"
#include "compose/picture.h"
#include "compose/picture_file.h"
#include "compose/project_file.h"
#include "compose/template_catalogue.h"
#include "compose/template_reader.h"
#include "movie/flash_movie.h"
#include "swf/stream.h"
#include "movie/media/wav_reader.h"
#include "swf/codepage.h"
#include "tests/app/file_bytes.h"
#include "tests/app/main_window_fixture.h"
#include "tests/app/note_texts_language.h"
#include "tests/pipe_watchdog.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace lumivox {
namespace {

using test::ApplyNoteTexts;
using test::PictureBytes;
using test::GermanLanguageFile;

// The files the messages are made from, in a folder of their own.
class TMessageFiles {
public:
  // File names are joined to the temporary folder; Path gives UTF-8 for calls taking std::string,
  // Wide gives UTF-16 for those taking std::u16string.
  std::string Path(const char* Name) const { return Folder.filePath(QLatin1String(Name)).toStdString(); }
  std::u16string Wide(const char* Name) const { return Utf8ToUtf16(Path(Name)); }

  // A failed or short write is reported as a test failure, but the path is still returned so the
  // case goes on and its message shows what followed.
  std::string Write(const char* Name, const QByteArray& Bytes) const {
    QFile File(QString::fromStdString(Path(Name)));
    if (!File.open(QIODevice::WriteOnly) || File.write(Bytes) != Bytes.size()) ADD_FAILURE() << "cannot write " << Name;
    return Path(Name);
  }
  // mkfifo makes a named pipe; opening one for reading blocks until a writer opens it, which is
  // why every pipe case goes through WithoutWaiting.
  std::string Pipe(const char* Name) const {
    EXPECT_EQ(::mkfifo(Path(Name).c_str(), 0600), 0) << Name;
    return Path(Name);
  }

private:
  // Each test body makes its own TMessageFiles, so every case starts from an empty folder that is
  // removed with the object.
  QTemporaryDir Folder;
};

// The message of what Call throws; a marker when it throws nothing.
std::string Thrown(const std::function<void()>& Call) {
  // Only std::exception is caught; anything else thrown propagates to the test framework.
  try {
    Call();
  } catch (const std::exception& Error) {
    return Error.what();
  }
  // The marker starts with '<', which the test rejects, so a call that throws nothing fails its
  // case.
  return "<nothing thrown>";
}

// A problem told about a named pipe, released should the code wait on it.
std::string WithoutWaiting(const std::string& Pipe, const std::function<std::string()>& Problem) {
  test::TPipeWatchdog Watchdog(Pipe);
  std::string Told = Problem();
  // Fired means the check blocked on the pipe; the appended marker keeps that visible in the
  // failure output.
  if (Watchdog.Fired()) Told += " <waited for a writer>";
  return Told;
}

// A WAVE file: its format, and how much of the sound its header promises
// that it holds.
QByteArray Wave(uint16_t Format, uint16_t Channels, uint16_t Bits, uint32_t Promised, uint32_t Held,
                const char* Riff = "RIFF") {
  // Little-endian 44-byte header: RIFF size is 36 + Promised, a 16-byte fmt chunk at 22050 Hz,
  // then a data chunk claiming Promised bytes followed by Held bytes. For Wave(1, 1, 16, 8820, 0)
  // the byte rate is 44100, so 0.2 s is promised and none is there.
  QByteArray B;
  // Low byte first for U16, and low half first for U32, as a WAVE header stores them.
  const auto U16 = [&](uint16_t V) { B.append(char(V & 0xFF)).append(char(V >> 8)); };
  const auto U32 = [&](uint32_t V) {
    U16(uint16_t(V & 0xFFFF));
    U16(uint16_t(V >> 16));
  };
  B.append(Riff, 4);
  U32(36 + Promised);
  B.append("WAVEfmt ", 8);
  U32(16);
  U16(Format);
  U16(Channels);
  U32(22050);
  // Byte rate and block align follow from Channels and Bits: 40-bit mono gives 110250 bytes a
  // second and 5 bytes a block.
  U32(22050u * Channels * Bits / 8);
  U16(uint16_t(Channels * Bits / 8));
  U16(Bits);
  B.append("data", 4);
  U32(Promised);
  // Held may differ from Promised, which is how a file that holds less than its header claims is
  // built.
  B.append(QByteArray(int(Held), '\x11'));
  return B;
}

std::string AddSound(const std::string& File) {
  TFlashMovie Movie(0, 0, 400 * 20, 300 * 20, 24, false);
  return Thrown([&] { Movie.AddSound(File); });
}

std::string ImportSwf(const std::u16string& File) {
  TFlashMovie Movie(0, 0, 400 * 20, 300 * 20, 24, false);
  return Thrown([&] { ImportSwfFile(Movie, File); });
}

std::string OpenProject(const std::string& File) {
  TTemplateCatalogue Catalogue;
  return Thrown([&] { LoadProject(Utf8ToUtf16(File), Catalogue); });
}

std::string ProjectText(const TMessageFiles& Files, const char* Name, const char* Text) {
  // The section header comes first, so only the line given as Text can be wrong in the project.
  return OpenProject(Files.Write(Name, QByteArray("[OPTIONS]\r\n") + Text));
}

// Holds the memory a picture may take at Bytes while it lives.
class TPictureMemoryLimit {
public:
  // The previous limit is kept and restored in the destructor, so the next case sees the usual
  // limit again.
  explicit TPictureMemoryLimit(uint64_t Bytes) : Old(PictureMemoryLimit()) { SetPictureMemoryLimit(Bytes); }
  ~TPictureMemoryLimit() { SetPictureMemoryLimit(Old); }

private:
  uint64_t Old;
};

// Decoded as Format_RGB32 at 4 bytes a pixel, a 1200 by 900 picture takes 4,320,000 bytes, well
// above the 1 << 20 = 1,048,576 set in that case.
QByteArray Png(int Width, int Height) {
  QImage Picture(Width, Height, QImage::Format_RGB32);
  Picture.fill(Qt::darkCyan);
  return PictureBytes(Picture, "PNG");
}

// What names the case in output and, through CaseName, in the test name; Make writes whatever
// files it needs and returns the message they give.
struct TMessageCase {
  const char* What;
  std::function<std::string(const TMessageFiles&)> Make;
};

// What a composition of a banner with File (0 bytes) as its background
// picture or SWF, or as its sound, says it leaves out.
std::string EmptyFileNote(const TMessageFiles& F, const char* File, bool Sound) {
  // A 0-byte file is the project's only background picture or SWF, or its only sound, so the
  // single note expected can be about nothing else.
  const std::u16string Path = Utf8ToUtf16(F.Write(File, QByteArray()));
  TTemplateCatalogue Catalogue;
  TBannerProject Project;
  Project.AddBgEffect = false;
  if (Sound) {
    Project.Sound = true;
    Project.SoundFile = Path;
  } else {
    Project.BgImage = true;
    auto Image = std::make_unique<TBackgroundImage>();
    Image->FileName = Path;
    Project.BgImages.push_back(std::move(Image));
  }
  TMemoryStream Movie;
  const TCompositionNotes Notes = ComposeMovie(BuildSnapshot(Project, Catalogue, u""), Movie, "");
  // Any other count gives "<n notes>", for example "<0 notes>", which the test rejects by its
  // leading '<'.
  return Notes.size() == 1 ? Notes.front() : "<" + std::to_string(Notes.size()) + " notes>";
}

// The test framework prints a parameter through this overload, so failures show the case's
// description rather than its raw bytes.
void PrintTo(const TMessageCase& Case, std::ostream* Out) { *Out << Case.What; }

const TMessageCase MediaChoices[] = {
    // Add SWF, and an SWF as the background
    {"an SWF that is a named pipe",
     [](const TMessageFiles& F) {
       const std::string Pipe = F.Pipe("pipe.swf");
       return WithoutWaiting(Pipe, [&] { return SwfFileProblem(Utf8ToUtf16(Pipe)); });
     }},
    {"an SWF that is no SWF", [](const TMessageFiles& F) { return SwfFileProblem(Utf8ToUtf16(F.Write("notes.swf", "no movie here"))); }},
    {"an empty SWF", [](const TMessageFiles& F) { return SwfFileProblem(Utf8ToUtf16(F.Write("empty.swf", ""))); }},
    {"an SWF compressed with LZMA",
     [](const TMessageFiles& F) { return SwfFileProblem(Utf8ToUtf16(F.Write("lzma.swf", QByteArray("ZWS\x0d", 4) + QByteArray(20, '\x5d')))); }},
    {"an SWF that is not there", [](const TMessageFiles& F) { return SwfFileProblem(F.Wide("gone.swf")); }},
    {"an SWF whose compressed body is cut short",
     [](const TMessageFiles& F) {
       // qCompress puts a 4-byte length before the zlib stream; mid(4) drops it, and halving the
       // stream leaves it ending before the data is complete.
       QByteArray Body = qCompress(QByteArray(4000, '\x40')).mid(4);
       Body.truncate(Body.size() / 2);
       QByteArray Swf("CWS\x08", 4);
       // 4000 bytes of body plus the 8-byte header, the whole length an SWF header states.
       Swf.append("\xA8\x0F\x00\x00", 4);  // 4008 bytes
       return ImportSwf(Utf8ToUtf16(F.Write("cut.swf", Swf + Body)));
     }},
    {"an SWF whose header is cut off",
     [](const TMessageFiles& F) { return ImportSwf(Utf8ToUtf16(F.Write("head.swf", QByteArray("FWS\x08\x40\x00\x00\x00\x78", 9)))); }},
    // Add picture, and a picture as the background
    {"a picture that is a named pipe",
     [](const TMessageFiles& F) {
       const std::string Pipe = F.Pipe("pipe.png");
       return WithoutWaiting(Pipe, [&] { return PictureFileProblem(Utf8ToUtf16(Pipe)); });
     }},
    {"a damaged JPEG",
     [](const TMessageFiles& F) {
       // The file begins as a JFIF JPEG and goes on with 300 bytes of filler that are no image
       // data.
       return PictureFileProblem(Utf8ToUtf16(F.Write("photo.jpg", QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11) + QByteArray(300, '\x07'))));
     }},
    {"an empty picture", [](const TMessageFiles& F) { return PictureFileProblem(Utf8ToUtf16(F.Write("empty.png", ""))); }},
    {"an empty picture left out of the banner", [](const TMessageFiles& F) { return EmptyFileNote(F, "failed.png", false); }},
    {"an empty SWF left out of the banner", [](const TMessageFiles& F) { return EmptyFileNote(F, "failed.swf", false); }},
    {"an empty sound left out of the banner", [](const TMessageFiles& F) { return EmptyFileNote(F, "failed.mp3", true); }},
    {"a picture that links to itself",
     [](const TMessageFiles& F) {
       // A link named loop.png that points to loop.png in its own folder, so resolving it never
       // reaches a file.
       std::filesystem::create_symlink("loop.png", F.Path("loop.png"));
       return PictureFileProblem(F.Wide("loop.png"));
     }},
    {"a picture larger than a picture may take",
     [](const TMessageFiles& F) {
       const std::string File = F.Write("wide.png", Png(1200, 900));
       // The limit is set only after the file is written and holds just for the check; it is
       // restored when the lambda returns.
       const TPictureMemoryLimit Limit(1 << 20);
       return PictureFileProblem(Utf8ToUtf16(File));
     }},
};

const TMessageCase StylesAndSounds[] = {
    {"a font style name taken",
     [](const TMessageFiles&) {
       TBannerProject Project;
       // A new project must already hold a style of this name; otherwise nothing is thrown and the
       // marker fails the case.
       return Thrown([&] { Project.AddFontFormat(u"DEFAULT"); });
     }},
    {"a font style without a name",
     [](const TMessageFiles&) {
       TBannerProject Project;
       // A name of blanks only stands for no name.
       return Thrown([&] { Project.AddFontFormat(u"   "); });
     }},
    {"a WAV that holds none of its sound", [](const TMessageFiles& F) { return AddSound(F.Write("cut.wav", Wave(1, 1, 16, 8820, 0))); }},
    {"a WAV that is no WAVE file", [](const TMessageFiles& F) { return AddSound(F.Write("riff.wav", Wave(1, 1, 16, 8, 8, "RIFX"))); }},
    {"an A-law WAV", [](const TMessageFiles& F) { return AddSound(F.Write("alaw.wav", Wave(6, 1, 8, 400, 400))); }},
    {"a WAV of 40-bit samples", [](const TMessageFiles& F) { return AddSound(F.Write("forty.wav", Wave(1, 1, 40, 400, 400))); }},
    {"a WAV of six channels", [](const TMessageFiles& F) { return AddSound(F.Write("surround.wav", Wave(1, 6, 16, 480, 480))); }},
    {"an MP3 without a frame", [](const TMessageFiles& F) { return AddSound(F.Write("silence.mp3", QByteArray(4096, '\0'))); }},
    {"a sound file that is a named pipe",
     [](const TMessageFiles& F) {
       const std::string Pipe = F.Pipe("pipe.wav");
       return WithoutWaiting(Pipe, [&] { return SoundFileOpenProblem(Pipe); });
     }},
};

const TMessageCase ProjectFiles[] = {
    {"a project of binary data (a ZIP file so named)",
     [](const TMessageFiles& F) { return OpenProject(F.Write("binary.ini", QByteArray("PK\x03\x04\x14\x00\x00\x00", 8))); }},
    {"a project without its section", [](const TMessageFiles& F) { return OpenProject(F.Write("notes.ini", "just some notes\r\n")); }},
    {"a project with a colour that is no number", [](const TMessageFiles& F) { return ProjectText(F, "colour.ini", "COLOR_SOLID=red\r\n"); }},
    {"a project naming more entries than it holds", [](const TMessageFiles& F) { return ProjectText(F, "count.ini", "I_FONTFORMATS=5\r\n"); }},
    {"a project larger than a project can be",
     [](const TMessageFiles& F) {
       const std::string File = F.Write("huge.ini", "[OPTIONS]\r\n");
       // 65 << 20 is 68,157,440 bytes on disk while only the first line was written.
       std::filesystem::resize_file(File, 65u << 20);  // sparse: nothing is written
       return OpenProject(File);
     }},
    {"a project that is a named pipe",
     [](const TMessageFiles& F) {
       const std::string Pipe = F.Pipe("pipe.ini");
       return WithoutWaiting(Pipe, [&] { return ProjectFileRefusal(Utf8ToUtf16(Pipe)); });
     }},
    {"a project saved over a folder",
     [](const TMessageFiles& F) {
       // A folder takes the project's name, so saving there has to replace a folder.
       std::filesystem::create_directory(F.Path("folder.ini"));
       TTemplateCatalogue Catalogue;
       return Thrown([&] { SaveProject(TBannerProject(), Catalogue, F.Wide("folder.ini"), false); });
     }},
    {"a project saved into a missing folder",
     [](const TMessageFiles& F) {
       TTemplateCatalogue Catalogue;
       // The parent folder "gone" is never made.
       return Thrown([&] { SaveProject(TBannerProject(), Catalogue, F.Wide("gone/project.ini"), false); });
     }},
    {"a publish over a named pipe",
     [](const TMessageFiles& F) {
       const std::string Pipe = F.Pipe("banner.swf");
       return WithoutWaiting(Pipe, [&] {
         // Only the names of the files a publish would replace are asked for; the pipe sits where
         // the SWF would be written.
         return Thrown([&] { ReplacedByPublish(PublishNames(TPublishKind::Swf, QString::fromStdString(Pipe), false, false)); });
       });
     }},
    {"a template that is no SWF",
     [](const TMessageFiles& F) { return Thrown([&] { ReadTemplateFile(F.Write("effect.swf", "not a template")); }); }},
};

class ProgramMessages : public testing::TestWithParam<TMessageCase> {
protected:
  // Qt's translations are cleared first so any reasons Qt adds stay English, then the notes switch
  // to German.
  void SetUp() override {
    // Qt's reasons in English, whatever a test before left installed.
    UseQtTranslations(QString());
    ApplyNoteTexts(GermanLanguageFile);
  }
  // The tests after these find the notes English.
  void TearDown() override { ApplyNoteTexts(QString()); }
};

TEST_P(ProgramMessages, AreWordedWholeInGerman) {
  TMessageFiles Files;
  const QString Message = QString::fromStdString(GetParam().Make(Files));
  // An empty message, Thrown's marker and EmptyFileNote's count all fail here before the wording
  // is checked.
  ASSERT_FALSE(Message.isEmpty() || Message.startsWith(u'<')) << Message.toStdString();
  // Every part of the message, its sentence and each reason and consequence within it, must have a
  // German wording; the parts lacking one are listed.
  EXPECT_EQ(UnwordedNoteParts(Message).join(QStringLiteral(" | ")).toStdString(), "") << Message.toStdString();
  // The shown form must differ from the English, so a sentence the German table leaves as it is
  // still fails.
  EXPECT_NE(ShownNote(Message).toStdString(), Message.toStdString());
}

std::string CaseName(const testing::TestParamInfo<TMessageCase>& Info) {
  std::string Name;
  // Test names may hold only letters, digits and underscores, so "an A-law WAV" becomes
  // "an_A_law_WAV".
  for (const char* C = Info.param.What; *C; ++C) Name += std::isalnum(static_cast<unsigned char>(*C)) ? *C : '_';
  return Name;
}

// Three instantiations of the same test, one per list, each named by its own prefix.
INSTANTIATE_TEST_SUITE_P(MediaChoices, ProgramMessages, testing::ValuesIn(MediaChoices), CaseName);
INSTANTIATE_TEST_SUITE_P(StylesAndSounds, ProgramMessages, testing::ValuesIn(StylesAndSounds), CaseName);
INSTANTIATE_TEST_SUITE_P(ProjectFiles, ProgramMessages, testing::ValuesIn(ProjectFiles), CaseName);

// Template files that cannot be read are listed with their reasons.
TEST(ProgramMessagesOfTemplates, EveryReasonForLeavingOutATemplateIsWorded) {
  // This is no fixture test, so German is switched on here and back to English at its end by hand.
  ApplyNoteTexts(GermanLanguageFile);
  QTemporaryDir Program;
  const QDir Folder(Program.filePath(QStringLiteral("background/Broken")));
  // Two unreadable templates: a folder named like an SWF, and a file of text; the count of two
  // requires both to be skipped and nothing else.
  ASSERT_TRUE(Folder.mkpath(QStringLiteral("folder.swf")));
  QFile Text(Folder.filePath(QStringLiteral("text.swf")));
  ASSERT_TRUE(Text.open(QIODevice::WriteOnly));
  Text.write("not a template");
  Text.close();
  TTemplateCatalogue Catalogue;
  // Scanning the program folder reaches both through background/Broken.
  Catalogue.Scan(Program.path().toStdString());
  ASSERT_EQ(Catalogue.Skipped().size(), 2u);
  for (const TSkippedTemplate& Skipped : Catalogue.Skipped()) {
    const QString Reason = QString::fromStdString(Skipped.Reason);
    EXPECT_EQ(UnwordedNoteParts(Reason).join(u'|').toStdString(), "") << Skipped.Path;
  }
  ApplyNoteTexts(QString());
}

// Settings the user's file holds in a form they cannot have: said in the
// status line.
TEST(ProgramMessagesOfSettings, ASettingOfTheWrongKindIsWorded) {
  test::TMainWindowFixture F;
  ApplyNoteTexts(GermanLanguageFile);
  struct TSettingCase {
    const char* Name;
    const char* Value;
    std::function<void()> Read;
  } Cases[] = {
      {"AutoPreview", "maybe", [] { GetAutoPreview(); }},
      {"UpdateDays", "often", [] { GetUpdateDays(); }},
      {"UpdateDate", "someday", [] { GetUpdateDate(); }},
  };
  for (const TSettingCase& C : Cases) {
    F.SetSetting(QLatin1String(C.Name), QLatin1String(C.Value));
    // Each value is a word where the setting needs another form, so reading it must throw; a
    // setting read without a throw gives the marker and fails.
    const QString Message = QString::fromStdString(Thrown(C.Read));
    EXPECT_FALSE(Message.startsWith(u'<')) << C.Name;
    EXPECT_EQ(UnwordedNoteParts(Message).join(u'|').toStdString(), "") << C.Name;
  }
  ApplyNoteTexts(QString());
}

// The check itself: a note the table does not know is named whole, and of a
// known sentence only the reasons are looked at, never the names.
TEST(UnwordedNoteParts, NamesWhatNoSentenceWords) {
  EXPECT_EQ(UnwordedNoteParts(QStringLiteral("The moon is made of cheese.")),
            QStringList{QStringLiteral("The moon is made of cheese.")});
  // The unknown reason is reported even though the same words also appear inside the quoted file
  // name, which is not looked at.
  EXPECT_EQ(UnwordedNoteParts(QStringLiteral("Cannot open file \"/x/Exec format error\": Exec format error")),
            QStringList{QStringLiteral("Exec format error")});
  // A known sentence with a reason the table words leaves nothing unworded.
  EXPECT_EQ(UnwordedNoteParts(QStringLiteral("Cannot open file \"/x/moon\": Permission denied")), QStringList());
}

}  // namespace
}  // namespace lumivox
