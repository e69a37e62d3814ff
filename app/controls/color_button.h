#pragma once
// The colour button: a face showing the chosen colour and an arrow half that
// drops down a pop-up with "Automatic", a grid of 40 colours and "Other
// Colors...". The pop-up can be torn off by its drag bar and then floats as
// a small tool window that stays open between choices.
#include <QFrame>
#include <QStringList>
#include <QToolButton>
#include <array>

#include "app/controls/color_button_metrics.h"
#include "app/controls/control_colors.h"
#include "app/controls/control_glyphs.h"

class QColorDialog;

namespace lumivox {

class TColorButton;

// A flat or raised button that can be told to look hot, so that the two
// halves of the colour button light up together.
class THotToolButton : public QToolButton {
  Q_OBJECT

public:
  explicit THotToolButton(QWidget* Parent);
  bool ForcedHot() const { return FForcedHot; }
  void SetForcedHot(bool On);

protected:
  void paintEvent(QPaintEvent* Event) override;
  // The button's own look; derived buttons paint over it.
  void PaintButton(QPainter& P);

private:
  bool FForcedHot = false;
};

// A button of the colour button and its pop-up that shows a colour: the
// face (a glyph with a colour bar, or a swatch), "Automatic" (a swatch
// before its caption) and the colour cells (a swatch).
class TSubColorButton : public THotToolButton {
  Q_OBJECT

public:
  explicit TSubColorButton(QWidget* Parent, int Tag);
  int Tag() const { return FTag; }
  TColor Color() const { return FColor; }
  void SetColor(TColor Color);
  // The face draws the owner's focus.
  void SetShowsFocusOf(QWidget* Owner) { FocusOwner = Owner; }

protected:
  void paintEvent(QPaintEvent* Event) override;

private:
  int FTag;
  TColor FColor = clDefault;
  QWidget* FocusOwner = nullptr;
};

// The drop-down window: docked it is a pop-up with a thin frame and a drag
// bar; floating it is a tool window with a caption.
class TColorPopup : public QFrame {
  Q_OBJECT

public:
  explicit TColorPopup(TColorButton* Owner);
  bool Docked() const { return FDocked; }
  void SetDocked(bool On);
  QRect DragBarRect() const { return DragBar; }
  void SetDragBarRect(const QRect& Rect);

protected:
  void paintEvent(QPaintEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void leaveEvent(QEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void hideEvent(QHideEvent* Event) override;

private:
  TColorButton* Owner;
  bool FDocked = true;
  QRect DragBar;
  bool PointerOnBar = false;
  bool DraggingBar = false;
  QPoint DragOffset;
  void SetPointerOnBar(bool On);
  void MoveFocus(int Step);
};

class TColorButton : public QWidget {
  Q_OBJECT

public:
  static constexpr int AutoTag = 41;
  static constexpr int OtherTag = 42;

  explicit TColorButton(QWidget* Parent = nullptr);
  ~TColorButton() override;

  TColor SelectedColor() const { return FSelectedColor; }
  void SetSelectedColor(TColor Color);

  int PopupMetric(TPopupMetric Metric) const { return Metrics.Get(Metric); }
  void SetPopupMetric(TPopupMetric Metric, int Value);
  bool WordStyle() const { return Metrics.WordStyle(); }
  void SetWordStyle(bool On);
  int DropDownWidth() const { return FDropDownWidth; }
  void SetDropDownWidth(int Width);
  bool DropDownMove() const { return FDropDownMove; }
  void SetDropDownMove(bool On);
  bool DropDownFlat() const { return FDropDownFlat; }
  void SetDropDownFlat(bool On);
  bool Flat() const { return FFlat; }
  void SetFlat(bool On);
  TGlyphType GlyphType() const { return FGlyphType; }
  void SetGlyphType(TGlyphType Type);
  QString CaptionAutoColor() const;
  void SetCaptionAutoColor(const QString& Caption);
  QString CaptionOtherColor() const;
  void SetCaptionOtherColor(const QString& Caption);
  QString DropDownCaption() const;
  void SetDropDownCaption(const QString& Caption);
  // Lines "ColorA=XXXXXX" to "ColorP=XXXXXX".
  QStringList CustomColors() const { return FCustomColors; }
  void SetCustomColors(const QStringList& Colors) { FCustomColors = Colors; }

  bool Floating() const { return FFloating; }
  void ArrangePopup(bool WithDragBar);
  void ShowPopup();
  void SetFloating(bool On);

  TSubColorButton* FaceButton() const { return Face; }
  THotToolButton* ArrowButton() const { return Arrow; }
  TColorPopup* Popup() const { return FPopup; }
  TSubColorButton* AutoButton() const { return Auto; }
  TSubColorButton* ColorCell(int Tag) const { return Cells[Tag]; }
  QToolButton* OtherButton() const { return Other; }
  QColorDialog* ColorDialog() const { return Dialog; }
  // Every button of the pop-up in tab order: "Automatic", the cells, "Other
  // Colors...".
  std::vector<QToolButton*> PopupButtons() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

signals:
  void OnColorSelected(lumivox::TColor AColor);
  void OnClick();

protected:
  void resizeEvent(QResizeEvent* Event) override;
  void changeEvent(QEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void focusInEvent(QFocusEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  friend class TColorPopup;

  TColorPopupMetrics Metrics;
  TColor FSelectedColor = clDefault;
  int FDropDownWidth = SmallestDropDownWidth;
  bool FDropDownMove = true;
  bool FDropDownFlat = true;
  bool FFlat = true;
  bool FFloating = false;
  TGlyphType FGlyphType = TGlyphType::gtText;
  QStringList FCustomColors;

  TSubColorButton* Face;
  THotToolButton* Arrow;
  TColorPopup* FPopup;
  TSubColorButton* Auto;
  std::array<TSubColorButton*, PaletteCount> Cells{};
  THotToolButton* Other;
  QColorDialog* Dialog;

  void Choose(int Tag);
  void ChooseOther();
  void AdjustSize();
  void LayoutHalves();
  void UpdateHotLook();
  void PopupHidden();
  void TearOff();
  void RelayoutVisiblePopup();
};

}  // namespace lumivox
