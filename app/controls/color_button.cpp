/*
 * Implements a colour picker with two halves: a face that shows the selected colour and an arrow
 * that opens a pop-up. The pop-up holds an Automatic button, a grid of palette cells and an Other
 * Colors button that runs a QColorDialog. TColorButton owns the halves, the pop-up and the dialog.
 * Choices go through Choose and end in SetSelectedColor, the only place that updates the face, the
 * check marks and OnColorSelected. The pop-up opens docked as a Qt::Popup; dragging its bar makes
 * TearOff turn it into a floating tool window. Hot look and arrow state follow UpdateHotLook and
 * PopupHidden, which the pop-up calls when hidden.
 */
#include "app/controls/color_button.h"

#include <QColorDialog>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QStyleOptionFocusRect>
#include <QStyleOptionToolButton>
#include <QTimer>
#include <algorithm>

namespace lumivox {

namespace {

// A GDI rectangle: [Left, Right) x [Top, Bottom), outlined with the pen and
// filled with the brush when there is one.
void PaintBox(QPainter& P, int Left, int Top, int Right, int Bottom, const QColor& Pen, const QColor* Brush) {
  // Empty or inverted boxes draw nothing. An unfilled drawRect covers one more pixel in each
  // direction, so its size is cut by one to end the outline at Right - 1 and Bottom - 1.
  if (Right - Left < 1 || Bottom - Top < 1)
    return;
  if (Brush)
    P.fillRect(QRect(Left, Top, Right - Left, Bottom - Top), *Brush);
  P.setPen(Pen);
  P.setBrush(Qt::NoBrush);
  P.drawRect(QRect(Left, Top, Right - Left - 1, Bottom - Top - 1));
}

// Indices in PopupButtons' order: Automatic at 0, the cells from 1, and Other Colors after the
// last cell.
constexpr int AutoIndex = 0;
constexpr int FirstCellIndex = 1;
constexpr int OtherIndex = FirstCellIndex + PaletteCount;

// Arrow keys in the pop-up: "Automatic" above the grid, "Other Colors..."
// below it.
int NextPopupIndex(int Index, int Key) {
  // Left and right walk the list and stop at its ends. Up and down move by a row of
  // PaletteColumns, leaving the grid for Automatic above or Other Colors below. Example with 40
  // cells in 8 columns: down from index 35 (cell 34) goes to Other Colors, as 34 + 8 is past the
  // grid; up from Other Colors lands on index 33, cell 32.
  const int Cell = Index - FirstCellIndex;
  switch (Key) {
    case Qt::Key_Left: return std::max(Index - 1, AutoIndex);
    case Qt::Key_Right: return std::min(Index + 1, OtherIndex);
    case Qt::Key_Down:
      if (Index == AutoIndex)
        return FirstCellIndex;
      if (Index == OtherIndex)
        return OtherIndex;
      return Cell + PaletteColumns < PaletteCount ? Index + PaletteColumns : OtherIndex;
    case Qt::Key_Up:
      if (Index == OtherIndex)
        return FirstCellIndex + PaletteCount - PaletteColumns;
      if (Index == AutoIndex)
        return AutoIndex;
      return Cell < PaletteColumns ? AutoIndex : Index - PaletteColumns;
    default: return Index;
  }
}

}  // namespace

// ---------------------------------------------------------------- buttons

THotToolButton::THotToolButton(QWidget* Parent) : QToolButton(Parent) { setFocusPolicy(Qt::TabFocus); }

// Forces the hover look whatever the mouse does. UpdateHotLook uses it to light both halves
// together and to keep them lit while the docked pop-up is open.
void THotToolButton::SetForcedHot(bool On) {
  if (On == FForcedHot)
    return;
  FForcedHot = On;
  update();
}

// Draws the tool button through the style, adding State_MouseOver when forced and enabled.
// TSubColorButton paints its swatch over the result.
void THotToolButton::PaintButton(QPainter& P) {
  QStyleOptionToolButton Option;
  initStyleOption(&Option);
  if (FForcedHot && isEnabled())
    Option.state |= QStyle::State_MouseOver;
  style()->drawComplexControl(QStyle::CC_ToolButton, &Option, &P, this);
}

void THotToolButton::paintEvent(QPaintEvent*) {
  QPainter P(this);
  PaintButton(P);
}

TSubColorButton::TSubColorButton(QWidget* Parent, int Tag) : THotToolButton(Parent), FTag(Tag) {}

void TSubColorButton::SetColor(TColor Color) {
  if (Color == FColor)
    return;
  FColor = Color;
  update();
}

// Paints the style button, then the colour in one of three forms. With an icon it is a 16 x 4 bar
// beneath; with text, an outline with a small square swatch at its left; otherwise a filled
// square. Disabled buttons use grey tones.
void TSubColorButton::paintEvent(QPaintEvent*) {
  QPainter P(this);
  PaintButton(P);

  const bool Pressed = isDown() || isChecked();
  const bool Raised = !autoRaise();
  int Left = 0, Top = 0, Right = width(), Bottom = height();
  // A pressed button that is not auto-raised has its drawing shifted one pixel right and down;
  // otherwise the right and bottom edges are pulled in by one.
  if (!Raised || !Pressed) {
    --Right;
    --Bottom;
  } else {
    ++Left;
    ++Top;
  }
  const QColor Gray = ColorToQColor(clGray, palette());
  const QColor Pen = isEnabled() ? Gray : ColorToQColor(clInactiveCaption, palette());
  const QColor Fill = isEnabled() ? ColorToQColor(FColor, palette()) : ColorToQColor(clBtnFace, palette());
  const int Height = Bottom - Top;

  if (!icon().isNull()) {
    const int Shift = Pressed ? 1 : 0;
    // X centres the 16-pixel bar and Y puts it 4 below the middle, so it sits under the 16 x 16
    // glyph. Example: a width of 23 gives X = 12 - 8 = 4.
    const int X = (width() + 1) / 2 - 8 + Shift;
    const int Y = (height() + 1) / 2 + 4 + Shift;
    const QColor Bar = isEnabled() ? ColorToQColor(FColor, palette()) : ColorToQColor(clInactiveCaption, palette());
    PaintBox(P, X, Y, X + 16, Y + 4, Bar, &Bar);
  } else if (!text().isEmpty()) {
    const int D = Height / 7;
    PaintBox(P, Left + D, Top + D, Right - D, Bottom - D, isEnabled() ? Gray : Pen, nullptr);
    // The swatch's right edge is computed from Bottom, so with Left and Top at 0 the swatch is as
    // wide as it is high.
    const int K = Height / 6 + 3;
    PaintBox(P, Left + K + 1, Top + K, Bottom - K + 3, Bottom - K + 2, Pen, &Fill);
  } else {
    const int K = Height / 6 + 1;
    PaintBox(P, Left + K, Top + K, Right - K + 1, Bottom - K + 1, Pen, &Fill);
  }

  // The focus rectangle follows the owner widget's focus, because the face itself takes none.
  if (FocusOwner && FocusOwner->hasFocus()) {
    QStyleOptionFocusRect Focus;
    Focus.initFrom(this);
    Focus.rect = rect().adjusted(2, 2, -2, -2);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &Focus, &P, this);
  }
}

