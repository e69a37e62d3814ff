// The wide INI document: hash tables, hashed lists, reading by the language
// file rules, the typed values and writing back.
#include "app/wideini/tnt_hashed_string_list.h"
#include "app/wideini/tnt_mem_ini_file.h"
#include "app/wideini/tnt_string_hash.h"
#include "swf/codepage.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <malloc.h>
#include <algorithm>
#include <memory>
#include <sys/stat.h>

#include "tests/address_sanitizer.h"
#if defined(LUMIVOX_WITH_ADDRESS_SANITIZER)
#include <sanitizer/allocator_interface.h>
#endif

namespace lumivox {
namespace {

// The section name that ReadExit and most cases look in; the cases show that a section is found
// whatever the case of its name.
const QString Interface = QStringLiteral("INTERFACE");

// Bytes the program holds from the allocator (AddressSanitizer keeps its own).
size_t AllocatedBytes() {
#if defined(LUMIVOX_WITH_ADDRESS_SANITIZER)
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 Info = mallinfo2();
  // glibc counts the bytes in use on the main heap and those in separately mapped large blocks
  // apart, so both are added to include the big buffers a file read allocates.
  return Info.uordblks + Info.hblkhd;
#endif
}

std::unique_ptr<TTntMemIniFile> Parse(const char* Utf8Text) {
  // The UTF-8 mark makes FromBytes read the text as UTF-8; bytes without any mark are read as
  // 8-bit text in the code page, as the unmarked cases below show.
  return TTntMemIniFile::FromBytes(QByteArray("\xEF\xBB\xBF") + QByteArray(Utf8Text));
}

// The default is the key's own name, so "Exit" as the result means the key was not found; a found
// value never equals it in these cases.
QString ReadExit(const TTntMemIniFile& Ini) { return Ini.ReadString(Interface, QStringLiteral("Exit"), QStringLiteral("Exit")); }

TEST(TntStringHash, HashOfOneAndTwoLetters) {
  // A single letter hashes to its own code unit, 65 for "A".
  EXPECT_EQ(TTntStringHash::HashOf(u"A"), 65u);
  EXPECT_EQ(TTntStringHash::HashOf(u"AB"), 326u);
  // The rotation carries the top bits round: 17 letters shift "A" by 32.
  EXPECT_EQ(TTntStringHash::HashOf(QString(16, u'\0') + u'A'), 65u);
}

TEST(TntStringHash, LastAddedOfEqualKeysIsFoundAndMissingGivesMinusOne) {
  TTntStringHash Hash(4);
  Hash.Add(QStringLiteral("KEY"), 1);
  Hash.Add(QStringLiteral("OTHER"), 2);
  // A second Add of an equal key does not replace the first; the lookup gives the most recent
  // value, 3.
  Hash.Add(QStringLiteral("KEY"), 3);
  EXPECT_EQ(Hash.ValueOf(u"KEY"), 3);
  EXPECT_EQ(Hash.ValueOf(u"OTHER"), 2);
  // Lookups here are case-sensitive: "key" misses and gives -1, as does every key after Clear.
  EXPECT_EQ(Hash.ValueOf(u"key"), -1);
  Hash.Clear();
  EXPECT_EQ(Hash.ValueOf(u"KEY"), -1);
}

TEST(TntHashedStringList, LookupsFollowEveryChange) {
  TTntHashedStringList List;
  List.Add(QStringLiteral("Alpha=1"));
  List.Add(QStringLiteral("Beta"));
  EXPECT_EQ(List.IndexOfName(QStringLiteral("alpha")), 0);
  EXPECT_EQ(List.IndexOf(QStringLiteral("BETA")), 1);
  EXPECT_EQ(List.IndexOfName(QStringLiteral("Beta")), -1);  // no "=": no name

  // Inserting at 0 moves every later line down by one; the name lookups must follow the shifted
  // indices, so Alpha is found at 1.
  List.Insert(0, QStringLiteral("Gamma=3"));
  EXPECT_EQ(List.IndexOfName(QStringLiteral("Alpha")), 1);
  // Replacing a line drops its old name from the lookup, so Alpha is gone and only Delta answers
  // at 1.
  List.SetStrings(1, QStringLiteral("Delta=4"));
  EXPECT_EQ(List.IndexOfName(QStringLiteral("Alpha")), -1);
  EXPECT_EQ(List.IndexOfName(QStringLiteral("DELTA")), 1);
  List.Delete(0);
  EXPECT_EQ(List.IndexOfName(QStringLiteral("Delta")), 0);
  List.Add(QStringLiteral("delta=5"));
  EXPECT_EQ(List.IndexOfName(QStringLiteral("Delta")), 2);  // the last of equal names
  List.SetCaseSensitive(true);
  // Once case-sensitive, "delta=5" at 2 no longer matches "Delta", so the only match is the line
  // at 0.
  EXPECT_EQ(List.IndexOfName(QStringLiteral("Delta")), 0);
  List.Clear();
  EXPECT_EQ(List.IndexOf(QStringLiteral("Beta")), -1);
}

TEST(TntHashedStringList, FullUpperCasingFindsTextsWhoseLengthChanges) {
  TTntHashedStringList List;
  // "Straße" upper-cases to "STRASSE", a character longer, so a comparison one character at a time
  // of simple case mappings could not match them.
  List.Add(QStringLiteral(u"Straße=street"));
  List.Add(QStringLiteral(u"ÄRGER=trouble"));
  EXPECT_EQ(List.IndexOfName(QStringLiteral("STRASSE")), 0);
  EXPECT_EQ(List.IndexOfName(QStringLiteral(u"ärger")), 1);
}

TEST(TntMemIniFile, ValueAfterANameThatUpperCasingLengthens) {
  // "ß" matches "SS": the value starts after the stored name, not after
  // as many characters as the asked name has.
  auto Ini = Parse("[INTERFACE]\nStra\xC3\x9F" "e=street\n");
  EXPECT_EQ(Ini->ReadString(Interface, QStringLiteral("STRASSE"), QString()), QStringLiteral("street"));
}

// Name becomes the suffix of the test's name through the lambda below; ExitShows is what ReadExit
// must give, "Exit" meaning not found.
struct TReadCase {
  const char* Name;
  const char* Text;
  const char16_t* ExitShows;
};

class LanguageFileRules : public testing::TestWithParam<TReadCase> {};

TEST_P(LanguageFileRules, ExitShows) {
  auto Ini = Parse(GetParam().Text);
  EXPECT_EQ(ReadExit(*Ini), QString::fromUtf16(GetParam().ExitShows));
}

// In ControlCharactersTrimmed the leading 0x01 and tab and the trailing 0x02 go, but 0x7F stops
// the trim from the end: trimming takes characters up to the space and not DEL.
// DuplicateSectionLastWins shows a repeated section replacing the earlier one whole, so its Exit
// is lost.
INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageFileRules,
    testing::Values(TReadCase{"Plain", "[INTERFACE]\nExit=Beenden\n", u"Beenden"},
                    TReadCase{"KeyInOtherCase", "[INTERFACE]\nEXIT=Beenden\n", u"Beenden"},
                    TReadCase{"SectionInOtherCase", "[interface]\nExit=Beenden\n", u"Beenden"},
                    TReadCase{"BlanksAroundEquals", "[INTERFACE]\n  Exit \t=   Beenden  \n", u"Beenden"},
                    TReadCase{"InnerBlanksKept", "[INTERFACE]\nExit= Jetzt  beenden \n", u"Jetzt  beenden"},
                    TReadCase{"CommentLineIgnored", "[INTERFACE]\n;Exit=Beenden\n", u"Exit"},
                    TReadCase{"CommentAfterBlanksIgnored", "[INTERFACE]\n   ; Exit=Beenden\n", u"Exit"},
                    TReadCase{"LineWithoutEquals", "[INTERFACE]\nExit\n", u"Exit"},
                    TReadCase{"DuplicateKeyLastWins", "[INTERFACE]\nExit=Erste\nExit=Zweite\n", u"Zweite"},
                    TReadCase{"DuplicateSectionLastWins",
                              "[INTERFACE]\nExit=Erste\n[INTERFACE]\nHelp=Hilfe\n", u"Exit"},
                    TReadCase{"NoSection", "Exit=Beenden\n", u"Exit"},
                    TReadCase{"OtherSection", "[OPTIONS]\nExit=Beenden\n", u"Exit"},
                    TReadCase{"LinesBeforeSectionDropped", "Exit=Vorher\n[INTERFACE]\n", u"Exit"},
                    TReadCase{"EmptyValueShowsEmpty", "[INTERFACE]\nExit=\n", u""},
                    TReadCase{"ValueHoldsEquals", "[INTERFACE]\nExit=a=b\n", u"a=b"},
                    TReadCase{"SectionNameTrimmed", "[ INTERFACE ]\nExit=Beenden\n", u"Beenden"},
                    TReadCase{"SectionLineTrimmed", " \t[INTERFACE] \nExit=Beenden\n", u"Beenden"},
                    TReadCase{"CrLfAndCrBreaks", "[INTERFACE]\r\nHelp=Hilfe\rExit=Beenden\r\n", u"Beenden"},
                    TReadCase{"ControlCharactersTrimmed", "[INTERFACE]\n\x01\tExit=Beenden\x7F\x02\n",
                              u"Beenden\x7F"}),
    [](const testing::TestParamInfo<TReadCase>& Info) { return std::string(Info.param.Name); });

// Writes the byte order mark, then each UTF-16 unit as two bytes: 'A' (0x0041) is 41 00
// little-endian and 00 41 big-endian. Iterating QChars goes unit by unit, so a lone surrogate is
// written as it stands.
QByteArray Utf16(const QString& Text, bool BigEndian) {
  QByteArray Bytes = BigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
  for (QChar C : Text) {
    char High = static_cast<char>(C.unicode() >> 8);
    char Low = static_cast<char>(C.unicode() & 0xFF);
    Bytes.append(BigEndian ? High : Low);
    Bytes.append(BigEndian ? Low : High);
  }
  return Bytes;
}

TEST(TntMemIniFile, TheFourEncodingsGiveTheSameTexts) {
  const QString Text = QStringLiteral(u"[INTERFACE]\r\nExit=Schließen\r\nHelp=Größe € ½\r\n");
  // Sets Windows-1252 both for the fourth encoding and for reading the unmarked bytes back; every
  // character of the text is in that page, so the 8-bit form loses nothing.
  TCodePageScope Page(TCodePage::Windows1252);
  const QByteArray Encodings[] = {
      QByteArray("\xEF\xBB\xBF") + Text.toUtf8(),
      Utf16(Text, false),
      Utf16(Text, true),
      QByteArray::fromStdString(Utf16ToCodePage(Text.toStdU16String())),
  };
  for (const QByteArray& Bytes : Encodings) {
    auto Ini = TTntMemIniFile::FromBytes(Bytes);
    EXPECT_EQ(ReadExit(*Ini), QStringLiteral(u"Schließen"));
    EXPECT_EQ(Ini->ReadString(Interface, QStringLiteral("Help"), QString()), QStringLiteral(u"Größe € ½"));
  }
}

TEST(TntMemIniFile, BrokenBytesAreReadWithoutLosingTheRest) {
  // An odd byte at the end of UTF-16, a lone surrogate and invalid UTF-8.
  QByteArray Odd = Utf16(QStringLiteral("[INTERFACE]\nExit=Ende\n"), false) + 'x';
  EXPECT_EQ(ReadExit(*TTntMemIniFile::FromBytes(Odd)), QStringLiteral("Ende"));

  QString Lone = QStringLiteral("[INTERFACE]\nExit=A") + QChar(0xD800) + QStringLiteral("B\n");
  // A lone high surrogate is kept in the value as it is, not replaced.
  EXPECT_EQ(ReadExit(*TTntMemIniFile::FromBytes(Utf16(Lone, true))), QStringLiteral("A") + QChar(0xD800) + u'B');

  auto Invalid = Parse("[INTERFACE]\nHelp=\xC3(\xFF\nExit=Ende\n");
  EXPECT_EQ(ReadExit(*Invalid), QStringLiteral("Ende"));
  // 0xC3 starts a two-byte sequence but '(' cannot continue it, so it gives one U+FFFD and '('
  // stays; 0xFF is never valid UTF-8 and gives another. The next line is still read.
  EXPECT_EQ(Invalid->ReadString(Interface, QStringLiteral("Help"), QString()),
            QString(QChar(0xFFFD)) + u'(' + QChar(0xFFFD));
}

// The bytes in a heap block of exactly their size, with nothing after them:
// a byte read past the end is caught by AddressSanitizer (a QByteArray would
// hide it behind its terminating zero).
class TExactBytes {
public:
  // With an empty array Size is 0 and new char[0] is still a valid block, so View gives an empty
  // view over it.
  explicit TExactBytes(const QByteArray& Bytes) : Size(Bytes.size()), Data(new char[static_cast<size_t>(Size)]) {
    std::copy(Bytes.begin(), Bytes.end(), Data.get());
  }
  QByteArrayView View() const { return QByteArrayView(Data.get(), Size); }

private:
  qsizetype Size;
  std::unique_ptr<char[]> Data;
};

TEST(TntMemIniFile, UnterminatedInputIsReadWithinItsBytes) {
  struct TCase {
    const char* Name;
    QByteArray Bytes;
    // Text() writes each line ending in CR LF and a blank line after each section, as Whole shows;
    // an empty document gives an empty text.
    QString Text;  // the document as Text() gives it
  };
  const QString Body = QStringLiteral("[INTERFACE]\nExit=Ende");
  const QString Whole = QStringLiteral("[INTERFACE]\r\nExit=Ende\r\n\r\n");
  const QString Lone = QStringLiteral("[INTERFACE]\r\nExit=Ende") + QChar(0xD800) + QStringLiteral("\r\n\r\n");
  // A mark alone, or a mark and one byte, holds no whole character and gives an empty text. In
  // "UTF-8, a character cut" the bytes E2 82 begin a three-byte sequence that never ends, and the
  // expected text turns them into two U+FFFD.
  const TCase Cases[] = {
      {"nothing", QByteArray(), QString()},
      {"little-endian mark only", QByteArray("\xFF\xFE", 2), QString()},
      {"big-endian mark only", QByteArray("\xFE\xFF", 2), QString()},
      {"UTF-8 mark only", QByteArray("\xEF\xBB\xBF", 3), QString()},
      {"mark and one byte", QByteArray("\xFF\xFEx", 3), QString()},
      {"little-endian, odd byte count", Utf16(Body, false) + 'x', Whole},
      {"big-endian, the last unit cut", Utf16(Body, true) + '\0', Whole},
      {"little-endian, lone high surrogate last", Utf16(Body + QChar(0xD800), false), Lone},
      {"big-endian, lone high surrogate last", Utf16(Body + QChar(0xD800), true), Lone},
      {"little-endian, high surrogate cut", Utf16(Body, false) + '\0', Whole},
      {"UTF-8, a character cut", QByteArray("\xEF\xBB\xBF[INTERFACE]\nExit=Ende\xE2\x82"),
       QStringLiteral("[INTERFACE]\r\nExit=Ende") + QChar(0xFFFD) + QChar(0xFFFD) + QStringLiteral("\r\n\r\n")},
      {"8-bit, no line break", Body.toLatin1(), Whole},
  };
  for (const TCase& C : Cases) {
    // Each case goes through TExactBytes, so any read beyond the last byte is caught under
    // AddressSanitizer instead of landing on a terminating zero.
    const TExactBytes Exact(C.Bytes);
    EXPECT_EQ(TTntMemIniFile::FromBytes(Exact.View())->Text(), C.Text) << C.Name;
  }
}

TEST(TntMemIniFile, AFiftyMegabyteLineIsReadWhole) {
  QByteArray Bytes("\xEF\xBB\xBF[INTERFACE]\r\nExit=");
  // 50 << 20 is 52,428,800 bytes of 'x', all of them one value on a single line.
  Bytes.append(QByteArray(50 << 20, 'x'));
  Bytes.append("\r\nHelp=Hilfe");
  auto Ini = TTntMemIniFile::FromBytes(Bytes);
  // The value keeps its full length, so no cap on line length cuts it, and the Help line after it
  // is still read.
  EXPECT_EQ(ReadExit(*Ini).size(), 50 << 20);
  EXPECT_EQ(Ini->ReadString(Interface, QStringLiteral("Help"), QString()), QStringLiteral("Hilfe"));
}

TEST(TntMemIniFile, MissingFileOrEmptyNameGivesDefaults) {
  QTemporaryDir Dir;
  // A file that does not exist is no error: every read gives its default.
  TTntMemIniFile Missing(Dir.filePath(QStringLiteral("none.ini")));
  EXPECT_EQ(ReadExit(Missing), QStringLiteral("Exit"));
  // Braces, because Unnamed(QString()) would declare a function instead of an object.
  TTntMemIniFile Unnamed{QString()};
  EXPECT_TRUE(Unnamed.ReadSections().isEmpty());
}

TEST(TntMemIniFile, UnreadableFileIsReported) {
  QTemporaryDir Dir;  // a folder exists but cannot be read as a file
  try {
    // Constructing from a folder throws; reaching the next line means it did not.
    TTntMemIniFile Folder(Dir.path());
    FAIL() << "no error";
  } catch (const ETntIniFileError& Error) {
    EXPECT_NE(std::string(Error.what()).find("Cannot read the file"), std::string::npos) << Error.what();
  }
}

// A named pipe where a language file should be is reported at once; waiting
// for a writer would keep the program from starting.
TEST(TntMemIniFile, ANamedPipeIsReportedNotWaitedFor) {
  QTemporaryDir Dir;
  const QString Pipe = Dir.filePath(QStringLiteral("English.ini"));
  // Opening a FIFO for reading blocks until a writer opens it, so the constructor must check the
  // file's kind before opening; otherwise this test would hang.
  ASSERT_EQ(::mkfifo(QFile::encodeName(Pipe).constData(), 0600), 0);
  try {
    TTntMemIniFile Ini(Pipe);
    FAIL() << "no error";
  } catch (const ETntIniFileError& Error) {
    EXPECT_EQ(std::string(Error.what()), "Cannot read the file " + Pipe.toStdString() + ": it is not a regular file");
  }
}

// A file of lines that each open a section (four bytes apiece) is read into
// memory of the order of the file, not into hash tables for every section.
TEST(TntMemIniFile, ManyEmptySectionsTakeMemoryOfTheOrderOfTheFile) {
  QTemporaryDir Dir;
  const QString Path = Dir.filePath(QStringLiteral("sections.ini"));
  // 250,000 lines of "[s]\n" make a file of 1,000,000 bytes.
  constexpr int Sections = 250000;
  {
    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    QByteArray Lines;
    for (int I = 0; I < Sections; ++I) Lines += "[s]\n";
    Lines += "[INTERFACE]\nExit=Beenden\n";
    File.write(Lines);
  }
  // The measurement spans only the reading, so Held is what the document keeps after it.
  const size_t Before = AllocatedBytes();
  TTntMemIniFile Ini(Path);
  EXPECT_EQ(ReadExit(Ini), QStringLiteral("Beenden"));
  const size_t Held = AllocatedBytes() - Before;
  // Each "[s]" line is expected as its own entry in the list of sections, plus INTERFACE: 250,001.
  EXPECT_EQ(Ini.ReadSections().size(), Sections + 1);
  // About 100 bytes a section; a 256-bucket table each would be 2 KB apiece.
  EXPECT_LT(Held, size_t{Sections} * 400) << Held;
}

TEST(TntMemIniFile, UpdateFileRoundTripsAsUtf16WithMark) {
  QTemporaryDir Dir;
  const QString Path = Dir.filePath(QStringLiteral("written.ini"));
  {
    auto Ini = Parse("[INTERFACE]\nExit=Beenden\nno equals here\n[Other]\nKey=Wert mit \xE2\x82\xAC\n");
    TTntMemIniFile Target(Path);
    for (const QString& Section : Ini->ReadSections()) {
      for (const QString& Line : Ini->ReadSectionValues(Section)) {
        qsizetype Equals = Line.indexOf(u'=');
        // Lines without "=" carry no name and are skipped, so "no equals here" is not copied.
        if (Equals >= 0) Target.WriteString(Section, Line.left(Equals), Line.mid(Equals + 1));
      }
    }
    // Key matching ignores case, so this replaces Exit, and the line takes the new spelling
    // "EXIT", as the check below shows.
    Target.WriteString(QStringLiteral("INTERFACE"), QStringLiteral("EXIT"), QStringLiteral("Schluss"));
    // A surrogate pair, so one character outside the basic plane has to survive writing and
    // reading back.
    Target.WriteString(QStringLiteral("New"), QStringLiteral("A"), QString(QChar(0xD83D)) + QChar(0xDE00));
    // Target is destroyed when the block closes, before the file is read back; the file written by
    // UpdateFile is all that the checks see.
    Target.UpdateFile();
  }
  QFile File(Path);
  ASSERT_TRUE(File.open(QIODevice::ReadOnly));
  QByteArray Bytes = File.readAll();
  ASSERT_GE(Bytes.size(), 2);
  // FF FE is the little-endian UTF-16 mark.
  EXPECT_EQ(Bytes.left(2), QByteArray("\xFF\xFE"));

  TTntMemIniFile Back(Path);
  // The sections come back in the order they were first written.
  EXPECT_EQ(Back.ReadSections(), (QStringList{"INTERFACE", "Other", "New"}));
  EXPECT_EQ(Back.ReadSectionValues(Interface), QStringList{"EXIT=Schluss"});
  EXPECT_EQ(Back.ReadString(QStringLiteral("other"), QStringLiteral("key"), QString()), QStringLiteral(u"Wert mit €"));
  EXPECT_EQ(Back.ReadString(QStringLiteral("New"), QStringLiteral("A"), QString()),
            QString(QChar(0xD83D)) + QChar(0xDE00));
  EXPECT_EQ(Back.Text(), QStringLiteral(u"[INTERFACE]\r\nEXIT=Schluss\r\n\r\n[Other]\r\nKey=Wert mit €\r\n\r\n"
                                        u"[New]\r\nA=\U0001F600\r\n\r\n"));
}

TEST(TntMemIniFile, UpdateFileIntoAMissingFolderFailsWithMessageAndKeepsNothing) {
  QTemporaryDir Dir;
  // The second argument names the file UpdateFile writes to; its folders do not exist, so the
  // write has to fail.
  auto Ini = TTntMemIniFile::FromBytes(QByteArray(), Dir.filePath(QStringLiteral("no/such/folder.ini")));
  Ini->WriteString(Interface, QStringLiteral("A"), QStringLiteral("B"));
  try {
    Ini->UpdateFile();
    FAIL() << "no error";
  } catch (const ETntIniFileError& Error) {
    EXPECT_NE(std::string(Error.what()).find("Cannot write the file"), std::string::npos) << Error.what();
  }
}

TEST(TntMemIniFile, SectionsKeysAndErasing) {
  auto Ini = Parse("[A]\nx=1\nplain\n=empty name\n[B]\ny=2\n");
  // Both "plain" (no "=") and "=empty name" give an empty name.
  EXPECT_EQ(Ini->ReadSection(QStringLiteral("a")), (QStringList{"x", "", ""}));
  EXPECT_EQ(Ini->ReadSectionValues(QStringLiteral("A")), (QStringList{"x=1", "plain", "=empty name"}));
  // An empty key finds the line that begins with "=".
  EXPECT_EQ(Ini->ReadString(QStringLiteral("A"), QString(), QStringLiteral("d")), QStringLiteral("empty name"));
  EXPECT_TRUE(Ini->ReadSection(QStringLiteral("none")).isEmpty());
  // DeleteKey and EraseSection find their key and section whatever the case.
  Ini->DeleteKey(QStringLiteral("A"), QStringLiteral("X"));
  EXPECT_EQ(Ini->ReadString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("gone")), QStringLiteral("gone"));
  Ini->EraseSection(QStringLiteral("a"));
  EXPECT_EQ(Ini->ReadSections(), QStringList{"B"});
  // Writing to "b" goes into the existing B and replaces y=2; the line takes the spelling "Y".
  Ini->WriteString(QStringLiteral("b"), QStringLiteral("Y"), QStringLiteral("3"));
  EXPECT_EQ(Ini->ReadSectionValues(QStringLiteral("B")), QStringList{"Y=3"});
}

