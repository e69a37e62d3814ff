#pragma once
// A template's parameter grid: key and value columns, one row per parameter
// that is not "const", each value edited the way its type asks (plain text,
// a pick list, a colour, an image file).
#include <QTableWidget>
#include <functional>
#include <optional>

#include "compose/template_params.h"

namespace lumivox {

class TParamGrid : public QTableWidget {
  Q_OBJECT

public:
  explicit TParamGrid(QWidget* Parent = nullptr);

  // Fills the rows; no ValueEdited while doing so.
  void ShowRows(const std::vector<TParamRow>& Rows);
  void Clear() { ShowRows({}); }
  int RowCount() const { return rowCount(); }
  QString ValueAt(int Row) const;
  // Writes a value into a row as an edit would (ValueEdited follows).
  void EditValue(int Row, const QString& Value);

  // What the colour and image buttons open; set by the window.
  std::function<bool(QWidget*, TColor&)> PickColor;
  // The image button's choice: nothing when cancelled, an empty text when
  // the image was removed.
  std::function<std::optional<QString>(QWidget*, const QString& Current)> PickImage;

signals:
  void ValueEdited(int Row, const QString& Value);

protected:
  void resizeEvent(QResizeEvent* Event) override;

private:
  void SetCellEditor(int Row, const TParamRow& ParamRow);
  void SetColorCell(int Row, const QString& Value);
  bool Filling = false;
};

}  // namespace lumivox