// ---------------------------------------------------------------- pop-up

namespace {
// Frameless too, so that every platform places the pop-up's client where it
// is moved to.
constexpr Qt::WindowFlags DockedFlags = Qt::Popup | Qt::FramelessWindowHint;
// Floating form: a stay-on-top tool window with a title and a close button.
constexpr Qt::WindowFlags FloatingFlags =
    Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint;
}  // namespace

TColorPopup::TColorPopup(TColorButton* AOwner) : QFrame(AOwner, DockedFlags), Owner(AOwner) {
  // Mouse tracking lets mouseMoveEvent light the drag bar without a button held.
  setMouseTracking(true);
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(1);
}

void TColorPopup::SetDocked(bool On) {
  if (On == FDocked)
    return;
  FDocked = On;
  const bool Visible = isVisible();
  const QPoint Place = pos();
  // setWindowFlags hides the window, so a visible pop-up is moved back to where it stood and shown
  // again. Hover and drag state are reset for the new kind of window.
  setWindowFlags(On ? DockedFlags : FloatingFlags);
  setFrameStyle(On ? (QFrame::Panel | QFrame::Raised) : QFrame::NoFrame);
  PointerOnBar = false;
  DraggingBar = false;
  if (Visible) {
    move(Place);
    show();
  }
}

