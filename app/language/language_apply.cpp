/*
 * Applies a language file's texts to a window and checks them afterwards. For each table entry,
 * LanguageText reads the translated or default string, adds a count and a suffix, and can pass the
 * result through the 8-bit code page. ApplyEntry writes it to a shared string, the window title, a
 * window property, or a control found by object name. ShownText reads the same places back, so
 * CheckLanguageTexts can report every entry whose shown text differs, plus the main window's combo
 * box items.
 */
#include "app/language/language_apply.h"

#include "app/language/interface_texts.h"
#include "app/language/main_window_language.h"
#include "swf/codepage.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHash>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBox>
#include <QTreeWidget>
#include <QVariant>
#include <QWidget>

namespace lumivox {
namespace {

using TControlMap = QHash<QString, QObject*>;

// One walk of the window's descendants, so a table of hundreds of entries
// does not search the window once per entry.
TControlMap MapControls(QWidget& Window) {
  TControlMap Controls;
  const QList<QObject*> Children = Window.findChildren<QObject*>();
  for (QObject* Child : Children) {
    const QString Name = Child->objectName();
    // The first object with a given name wins, in findChildren order; later objects with the same
    // name cannot be reached by name.
    if (!Name.isEmpty() && !Controls.contains(Name)) Controls.insert(Name, Child);
  }
  return Controls;
}

QString ThroughEightBit(const QString& Text) {
  // Text that the code page cannot hold comes back changed, so what is shown matches what the code
  // page can carry.
  return QString::fromStdU16String(CodePageToUtf16(Utf16ToCodePage(Text.toStdU16String())));
}

bool HasProperty(const QObject& Object, const char* Name) {
  return Object.metaObject()->indexOfProperty(Name) >= 0;
}

// The tab widget or tool box page a widget is; index -1 when none.
template <typename TContainer>
std::pair<TContainer*, int> PageOf(QObject* Object) {
  auto* Page = qobject_cast<QWidget*>(Object);
  if (!Page) return {nullptr, -1};
  // Walks up past intermediate widgets, such as a tab widget's internal stacked area, and takes
  // the first container that lists this widget as a page.
  for (QWidget* Parent = Page->parentWidget(); Parent; Parent = Parent->parentWidget()) {
    if (auto* Container = qobject_cast<TContainer*>(Parent)) {
      int Index = Container->indexOf(Page);
      if (Index >= 0) return {Container, Index};
    }
  }
  return {nullptr, -1};
}

// Tried in this order: a text property, a title property, the label of a tab or tool box page, and
// finally the widget's window title.
void SetCaption(QObject* Control, const QString& Text) {
  if (HasProperty(*Control, "text")) {
    Control->setProperty("text", Text);
  } else if (HasProperty(*Control, "title")) {
    Control->setProperty("title", Text);
  } else if (auto [Tabs, Index] = PageOf<QTabWidget>(Control); Tabs) {
    Tabs->setTabText(Index, Text);
  } else if (auto [Box, BoxIndex] = PageOf<QToolBox>(Control); Box) {
    Box->setItemText(BoxIndex, Text);
  } else if (auto* Widget = qobject_cast<QWidget*>(Control)) {
    Widget->setWindowTitle(Text);
  }
}

// Reads in the same order that SetCaption writes, so both choose the same place.
QString CaptionOf(QObject* Control) {
  if (HasProperty(*Control, "text")) return Control->property("text").toString();
  if (HasProperty(*Control, "title")) return Control->property("title").toString();
  if (auto [Tabs, Index] = PageOf<QTabWidget>(Control); Tabs) return Tabs->tabText(Index);
  if (auto [Box, BoxIndex] = PageOf<QToolBox>(Control); Box) return Box->itemText(BoxIndex);
  if (auto* Widget = qobject_cast<QWidget*>(Control)) return Widget->windowTitle();
  return QString();
}

void SetColumnTitle(QObject* Control, int Column, const QString& Text) {
  if (auto* Tree = qobject_cast<QTreeWidget*>(Control)) {
    Tree->headerItem()->setText(Column, Text);
  } else if (auto* Table = qobject_cast<QTableWidget*>(Control)) {
    // A table that is too narrow is widened first; for example, column 3 of a 2-column table makes
    // it 4 columns wide.
    if (Table->columnCount() <= Column) Table->setColumnCount(Column + 1);
    if (QTableWidgetItem* Item = Table->horizontalHeaderItem(Column)) {
      Item->setText(Text);
    } else {
      Table->setHorizontalHeaderItem(Column, new QTableWidgetItem(Text));
    }
  } else if (auto* View = qobject_cast<QAbstractItemView*>(Control); View && View->model()) {
    View->model()->setHeaderData(Column, Qt::Horizontal, Text);
  }
}

QString ColumnTitleOf(QObject* Control, int Column) {
  if (auto* View = qobject_cast<QAbstractItemView*>(Control); View && View->model()) {
    return View->model()->headerData(Column, Qt::Horizontal).toString();
  }
  return QString();
}

void ApplyEntry(QWidget& Window, const TControlMap& Controls, const TLanguageEntry& Entry, const QString& Text) {
  switch (Entry.Target) {
    case TTextTarget::Shared:
      *Entry.Text = Text;
      return;
    case TTextTarget::WindowTitle:
      Window.setWindowTitle(Text);
      return;
    case TTextTarget::Property:
      Window.setProperty(Entry.Control, Text);
      return;
    default:
      break;
  }
  QObject* Control = Controls.value(QString::fromLatin1(Entry.Control));
  if (!Control) return;  // the window leaves this text out
  switch (Entry.Target) {
    case TTextTarget::Caption:
    case TTextTarget::CountCaption:
      SetCaption(Control, Text);
      break;
    case TTextTarget::Hint:
      Control->setProperty("toolTip", Text);
      break;
    case TTextTarget::Column:
      SetColumnTitle(Control, Entry.Index, Text);
      break;
    case TTextTarget::Tab:
      // A Tab entry names a page; a control that is not a tab page is skipped.
      if (auto [Tabs, Index] = PageOf<QTabWidget>(Control); Tabs) Tabs->setTabText(Index, Text);
      break;
    default:
      break;
  }
}

std::optional<QString> ShownText(QWidget& Window, const TControlMap& Controls, const TLanguageEntry& Entry) {
  switch (Entry.Target) {
    case TTextTarget::Shared:
      return *Entry.Text;
    case TTextTarget::WindowTitle:
      return Window.windowTitle();
    case TTextTarget::Property:
      return Window.property(Entry.Control).toString();
    default:
      break;
  }
  QObject* Control = Controls.value(QString::fromLatin1(Entry.Control));
  // Nullopt marks a control the window lacks, which the check reports as missing rather than as a
  // wrong text.
  if (!Control) return std::nullopt;
  switch (Entry.Target) {
    case TTextTarget::Caption:
    case TTextTarget::CountCaption:
      return CaptionOf(Control);
    case TTextTarget::Hint:
      return Control->property("toolTip").toString();
    case TTextTarget::Column:
      return ColumnTitleOf(Control, Entry.Index);
    case TTextTarget::Tab:
      if (auto [Tabs, Index] = PageOf<QTabWidget>(Control); Tabs) return Tabs->tabText(Index);
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

void CheckMainWindowComboBoxes(const TControlMap& Controls, std::vector<TLanguageMismatch>& Mismatches) {
  for (const TMainWindowComboTexts& Combo : MainWindowComboTexts()) {
    auto* Box = qobject_cast<QComboBox*>(Controls.value(QString::fromLatin1(Combo.Control)));
    QStringList Expected = Combo.Texts();
    QStringList Shown;
    if (Box) {
      for (int I = 0; I < Box->count(); ++I) Shown.append(Box->itemText(I));
    }
    // Items are compared in order and joined with '|' for the report; a missing box is reported
    // with an empty shown list.
    if (!Box || Shown != Expected) {
      Mismatches.push_back({QString::fromLatin1(Combo.Control), QString(), Expected.join(u'|'), Shown.join(u'|'), !Box});
    }
  }
}

void SetLabel(QWidget& Window, const char* Name, const QString& Text) {
  // A window without the named control is left as it is.
  if (QObject* Control = Window.findChild<QObject*>(QString::fromLatin1(Name))) SetCaption(Control, Text);
}

}  // namespace

std::unique_ptr<TTntMemIniFile> OpenLanguageFile(const QString& FileName) {
  try {
    return std::make_unique<TTntMemIniFile>(FileName);
  } catch (const ETntIniFileError&) {
    // A file that cannot be read yields an empty file, so every entry falls back to its English
    // default.
    return TTntMemIniFile::FromBytes(QByteArrayView());
  }
}

QString LanguageText(const TTntCustomIniFile& Language, const TLanguageEntry& Entry, const TTemplateCounts& Counts) {
  QString Text = Language.ReadString(LanguageSection, Entry.KeyText(), Entry.DefaultText());
  if (Entry.Target == TTextTarget::CountCaption) {
    // A count caption gets an opening bracket and the count, for example "... (12", and any
    // further text comes from Suffix.
    Text += QStringLiteral(" (") + QString::number(Counts.at(Entry.Index));
  }
  Text += QString::fromUtf16(Entry.Suffix);
  // Converted last, so the count and the suffix also pass through the code page.
  return Entry.EightBit ? ThroughEightBit(Text) : Text;
}

void ApplyLanguageEntries(QWidget& Window, std::span<const TLanguageEntry> Entries,
                          const TTntCustomIniFile& Language, const TTemplateCounts& Counts) {
  const TControlMap Controls = MapControls(Window);
  for (const TLanguageEntry& Entry : Entries) ApplyEntry(Window, Controls, Entry, LanguageText(Language, Entry, Counts));
}

void ApplyLanguage(QWidget& Window, TLanguageWindow Which, const QString& FileName) {
  // The opened file lives only for the length of this call.
  ApplyLanguage(Window, Which, *OpenLanguageFile(FileName));
}

void ApplyLanguage(QWidget& Window, TLanguageWindow Which, const TTntCustomIniFile& Language) {
  ApplyLanguageEntries(Window, WindowTexts(Which).Entries, Language);
}

void ApplyAboutWindowLanguage(QWidget& Window, const QString& FileName) {
  ApplyAboutWindowLanguage(Window, *OpenLanguageFile(FileName));
}

void ApplyAboutWindowLanguage(QWidget& Window, const TTntCustomIniFile& Language) {
  ApplyLanguage(Window, TLanguageWindow::About, Language);
  // Set after the table is applied, so it uses StrVersion as the table leaves it.
  SetLabel(Window, "LblVersion", StrVersion + u' ' + StrProgramVersion);
}

void ApplyUpdateWindowLanguage(QWidget& Window, const QString& FileName, int DaysSinceLastCheck) {
  ApplyUpdateWindowLanguage(Window, *OpenLanguageFile(FileName), DaysSinceLastCheck);
}

void ApplyUpdateWindowLanguage(QWidget& Window, const TTntCustomIniFile& Language, int DaysSinceLastCheck) {
  ApplyLanguage(Window, TLanguageWindow::Update, Language);
  // With the English texts, 3 days gives "The last time you ran this check was 3 day(s) ago."
  SetLabel(Window, "LblUpdateInfo",
           StrLastCheckWas + u' ' + QString::number(DaysSinceLastCheck) + u' ' + StrDaysAgo);
}

void RefillComboBox(QComboBox& Box, const QStringList& Texts) {
  // The selection is kept by position, not by text; if the new list is too short for it, nothing
  // is selected.
  const int Selected = Box.currentIndex();
  // Signals are blocked so that clearing and refilling do not reach handlers as selection changes.
  const QSignalBlocker Blocker(Box);
  Box.clear();
  Box.addItems(Texts);
  Box.setCurrentIndex(Selected < Box.count() ? Selected : -1);
}

std::optional<QString> ShownLanguageText(QWidget& Window, const TLanguageEntry& Entry) {
  // Builds a fresh control map for each call, whereas CheckLanguageTexts builds one map for all
  // its entries.
  return ShownText(Window, MapControls(Window), Entry);
}

std::vector<TLanguageMismatch> CheckLanguageTexts(QWidget& Window, TLanguageWindow Which,
                                                  const TTntCustomIniFile& Language, const TTemplateCounts& Counts) {
  std::vector<TLanguageMismatch> Mismatches;
  const TControlMap Controls = MapControls(Window);
  for (const TLanguageEntry& Entry : WindowTexts(Which).Entries) {
    QString Expected = LanguageText(Language, Entry, Counts);
    std::optional<QString> Shown = ShownText(Window, Controls, Entry);
    if (!Shown || *Shown != Expected) {
      Mismatches.push_back({QString::fromLatin1(Entry.Control), Entry.KeyText(), Expected, Shown.value_or(QString()),
                            !Shown.has_value()});
    }
  }
  // Combo box items come from their own list, not from the entry table, so the main window's boxes
  // are checked separately.
  if (Which == TLanguageWindow::Main) CheckMainWindowComboBoxes(Controls, Mismatches);
  return Mismatches;
}

}  // namespace lumivox
