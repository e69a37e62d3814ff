/*
 * Implements a numeric field on top of QLineEdit, with a button strip, a drop button that opens a
 * slider pop-up, and a gauge strip along the bottom. The text is the only store of the value.
 * Every write by the control goes through WriteText, whose counter lets TextChanged tell the
 * control's own writes from the user's typing. Buttons, arrow and page keys and the wheel end in
 * StepBy; the gauge and the slider drag end in SetValue, which formats the value, repaints the
 * gauge, moves a visible slider and raises OnChange. LayoutParts must run again after any change
 * of size, style, gauge height or drop button.
 */
#include "app/controls/bm_spin_edit.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <algorithm>

#include "app/controls/control_glyphs.h"

namespace lumivox {

namespace {

// Pixel widths of the up/down column and of the drop button; StripWidth adds 3 for the one-pixel
// gaps at the left, between them and at the right (Up at x 1, Drop at x 15, ending at 30 in a
// strip 31 wide).
constexpr int UpDownWidth = 13;
constexpr int DropButtonWidth = 15;
// Number of single steps taken by one Page Up or Page Down.
constexpr int PageSteps = 10;

// NoFocus keeps a click on a strip button from taking the focus away from the edit field, so its
// caret and selection stay.
QToolButton* MakeStripButton(QWidget* Strip, const QString& Name) {
  auto* Button = new QToolButton(Strip);
  Button->setFocusPolicy(Qt::NoFocus);
  Button->setAccessibleName(Name);
  Button->setToolButtonStyle(Qt::ToolButtonIconOnly);
  return Button;
}

}  // namespace

// ---------------------------------------------------------------- gauge

TBMAGauge::TBMAGauge(TBMSpinEdit* Owner) : QWidget(Owner), Edit(Owner) {
  // Opaque because paintEvent fills the whole rectangle with the field's base colour before
  // anything else.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setCursor(Qt::ArrowCursor);
}

// Paints the bar that GaugeBar computes for the shown value over Inner = width - 1 pixels. The
// bar's colour is the begin and end colours mixed at GaugeColorFraction. Then comes an optional
// one-pixel centre line, and last the frame.
void TBMAGauge::paintEvent(QPaintEvent*) {
  const TSpinEditValues& Rules = Edit->ValueRules();
  // ShownValue rather than Value, since painting must never rewrite the text.
  const double V = Edit->ShownValue();
  const QRect R = rect();
  const int Inner = R.width() - 1;
  QPainter P(this);
  P.fillRect(R, Edit->palette().color(QPalette::Base));

  const TGaugeBar Bar = Rules.GaugeBar(V, Inner);
  const QColor Begin = ColorToQColor(BeginColor, palette());
  const QColor End = ColorToQColor(EndColor, palette());
  // Only the RGB bits go into the mix; the alpha byte is masked off both colours.
  const uint32_t Mixed =
      TSpinEditValues::MixGaugeColor(Begin.rgb() & 0xFFFFFF, End.rgb() & 0xFFFFFF, Rules.GaugeColorFraction(V));
  if (Bar.Drawn)
    P.fillRect(QRect(Bar.Left, R.top(), Bar.Right - Bar.Left, R.height()), QColor::fromRgb(Mixed));
  if (Bar.HasCenter)
    P.fillRect(QRect(Bar.CenterX, R.top(), 1, R.height()), ColorToQColor(clWindowFrame, palette()));
  // The frame in whole logical pixels, so that a strip of GuageHeight 0 is
  // all frame at every pixel ratio.
  const QColor Frame = ColorToQColor(clBtnFace, palette());
  // The frame is drawn last so it covers the ends of the bar and of the centre line.
  P.fillRect(QRect(R.left(), R.top(), R.width(), 1), Frame);
  P.fillRect(QRect(R.left(), R.bottom(), R.width(), 1), Frame);
  P.fillRect(QRect(R.left(), R.top(), 1, R.height()), Frame);
  P.fillRect(QRect(R.right(), R.top(), 1, R.height()), Frame);
}

// Maps a pixel X to a value through GaugeValueAt over the gauge's width; when that gives no value,
// the value is left as it is.
void TBMAGauge::SetValueAt(int X) {
  if (const std::optional<double> V = Edit->ValueRules().GaugeValueAt(X, width()))
    Edit->SetValue(*V);
}

// A left press sets the value at once, gives the field the focus and drops any selection for the
// drag; the release selects again when AutoSelect is on.
void TBMAGauge::mousePressEvent(QMouseEvent* Event) {
  if (Event->button() != Qt::LeftButton)
    return;
  SetValueAt(Event->position().toPoint().x());
  Edit->setFocus(Qt::MouseFocusReason);
  Edit->deselect();
}

// buttons() holds every button down during the move, unlike button(), so only drags with the left
// button count.
void TBMAGauge::mouseMoveEvent(QMouseEvent* Event) {
  if (Event->buttons() & Qt::LeftButton)
    SetValueAt(Event->position().toPoint().x());
}

void TBMAGauge::mouseReleaseEvent(QMouseEvent* Event) {
  if (Event->button() != Qt::LeftButton)
    return;
  SetValueAt(Event->position().toPoint().x());
  if (Edit->AutoSelect())
    Edit->selectAll();
}

// ---------------------------------------------------------------- slider pop-up

TPopupForm::TPopupForm(QWidget* Owner)
    : QFrame(Owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                        Qt::WindowDoesNotAcceptFocus) {
  // Shown without activation, so the edit field keeps the keyboard focus while the slider is out.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(2);
  Slider = new QSlider(Qt::Horizontal, this);
  // Positions run 0 .. 1000; DropDragged measures the thumb at both ends, and ShowSliderPosition
  // sets positions from Values.SliderPosition.
  Slider->setRange(0, 1000);
  Slider->setTickInterval(50);
  Slider->setTickPosition(QSlider::TicksAbove);
  Slider->setFocusPolicy(Qt::NoFocus);
  // The drop button keeps the mouse while the slider is shown.
  Slider->setAttribute(Qt::WA_TransparentForMouseEvents);
}

// The pop-up size is Length along the axis and the slider's hint across it, plus frame and
// PanelBorder on each side. Example: a frame of 2 gives Frame 6, so a horizontal Length of 150
// with a hint height of 20 gives 150 x 32, with the slider at 6,6 sized 138 x 20.
void TPopupForm::SetLength(int Length) {
  const int Frame = frameWidth() + PanelBorder;
  const QSize Hint = Slider->sizeHint();
  if (Slider->orientation() == Qt::Horizontal)
    setFixedSize(Length, Hint.height() + 2 * Frame);
  else
    setFixedSize(Hint.width() + 2 * Frame, Length);
  Slider->setGeometry(rect().adjusted(Frame, Frame, -Frame, -Frame));
}

// Builds the style option the slider would paint with, but with Position in place of its value, so
// the style reports where the thumb would be without moving the slider.
QPoint TPopupForm::ThumbCenterAt(int Position) const {
  QStyleOptionSlider Option;
  Option.initFrom(Slider);
  Option.orientation = Slider->orientation();
  Option.minimum = Slider->minimum();
  Option.maximum = Slider->maximum();
  Option.sliderPosition = Position;
  Option.sliderValue = Position;
  Option.tickPosition = Slider->tickPosition();
  Option.tickInterval = Slider->tickInterval();
  Option.upsideDown = Slider->orientation() == Qt::Horizontal ? Slider->invertedAppearance()
                                                               : !Slider->invertedAppearance();
  Option.subControls = QStyle::SC_SliderHandle;
  const QRect Thumb = Slider->style()->subControlRect(QStyle::CC_Slider, &Option, QStyle::SC_SliderHandle, Slider);
  // Returned in screen coordinates, so DropPressed and DropDragged can compare it with the
  // pointer's global position.
  return Slider->mapToGlobal(Thumb.center());
}

// ---------------------------------------------------------------- spin edit

TBMSpinEdit::TBMSpinEdit(QWidget* Parent) : QLineEdit(Parent) {
  // Only a single-character decimal separator from the locale is taken over.
  const QString Separator = QLocale().decimalPoint();
  if (Separator.size() == 1)
    Values.DecimalSeparator = Separator[0];
  setCursor(Qt::ArrowCursor);
  setFocusPolicy(Qt::WheelFocus);
  // Drops are refused until SetEditorEnabled turns editing on.
  setAcceptDrops(false);

  ButtonStrip = new QWidget(this);
  ButtonStrip->setAutoFillBackground(true);
  ButtonStrip->setBackgroundRole(QPalette::Button);
  ButtonStrip->setCursor(Qt::ArrowCursor);
  Up = MakeStripButton(ButtonStrip, tr("Increase"));
  Up->setArrowType(Qt::UpArrow);
  Up->setAutoRepeat(true);
  Down = MakeStripButton(ButtonStrip, tr("Decrease"));
  Down->setArrowType(Qt::DownArrow);
  Down->setAutoRepeat(true);
  Drop = MakeStripButton(ButtonStrip, tr("Slider"));
  // The field filters the drop button's mouse events itself (see eventFilter) instead of using
  // clicked, so one press, drag and release drive the slider.
  Drop->installEventFilter(this);
  FGauge = new TBMAGauge(this);
  Popup = new TPopupForm(this);

  // The lambda's argument is StepDown: Up passes false, Down passes true.
  connect(Up, &QToolButton::clicked, this, [this] { StepValue(false); });
  connect(Down, &QToolButton::clicked, this, [this] { StepValue(true); });
  connect(this, &QLineEdit::textChanged, this, [this] { TextChanged(); });

  // The orientation first sizes the pop-up and sets the drop glyph. The first text goes through
  // WriteText, so it raises no OnChange. Height and layout come last.
  UpdateOrientation();
  WriteText(FormatValue(0));
  setMinimumHeight(MinimumHeight());
  LayoutParts();
}

// ------------------------------------------------ value

void TBMSpinEdit::WriteText(const QString& Text) {
  // A counter rather than a flag, so the guard still holds if writes nest.
  ++WritingText;
  setText(Text);
  --WritingText;
}

// Reads without repairing: an empty or unparsable text gives MinValue and the text stays as it is.
double TBMSpinEdit::ShownValue() const {
  if (text().isEmpty())
    return Values.MinValue;
  return Values.TextToValue(text()).value_or(Values.MinValue);
}

double TBMSpinEdit::Value() {
  if (!text().isEmpty())
    if (const std::optional<double> X = Values.TextToValue(text()))
      return *X;
  // The repair goes through WriteText, so mending the text raises no OnChange.
  WriteText(FormatValue(Values.MinValue));
  return Values.MinValue;
}

// Reads the old value first (which may mend the text), then writes the clamped value. The gauge,
// the slider and OnChange follow only when X differs from that old value. Example: in 0 .. 100
// showing 40, SetValue(40) rewrites 40 quietly, while SetValue(60) writes 60 and signals.
void TBMSpinEdit::SetValue(double X) {
  const double Old = Value();
  WriteText(FormatValue(ClampValue(X)));
  if (X == Old)
    return;
  FGauge->update();
  if (Popup->isVisible())
    ShowSliderPosition();
  emit OnChange();
}

void TBMSpinEdit::TextChanged() {
  // Writes by the control hit this guard and return at once, so only the user's edits go on.
  if (WritingText > 0)
    return;
  const QString Number = StripUnit(text());
  // Reformats only when a unit is set and the number part ends in a digit. Half-typed input such
  // as a trailing separator or sign is left alone.
  if (!Values.ValueUnit.isEmpty() && !Number.isEmpty() && Number.back().isDigit()) {
    // Shown again with its unit and decimals while the caret stays where
    // the user typed. Not limited to the range here: that happens on
    // leaving the field, so that typing 50 into 10 .. 100 passes through 5.
    const int Caret = cursorPosition();
    WriteText(FormatValue(Value()));
    // The caret position is limited to the new text's length, since the formatted text can be
    // shorter than what was typed.
    setCursorPosition(std::min<int>(Caret, static_cast<int>(text().size())));
  }
  // The gauge and OnChange follow every user edit, reformatted or not.
  FGauge->update();
  emit OnChange();
}

void TBMSpinEdit::SetMinValue(double X) {
  if (X == Values.MinValue)
    return;
  Values.MinValue = X;
  // The current value is raised into the new range. SetMaxValue does the same from above.
  SetValue(std::max(Values.MinValue, Value()));
  FGauge->update();
}

void TBMSpinEdit::SetMaxValue(double X) {
  if (X == Values.MaxValue)
    return;
  Values.MaxValue = X;
  SetValue(std::min(Values.MaxValue, Value()));
  FGauge->update();
}

void TBMSpinEdit::SetPrecision(int Digits) {
  const int Old = Values.Precision();
  Values.SetPrecision(Digits);
  // The precision read back is compared rather than Digits, so an argument that leaves it
  // unchanged rewrites nothing.
  if (Values.Precision() != Old) {
    // Read with the old form of the text, shown in the new.
    const double V = ShownValue();
    SetValue(V);
  }
}

void TBMSpinEdit::SetValueUnit(const QString& Unit) {
  // Read while ValueUnit still holds the old unit, then written back in the new form.
  const double V = ShownValue();
  Values.ValueUnit = Unit;
  SetValue(V);
}

// The gauge setters change only the gauge's scale and its repaint, never the value or its range.
void TBMSpinEdit::SetGaugeMinValue(double X) {
  if (X == Values.GaugeMinValue)
    return;
  Values.GaugeMinValue = X;
  FGauge->update();
}

void TBMSpinEdit::SetGaugeMaxValue(double X) {
  if (X == Values.GaugeMaxValue)
    return;
  Values.GaugeMaxValue = X;
  FGauge->update();
}

void TBMSpinEdit::SetGaugeAroundCenter(double X) {
  // Unlike the other gauge setters, this one repaints even when X is unchanged.
  Values.GaugeAroundCenter = X;
  FGauge->update();
}

// The gauge colours are stored on the gauge widget, which reads them in paintEvent.
TColor TBMSpinEdit::GuageBeginColor() const { return FGauge->BeginColor; }
TColor TBMSpinEdit::GuageEndColor() const { return FGauge->EndColor; }

void TBMSpinEdit::SetGuageBeginColor(TColor Color) {
  if (Color == FGauge->BeginColor)
    return;
  FGauge->BeginColor = Color;
  FGauge->update();
}

void TBMSpinEdit::SetGuageEndColor(TColor Color) {
  if (Color == FGauge->EndColor)
    return;
  FGauge->EndColor = Color;
  FGauge->update();
}

void TBMSpinEdit::SetGuageHeight(int Height) {
  // Negative heights count as 0. A new height changes the minimum height and the layout, as the
  // gauge takes rows below the text.
  Height = std::max(Height, 0);
  if (Height == FGuageHeight)
    return;
  FGuageHeight = Height;
  setMinimumHeight(MinimumHeight());
  LayoutParts();
}

// Turning the drop button off also narrows the strip, because StripWidth drops DropButtonWidth.
// That is why the layout and size hint are renewed, and an open pop-up is closed.
void TBMSpinEdit::SetTrackBarEnabled(bool On) {
  if (On == FTrackBarEnabled)
    return;
  FTrackBarEnabled = On;
  Drop->setVisible(On);
  if (!On)
    Popup->hide();
  LayoutParts();
  updateGeometry();
  update();
}

void TBMSpinEdit::SetTrackBarOrientation(TTrackBarOrientation Orientation) {
  if (Orientation == FOrientation)
    return;
  FOrientation = Orientation;
  UpdateOrientation();
}

// Only stored; the pop-up takes the new length when UpdateOrientation or the next drop press calls
// SetLength.
void TBMSpinEdit::SetTrackBarWidth(int Width) { FTrackBarWidth = std::clamp(Width, 50, 300); }

void TBMSpinEdit::SetEditorEnabled(bool On) {
  FEditorEnabled = On;
  // Drops follow editing. While it is off, cut and paste by key, by middle button and by context
  // menu are also refused elsewhere.
  setAcceptDrops(On);
}

// ------------------------------------------------ stepping

void TBMSpinEdit::StepBy(bool StepDown, int Steps) {
  // Applies StepValue Steps times from the current value and writes the result once. A page step
  // or a fast wheel turn therefore raises OnChange at most once.
  double V = Value();
  for (int I = 0; I < Steps; ++I)
    V = Values.StepValue(V, StepDown);
  SetValue(V);
  FGauge->update();
  SelectAllAfterStep();
}

void TBMSpinEdit::StepValue(bool StepDown) { StepBy(StepDown, 1); }

void TBMSpinEdit::SelectAllAfterStep() {
  // After the button or key has been handled, as the field selects on its
  // own terms; a drag of the mouse in the field keeps its selection.
  QTimer::singleShot(0, this, [this] {
    if (FAutoSelect && !MouseHeldOnField)
      selectAll();
  });
}

// ------------------------------------------------ slider

void TBMSpinEdit::UpdateOrientation() {
  // Turns the slider, redraws the drop glyph for the direction and sizes the pop-up again, since
  // SetLength puts the length on the new axis.
  const bool Vertical = FOrientation == TTrackBarOrientation::trVertical;
  Popup->TrackBar()->setOrientation(Vertical ? Qt::Vertical : Qt::Horizontal);
  Drop->setIcon(SpinDropGlyph(Vertical, palette().color(QPalette::ButtonText)));
  Drop->setIconSize(Vertical ? QSize(9, 9) : QSize(9, 8));
  Popup->SetLength(FTrackBarWidth);
}

void TBMSpinEdit::ShowSliderPosition() {
  // Values.SliderPosition maps the value onto the slider's 0 .. 1000 scale.
  Popup->TrackBar()->setValue(Values.SliderPosition(Value()));
}

// The slider is set before the pop-up shows, so the thumb appears at the value. The field takes
// the focus because the pop-up takes none.
void TBMSpinEdit::ShowTrackBar() {
  ShowSliderPosition();
  Popup->SetLength(FTrackBarWidth);
  setFocus(Qt::OtherFocusReason);
  deselect();
  Popup->show();
}

// Places the pop-up under the drop button, left edges aligned for horizontal and right edges for
// vertical. It then shifts the pop-up along the axis so the thumb for the current value lies under
// the pointer. Example: thumb centre at x 420 and a press at x 400 move the pop-up 20 pixels left,
// so a drag starts without a jump.
void TBMSpinEdit::DropPressed(const QPoint& Global) {
  DropPointer = Global;
  const QRect Button(Drop->mapToGlobal(QPoint(0, 0)), Drop->size());
  const bool Vertical = FOrientation == TTrackBarOrientation::trVertical;
  Popup->SetLength(FTrackBarWidth);
  const int Left = Vertical ? Button.right() + 1 - Popup->width() : Button.left();
  Popup->move(Left, Button.bottom() + 1);
  ShowTrackBar();
  // The thumb comes to lie under the pointer, moved along the slider's axis.
  const QPoint Thumb = Popup->ThumbCenterAt(Popup->TrackBar()->value());
  if (Vertical)
    Popup->move(Popup->x(), Popup->y() + DropPointer.y() - Thumb.y());
  else
    Popup->move(Popup->x() + DropPointer.x() - Thumb.x(), Popup->y());
  // The button is held down by hand, because the filter takes the press before the button sees it.
  Drop->setDown(true);
}

void TBMSpinEdit::DropDragged(const QPoint& Global) {
  // The thumb's centre follows the pointer: a runs from the centre at the
  // low end, b is the centre's whole travel.
  const QPoint Low = Popup->ThumbCenterAt(0);
  const QPoint High = Popup->ThumbCenterAt(1000);
  const bool Vertical = FOrientation == TTrackBarOrientation::trVertical;
  // Both distances grow toward higher values; for vertical, screen y runs downward, so they are
  // measured upward from Low. Example: Low.x 110, High.x 250 and the pointer at 180 give A 70 and
  // B 140, half the travel. When SliderValue gives no value, nothing changes.
  const int A = Vertical ? Low.y() - Global.y() : Global.x() - Low.x();
  const int B = Vertical ? Low.y() - High.y() : High.x() - Low.x();
  if (const std::optional<double> V = Values.SliderValue(A, B))
    SetValue(*V);
}

// The release hides the pop-up, lets the button up and selects the text when AutoSelect is on.
void TBMSpinEdit::DropReleased() {
  Popup->hide();
  Drop->setDown(false);
  if (FAutoSelect)
    selectAll();
}

bool TBMSpinEdit::eventFilter(QObject* Watched, QEvent* Event) {
  // The filter takes over only the drop button, and only while the slider is enabled and the field
  // is enabled; everything else passes on.
  if (Watched != Drop || !FTrackBarEnabled || !isEnabled())
    return QLineEdit::eventFilter(Watched, Event);
  switch (Event->type()) {
    case QEvent::MouseButtonPress:
    // A double click counts as a press, so a quick second press opens the slider again. Every
    // press, move and release returns true, whatever the button, so the drop button never handles
    // them itself.
    case QEvent::MouseButtonDblClick: {
      auto* Mouse = static_cast<QMouseEvent*>(Event);
      if (Mouse->button() == Qt::LeftButton)
        DropPressed(Mouse->globalPosition().toPoint());
      return true;
    }
    case QEvent::MouseMove: {
      auto* Mouse = static_cast<QMouseEvent*>(Event);
      // Moves count only while the left button is held and the pop-up is open.
      if ((Mouse->buttons() & Qt::LeftButton) && Popup->isVisible())
        DropDragged(Mouse->globalPosition().toPoint());
      return true;
    }
    case QEvent::MouseButtonRelease: {
      auto* Mouse = static_cast<QMouseEvent*>(Event);
      if (Mouse->button() == Qt::LeftButton && Popup->isVisible())
        DropReleased();
      return true;
    }
    default:
      return QLineEdit::eventFilter(Watched, Event);
  }
}

// ------------------------------------------------ keyboard, mouse, focus

void TBMSpinEdit::keyPressEvent(QKeyEvent* Event) {
  // Arrow and page keys step and are never passed to QLineEdit.
  switch (Event->key()) {
    case Qt::Key_Up: StepBy(false, 1); return;
    case Qt::Key_Down: StepBy(true, 1); return;
    case Qt::Key_PageUp: StepBy(false, PageSteps); return;
    case Qt::Key_PageDown: StepBy(true, PageSteps); return;
    default: break;
  }
  // Cut and paste shortcuts are swallowed while editing is off; all other keys go to the line
  // edit.
  if (!FEditorEnabled && (Event->matches(QKeySequence::Cut) || Event->matches(QKeySequence::Paste))) {
    Event->accept();
    return;
  }
  QLineEdit::keyPressEvent(Event);
}

void TBMSpinEdit::wheelEvent(QWheelEvent* Event) {
  // Wheel deltas gather in WheelRest until a whole step of DefaultDeltasPerStep (120) builds up,
  // so fine-grained touchpads step as a notched wheel does. Example: deltas of 50, 50, 50 give one
  // step up on the third event and leave 30. The division truncates toward zero, so negative
  // deltas gather the same way.
  WheelRest += Event->angleDelta().y();
  const int Steps = WheelRest / QWheelEvent::DefaultDeltasPerStep;
  WheelRest -= Steps * QWheelEvent::DefaultDeltasPerStep;
  if (Steps != 0)
    StepBy(Steps < 0, std::abs(Steps));
  // Accepted even without a step, so the wheel does not scroll a parent.
  Event->accept();
}

void TBMSpinEdit::focusInEvent(QFocusEvent* Event) {
  QLineEdit::focusInEvent(Event);
  // Focus by mouse keeps the caret where the user clicked; any other focus reason selects all when
  // AutoSelect is on.
  if (FAutoSelect && Event->reason() != Qt::MouseFocusReason)
    selectAll();
}

void TBMSpinEdit::focusOutEvent(QFocusEvent* Event) {
  // The range is enforced on leaving the field; Value() first replaces an unparsable text with
  // MinValue.
  const double V = Value();
  const double Clamped = ClampValue(V);
  if (Clamped != V)
    SetValue(Clamped);
  QLineEdit::focusOutEvent(Event);
}

void TBMSpinEdit::mousePressEvent(QMouseEvent* Event) {
  // Any press marks the field as held, which SelectAllAfterStep reads. The release clears it once
  // no button is still down.
  MouseHeldOnField = true;
  if (Event->button() == Qt::MiddleButton && !FEditorEnabled)
    return;  // the selection paste of X11
  QLineEdit::mousePressEvent(Event);
}

void TBMSpinEdit::mouseReleaseEvent(QMouseEvent* Event) {
  MouseHeldOnField = Event->buttons() != Qt::NoButton;
  if (Event->button() == Qt::MiddleButton && !FEditorEnabled)
    return;
  QLineEdit::mouseReleaseEvent(Event);
}

void TBMSpinEdit::contextMenuEvent(QContextMenuEvent* Event) {
  // The standard menu deletes itself on close, and popup() returns at once. While editing is off,
  // the cut and paste actions, found by their object names, are disabled.
  QMenu* Menu = createStandardContextMenu();
  Menu->setAttribute(Qt::WA_DeleteOnClose);
  if (!FEditorEnabled)
    for (QAction* Action : Menu->actions())
      if (Action->objectName() == QLatin1String("edit-cut") || Action->objectName() == QLatin1String("edit-paste"))
        Action->setEnabled(false);
  Menu->popup(Event->globalPos());
}

// ------------------------------------------------ layout

int TBMSpinEdit::FrameWidth() const {
  // The style's frame width for this line edit; the strip and the gauge are laid inside it.
  QStyleOptionFrame Option;
  initStyleOption(&Option);
  return style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &Option, this);
}