void TColorPopup::SetDragBarRect(const QRect& Rect) {
  DragBar = Rect;
  update();
}

void TColorPopup::SetPointerOnBar(bool On) {
  if (On == PointerOnBar)
    return;
  PointerOnBar = On;
  update(DragBar);
}

void TColorPopup::paintEvent(QPaintEvent* Event) {
  QFrame::paintEvent(Event);
  // The bar is drawn only while docked and only once ArrangePopup has given it a rectangle.
  if (!FDocked || DragBar.isEmpty())
    return;
  QPainter P(this);
  const TColor Bar = PointerOnBar ? clActiveCaption : clInactiveCaption;
  P.fillRect(DragBar, ColorToQColor(Bar, palette()));
  // A grip of dots, so the bar reads as something to pull.
  P.setPen(palette().color(PointerOnBar ? QPalette::HighlightedText : QPalette::Light));
  const int Y = DragBar.center().y();
  // Seven dots, 4 pixels apart, spanning 24 pixels through the bar's centre.
  for (int X = DragBar.center().x() - 12; X <= DragBar.center().x() + 12; X += 4)
    P.drawPoint(X, Y);
}

// A press outside a docked pop-up goes to QFrame, which closes it. A left press on the drag bar
// starts a drag, keeping the pointer's offset from the window's corner. Anything else goes to
// QFrame.
void TColorPopup::mousePressEvent(QMouseEvent* Event) {
  const QPoint Pos = Event->position().toPoint();
  if (FDocked && !rect().contains(Pos)) {
    // A press on the arrow closes the pop-up and must not open it again.
    const QPoint OnArrow = Owner->Arrow->mapFromGlobal(Event->globalPosition().toPoint());
    if (Owner->Arrow->rect().contains(OnArrow))
      setAttribute(Qt::WA_NoMouseReplay);
    QFrame::mousePressEvent(Event);
    return;
  }
  if (FDocked && Event->button() == Qt::LeftButton && DragBar.contains(Pos)) {
    DraggingBar = true;
    DragOffset = Event->globalPosition().toPoint() - pos();
    return;
  }
  QFrame::mousePressEvent(Event);
}

void TColorPopup::mouseMoveEvent(QMouseEvent* Event) {
  // During a drag the window follows the pointer at the offset from the press; otherwise, while
  // docked, the bar lights when the pointer is over it.
  if (DraggingBar) {
    move(Event->globalPosition().toPoint() - DragOffset);
    return;
  }
  if (FDocked)
    SetPointerOnBar(DragBar.contains(Event->position().toPoint()));
  QFrame::mouseMoveEvent(Event);
}

void TColorPopup::mouseReleaseEvent(QMouseEvent* Event) {
  if (!DraggingBar) {
    QFrame::mouseReleaseEvent(Event);
    return;
  }
  DraggingBar = false;
  // The window changes its kind after this event has been handled.
  QTimer::singleShot(0, Owner, [O = Owner] { O->TearOff(); });
}

void TColorPopup::leaveEvent(QEvent* Event) {
  SetPointerOnBar(false);
  QFrame::leaveEvent(Event);
}

void TColorPopup::MoveFocus(int Key) {
  // Finds the focused button in PopupButtons' order, counting no focused button as Automatic, and
  // moves the focus to the neighbour NextPopupIndex gives.
  const std::vector<QToolButton*> Buttons = Owner->PopupButtons();
  const auto Found = std::find(Buttons.begin(), Buttons.end(), focusWidget());
  const int Index = Found == Buttons.end() ? AutoIndex : static_cast<int>(Found - Buttons.begin());
  Buttons[NextPopupIndex(Index, Key)]->setFocus(Qt::TabFocusReason);
}

