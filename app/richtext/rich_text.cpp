/*
 * Makes a QTextEdit edit the project's formatted text by tagging every character with its style
 * number, an index into the project's FontStyles, in a character-format property. XmlToRichText
 * parses the text into lines and runs, turns each line into an editor block, and inserts each run
 * in its style's look. RichTextToXml walks the blocks and fragments back, starting a run wherever
 * the number changes. ApplyStyleToSelection and RenumberAfterDeletedStyle change the tags in
 * place, so the numbers must keep matching the order of the project's style list.
 */
#include "app/richtext/rich_text.h"

#include "compose/banner_project.h"
#include "compose/banner_text.h"
#include "compose/formatted_text.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <utility>
#include <vector>

namespace lumivox {
namespace {

// The character QTextEdit inserts for a soft line break (Shift+Enter) inside a block.
constexpr char16_t LineSeparator = 0x2028;
// Stands for an embedded object, such as an image, in a fragment's text; it has no place in
// formatted text.
constexpr char16_t ObjectReplacement = 0xFFFC;

QString Shown(const std::u16string& Text) { return QString::fromStdU16String(Text); }

// A run's characters stay on their line: a line break inside a run (only
// hand-made XML has one) would split the editor line and shift every later
// run, so it shows as a blank.
QString OnOneLine(const std::u16string& Text) {
  QString Line = Shown(Text);
  for (QChar& C : Line) {
    // QChar::ParagraphSeparator is U+2029; every break becomes one space, so a run never spans two
    // editor lines.
    if (C == u'\n' || C == u'\r' || C == QChar(LineSeparator) || C == QChar::ParagraphSeparator) C = u' ';
  }
  return Line;
}

}  // namespace

QTextCharFormat StyleCharFormat(const TFontFormat& Style, int Number) {
  QTextCharFormat Format;
  Format.setProperty(StyleNumberProperty, Number);
  Format.setFontFamilies(QStringList{Shown(Style.FontName)});
  // A size of 0 or below leaves the size to the document's default font.
  if (Style.Size > 0) Format.setFontPointSize(Style.Size);
  Format.setFontWeight(Style.Bold ? QFont::Bold : QFont::Normal);
  Format.setFontItalic(Style.Italic);
  Format.setFontUnderline(Style.Underline);
  // Only FillBegin's red, green and blue are shown; the editor has no gradient or transparency.
  Format.setForeground(QColor(ColorRed(Style.FillBegin), ColorGreen(Style.FillBegin), ColorBlue(Style.FillBegin)));
  return Format;
}

qreal EditorTabStopDistance(const QTextEdit& Editor) {
  // Style sizes are set in points, which the editor's fonts turn into pixels
  // at the screen's logical DPI.
  return BannerTabStopPixels * Editor.logicalDpiY() / 72.0;
}

int StyleNumberOf(const QTextCharFormat& Format) {
  return Format.hasProperty(StyleNumberProperty) ? Format.intProperty(StyleNumberProperty) : 0;
}

void XmlToRichText(QTextEdit& Editor, std::u16string_view Xml, const TBannerProject& Styles) {
  // Needs at least one style; style 0 gives the look of untagged and newly typed text.
  const QTextCharFormat Default = StyleCharFormat(*Styles.FontStyles.front(), 0);
  Editor.clear();
  Editor.setTabStopDistance(EditorTabStopDistance(Editor));
  Editor.document()->setDefaultFont(Default.font());
  Editor.setCurrentCharFormat(Default);

  QTextCursor Cursor(Editor.document());
  // The whole fill becomes one undo step.
  Cursor.beginEditBlock();
  // The document's first block already exists and takes the first line, so only the later lines
  // insert a block.
  Cursor.setBlockCharFormat(Default);
  bool First = true;
  for (const TTextLine& Line : ParseFormattedText(Xml)) {
    if (!First) Cursor.insertBlock(QTextBlockFormat(), Default);
    First = false;
    for (const TTextRun& Run : Line.Runs) {
      // An unknown style name gives 0.
      const int Number = Styles.FontFormatIndex(Run.Format);
      Cursor.insertText(OnOneLine(Run.Text), StyleCharFormat(*Styles.FontStyles[Number], Number));
    }
  }
  Cursor.endEditBlock();

  Cursor.setPosition(0);
  Editor.setTextCursor(Cursor);
}

std::u16string RichTextToXml(const QTextEdit& Editor, const TBannerProject& Styles) {
  std::vector<TTextLine> Lines;
  // Every block becomes a line, so an empty block gives a line with no runs.
  for (QTextBlock Block = Editor.document()->begin(); Block.isValid(); Block = Block.next()) {
    Lines.emplace_back();
    // -1 forces a new run at a line's first character; it carries across fragments, so
    // neighbouring fragments with the same number but different looks join one run.
    int Current = -1;
    for (QTextBlock::iterator It = Block.begin(); !It.atEnd(); ++It) {
      const QTextFragment Fragment = It.fragment();
      if (!Fragment.isValid()) continue;
      const int Number = StyleNumberOf(Fragment.charFormat());
      const QString Text = Fragment.text();
      for (QChar C : Text) {
        if (C == QChar(LineSeparator)) {  // a soft line break is a line of its own
          Lines.emplace_back();
          Current = -1;
          continue;
        }
        if (C == QChar(ObjectReplacement)) continue;
        if (Number != Current) {
          // A number past the list's end names style 0.
          Lines.back().Runs.push_back({Styles.FontFormatNameAt(Number), {}});
          Current = Number;
        }
        // Appends UTF-16 units one at a time, so a surrogate pair keeps its order.
        Lines.back().Runs.back().Text += C.unicode();
      }
    }
  }
  return WriteFormattedText(Lines);
}

int SelectionStyleNumber(const QTextEdit& Editor) {
  const QTextCursor Cursor = Editor.textCursor();
  if (!Cursor.hasSelection()) return StyleNumberOf(Cursor.charFormat());
  QTextCursor First(Editor.document());
  First.setPosition(Cursor.selectionStart());
  // Selecting the first character makes charFormat report that character's format rather than the
  // one at the selection's end.
  First.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
  return StyleNumberOf(First.charFormat());
}

bool ApplyStyleToSelection(QTextEdit& Editor, const TFontFormat& Style, int Number) {
  QTextCursor Cursor = Editor.textCursor();
  if (!Cursor.hasSelection()) return false;
  // setCharFormat replaces the whole format, the style number included.
  Cursor.setCharFormat(StyleCharFormat(Style, Number));
  return true;
}

void RenumberAfterDeletedStyle(QTextEdit& Editor, int Deleted) {
  struct TChange {
    int Position;
    int Length;
    int Number;
  };
  std::vector<TChange> Changes;
  // The changes are collected first and applied after, because restyling during the walk would
  // split or merge the fragments being walked.
  for (QTextBlock Block = Editor.document()->begin(); Block.isValid(); Block = Block.next()) {
    for (QTextBlock::iterator It = Block.begin(); !It.atEnd(); ++It) {
      const QTextFragment Fragment = It.fragment();
      const int Number = StyleNumberOf(Fragment.charFormat());
      if (Number < Deleted) continue;
      // With Deleted 2: number 2 becomes 0, 3 becomes 2, 5 becomes 4, and 0 and 1 stay.
      Changes.push_back({Fragment.position(), Fragment.length(), Number == Deleted ? 0 : Number - 1});
    }
  }
  QTextCursor Cursor(Editor.document());
  Cursor.beginEditBlock();
  for (const TChange& Change : Changes) {
    Cursor.setPosition(Change.Position);
    Cursor.setPosition(Change.Position + Change.Length, QTextCursor::KeepAnchor);
    QTextCharFormat Number;
    Number.setProperty(StyleNumberProperty, Change.Number);
    // A merge sets only the number property, so the look stays that of the old style until the
    // caller refills.
    Cursor.mergeCharFormat(Number);
  }
  Cursor.endEditBlock();
}

}  // namespace lumivox
