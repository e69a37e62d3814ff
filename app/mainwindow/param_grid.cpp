/*
 * Shows a template's parameters as rows of a read-only caption beside a value. ShowRows rebuilds
 * all rows with Filling set, and SetCellEditor lays a combo box, colour button or image holder
 * over the value cell where one is needed, making that cell non-editable in place. An edit, typed
 * or picked, ends as new text in the value cell, which the itemChanged hookup turns into
 * ValueEdited; the cell widgets get there through EditValue. The kind of editor is kept in the
 * value cell's UserRole data.
 */
#include "app/mainwindow/param_grid.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <algorithm>

namespace lumivox {
namespace {

constexpr int ValueColumn = 1;
// The share of the width a long caption may take; the value keeps the rest.
constexpr int KeyShareNumerator = 3;
constexpr int KeyShareDenominator = 5;

// A 14-pixel square icon of the colour Value names, with a translucent black outline; when
// HexToColor throws, a transparent square of the same size.
QIcon ColorSwatch(const QString& Value) {
  QPixmap Swatch(14, 14);
  TColor Color = 0;
  try {
    Color = HexToColor(Value.toStdU16String());
  } catch (const std::exception&) {
    Swatch.fill(Qt::transparent);
    return QIcon(Swatch);
  }
  Swatch.fill(QColor(ColorRed(Color), ColorGreen(Color), ColorBlue(Color)));
  QPainter P(&Swatch);
  P.setPen(QColor(0, 0, 0, 90));
  P.drawRect(0, 0, 13, 13);
  return QIcon(Swatch);
}

}  // namespace

// Typing starts an edit of the current cell (AnyKeyPressed); only value cells of plain-text rows
// are editable in place.
TParamGrid::TParamGrid(QWidget* Parent) : QTableWidget(Parent) {
  setColumnCount(2);
  setHorizontalHeaderLabels({QStringLiteral("Key"), QStringLiteral("Value")});
  horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  horizontalHeader()->setStretchLastSection(true);
  verticalHeader()->hide();
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setAlternatingRowColors(true);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                  QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* Item) {
    if (Filling || Item->column() != ValueColumn) return;
    emit ValueEdited(Item->row(), Item->text());
  });
}

void TParamGrid::ShowRows(const std::vector<TParamRow>& Rows) {
  // Filling stays set for the whole rebuild, so no filled value comes back as ValueEdited.
  Filling = true;
  clearContents();
  setRowCount(static_cast<int>(Rows.size()));
  for (int Row = 0; Row < rowCount(); ++Row) {
    const TParamRow& ParamRow = Rows[Row];
    auto* Key = new QTableWidgetItem(QString::fromStdU16String(ParamRow.Caption));
    Key->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    Key->setToolTip(Key->text());  // a long caption is cut short in the cell
    setItem(Row, 0, Key);
    auto* Value = new QTableWidgetItem(QString::fromStdU16String(ParamRow.Value));
    setItem(Row, ValueColumn, Value);
    SetCellEditor(Row, ParamRow);
  }
  Filling = false;
}

void TParamGrid::resizeEvent(QResizeEvent* Event) {
  QTableWidget::resizeEvent(Event);
  // The key column fits its captions, but a long one must not push the
  // values out of sight.
  const int Share = viewport()->width() * KeyShareNumerator / KeyShareDenominator;
  // For a viewport 500 pixels wide, the key column may grow to 500 * 3 / 5 = 300; the cap never
  // falls below the header's minimum section size.
  horizontalHeader()->setMaximumSectionSize(std::max(Share, horizontalHeader()->minimumSectionSize()));
}

QString TParamGrid::ValueAt(int Row) const {
  const QTableWidgetItem* Value = item(Row, ValueColumn);
  return Value ? Value->text() : QString();
}