void TColorPopup::keyPressEvent(QKeyEvent* Event) {
  switch (Event->key()) {
    case Qt::Key_Escape:
      hide();
      return;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
      MoveFocus(Event->key());
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Return clicks only a button inside this pop-up, so focus anywhere else does nothing.
      if (auto* Button = qobject_cast<QToolButton*>(focusWidget()); Button && Button->window() == this)
        Button->click();
      return;
    default:
      QFrame::keyPressEvent(Event);
  }
}

void TColorPopup::hideEvent(QHideEvent* Event) {
  QFrame::hideEvent(Event);
  PointerOnBar = false;
  DraggingBar = false;
  // Any hide, whether by Escape, a choice, a press outside or closing the floating window, ends
  // here and lets the owner drop the checked and hot look.
  Owner->PopupHidden();
}

// ---------------------------------------------------------------- colour button

TColorButton::TColorButton(QWidget* Parent) : QWidget(Parent) {
  // No focus by default; Choose takes the focus only when a caller has set a policy.
  setFocusPolicy(Qt::NoFocus);
  const QColor Ink = palette().color(QPalette::ButtonText);

  // The face, tagged -1, draws the whole control's focus frame and is watched by eventFilter for
  // hover.
  Face = new TSubColorButton(this, -1);
  Face->SetShowsFocusOf(this);
  Face->setFocusPolicy(Qt::NoFocus);
  Face->setAccessibleName(tr("Selected colour"));
  Face->installEventFilter(this);
  connect(Face, &QToolButton::clicked, this, &TColorButton::OnClick);

  Arrow = new THotToolButton(this);
  Arrow->setFocusPolicy(Qt::NoFocus);
  // Checkable so it looks down while the pop-up is open; eventFilter takes its presses instead of
  // clicked.
  Arrow->setCheckable(true);
  Arrow->setIcon(ColorDropDownGlyph(Ink));
  Arrow->setIconSize(QSize(8, 8));
  Arrow->setAccessibleName(tr("Choose colour"));
  Arrow->installEventFilter(this);

  FPopup = new TColorPopup(this);
  FPopup->setWindowTitle(QStringLiteral("Text Color Window"));
  Auto = new TSubColorButton(FPopup, AutoTag);
  Auto->setText(QStringLiteral("Automatic"));
  Auto->setCheckable(true);
  Auto->setChecked(true);
  connect(Auto, &QToolButton::clicked, this, [this] { Choose(AutoTag); });
  for (int I = 0; I < PaletteCount; ++I) {
    auto* Cell = new TSubColorButton(FPopup, I);
    Cell->SetColor(ColorButtonPalette[I].Color);
    Cell->setCheckable(true);
    Cell->setToolTip(QString::fromLatin1(ColorButtonPalette[I].Name));
    Cell->setAccessibleName(Cell->toolTip());
    connect(Cell, &QToolButton::clicked, this, [this, I] { Choose(I); });
    Cells[I] = Cell;
  }
  Other = new THotToolButton(FPopup);
  Other->setText(QStringLiteral("Other Colors..."));
  connect(Other, &QToolButton::clicked, this, [this] { Choose(OtherTag); });

  Dialog = new QColorDialog(this);
  // Qt's own dialog is used, whose custom colours ChooseOther loads and saves.
  Dialog->setOptions(QColorDialog::DontUseNativeDialog);

  // Each flag is first set to the opposite because the setters return early when nothing changes;
  // this way they really apply autoRaise to the buttons.
  FFlat = false;
  SetFlat(true);
  FDropDownFlat = false;
  SetDropDownFlat(true);
  SetGlyphType(TGlyphType::gtText);
  ArrangePopup(FDropDownMove);
  AdjustSize();
}

TColorButton::~TColorButton() {
  // The pop-up goes first: its hiding reaches back into the halves.
  FPopup->hide();
  delete FPopup;
}

