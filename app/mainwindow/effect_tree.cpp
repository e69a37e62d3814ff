/*
 * Keeps themes, the top-level rows, out of the selection. selectionCommand answers NoUpdate for
 * them. A press on a theme only flips its expansion and is accepted before the base class could
 * make it current, so the chosen templates stay as they were.
 */
#include "app/mainwindow/effect_tree.h"

#include <QMouseEvent>

namespace lumivox {
namespace {

// A theme is a valid index whose parent is the invisible root.
bool IsTheme(const QModelIndex& Index) { return Index.isValid() && !Index.parent().isValid(); }

}  // namespace

TEffectTree::TEffectTree(QWidget* Parent) : QTreeWidget(Parent) {}

QItemSelectionModel::SelectionFlags TEffectTree::selectionCommand(const QModelIndex& Index,
                                                                  const QEvent* Event) const {
  if (IsTheme(Index)) return QItemSelectionModel::NoUpdate;
  return QTreeWidget::selectionCommand(Index, Event);
}

void TEffectTree::mousePressEvent(QMouseEvent* Event) {
  const QModelIndex Index = indexAt(Event->position().toPoint());
  if (IsTheme(Index)) {
    // A click on a theme opens or closes it, and nothing else.
    QTreeWidgetItem* Theme = itemFromIndex(Index);
    Theme->setExpanded(!Theme->isExpanded());
    Event->accept();
    return;
  }
  QTreeWidget::mousePressEvent(Event);
}

}  // namespace lumivox