TEST(TntCustomIniFile, TypedValues) {
  // 0x1F gives 31 and 0XfF gives 255: the prefix and the digits may be of either case. "12a" and a
  // bare "0x" are not numbers and give the default.
  auto Ini = Parse("[S]\nhex=0x1F\nHEX2=0XfF\nneg=-12\nbad=12a\nshort=0x\nfloat=1,5\ntrue=7\n");
  const QString S = QStringLiteral("S");
  EXPECT_EQ(Ini->ReadInteger(S, QStringLiteral("hex"), 0), 31);
  EXPECT_EQ(Ini->ReadInteger(S, QStringLiteral("hex2"), 0), 255);
  EXPECT_EQ(Ini->ReadInteger(S, QStringLiteral("neg"), 0), -12);
  EXPECT_EQ(Ini->ReadInteger(S, QStringLiteral("bad"), 5), 5);
  EXPECT_EQ(Ini->ReadInteger(S, QStringLiteral("short"), 5), 5);
  EXPECT_EQ(Ini->ReadInteger(S, QStringLiteral("missing"), 9), 9);
  // "7" is true: a number other than zero reads as true.
  EXPECT_TRUE(Ini->ReadBool(S, QStringLiteral("true"), false));
  EXPECT_TRUE(Ini->ReadBool(S, QStringLiteral("missing"), true));
  EXPECT_FALSE(Ini->ReadBool(S, QStringLiteral("bad"), false));
  // "1,5" is read as 1.5: the comma is taken as the decimal separator.
  EXPECT_DOUBLE_EQ(Ini->ReadFloat(S, QStringLiteral("float"), 0), 1.5);

  Ini->WriteInteger(S, QStringLiteral("i"), -7);
  Ini->WriteBool(S, QStringLiteral("b"), true);
  Ini->WriteFloat(S, QStringLiteral("f"), 0.1);
  Ini->WriteDateTime(S, QStringLiteral("dt"), QDateTime(QDate(2024, 2, 29), QTime(13, 5, 9)));
  Ini->WriteDate(S, QStringLiteral("d"), QDate(1999, 12, 31));
  Ini->WriteTime(S, QStringLiteral("t"), QTime(23, 59, 58));
  EXPECT_EQ(Ini->ReadString(S, QStringLiteral("i"), QString()), QStringLiteral("-7"));
  EXPECT_EQ(Ini->ReadString(S, QStringLiteral("b"), QString()), QStringLiteral("1"));
  // Written with a dot, whatever the comma reading above.
  EXPECT_EQ(Ini->ReadString(S, QStringLiteral("f"), QString()), QStringLiteral("0.1"));
  EXPECT_EQ(Ini->ReadDateTime(S, QStringLiteral("dt"), {}), QDateTime(QDate(2024, 2, 29), QTime(13, 5, 9)));
  EXPECT_EQ(Ini->ReadDate(S, QStringLiteral("d"), {}), QDate(1999, 12, 31));
  EXPECT_EQ(Ini->ReadTime(S, QStringLiteral("t"), {}), QTime(23, 59, 58));
  EXPECT_EQ(Ini->ReadDate(S, QStringLiteral("bad"), QDate(2000, 1, 1)), QDate(2000, 1, 1));
}