// The pop-up's buttons in navigation order, Automatic, the cells, then Other Colors;
// NextPopupIndex's indices refer to this order.
std::vector<QToolButton*> TColorButton::PopupButtons() const {
  std::vector<QToolButton*> Buttons;
  Buttons.reserve(PaletteCount + 2);
  Buttons.push_back(Auto);
  Buttons.insert(Buttons.end(), Cells.begin(), Cells.end());
  Buttons.push_back(Other);
  return Buttons;
}

void TColorButton::SetSelectedColor(TColor Color) {
  // Repeating the current colour does nothing.
  if (Color == FSelectedColor)
    return;
  Face->SetColor(Color);
  FSelectedColor = Color;
  const bool Automatic = Color == Auto->Color();
  Auto->setChecked(Automatic);
  // Automatic is checked when the colour equals its own; otherwise the matching cell is checked
  // and the rest cleared. When PaletteIndexOf finds no cell, nothing is checked.
  const int Index = Automatic ? -1 : PaletteIndexOf(Color);
  for (int I = 0; I < PaletteCount; ++I)
    Cells[I]->setChecked(I == Index);
  emit OnColorSelected(Color);
}

void TColorButton::RelayoutVisiblePopup() {
  // A visible pop-up is laid out again, with a drag bar only while docked.
  if (FPopup->isVisible())
    ArrangePopup(!FFloating);
}

void TColorButton::SetPopupMetric(TPopupMetric Metric, int Value) {
  // Lays the pop-up out again only when Metrics.Set returns true.
  if (Metrics.Set(Metric, Value))
    RelayoutVisiblePopup();
}

void TColorButton::SetWordStyle(bool On) {
  // Turning the style on makes the halves and the pop-up buttons flat, gives the arrow its
  // smallest width and makes the pop-up draggable. Nothing happens when it is turned off or when
  // Metrics.SetWordStyle returns false.
  if (!Metrics.SetWordStyle(On) || !On)
    return;
  SetFlat(true);
  SetDropDownFlat(true);
  SetDropDownWidth(SmallestDropDownWidth);
  FDropDownMove = true;
  ArrangePopup(!FFloating);
}

void TColorButton::SetDropDownWidth(int Width) {
  // Kept at least SmallestDropDownWidth, then the control is sized again.
  FDropDownWidth = std::max(Width, SmallestDropDownWidth);
  AdjustSize();
}

void TColorButton::SetDropDownMove(bool On) {
  FDropDownMove = On;
  // A floating pop-up is closed; the setting decides the drag bar at the next docked showing.
  if (FFloating)
    FPopup->hide();
}

void TColorButton::SetDropDownFlat(bool On) {
  if (On == FDropDownFlat)
    return;
  FDropDownFlat = On;
  for (QToolButton* Button : PopupButtons())
    Button->setAutoRaise(On);
}

void TColorButton::SetFlat(bool On) {
  if (On == FFlat)
    return;
  FFlat = On;
  Face->setAutoRaise(On);
  Arrow->setAutoRaise(On);
}

void TColorButton::SetGlyphType(TGlyphType Type) {
  FGlyphType = Type;
  Face->setIcon(ColorFaceGlyph(Type, palette().color(QPalette::ButtonText)));
  Face->setIconSize(QSize(16, 16));
}

QString TColorButton::CaptionAutoColor() const { return Auto->text(); }
void TColorButton::SetCaptionAutoColor(const QString& Caption) { Auto->setText(Caption); }
QString TColorButton::CaptionOtherColor() const { return Other->text(); }
void TColorButton::SetCaptionOtherColor(const QString& Caption) { Other->setText(Caption); }
QString TColorButton::DropDownCaption() const { return FPopup->windowTitle(); }
void TColorButton::SetDropDownCaption(const QString& Caption) { FPopup->setWindowTitle(Caption); }

// ------------------------------------------------ pop-up

