// The text of a banner as the templates receive it and the fonts carry it.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>

#include "compose/compose_movie.h"
#include "compose/font_format.h"
#include "compose/params_define.h"
#include "compose_test_util.h"
#include "fixtures/fixture_templates.h"
#include "swf/codepage.h"

namespace lumivox {
namespace {

using namespace test;

std::unique_ptr<TEffectTemplate> FixtureText(const TProgramFolder& Folder) {
  TFixtureTemplate F;
  F.Kind = TFixtureKind::Text;
  WriteFixtureTemplate(Folder.Path("text/t/fx.swf"), F);
  std::unique_ptr<TEffectTemplate> T;
  EXPECT_TRUE(ReadParamsDefine(Folder.Path("text/t/fx.swf"), T));
  T->Theme = u"t";
  T->Template = u"fx.swf";
  return T;
}

std::string Sha256OfFile(const std::string& File) {
  QFile F(QString::fromStdString(File));
  if (!F.open(QIODevice::ReadOnly)) return "unreadable";
  return QCryptographicHash::hash(F.readAll(), QCryptographicHash::Sha256).toHex().toStdString();
}

// A Latin-only banner comes out byte for byte as it did before text in
// other scripts was taken care of: the hash was recorded from the
// composition of this project before that change.
TEST(BannerText, LatinProjectKeepsItsBytes) {
  TProgramFolder Folder;
  auto Text = FixtureText(Folder);
  TTestProject P;
  auto Title = NewFontFormat(u"Title");
  Title->FontName = u"Liberation Serif";
  Title->Bold = true;
  P.Snapshot.FontStyles.push_back(Title.get());
  P.Styles.push_back(std::move(Title));
  P.AddText(u"Hello, World! 1234", Text.get())->StaticText = true;
  TStageItem* Second = P.AddText(u"", Text.get());
  Second->FormattedText = u"<Txt.StrFormatedText><Txt.StrLine><StrText format=\"Title\">Caf\u00e9 &amp; "
                          u"ma\u00f1ana</StrText><StrText format=\"default\"> (tr\u00e8s) \u201cbien\u201d"
                          u"</StrText></Txt.StrLine><Txt.StrLine/><Txt.StrLine><StrText format=\"default\">"
                          u"Line 3 - x+y=z</StrText></Txt.StrLine></Txt.StrFormatedText>";
  TTempFolder Temp;
  const std::string Out = Temp.Path("latin.swf");
  ComposeMovie(P.Snapshot, Utf8ToUtf16(Out), "Font7");
  EXPECT_EQ(Sha256OfFile(Out), "274f6a249bc096499fbe4d3978e34238c6a6e60c2f3595f4bad91db217c7b11a");
}

}  // namespace
}  // namespace lumivox
