#pragma once
// How the controls show a template the project names that is not installed:
// an entry of its own in the combo box or tree, with a warning sign and the
// name followed by "(not installed)", chosen until the user picks an
// installed template. The entries carry the name the project gives, so a
// change of language can word them anew.
#include <QString>
#include <optional>

#include "compose/banner_project.h"

class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace lumivox {

// "Name (not installed)" in the interface language.
QString NotInstalledText(const QString& Name);

// Combo boxes of flat templates (sound controller, preloader) ------------

// Chooses Name in Box. A name Box does not list gets an entry of its own,
// first, marked not installed; any such entry from before goes. An empty
// name chooses the first entry.
void ShowFlatChoice(QComboBox* Box, const QString& Name);
// The template chosen in Box: the marked entry's own name, else its text.
QString FlatChoiceName(const QComboBox* Box);
// Drops the marked entry once another is chosen; whether there was one.
bool DropMissingFlatChoice(QComboBox* Box);

// Effect trees ------------------------------------------------------------

// A node for Row, first among the themes, marked not installed.
QTreeWidgetItem* AddMissingNode(QTreeWidget* Tree, const TBgEffectRow& Row);
// The template a marked node stands for; none for any other node.
std::optional<TBgEffectRow> MissingNodeRow(const QTreeWidgetItem* Node);
bool IsMissingNode(const QTreeWidgetItem* Node);

// The marked entries and nodes worded in the language now in force.
void RewordMissingMarks(QComboBox* Box);
void RewordMissingMarks(QTreeWidget* Tree);

}  // namespace lumivox