void TColorButton::ArrangePopup(bool WithDragBar) {
  // Metrics.Arrange works in client coordinates: every rectangle is shifted to the frame's
  // contents origin, and the fixed size adds the frame on both sides.
  const TColorPopupLayout Layout = Metrics.Arrange(WithDragBar);
  const QPoint Origin = FPopup->contentsRect().topLeft();
  const int Frame = FPopup->frameWidth();
  FPopup->setFixedSize(Layout.Client + QSize(2 * Frame, 2 * Frame));
  FPopup->SetDragBarRect(Layout.DragBar.translated(Origin));
  Auto->setGeometry(Layout.AutoButton.translated(Origin));
  for (int I = 0; I < PaletteCount; ++I)
    Cells[I]->setGeometry(Layout.Cells[I].translated(Origin));
  Other->setGeometry(Layout.OtherButton.translated(Origin));
  FPopup->update();
}

void TColorButton::ShowPopup() {
  // Always opens docked. ColorPopupPosition places it from the face's and the control's screen
  // rectangles within the available screen area. It then checks the arrow, lights both halves and
  // focuses the current choice.
  SetFloating(false);
  ArrangePopup(FDropDownMove);
  const QRect FaceOnScreen(Face->mapToGlobal(QPoint(0, 0)), Face->size());
  const QRect ControlOnScreen(mapToGlobal(QPoint(0, 0)), size());
  const QScreen* Screen = screen();
  // Without a screen, the bounds fall back to a large square at the origin.
  const QRect ScreenRect = Screen ? Screen->availableGeometry() : QRect(0, 0, 1 << 16, 1 << 16);
  FPopup->move(ColorPopupPosition(FaceOnScreen, ControlOnScreen, FPopup->size(), ScreenRect));
  FPopup->show();
  Arrow->setChecked(true);
  UpdateHotLook();
  const int Index = PaletteIndexOf(FSelectedColor);
  // Automatic gets the focus when it is checked or when the colour has no cell.
  QToolButton* Current = Auto->isChecked() || Index < 0 ? static_cast<QToolButton*>(Auto) : Cells[Index];
  Current->setFocus(Qt::PopupFocusReason);
}

void TColorButton::SetFloating(bool On) {
  FFloating = On;
  FPopup->SetDocked(!On);
}

void TColorButton::TearOff() {
  // Turns only an open docked pop-up into a floating window at the same place, laid out without a
  // drag bar. The arrow's checked and hot look are dropped, since the pop-up now stays open on its
  // own.
  if (!FPopup->isVisible() || FFloating)
    return;
  const QPoint Place = FPopup->pos();
  SetFloating(true);
  ArrangePopup(false);
  FPopup->move(Place);
  FPopup->show();
  FPopup->update();
  Arrow->setChecked(false);
  Face->SetForcedHot(false);
  Arrow->SetForcedHot(false);
}

void TColorButton::PopupHidden() {
  Arrow->setChecked(false);
  Face->SetForcedHot(false);
  Arrow->SetForcedHot(false);
}

void TColorButton::UpdateHotLook() {
  // Both halves light together when the mouse is over either or a docked pop-up is open; a
  // disabled control never lights.
  const bool DockedOpen = FPopup->isVisible() && !FFloating;
  const bool Hot = isEnabled() && (Face->underMouse() || Arrow->underMouse() || DockedOpen);
  Face->SetForcedHot(Hot);
  Arrow->SetForcedHot(Hot);
}

// ------------------------------------------------ choosing

void TColorButton::Choose(int Tag) {
  // Tag is AutoTag, OtherTag or a cell index. A docked pop-up closes on any choice, while a
  // floating one stays open.
  if (focusPolicy() != Qt::NoFocus)
    setFocus(Qt::PopupFocusReason);
  if (!FFloating)
    FPopup->hide();
  if (Tag == OtherTag) {
    ChooseOther();
    return;
  }
  TSubColorButton* Button = Tag == AutoTag ? Auto : Cells[Tag];
  Button->setChecked(true);
  SetSelectedColor(Button->Color());
}