int TBMSpinEdit::StripWidth() const { return UpDownWidth + (FTrackBarEnabled ? DropButtonWidth : 0) + 3; }

// The font height, plus a quarter of the smaller of it and the application font's height, plus 4,
// the gauge height and 3. Example: heights 16 and 13 with no gauge give 16 + 3 + 4 + 0 + 3 = 26.
int TBMSpinEdit::MinimumHeight() const {
  const int Own = QFontMetrics(font()).height();
  const int System = QFontMetrics(QApplication::font()).height();
  return Own + std::min(System, Own) / 4 + 4 + FGuageHeight + 3;
}

// Puts the strip at the right of the client area above the gauge rows. Up and Down split its
// height, with Drop beside them, and the gauge runs across the bottom. Example: a client 22 high
// gives buttons of 20 rows, Up 10 and Down 10; one 21 high gives 19 rows, Up taking the odd one,
// 10 against 9.
void TBMSpinEdit::LayoutParts() {
  const int Frame = FrameWidth();
  const QRect Client = rect().adjusted(Frame, Frame, -Frame, -Frame);
  const int Strip = StripWidth();
  // At least 2, so ButtonHeight never goes below 0.
  const int StripHeight = std::max(Client.height() - FGuageHeight, 2);
  ButtonStrip->setGeometry(Client.right() + 1 - Strip, Client.top(), Strip, StripHeight);
  const int ButtonHeight = StripHeight - 2;
  const int UpHeight = (ButtonHeight + 1) / 2;
  Up->setGeometry(1, 1, UpDownWidth, UpHeight);
  Down->setGeometry(1, 1 + UpHeight, UpDownWidth, ButtonHeight - UpHeight);
  Drop->setGeometry(1 + UpDownWidth + 1, 1, DropButtonWidth, ButtonHeight);
  // The gauge is FGuageHeight + 2 rows and reaches one row into the frame. At height 0 it is a
  // two-row strip that paintEvent draws as frame only.
  FGauge->setGeometry(Client.left(), Client.bottom() - FGuageHeight, Client.width(), FGuageHeight + 2);
  // The text keeps clear of the buttons and of the strip's inner rows.
  setTextMargins(0, 0, Strip, FGuageHeight);
}

void TBMSpinEdit::resizeEvent(QResizeEvent* Event) {
  QLineEdit::resizeEvent(Event);
  // The parts are laid out after QLineEdit has handled its own resize.
  LayoutParts();
}

void TBMSpinEdit::changeEvent(QEvent* Event) {
  QLineEdit::changeEvent(Event);
  // A font change alters MinimumHeight; a style change can alter the frame width and so the
  // layout.
  if (Event->type() == QEvent::FontChange) {
    setMinimumHeight(MinimumHeight());
    updateGeometry();
  } else if (Event->type() == QEvent::StyleChange) {
    LayoutParts();
  }
}

QSize TBMSpinEdit::sizeHint() const {
  const int Frame = FrameWidth();
  const QFontMetrics Metrics(font());
  // Room for eight zero digits, plus the strip, both frames and 6.
  const int Width = Metrics.horizontalAdvance(QLatin1Char('0')) * 8 + StripWidth() + 2 * Frame + 6;
  return QSize(Width, MinimumHeight());
}

// Leaves 16 pixels for text beside the strip and the frames.
QSize TBMSpinEdit::minimumSizeHint() const { return QSize(StripWidth() + 2 * FrameWidth() + 16, MinimumHeight()); }

}  // namespace lumivox
