// The rich-text editor of text items: formatted text into the editor and
// back, style numbers on the characters, restyling and renumbering.
#include "app/richtext/rich_text.h"
#include "compose/banner_project.h"

#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace lumivox {
namespace {

// Doc, Line and R build the formatted-text XML from lines, from runs and from one run named by its
// style. R does not escape the text, so the cases pass entities that are already escaped.
std::u16string Doc(const std::u16string& Lines) { return u"<Txt.StrFormatedText>" + Lines + u"</Txt.StrFormatedText>"; }
std::u16string Line(const std::u16string& Runs) { return u"<Txt.StrLine>" + Runs + u"</Txt.StrLine>"; }
std::u16string R(const std::u16string& Format, const std::u16string& Text) {
  return u"<StrText format=\"" + Format + u"\">" + Text + u"</StrText>";
}

// Styles: 0 "default", 1 "big", 2 "red".
TBannerProject ThreeStyles() {
  TBannerProject Project;
  Project.AddFontFormat(u"big").Size = 40;
  Project.AddFontFormat(u"red").FillBegin = MakeColor(0xFF, 0, 0);
  return Project;
}

// The style number of every character, lines separated by '|'.
std::string Numbers(QTextEdit& Editor) {
  std::string Out;
  for (QTextBlock Block = Editor.document()->begin(); Block.isValid(); Block = Block.next()) {
    if (Block != Editor.document()->begin()) Out += '|';
    // A block's length includes its closing separator, so only length − 1 characters are read, and
    // an empty line adds no digits: "a", "" and "b" give "0||2".
    for (int I = 0; I < Block.length() - 1; ++I) {
      QTextCursor C(Editor.document());
      C.setPosition(Block.position() + I);
      C.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
      // Adding the number to '0' gives one digit, so only numbers 0 to 9 read as digits.
      Out += static_cast<char>('0' + StyleNumberOf(C.charFormat()));
    }
  }
  return Out;
}

// The anchor goes to From and the caret to To; when From equals To, only a caret is left.
void Select(QTextEdit& Editor, int From, int To) {
  QTextCursor C = Editor.textCursor();
  C.setPosition(From);
  C.setPosition(To, QTextCursor::KeepAnchor);
  Editor.setTextCursor(C);
}

TEST(RichText, FormattedTextIntoTheEditorAndBack) {
  const TBannerProject Styles = ThreeStyles();
  struct Case {
    const char* What;
    std::u16string In;
    QString Shown;       // the editor's plain text
    std::string Styles;  // style number per character
    std::u16string Out;
  };
  const Case Cases[] = {
      {"a less-than sign stays escaped", Doc(Line(R(u"default", u"&lt;")) ), "<", "0",
       Doc(Line(R(u"default", u"&lt;")))},
      {"every special character escaped", Doc(Line(R(u"big", u"&amp;&quot;&apos;&gt;x"))), "&\"'>x", "11111",
       Doc(Line(R(u"big", u"&amp;&quot;&apos;&gt;x")))},
      {"an empty line stays a line", Doc(Line(R(u"default", u"a")) + Line(u"") + Line(R(u"red", u"b"))),
       "a\n\nb", "0||2", Doc(Line(R(u"default", u"a")) + Line(u"") + Line(R(u"red", u"b")))},
      {"two styles side by side are two runs", Doc(Line(R(u"big", u"a") + R(u"red", u"b"))), "ab", "12",
       Doc(Line(R(u"big", u"a") + R(u"red", u"b")))},
      {"runs of one style join", Doc(Line(R(u"red", u"a") + R(u"red", u"bc"))), "abc", "222",
       Doc(Line(R(u"red", u"abc")))},
      {"style names match without case", Doc(Line(R(u"BIG", u"x"))), "x", "1", Doc(Line(R(u"big", u"x")))},
      {"an unknown style shows as default", Doc(Line(R(u"gone", u"x"))), "x", "0",
       Doc(Line(R(u"default", u"x")))},
      {"a line break inside a run keeps the lines in place", Doc(Line(R(u"default", u"a&#10;b")) + Line(R(u"red", u"c"))),
       "a b\nc", "000|2", Doc(Line(R(u"default", u"a b")) + Line(R(u"red", u"c")))},
      {"runs without text are passed over", Doc(Line(R(u"big", u"") + R(u"red", u"y"))), "y", "2",
       Doc(Line(R(u"red", u"y")))},
      {"another document element gives an empty editor", u"<Other><Txt.StrLine>" + R(u"big", u"x") + u"</Txt.StrLine></Other>",
       "", "", Doc(Line(u""))},
      {"text that does not parse gives an empty editor", u"<Txt.StrFormatedText><Txt.StrLine>", "", "",
       Doc(Line(u""))},
  };
  // Each case gets a new editor, so no format carries over from the previous case.
  for (const Case& C : Cases) {
    QTextEdit Editor;
    XmlToRichText(Editor, C.In, Styles);
    EXPECT_EQ(Editor.toPlainText(), C.Shown) << C.What;
    EXPECT_EQ(Numbers(Editor), C.Styles) << C.What;
    // After loading, the caret sits at the start with nothing selected.
    EXPECT_EQ(Editor.textCursor().position(), 0) << C.What;
    EXPECT_FALSE(Editor.textCursor().hasSelection()) << C.What;
    EXPECT_EQ(QString::fromStdU16String(RichTextToXml(Editor, Styles)), QString::fromStdU16String(C.Out)) << C.What;
  }
}

TEST(RichText, CharactersShowTheirStyle) {
  const TBannerProject Styles = ThreeStyles();
  QTextEdit Editor;
  XmlToRichText(Editor, Doc(Line(R(u"default", u"a") + R(u"big", u"b") + R(u"red", u"c"))), Styles);
  QTextCursor C(Editor.document());
  C.setPosition(2);
  const QTextCharFormat Big = C.charFormat();
  // The cursor is at position 2, so the character before it is 'b', which has the "big" style.
  EXPECT_EQ(Big.fontPointSize(), 40);
  EXPECT_EQ(Big.fontFamilies().toStringList(), QStringList({"Tahoma"}));
  C.setPosition(3);
  // At position 3 the character before the cursor is 'c', in red.
  EXPECT_EQ(C.charFormat().foreground().color(), QColor(0xFF, 0, 0));
  // Typing into an empty editor gives style 0.
  QTextEdit Empty;
  XmlToRichText(Empty, u"", Styles);
  Empty.insertPlainText(QStringLiteral("typed"));
  EXPECT_EQ(Numbers(Empty), "00000");
}

TEST(RichText, AStyleGivenToTheSelectionSplitsTheRun) {
  const TBannerProject Styles = ThreeStyles();
  QTextEdit Editor;
  XmlToRichText(Editor, Doc(Line(R(u"default", u"abcd"))), Styles);
  // With nothing selected the call returns false and leaves the text as it was.
  EXPECT_FALSE(ApplyStyleToSelection(Editor, *Styles.FontStyles[1], 1));  // nothing selected
  Select(Editor, 1, 3);
  ASSERT_TRUE(ApplyStyleToSelection(Editor, *Styles.FontStyles[1], 1));
  // Positions 1 to 3 cover "bc", so "0000" becomes "0110", and the single run is written back as
  // three runs.
  EXPECT_EQ(Numbers(Editor), "0110");
  EXPECT_EQ(SelectionStyleNumber(Editor), 1);
  EXPECT_EQ(RichTextToXml(Editor, Styles),
            Doc(Line(R(u"default", u"a") + R(u"big", u"bc") + R(u"default", u"d"))));
  // Without a selection: the character before the caret.
  Select(Editor, 4, 4);
  // The caret is at 4, so the character before it is 'd' (style 0); at 2 that character is 'b'
  // (style 1).
  EXPECT_EQ(SelectionStyleNumber(Editor), 0);
  Select(Editor, 2, 2);
  EXPECT_EQ(SelectionStyleNumber(Editor), 1);
}

TEST(RichText, DeletingTheSecondOfThreeStylesRenumbers) {
  TBannerProject Styles = ThreeStyles();
  QTextEdit Editor;
  XmlToRichText(Editor, Doc(Line(R(u"default", u"a") + R(u"big", u"bb") + R(u"red", u"c")) +
                            Line(R(u"red", u"d"))),
                Styles);
  ASSERT_EQ(Numbers(Editor), "0112|2");
  // Characters of the deleted style 1 fall back to 0 and those above it move down one: "0112|2"
  // becomes "0001|1".
  RenumberAfterDeletedStyle(Editor, 1);
  EXPECT_EQ(Numbers(Editor), "0001|1");
  // The project's style is deleted only after the editor is renumbered, so the numbers match the
  // shorter list; "a" and "bb" are now both default and join into one run.
  Styles.DeleteFontFormat(1);
  EXPECT_EQ(RichTextToXml(Editor, Styles),
            Doc(Line(R(u"default", u"abb") + R(u"red", u"c")) + Line(R(u"red", u"d"))));
}

TEST(RichText, ASoftLineBreakIsALineAndNumbersPastTheListAreDefault) {
  const TBannerProject Styles = ThreeStyles();
  QTextEdit Editor;
  XmlToRichText(Editor, u"", Styles);
  QTextCursor C(Editor.document());
  QTextCharFormat Stray;
  // Style number 9 is past the three styles, so that character is written as "default".
  Stray.setProperty(StyleNumberProperty, 9);
  C.insertText(QStringLiteral("x"), Stray);
  // U+2028, a soft line break, ends a line, so "y" is written in a Line of its own.
  C.insertText(QString(QChar(0x2028)) + QStringLiteral("y"), StyleCharFormat(*Styles.FontStyles[2], 2));
  EXPECT_EQ(RichTextToXml(Editor, Styles), Doc(Line(R(u"default", u"x")) + Line(R(u"red", u"y"))));
}

}  // namespace
}  // namespace lumivox
