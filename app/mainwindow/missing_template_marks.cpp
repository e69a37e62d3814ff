/*
 * Marks a template or choice that a project names but that is not installed, in both combo boxes
 * and trees. A combo box gets one extra entry at index 0, with a warning icon and the name under
 * MissingTemplateRole. A tree gets a top-level node that also keeps the whole row. FlatChoiceName
 * and MissingNodeRow read back what was stored, not the shown text. The Reword functions rebuild
 * the shown text from the stored data.
 */
#include "app/mainwindow/missing_template_marks.h"

#include "app/language/interface_texts.h"

#include <QApplication>
#include <QComboBox>
#include <QStyle>
#include <QTreeWidget>

// A marked node carries its whole row: a template that is not installed
// keeps the settings the file gave it only in the row.
Q_DECLARE_METATYPE(lumivox::TBgEffectRow)

namespace lumivox {
namespace {

// Beside the roles the window's own entries use (Qt::UserRole and one above).
constexpr int MissingTemplateRole = Qt::UserRole + 2;
// Only tree nodes set this role; combo entries carry the name alone.
constexpr int MissingRowRole = Qt::UserRole + 3;

QIcon WarningIcon() { return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning); }

// Returns the first entry holding a missing-template name, or -1. ShowFlatChoice keeps at most one
// such entry per box.
int MissingIndex(const QComboBox* Box) {
  for (int Index = 0; Index < Box->count(); ++Index) {
    if (Box->itemData(Index, MissingTemplateRole).isValid()) return Index;
  }
  return -1;
}

// Theme "Sky" with template "Rain" gives "Sky/Rain"; an empty theme gives just "Rain".
QString RowName(const TBgEffectRow& Row) {
  const QString Template = QString::fromStdU16String(Row.Template);
  return Row.Theme.empty() ? Template : QString::fromStdU16String(Row.Theme) + u'/' + Template;
}

}  // namespace

QString NotInstalledText(const QString& Name) { return Name + QStringLiteral(" (") + StrNotInstalled + u')'; }

void ShowFlatChoice(QComboBox* Box, const QString& Name) {
  // Signals stay blocked so that handlers do not take the refill for a user's edit.
  const QSignalBlocker Block(Box);
  if (const int Old = MissingIndex(Box); Old >= 0) Box->removeItem(Old);
  const int Found = Name.isEmpty() ? -1 : Box->findText(Name, Qt::MatchFixedString);
  if (Found >= 0 || Name.isEmpty()) {
    // An empty name selects the first entry, or -1 when the box is empty. MatchFixedString
    // compares without case.
    Box->setCurrentIndex(Found >= 0 ? Found : (Box->count() > 0 ? 0 : -1));
    return;
  }
  Box->insertItem(0, WarningIcon(), NotInstalledText(Name));
  Box->setItemData(0, Name, MissingTemplateRole);
  Box->setItemData(0, NotInstalledText(Name), Qt::ToolTipRole);
  Box->setCurrentIndex(0);
}

QString FlatChoiceName(const QComboBox* Box) {
  const QVariant Missing = Box->currentData(MissingTemplateRole);
  // For a marked entry the bare name is returned, without the "not installed" suffix.
  return Missing.isValid() ? Missing.toString() : Box->currentText();
}

bool DropMissingFlatChoice(QComboBox* Box) {
  const int Index = MissingIndex(Box);
  // The mark stays while it is still the current choice; true means it was removed.
  if (Index < 0 || Index == Box->currentIndex()) return false;
  const QSignalBlocker Block(Box);
  Box->removeItem(Index);
  return true;
}

QTreeWidgetItem* AddMissingNode(QTreeWidget* Tree, const TBgEffectRow& Row) {
  auto* Node = new QTreeWidgetItem({NotInstalledText(RowName(Row))});
  Node->setIcon(0, WarningIcon());
  Node->setData(0, MissingTemplateRole, QString::fromStdU16String(Row.Template));
  Node->setData(0, MissingRowRole, QVariant::fromValue(Row));
  Node->setToolTip(0, Node->text(0));
  Node->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  Tree->insertTopLevelItem(0, Node);
  return Node;
}

std::optional<TBgEffectRow> MissingNodeRow(const QTreeWidgetItem* Node) {
  if (!IsMissingNode(Node)) return std::nullopt;
  return Node->data(0, MissingRowRole).value<TBgEffectRow>();
}

bool IsMissingNode(const QTreeWidgetItem* Node) { return Node && Node->data(0, MissingTemplateRole).isValid(); }

void RewordMissingMarks(QComboBox* Box) {
  const int Index = MissingIndex(Box);
  if (Index < 0) return;
  const QString Text = NotInstalledText(Box->itemData(Index, MissingTemplateRole).toString());
  Box->setItemText(Index, Text);
  Box->setItemData(Index, Text, Qt::ToolTipRole);
}

void RewordMissingMarks(QTreeWidget* Tree) {
  // Only top-level nodes are scanned, which is where AddMissingNode puts them.
  for (int Index = 0; Index < Tree->topLevelItemCount(); ++Index) {
    QTreeWidgetItem* Node = Tree->topLevelItem(Index);
    const std::optional<TBgEffectRow> Row = MissingNodeRow(Node);
    if (!Row) continue;
    Node->setText(0, NotInstalledText(RowName(*Row)));
    Node->setToolTip(0, Node->text(0));
  }
}

}  // namespace lumivox
