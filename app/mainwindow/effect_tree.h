#pragma once
// An effect tree: themes hold templates; only templates can be selected or
// become the current node, so a click on a theme keeps the chosen effects.
#include <QTreeWidget>

namespace lumivox {

class TEffectTree : public QTreeWidget {
  Q_OBJECT

public:
  explicit TEffectTree(QWidget* Parent = nullptr);

protected:
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& Index,
                                                       const QEvent* Event = nullptr) const override;
  void mousePressEvent(QMouseEvent* Event) override;
};

}  // namespace lumivox
