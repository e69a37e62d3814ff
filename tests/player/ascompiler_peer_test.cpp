// Frame scripts compiled here against the same sources compiled by another
// compiler: both movies play in the one shared player and their trace lines
// must agree, except for the sources listed below.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QString>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ascompiler/movie_compile_context.h"
#include "movie/flash_movie.h"
#include "player_test_util.h"

namespace lumivox::test {
namespace {

const QString TestData = [] {
  const QString Beside = QStringLiteral(LUMIVOX_SOURCE_DIR "/../shared/testdata");
  return QFileInfo::exists(Beside) ? Beside : QStringLiteral(LUMIVOX_SOURCE_DIR "/../../shared/testdata");
}();

struct THeader {
  int Version = 6, Width = 200, Height = 150;
  double Rate = 1;
};

// "// makeswf -v 7 -s 200x150 -r 1 -o NAME.swf NAME.as"
THeader ReadHeader(const std::string& FirstLine) {
  THeader H;
  const QString Line = QString::fromStdString(FirstLine);
  auto Match = QRegularExpression(QStringLiteral("-v (\\d+)")).match(Line);
  if (Match.hasMatch()) H.Version = Match.captured(1).toInt();
  Match = QRegularExpression(QStringLiteral("-s (\\d+)x(\\d+)")).match(Line);
  if (Match.hasMatch()) {
    H.Width = Match.captured(1).toInt();
    H.Height = Match.captured(2).toInt();
  }
  Match = QRegularExpression(QStringLiteral("-r ([0-9.]+)")).match(Line);
  if (Match.hasMatch()) H.Rate = Match.captured(1).toDouble();
  return H;
}

// The movie's bytes, or none when the source does not compile.
std::vector<uint8_t> CompileMovie(const std::string& Source, const THeader& H, const std::string& IncludeDir) {
  RegisterActionScriptCompiler();
  TFlashMovie Movie(0, 0, H.Width * 20, H.Height * 20, static_cast<float>(H.Rate));
  Movie.SetVersion(static_cast<uint8_t>(H.Version));
  Movie.CompileContext()->AddIncludePath(IncludeDir);
  if (!Movie.FrameScript().CompileString(Source)) return {};
  Movie.ShowFrame();
  Movie.BuildBodyStream();
  TMemoryStream Out;
  Movie.SaveToStream(Out);
  return std::vector<uint8_t>(Out.Memory(), Out.Memory() + Out.GetSize());
}

class PeerCompilerTest : public PlayerTest {};

TEST_F(PeerCompilerTest, TraceOutputMatchesThePeerMovies) {
  const QDir Sources(TestData + "/as");
  const std::string IncludeDir = Sources.absolutePath().toStdString();
  int Compiled = 0, Identical = 0, NotCompiled = 0, MatchingReference = 0;
  QStringList Differing, Failed;
  for (const QString& File : Sources.entryList({QStringLiteral("*.as")}, QDir::Files, QDir::Name)) {
    std::ifstream In(Sources.filePath(File).toStdString(), std::ios::binary);
    std::stringstream Text;
    Text << In.rdbuf();
    std::string FirstLine;
    std::getline(Text, FirstLine);
    const THeader H = ReadHeader(FirstLine);
    const QString Name = QFileInfo(File).completeBaseName();
    const QString Peer = TestData + QStringLiteral("/swf/trace__%1-%2.swf").arg(Name).arg(H.Version);
    if (!QFileInfo::exists(Peer)) continue;
    const std::vector<uint8_t> Ours = CompileMovie(Text.str(), H, IncludeDir);
    if (Ours.empty()) {
      ++NotCompiled;
      Failed << Name;
      continue;
    }
    ++Compiled;
    const QStringList Mine = PlayBytes(Ours, 10).Traces;
    const QStringList Theirs = PlayFile(Peer, 10).Traces;
    // The lines the reference player recorded for this source and version.
    QFile Recorded(Sources.filePath(QStringLiteral("%1-%2.swf.trace").arg(Name).arg(H.Version)));
    if (Recorded.open(QIODevice::ReadOnly)) {
      QStringList Lines = QString::fromUtf8(Recorded.readAll()).split('\n');
      while (!Lines.isEmpty() && Lines.last().isEmpty()) Lines.removeLast();
      if (Lines == Mine) ++MatchingReference;
    }
    if (Mine == Theirs)
      ++Identical;
    else
      Differing << Name;
  }
  std::printf("compiled %d, identical to the peer %d, differing %d, not compiled %d; %d as the reference player recorded\n",
              Compiled, Identical, static_cast<int>(Differing.size()), NotCompiled, MatchingReference);
  // Each is explained in the compiler's README: most build their values with
  // "new String()", which here makes a String object.
  const char* ExpectedDiffering =
      // The other movie holds 103584024400.25 for values.as's Date literal
      // 1239752134235.94 (the reference player's record shows the same 1973
      // date); with that number in the source ours traces the same lines.
      "BlurFilter-construct "
      "array-new array-no-object conversion-functions definefunction-target "
      "definelocal-target focusrect-values fromcharcode-other if "
      // The other movie was built from an older values.as: 31 values, with
      // 2147483647, 2147483648 and 8589934593 and without the Date and the
      // String; compiled with that list ours traces the same lines.
      "localToGlobal-various "
      "parse-float settarget-remove string-concat "
      // Also an older values.as: 28 values, without the Date and the String.
      "stylesheet-parsecolor "
      // The Date literal, as in BlurFilter-construct.
      "textfield-x-and-width";
  EXPECT_EQ(Differing.join(' ').toStdString(), ExpectedDiffering);
  // Sources our grammar rejects (mostly the preprocessor's #if in trace_properties.as).
  const char* ExpectedNotCompiled =
      "accessibility-properties asfunction-properties blur-filter-properties boolean-properties "
      "button-properties camera-properties external-interface-properties function-properties "
      "global-variable-properties gradient-bevel-filter-properties key-properties "
      "microphone-properties moviecliploader-properties number-construct point-properties "
      "shared-object-properties sound-properties string-valueof";
  EXPECT_EQ(Failed.join(' ').toStdString(), ExpectedNotCompiled);
  EXPECT_EQ(Compiled, 74);
  EXPECT_EQ(Identical, 59);
  EXPECT_EQ(MatchingReference, 34);
}

}  // namespace
}  // namespace lumivox::test
