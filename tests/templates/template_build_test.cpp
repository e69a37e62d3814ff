// The build tool: a description with its ParamsDefine element becomes a
// template whose first script holds only the block; a description that
// lacks the block, whose block does not read, or whose script does not
// compile fails the build with the reason and leaves no file behind.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <string>

#include "swf/action_tags.h"
#include "swf/actions.h"
#include "swf/stream_reader.h"
#include "tools/template_check.h"

namespace lumivox::test {
namespace {

struct TBuild {
  int Status = -1;
  std::string Errors;
  QString Out;
};

TBuild BuildDescription(const QTemporaryDir& Dir, const std::string& Params, const std::string& Script) {
  const QString Source = Dir.filePath("Effect.xml");
  QFile File(Source);
  File.open(QIODevice::WriteOnly);
  File.write(("<Flash Version=\"8\" FPS=\"24\" XMax=\"400\" YMax=\"300\">" + Params +
              "<Actions FileType=\"AS\"><![CDATA[" + Script + "]]></Actions><Frame/></Flash>")
                 .c_str());
  File.close();
  TBuild Build;
  Build.Out = Dir.filePath("text/Theme/Effect.swf");
  QProcess Tool;
  Tool.start(LUMIVOX_TEMPLATE_BUILD, {Source, "-o", Build.Out});
  Tool.waitForFinished(300000);
  Build.Status = Tool.exitStatus() == QProcess::NormalExit ? Tool.exitCode() : -1;
  Build.Errors = Tool.readAllStandardError().toStdString();
  return Build;
}

const std::string GoodParams =
    "<ParamsDefine><Txt.Speed default=\"3\" type=\"integer\" min=\"1\" max=\"9\" caption=\"Speed\"/>"
    "<Txt.Name default=\"a &quot;b&quot; \\ c\" type=\"const\" caption=\"\"/></ParamsDefine>";

TEST(TemplateBuildTest, TheBlockComesFirstInAScriptOfItsOwn) {
  QTemporaryDir Dir;
  const TBuild Build = BuildDescription(Dir, GoodParams, "var speed = 3; stop();");
  ASSERT_EQ(Build.Status, 0) << Build.Errors;
  EXPECT_EQ(CheckTemplateFile(Build.Out.toStdString()), "");
  EXPECT_EQ(FindParamsDefineXml(Build.Out.toStdString()).value_or(""),
            "<ParamsDefine><Txt.Speed default=\"3\" type=\"integer\" min=\"1\" max=\"9\" caption=\"Speed\"/>"
            "<Txt.Name default=\"a &quot;b&quot; \\ c\" type=\"const\" caption=\"\"/></ParamsDefine>");
  // The first DoAction sets ParamsDefine and nothing else; the script follows.
  TSWFStreamReader Reader(Build.Out.toStdString());
  Reader.ParseTags(true, true);
  std::vector<const TSWFDoAction*> Scripts;
  for (const auto& Info : Reader.TagList) {
    if (const auto* D = dynamic_cast<const TSWFDoAction*>(Info->Obj)) Scripts.push_back(D);
  }
  ASSERT_EQ(Scripts.size(), 2u);
  std::vector<int> Codes;
  for (const auto& A : Scripts[0]->Actions->Items) Codes.push_back(A->ActionCode);
  EXPECT_EQ(Codes, (std::vector<int>{0x88, 0x96, 0x1D}));  // ConstantPool, Push, SetVariable
}

// A picture placeholder: a JPEG bitmap and a sprite showing it, found by
// their export names and, placed by its IDStr, by an instance name.
TEST(TemplateBuildTest, PlaceholderGivesAnExportedBitmapAndSprite) {
  QTemporaryDir Dir;
  const TBuild Build = BuildDescription(
      Dir,
      GoodParams + "<Placeholder Bitmap=\"Pf_Image\" Sprite=\"Pf_ImageMovie\" IDStr=\"pic\" Width=\"30\" Height=\"20\"/>"
                   "<Place IDStr=\"pic\" Depth=\"1\" Name=\"Bg.Pic\"/>",
      "stop();");
  ASSERT_EQ(Build.Status, 0) << Build.Errors;
  TSWFStreamReader Reader(Build.Out.toStdString());
  Reader.ParseTags(true, true);
  const TSWFObject* Bitmap = Reader.FindObjectByName("Pf_Image");
  const TSWFObject* Sprite = Reader.FindObjectByName("Pf_ImageMovie");
  ASSERT_NE(Bitmap, nullptr);
  ASSERT_NE(Sprite, nullptr);
  EXPECT_EQ(Bitmap->TagID, 21);  // DefineBitsJPEG2
  EXPECT_EQ(Sprite->TagID, 39);  // DefineSprite
  EXPECT_EQ(Reader.FindObjectByName("Bg.Pic"), Sprite);
}

TEST(TemplateBuildTest, FailuresNameTheirReasonAndLeaveNoFile) {
  struct TCase {
    std::string Params, Script, Reason;
  };
  const TCase Cases[] = {
      {"", "stop();", "exactly one ParamsDefine element"},
      {"<ParamsDefine><Txt.Speed default=\"3\" type=\"integer\" caption=\"Speed\"/></ParamsDefine>", "stop();",
       "has no \"min\" attribute"},
      {"<ParamsDefine><Txt.Speed default=\"3\" type=\"bool\" caption=\"\"/></ParamsDefine>", "stop();",
       "Txt.Speed has no caption"},
      {GoodParams, "var add = 1;", "Parse Error in line: 1"},
      {GoodParams + "<Placeholder Sprite=\"Pf_ImageMovie\"/>", "stop();", "\"Bitmap\" (its export name) is missing"},
      {GoodParams + "<Placeholder Bitmap=\"Pf_Image\" Width=\"0\"/>", "stop();", "must be between 1 and 4000"},
      {GoodParams + "<Placeholder Bitmap=\"Pf_Image\" Color=\"blue\"/>", "stop();", "\"Color\" must be 0xRRGGBB"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Reason);
    QTemporaryDir Dir;
    const TBuild Build = BuildDescription(Dir, C.Params, C.Script);
    EXPECT_EQ(Build.Status, 1);
    EXPECT_NE(Build.Errors.find(C.Reason), std::string::npos) << Build.Errors;
    EXPECT_FALSE(QFile::exists(Build.Out));
  }
}

}  // namespace
}  // namespace lumivox::test