// Does nothing for a row without a value cell. The combo box, swatch and current row are updated
// before the text, since setting the text raises itemChanged and so ValueEdited; listeners then
// find the widgets already showing the value.
void TParamGrid::EditValue(int Row, const QString& Value) {
  QTableWidgetItem* Cell = item(Row, ValueColumn);
  if (!Cell) return;
  if (auto* Choices = qobject_cast<QComboBox*>(cellWidget(Row, ValueColumn))) {
    Filling = true;
    Choices->setCurrentText(Value);
    Filling = false;
  }
  if (Cell->data(Qt::UserRole).toInt() == static_cast<int>(TParamEditor::ColorButton)) SetColorCell(Row, Value);
  setCurrentCell(Row, ValueColumn);
  Cell->setText(Value);
}

void TParamGrid::SetColorCell(int Row, const QString& Value) {
  auto* Holder = cellWidget(Row, ValueColumn);
  if (auto* Button = Holder ? Holder->findChild<QToolButton*>() : nullptr) {
    Button->setIcon(ColorSwatch(Value));
    Button->setText(Value);
  }
}

// Stores the editor kind, then for every kind but Text covers the value cell with a widget and
// drops ItemIsEditable, so keys and double clicks open no text editor beneath it. The handlers
// keep Row as it was when the row was filled.
void TParamGrid::SetCellEditor(int Row, const TParamRow& ParamRow) {
  QTableWidgetItem* Cell = item(Row, ValueColumn);
  Cell->setData(Qt::UserRole, static_cast<int>(ParamRow.Editor));
  const QString Value = QString::fromStdU16String(ParamRow.Value);
  switch (ParamRow.Editor) {
    case TParamEditor::Text:
      return;
    case TParamEditor::PickList: {
      auto* Choices = new QComboBox(this);
      for (const std::u16string& Choice : ParamRow.PickList) Choices->addItem(QString::fromStdU16String(Choice));
      // A value not among the choices leaves the combo box on its first choice, if there is one,
      // while the cell keeps the value.
      Choices->setCurrentText(Value);
      Choices->setFrame(false);
      Choices->setAutoFillBackground(true);
      connect(Choices, &QComboBox::textActivated, this, [this, Row](const QString& Text) {
        if (!Filling) EditValue(Row, Text);
      });
      setCellWidget(Row, ValueColumn, Choices);
      Cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
      return;
    }
    case TParamEditor::ColorButton: {
      auto* Button = new QToolButton(this);
      Button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
      Button->setAutoRaise(true);
      Button->setIcon(ColorSwatch(Value));
      Button->setText(Value);
      Button->setCursor(Qt::PointingHandCursor);
      Button->setAutoFillBackground(true);
      connect(Button, &QToolButton::clicked, this, [this, Row] {
        // A value HexToColor rejects starts the picker at colour 0; PickColor writes the choice
        // into Color and returns true when it is accepted.
        TColor Color = 0;
        try {
          Color = HexToColor(ValueAt(Row).toStdU16String());
        } catch (const std::exception&) {
        }
        if (PickColor && PickColor(this, Color)) EditValue(Row, QString::fromStdU16String(ColorToHex(Color)));
      });
      setCellWidget(Row, ValueColumn, Button);
      Cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
      return;
    }
    case TParamEditor::ImageButton: {
      auto* Holder = new QWidget(this);
      Holder->setAutoFillBackground(true);
      auto* Layout = new QHBoxLayout(Holder);
      Layout->setContentsMargins(4, 0, 0, 0);
      auto* Shown = new QLabel(Value, Holder);
      Shown->setTextFormat(Qt::PlainText);
      auto* Browse = new QToolButton(Holder);
      Browse->setText(QStringLiteral("\u2026"));
      Layout->addWidget(Shown, 1);
      Layout->addWidget(Browse);
      connect(Browse, &QToolButton::clicked, this, [this, Row, Shown] {
        if (!PickImage) return;
        const std::optional<QString> Chosen = PickImage(this, ValueAt(Row));
        if (!Chosen) return;
        // EditValue leaves this label alone, so it is set here; an empty choice, a removed image,
        // passes through like any other value.
        Shown->setText(*Chosen);
        EditValue(Row, *Chosen);
      });
      setCellWidget(Row, ValueColumn, Holder);
      Cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
      return;
    }
  }
}

}  // namespace lumivox