void TColorButton::ChooseOther() {
  // Custom colours are kept as text lines. Lines that parse are loaded into QColorDialog's static
  // slots, which all its dialogs share, before the dialog runs. Afterwards every slot is written
  // back, confirmed or not.
  for (const QString& Line : FCustomColors)
    if (const std::optional<TCustomColor> Custom = ParseCustomColor(Line))
      QColorDialog::setCustomColor(Custom->Slot, ColorToQColor(Custom->Color, palette()));
  Dialog->setCurrentColor(ColorToQColor(FSelectedColor, palette()));
  // exec() runs a modal loop until the dialog closes.
  const bool Confirmed = Dialog->exec() == QDialog::Accepted;
  FCustomColors.clear();
  for (int Slot = 0; Slot < CustomColorSlots; ++Slot)
    FCustomColors << FormatCustomColor(Slot, QColorToColor(QColorDialog::customColor(Slot)));
  if (Confirmed)
    SetSelectedColor(QColorToColor(Dialog->selectedColor()));
}

// ------------------------------------------------ size, events

void TColorButton::AdjustSize() {
  // ColorButtonSize gives the minimum from a zero size and the new size from the current one for
  // this arrow width; the halves are then laid out.
  setMinimumSize(ColorButtonSize(QSize(0, 0), FDropDownWidth));
  resize(ColorButtonSize(size(), FDropDownWidth));
  updateGeometry();
  LayoutHalves();
}

void TColorButton::LayoutHalves() {
  // The arrow takes FDropDownWidth at the right, or the whole width when the control is narrower,
  // and the face takes the rest. Example: width 40 with arrow width 12 gives a face of 28 and the
  // arrow at x 28.
  const int Arrowed = std::min(FDropDownWidth, width());
  Face->setGeometry(0, 0, width() - Arrowed, height());
  Arrow->setGeometry(width() - Arrowed, 0, Arrowed, height());
}

// Asks for 27 pixels of face beside the arrow and a height of 22, passed through ColorButtonSize.
QSize TColorButton::sizeHint() const { return ColorButtonSize(QSize(FDropDownWidth + 27, 22), FDropDownWidth); }
QSize TColorButton::minimumSizeHint() const { return ColorButtonSize(QSize(0, 0), FDropDownWidth); }

void TColorButton::resizeEvent(QResizeEvent*) { LayoutHalves(); }

void TColorButton::changeEvent(QEvent* Event) {
  // The pop-up is a separate window, so font and enabled state are handed on to it; disabling the
  // control also closes it.
  QWidget::changeEvent(Event);
  if (Event->type() == QEvent::FontChange)
    FPopup->setFont(font());
  if (Event->type() == QEvent::EnabledChange) {
    FPopup->setEnabled(isEnabled());
    if (!isEnabled())
      FPopup->hide();
    UpdateHotLook();
  }
}

void TColorButton::keyPressEvent(QKeyEvent* Event) {
  // Space, Return, Enter, F4 and Alt+Down open the pop-up.
  const bool AltDown = Event->key() == Qt::Key_Down && (Event->modifiers() & Qt::AltModifier);
  switch (Event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F4:
      ShowPopup();
      return;
    default:
      if (AltDown) {
        ShowPopup();
        return;
      }
      QWidget::keyPressEvent(Event);
  }
}

void TColorButton::focusInEvent(QFocusEvent* Event) {
  QWidget::focusInEvent(Event);
  Face->update();
}

void TColorButton::focusOutEvent(QFocusEvent* Event) {
  QWidget::focusOutEvent(Event);
  Face->update();
}

bool TColorButton::eventFilter(QObject* Watched, QEvent* Event) {
  // Filters see the events of disabled buttons too.
  if ((Watched != Face && Watched != Arrow) || !isEnabled())
    return QWidget::eventFilter(Watched, Event);
  // Hover on either half renews the shared hot look. A left press on the arrow opens the pop-up,
  // and the arrow's release is swallowed, so its checked state stays as ShowPopup and PopupHidden
  // set it.
  switch (Event->type()) {
    case QEvent::Enter:
    case QEvent::Leave:
      UpdateHotLook();
      break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      if (Watched == Arrow && static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton) {
        ShowPopup();
        return true;
      }
      break;
    case QEvent::MouseButtonRelease:
      if (Watched == Arrow)
        return true;  // the arrow stays down while the pop-up is open
      break;
    default:
      break;
  }
  return QWidget::eventFilter(Watched, Event);
}

}  // namespace lumivox
