#pragma once
// The rich-text editor of a text item: every character carries the number
// of its font style (its index in the project's style list) in a character
// format property, so formatted text (which names styles) can be filled in
// and serialised back run by run.
#include <QTextCharFormat>
#include <string>
#include <string_view>

class QTextEdit;

namespace lumivox {

struct TBannerProject;
struct TFontFormat;

// The character-format property that holds the style number.
inline constexpr int StyleNumberProperty = QTextFormat::UserProperty + 1;

// The look of a style in the editor: its number, face, size, colour
// (FillBegin), bold, italic and underline.
QTextCharFormat StyleCharFormat(const TFontFormat& Style, int Number);

// The editor's Tab stop distance in its pixels: the banner's stop distance
// in the editor's scale. The editor shows a style's size in points, the
// banner in pixels, so one banner pixel is DPI/72 editor pixels; text lined
// up by Tabs in the editor lines up the same in the banner.
qreal EditorTabStopDistance(const QTextEdit& Editor);

// The style number a format carries; 0 when it carries none.
int StyleNumberOf(const QTextCharFormat& Format);

// Fills Editor from formatted text: one editor line per "Txt.StrLine", each
// run in the look of the style it names (an unknown name shows as style 0).
// Text that is not formatted text gives an empty editor. The caret ends at
// the start with no selection; the Tab stops are the banner's.
void XmlToRichText(QTextEdit& Editor, std::u16string_view Xml, const TBannerProject& Styles);

// Formatted text of Editor: a "Txt.StrLine" per editor line, a new run at
// every change of style number, every character escaped; a run names the
// style at its number (style 0 for a number past the list's end).
std::u16string RichTextToXml(const QTextEdit& Editor, const TBannerProject& Styles);

// The style number shown for the editor's selection: that of its first
// character, or with no selection that of the character before the caret.
int SelectionStyleNumber(const QTextEdit& Editor);

// Gives the selected characters the look of Style, numbered Number; false
// when nothing is selected.
bool ApplyStyleToSelection(QTextEdit& Editor, const TFontFormat& Style, int Number);

// After style Deleted was removed from the list: its characters take style 0,
// those of higher numbers drop by one. Only the numbers change; the caller
// refills the editor for the looks.
void RenumberAfterDeletedStyle(QTextEdit& Editor, int Deleted);

}  // namespace lumivox