TEST(TntCustomIniFile, BinaryStreamsWriteFromAndReadAtThePosition) {
  auto Ini = Parse("[S]\nodd=0A0bZZ11\n");
  const QString S = QStringLiteral("S");
  // Reading starts at the stream's position: after seek(1) only 01 AB FF are written, as
  // upper-case hexadecimal "01ABFF".
  QByteArray Source("\x00\x01\xAB\xFF", 4);
  QBuffer In(&Source);
  In.open(QIODevice::ReadOnly);
  In.seek(1);
  Ini->WriteBinaryStream(S, QStringLiteral("bin"), In);
  EXPECT_EQ(Ini->ReadString(S, QStringLiteral("bin"), QString()), QStringLiteral("01ABFF"));

  QByteArray Target("xy");
  QBuffer Out(&Target);
  Out.open(QIODevice::ReadWrite);
  Out.seek(1);
  // The three bytes are written at position 1, replacing 'y' and growing the buffer, and the
  // position is set back to where it was.
  EXPECT_EQ(Ini->ReadBinaryStream(S, QStringLiteral("bin"), Out), 3);
  EXPECT_EQ(Out.pos(), 1);
  EXPECT_EQ(Target, QByteArray("x\x01\xAB\xFF", 4));
  // Decoding stops at the first pair that is not hexadecimal.
  QByteArray Partial;
  QBuffer PartialOut(&Partial);
  PartialOut.open(QIODevice::ReadWrite);
  // 0A and 0b decode (lower case too), ZZ stops the decoding, so 11 is never reached: 2 bytes.
  EXPECT_EQ(Ini->ReadBinaryStream(S, QStringLiteral("odd"), PartialOut), 2);
  EXPECT_EQ(Partial, QByteArray("\x0A\x0B", 2));
  // A missing key gives 0 and writes nothing.
  EXPECT_EQ(Ini->ReadBinaryStream(S, QStringLiteral("missing"), PartialOut), 0);
}

}  // namespace
}  // namespace lumivox
