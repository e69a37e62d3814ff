#pragma once
// The numeric spin edit: an edit field with up and down buttons, an optional
// unit after the number, a fixed number of decimals, a thin gauge strip
// along its bottom edge and a drop button whose slider pop-up drags the
// value. The arithmetic lives in TSpinEditValues.
#include <QFrame>
#include <QLineEdit>
#include <QPoint>
#include <optional>

#include "app/controls/control_colors.h"
#include "app/controls/spin_edit_values.h"

class QSlider;
class QToolButton;

namespace lumivox {

class TBMSpinEdit;

// The strip along the bottom edge that shows the value as a coloured bar;
// pressing and dragging on it sets the value.
class TBMAGauge : public QWidget {
  Q_OBJECT

public:
  explicit TBMAGauge(TBMSpinEdit* Owner);

  TColor BeginColor = clHighlight;
  TColor EndColor = clRed;

protected:
  void paintEvent(QPaintEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;

private:
  TBMSpinEdit* Edit;
  void SetValueAt(int X);
};

// A borderless top-most window that shows without taking the focus from
// the field; it holds the slider.
class TPopupForm : public QFrame {
  Q_OBJECT

public:
  explicit TPopupForm(QWidget* Owner);
  QSlider* TrackBar() const { return Slider; }
  // Length along the slider's axis; the other side fits the slider.
  void SetLength(int Length);
  // Centre of the thumb, on the screen, for a slider position.
  QPoint ThumbCenterAt(int Position) const;

private:
  QSlider* Slider;
  static constexpr int PanelBorder = 4;
};

class TBMSpinEdit : public QLineEdit {
  Q_OBJECT

public:
  enum class TTrackBarOrientation { trHorizontal, trVertical };

  explicit TBMSpinEdit(QWidget* Parent = nullptr);

  // Reading parses the text; an empty text or one that is no number shows
  // MinValue and reads as it.
  double Value();
  // Shows x, limited to the range; raises OnChange when x differs from the
  // value read before.
  void SetValue(double X);

  double MinValue() const { return Values.MinValue; }
  void SetMinValue(double X);
  double MaxValue() const { return Values.MaxValue; }
  void SetMaxValue(double X);
  double Increment() const { return Values.Increment; }
  void SetIncrement(double X) { Values.Increment = X; }
  int Precision() const { return Values.Precision(); }
  void SetPrecision(int Digits);
  QString ValueUnit() const { return Values.ValueUnit; }
  void SetValueUnit(const QString& Unit);
  double GaugeMinValue() const { return Values.GaugeMinValue; }
  void SetGaugeMinValue(double X);
  double GaugeMaxValue() const { return Values.GaugeMaxValue; }
  void SetGaugeMaxValue(double X);
  double IncrementGauge() const { return Values.IncrementGauge; }
  void SetIncrementGauge(double X) { Values.IncrementGauge = X; }
  double GaugeAroundCenter() const { return Values.GaugeAroundCenter; }
  void SetGaugeAroundCenter(double X);
  TColor GuageBeginColor() const;
  void SetGuageBeginColor(TColor Color);
  TColor GuageEndColor() const;
  void SetGuageEndColor(TColor Color);
  int GuageHeight() const { return FGuageHeight; }
  void SetGuageHeight(int Height);
  bool TrackBarEnabled() const { return FTrackBarEnabled; }
  void SetTrackBarEnabled(bool On);
  TTrackBarOrientation TrackBarOrientation() const { return FOrientation; }
  void SetTrackBarOrientation(TTrackBarOrientation Orientation);
  int TrackBarWidth() const { return FTrackBarWidth; }
  // Kept within 50 .. 300.
  void SetTrackBarWidth(int Width);
  // Cutting and pasting through the clipboard are allowed.
  bool EditorEnabled() const { return FEditorEnabled; }
  void SetEditorEnabled(bool On);
  // Entering the field by keyboard and stepping select the whole text.
  bool AutoSelect() const { return FAutoSelect; }
  void SetAutoSelect(bool On) { FAutoSelect = On; }

  QString FormatValue(double X) const { return Values.FormatValue(X); }
  QString StripUnit(const QString& Text) const { return Values.StripUnit(Text); }
  double ClampValue(double X) const { return Values.ClampValue(X); }
  const TSpinEditValues& ValueRules() const { return Values; }
  // The value the text shows, without mending the text (MinValue for a text
  // that is no number).
  double ShownValue() const;

  void StepValue(bool Down);
  void ShowTrackBar();
  void UpdateOrientation();
  int MinimumHeight() const;

  QToolButton* UpButton() const { return Up; }
  QToolButton* DownButton() const { return Down; }
  QToolButton* DropButton() const { return Drop; }
  TBMAGauge* Gauge() const { return FGauge; }
  TPopupForm* TrackBarPopup() const { return Popup; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

signals:
  void OnChange();

protected:
  void keyPressEvent(QKeyEvent* Event) override;
  void wheelEvent(QWheelEvent* Event) override;
  void focusInEvent(QFocusEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void contextMenuEvent(QContextMenuEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void changeEvent(QEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  TSpinEditValues Values;
  int FGuageHeight = 0;
  bool FTrackBarEnabled = true;
  TTrackBarOrientation FOrientation = TTrackBarOrientation::trHorizontal;
  int FTrackBarWidth = 150;
  bool FEditorEnabled = false;
  bool FAutoSelect = true;
  // Set while the control writes its own text, so that only outside changes
  // of the text count as changes.
  int WritingText = 0;
  bool MouseHeldOnField = false;
  QPoint DropPointer;  // where the drop button was pressed, on the screen
  int WheelRest = 0;

  QWidget* ButtonStrip;
  QToolButton* Up;
  QToolButton* Down;
  QToolButton* Drop;
  TBMAGauge* FGauge;
  TPopupForm* Popup;

  void WriteText(const QString& Text);
  void TextChanged();
  void StepBy(bool Down, int Steps);
  void SelectAllAfterStep();
  void LayoutParts();
  int FrameWidth() const;
  int StripWidth() const;
  void DropPressed(const QPoint& Global);
  void DropDragged(const QPoint& Global);
  void DropReleased();
  void ShowSliderPosition();
};

}  // namespace lumivox
