/*
 * Checks the spin edit through real widget events in a shown window. It covers formatting by
 * precision and unit, reading text that is not a number, range clamping, typing, stepping by keys,
 * wheel and buttons, the clipboard guard, the layout of the side buttons and gauge, and the
 * drop-down slider popup. Each test gets a fresh window from SetUp. Most tests set a range before
 * attaching a QSignalSpy, so only the OnChange signals after the setup are counted. Moving focus
 * to the second field is how tests trigger what happens when the field is left.
 */
#include "app/controls/bm_spin_edit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <memory>

namespace lumivox {
namespace {

// A window with the spin edit and a second field to move the focus to.
class SpinEditTest : public ::testing::Test {
protected:
  // The window is exposed and activated before the edit takes focus, so key clicks and later focus
  // moves reach it as they would in real use.
  void SetUp() override {
    Window = std::make_unique<QWidget>();
    auto* Layout = new QVBoxLayout(Window.get());
    Edit = new TBMSpinEdit(Window.get());
    Other = new QLineEdit(Window.get());
    Layout->addWidget(Edit);
    Layout->addWidget(Other);
    Window->resize(220, 100);
    Window->move(100, 100);
    Window->show();
    // An assertion failing in SetUp stops the test before its body runs, so no test works on a
    // window that never appeared.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    Window->activateWindow();
    Edit->setFocus();
  }

  // A fresh edit starts at its minimum, as the unit test shows by expecting "10.0 px" right after
  // Range(10, 100). The default precision of 1 is why plain values read as "5.0" or "10.0".
  void Range(double Min, double Max, double Increment = 1, int Precision = 1) {
    Edit->SetMinValue(Min);
    Edit->SetMaxValue(Max);
    Edit->SetIncrement(Increment);
    Edit->SetPrecision(Precision);
  }

  // Everything is selected first, so the first key replaces the whole text. "42" is then two
  // edits, "4" and then "42".
  void TypeOver(const char* Text) {
    Edit->selectAll();
    QTest::keyClicks(Edit, QString::fromUtf8(Text));
  }

  // The event carries only an angle delta, of (0, Delta), and no pixel delta. 120 is one standard
  // wheel notch.
  void Wheel(int Delta) {
    const QPointF At = Edit->rect().center();
    QWheelEvent Event(At, Edit->mapToGlobal(At), QPoint(), QPoint(0, Delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(Edit, &Event);
  }

  std::unique_ptr<QWidget> Window;
  TBMSpinEdit* Edit = nullptr;
  QLineEdit* Other = nullptr;
};

// Precision 1 rounds 12.345 to "12.3", and the unit follows after a space. Text with the unit
// still parses, so "7 px" reads as 7. Precision -1 is expected to show 1/3 as "0.3333".
TEST_F(SpinEditTest, ValueIsFormattedWithDecimalsAndUnit) {
  Edit->SetValueUnit(QStringLiteral("px"));
  Edit->SetValue(12.345);
  EXPECT_EQ(Edit->text(), QStringLiteral("12.3 px"));
  Edit->setText(QStringLiteral("7 px"));
  EXPECT_DOUBLE_EQ(Edit->Value(), 7);
  Edit->SetPrecision(-1);
  Edit->SetValueUnit(QString());
  Edit->SetValue(1.0 / 3);
  EXPECT_EQ(Edit->text(), QStringLiteral("0.3333"));
}

TEST_F(SpinEditTest, TextThatIsNoNumberReadsAsMinimum) {
  // Empty text and "abc" both read as the minimum 5, and the text is rewritten to "5.0". A lone
  // "-" reads as 0 instead. Each of the three setText calls is expected to raise exactly one
  // signal.
  Range(5, 50);
  QSignalSpy Changes(Edit, &TBMSpinEdit::OnChange);
  Edit->setText(QString());
  EXPECT_DOUBLE_EQ(Edit->Value(), 5);
  EXPECT_EQ(Edit->text(), QStringLiteral("5.0"));
  Edit->setText(QStringLiteral("abc"));
  EXPECT_DOUBLE_EQ(Edit->Value(), 5);
  EXPECT_EQ(Edit->text(), QStringLiteral("5.0"));
  Edit->setText(QStringLiteral("-"));
  EXPECT_DOUBLE_EQ(Edit->Value(), 0);
  // Two outside changes of the text, each once; the mending is no change.
  EXPECT_EQ(Changes.count(), 3);
}

// Setting the same value twice signals once. 50 is clamped to the maximum 10 and signals. A change
// of precision only reformats the text to "10.00" and raises no signal.
TEST_F(SpinEditTest, SettingTheValueFiresOncePerChange) {
  Range(0, 10);
  QSignalSpy Changes(Edit, &TBMSpinEdit::OnChange);
  Edit->SetValue(5);
  Edit->SetValue(5);
  EXPECT_EQ(Changes.count(), 1);
  Edit->SetValue(50);
  EXPECT_EQ(Edit->text(), QStringLiteral("10.0"));
  EXPECT_EQ(Changes.count(), 2);
  Edit->SetPrecision(2);
  EXPECT_EQ(Edit->text(), QStringLiteral("10.00"));
  EXPECT_EQ(Changes.count(), 2);
}

// Equal minimum and maximum lift the limits. -12345.5 is kept, and Up adds the increment 1, giving
// -12344.5.
TEST_F(SpinEditTest, NoLimitsWhenMinEqualsMax) {
  Range(0, 0);
  Edit->SetValue(-12345.5);
  EXPECT_DOUBLE_EQ(Edit->Value(), -12345.5);
  QTest::keyClick(Edit, Qt::Key_Up);
  EXPECT_DOUBLE_EQ(Edit->Value(), -12344.5);
}

// Lowering the maximum to 50 pulls 80 down to 50, which is the first signal. Raising the maximum
// back does not restore 80. Raising the minimum to 70 pushes the value up, which is the second
// signal.
TEST_F(SpinEditTest, NarrowingTheRangeMovesTheValueIn) {
  Range(0, 100);
  Edit->SetValue(80);
  QSignalSpy Changes(Edit, &TBMSpinEdit::OnChange);
  Edit->SetMaxValue(50);
  EXPECT_DOUBLE_EQ(Edit->Value(), 50);
  Edit->SetMaxValue(100);
  Edit->SetMinValue(45);  // the value is inside already: no change
  EXPECT_DOUBLE_EQ(Edit->Value(), 50);
  Edit->SetMinValue(70);
  EXPECT_DOUBLE_EQ(Edit->Value(), 70);
  EXPECT_EQ(Changes.count(), 2);
}

// While typing, the text stays "42" and is not reformatted to "42.0". Each key is one change.
TEST_F(SpinEditTest, TypingFiresOnceForEachKey) {
  Range(0, 100);
  QSignalSpy Changes(Edit, &TBMSpinEdit::OnChange);
  TypeOver("42");
  EXPECT_EQ(Edit->text(), QStringLiteral("42"));
  EXPECT_DOUBLE_EQ(Edit->Value(), 42);
  EXPECT_EQ(Changes.count(), 2);
}

// With a unit, typing "5" shows "5.0 px" with the caret right after the digit, at position 1. The
// next key therefore lands before the decimal point and makes "50.0 px". The 5 is below the
// minimum 10 but is not clamped while typing. Leaving the field changes nothing because 50 lies
// inside [10, 100].
TEST_F(SpinEditTest, TypingWithUnitKeepsCaretAndDoesNotClampYet) {
  Range(10, 100);
  Edit->SetValueUnit(QStringLiteral("px"));
  EXPECT_EQ(Edit->text(), QStringLiteral("10.0 px"));
  QSignalSpy Changes(Edit, &TBMSpinEdit::OnChange);
  TypeOver("5");
  EXPECT_EQ(Edit->text(), QStringLiteral("5.0 px"));
  EXPECT_EQ(Edit->cursorPosition(), 1);
  QTest::keyClick(Edit, Qt::Key_0);
  EXPECT_EQ(Edit->text(), QStringLiteral("50.0 px"));
  EXPECT_EQ(Edit->cursorPosition(), 2);
  EXPECT_EQ(Changes.count(), 2);
  Other->setFocus();
  EXPECT_EQ(Edit->text(), QStringLiteral("50.0 px"));
  EXPECT_EQ(Changes.count(), 2);
}

// The spy starts after typing, so its one expected signal is the clamp of 50 down to "10.0" when
// focus moves to the other field.
TEST_F(SpinEditTest, LeavingTheFieldLimitsTheValue) {
  Range(0, 10);
  TypeOver("50");
  QSignalSpy Changes(Edit, &TBMSpinEdit::OnChange);
  Other->setFocus();
  EXPECT_EQ(Edit->text(), QStringLiteral("10.0"));
  EXPECT_EQ(Changes.count(), 1);
}

// With increment 3, Up from 9 would give 12, so it stops at the maximum 10. A second Up at 10
// signals nothing. Down from 2 would give -1, so it stops at 0. The three signals are the Up,
// SetValue(2) and the Down.
TEST_F(SpinEditTest, ArrowAndPageKeysStepWithinTheRange) {
  Range(0, 10, 3);
  Edit->SetValue(9);
  QSignalSpy Changes(Edit, &TBMSpinEdit::OnChange);
  QTest::keyClick(Edit, Qt::Key_Up);
  EXPECT_DOUBLE_EQ(Edit->Value(), 10);
  QTest::keyClick(Edit, Qt::Key_Up);  // already at the top: no change
  EXPECT_EQ(Changes.count(), 1);
  Edit->SetValue(2);
  QTest::keyClick(Edit, Qt::Key_Down);
  EXPECT_DOUBLE_EQ(Edit->Value(), 0);
  EXPECT_EQ(Changes.count(), 3);

  // With increment 1 a page step moves by 10. So PageUp takes 50 to 60, and two PageDowns take it
  // to 50 and then 40, giving three signals.
  Range(0, 100, 1);
  Edit->SetValue(50);
  Changes.clear();
  QTest::keyClick(Edit, Qt::Key_PageUp);
  EXPECT_DOUBLE_EQ(Edit->Value(), 60);
  QTest::keyClick(Edit, Qt::Key_PageDown);
  QTest::keyClick(Edit, Qt::Key_PageDown);
  EXPECT_DOUBLE_EQ(Edit->Value(), 40);
  EXPECT_EQ(Changes.count(), 3);
}

TEST_F(SpinEditTest, SteppingSelectsTheText) {
  Range(0, 10);
  Edit->deselect();
  QTest::keyClick(Edit, Qt::Key_Up);
  // Pending events are processed first, so any selection made after the step is in place before
  // the check.
  QCoreApplication::processEvents();
  EXPECT_EQ(Edit->selectedText(), Edit->text());
  // With auto-select off, a step leaves the text unselected.
  Edit->SetAutoSelect(false);
  Edit->deselect();
  QTest::keyClick(Edit, Qt::Key_Up);
  QCoreApplication::processEvents();
  EXPECT_TRUE(Edit->selectedText().isEmpty());
}

TEST_F(SpinEditTest, WheelStepsOncePerNotch) {
  // One notch of 120 is one step of 0.5. -240 is two notches down, so 10.5 becomes 9.5 in a single
  // change. Two halves of 60 add up to one notch, giving 10. That makes three signals in all.
  Range(0, 100, 0.5);
  Edit->SetValue(10);
  QSignalSpy Changes(Edit, &TBMSpinEdit::OnChange);
  Wheel(120);
  EXPECT_DOUBLE_EQ(Edit->Value(), 10.5);
  Wheel(-240);
  EXPECT_DOUBLE_EQ(Edit->Value(), 9.5);
  Wheel(60);  // half a notch of a fine wheel: nothing yet
  EXPECT_DOUBLE_EQ(Edit->Value(), 9.5);
  Wheel(60);
  EXPECT_DOUBLE_EQ(Edit->Value(), 10);
  EXPECT_EQ(Changes.count(), 3);
}

TEST_F(SpinEditTest, UpAndDownButtonsStep) {
  // With increment 2, one Up click takes 4 to 6, and two Down clicks take 6 to 4 and then 2,
  // giving three signals.
  Range(0, 10, 2);
  Edit->SetValue(4);
  QSignalSpy Changes(Edit, &TBMSpinEdit::OnChange);
  QTest::mouseClick(Edit->UpButton(), Qt::LeftButton);
  EXPECT_DOUBLE_EQ(Edit->Value(), 6);
  QTest::mouseClick(Edit->DownButton(), Qt::LeftButton);
  QTest::mouseClick(Edit->DownButton(), Qt::LeftButton);
  EXPECT_DOUBLE_EQ(Edit->Value(), 2);
  EXPECT_EQ(Changes.count(), 3);
}

TEST_F(SpinEditTest, ClipboardCutAndPasteOnlyWhenEditorEnabled) {
  // The system clipboard is set to "123". While the editor is not enabled, Ctrl+V and Ctrl+X leave
  // "5.0" as it is. Once it is enabled, Ctrl+V replaces the selection.
  Range(0, 1000);
  Edit->SetValue(5);
  QApplication::clipboard()->setText(QStringLiteral("123"));
  Edit->selectAll();
  QTest::keyClick(Edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Edit->text(), QStringLiteral("5.0"));
  QTest::keyClick(Edit, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(Edit->text(), QStringLiteral("5.0"));

  Edit->SetEditorEnabled(true);
  Edit->selectAll();
  QTest::keyClick(Edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Edit->text(), QStringLiteral("123"));
}

TEST_F(SpinEditTest, KeyboardEntrySelectsAllButAClickDoesNot) {
  // Entering by Tab selects all the text. A click near the left edge, at x = 4, places the caret
  // and selects nothing.
  Edit->deselect();
  Other->setFocus();
  QTest::keyClick(Other, Qt::Key_Tab);
  ASSERT_TRUE(Edit->hasFocus());
  EXPECT_EQ(Edit->selectedText(), Edit->text());
  Other->setFocus();
  Edit->deselect();
  QTest::mouseClick(Edit, Qt::LeftButton, {}, QPoint(4, Edit->height() / 2));
  ASSERT_TRUE(Edit->hasFocus());
  EXPECT_TRUE(Edit->selectedText().isEmpty());
}

TEST_F(SpinEditTest, HeightIsKeptAtLeastTheMinimum) {
  // The expected minimum is font height times 5/4, plus 4, plus the gauge height, plus 3. For a
  // font height of 16 that is 20 + 4 + 6 + 3 = 33.
  Edit->SetGuageHeight(6);
  const int Minimum = Edit->MinimumHeight();
  EXPECT_EQ(Minimum, QFontMetrics(Edit->font()).height() * 5 / 4 + 4 + 6 + 3);
  // The edit is taken out of the layout so that nothing but its own minimum decides its height.
  // Having no parent any more, it is deleted here by hand.
  Edit->setParent(nullptr);
  Edit->resize(120, 5);
  EXPECT_GE(Edit->height(), Minimum);
  delete Edit;
}

TEST_F(SpinEditTest, PartsAreLaidOutAlongTheRightAndBottom) {
  // The side strip is expected to be 13 + 15 + 3 = 31 wide with the drop button, and 16 without
  // it. It sits within 3 pixels of the right edge. The gauge is its height plus 2, so 6 here, and
  // lies at the bottom.
  Edit->SetGuageHeight(4);
  Window->resize(240, 100);
  QCoreApplication::processEvents();
  const QRect Strip = Edit->UpButton()->parentWidget()->geometry();
  const QRect Gauge = Edit->Gauge()->geometry();
  EXPECT_EQ(Strip.width(), 13 + 15 + 3);
  EXPECT_LE(Strip.right(), Edit->width() - 1);
  EXPECT_GE(Strip.right(), Edit->width() - 4);
  EXPECT_EQ(Gauge.height(), 4 + 2);
  EXPECT_GE(Gauge.bottom(), Edit->height() - 4);
  EXPECT_TRUE(Edit->DropButton()->isVisible());
  Edit->SetTrackBarEnabled(false);
  EXPECT_FALSE(Edit->DropButton()->isVisible());
  EXPECT_EQ(Edit->UpButton()->parentWidget()->width(), 13 + 3);
}

// The gauge maps its width less 2 onto 0..100. A press at 32% gives about 32, which is rounded to
// the gauge step 10, so 30. Dragging to the end gives 100, and releasing at the middle gives 50.
// Afterwards focus is back in the edit with the text selected.
TEST_F(SpinEditTest, GaugePressAndDragSetTheValue) {
  Range(0, 100);
  Edit->SetGuageHeight(4);
  Edit->SetIncrementGauge(10);
  Window->resize(240, 100);
  QCoreApplication::processEvents();
  TBMAGauge* Gauge = Edit->Gauge();
  const int Span = Gauge->width() - 2;
  QSignalSpy Changes(Edit, &TBMSpinEdit::OnChange);
  QTest::mousePress(Gauge, Qt::LeftButton, {}, QPoint(Span * 32 / 100, 2));
  EXPECT_DOUBLE_EQ(Edit->Value(), 30);  // rounded to the gauge step
  QTest::mouseMove(Gauge, QPoint(Span, 2));
  EXPECT_DOUBLE_EQ(Edit->Value(), 100);
  QTest::mouseRelease(Gauge, Qt::LeftButton, {}, QPoint(Span / 2, 2));
  EXPECT_DOUBLE_EQ(Edit->Value(), 50);
  EXPECT_EQ(Changes.count(), 3);
  EXPECT_TRUE(Edit->hasFocus());
  EXPECT_EQ(Edit->selectedText(), Edit->text());
}

// The slider has 1000 positions over 0..100, so 40 shows as 400. The thumb is placed under the
// pointer, so the press and a move to the same point keep about 40. A fifth of the thumb's travel
// is 200 positions, so 600, which is 60. Moving twice the travel past either end clamps to 100 and
// 0. At least three signals are expected, one for each of those moves.
TEST_F(SpinEditTest, SliderPopupDragsTheValue) {
  Range(0, 100);
  Edit->SetValue(40);
  Edit->SetTrackBarWidth(200);
  QToolButton* Drop = Edit->DropButton();
  TPopupForm* Popup = Edit->TrackBarPopup();
  const QPoint Press = Drop->rect().center();
  QSignalSpy Changes(Edit, &TBMSpinEdit::OnChange);

  QTest::mousePress(Drop, Qt::LeftButton, {}, Press);
  ASSERT_TRUE(Popup->isVisible());
  EXPECT_TRUE(Drop->isDown());
  EXPECT_EQ(Popup->width(), 200);
  EXPECT_EQ(Popup->TrackBar()->value(), 400);
  // The thumb lies under the pointer, so a press alone changes nothing.
  const QPoint Thumb = Popup->ThumbCenterAt(400);
  EXPECT_NEAR(Thumb.x(), Drop->mapToGlobal(Press).x(), 1);
  QTest::mouseMove(Drop, Press);
  EXPECT_NEAR(Edit->Value(), 40, 1);

  // The track is 1000 positions over the thumb's travel; 20 % of it to the right.
  const int Travel = Popup->ThumbCenterAt(1000).x() - Popup->ThumbCenterAt(0).x();
  ASSERT_GT(Travel, 100);
  QTest::mouseMove(Drop, Press + QPoint(Travel / 5, 0));
  EXPECT_NEAR(Edit->Value(), 60, 1);
  EXPECT_NEAR(Popup->TrackBar()->value(), 600, 10);
  QTest::mouseMove(Drop, Press + QPoint(Travel * 2, 0));
  EXPECT_DOUBLE_EQ(Edit->Value(), 100);
  QTest::mouseMove(Drop, Press - QPoint(Travel * 2, 0));
  EXPECT_DOUBLE_EQ(Edit->Value(), 0);
  QTest::mouseRelease(Drop, Qt::LeftButton, {}, Press);
  EXPECT_FALSE(Popup->isVisible());
  EXPECT_FALSE(Drop->isDown());
  EXPECT_GE(Changes.count(), 3);
  EXPECT_EQ(Edit->selectedText(), Edit->text());
}

TEST_F(SpinEditTest, VerticalSliderDragsUpward) {
  // A vertical slider is the track bar width of 150 tall and runs from 0 at the bottom to 1000 at
  // the top. 5 is 500, and moving up 3/10 of the travel adds 300, which gives 8.
  Range(0, 10);
  Edit->SetValue(5);
  Edit->SetTrackBarOrientation(TBMSpinEdit::TTrackBarOrientation::trVertical);
  Edit->SetIncrementGauge(1);
  QToolButton* Drop = Edit->DropButton();
  TPopupForm* Popup = Edit->TrackBarPopup();
  const QPoint Press = Drop->rect().center();
  QTest::mousePress(Drop, Qt::LeftButton, {}, Press);
  ASSERT_TRUE(Popup->isVisible());
  EXPECT_EQ(Popup->height(), 150);
  EXPECT_GT(Popup->height(), Popup->width());
  // The popup's right edge is the drop button's.
  EXPECT_EQ(Popup->geometry().right(), Drop->mapToGlobal(QPoint(Drop->width() - 1, 0)).x());
  const int Travel = Popup->ThumbCenterAt(0).y() - Popup->ThumbCenterAt(1000).y();
  ASSERT_GT(Travel, 50);
  QTest::mouseMove(Drop, Press - QPoint(0, Travel * 3 / 10));
  EXPECT_DOUBLE_EQ(Edit->Value(), 8);
  QTest::mouseRelease(Drop, Qt::LeftButton, {}, Press);
  EXPECT_FALSE(Popup->isVisible());
}

TEST_F(SpinEditTest, NoSliderWhenTrackBarDisabled) {
  // With the track bar disabled the press opens nothing. The width defaults to 150 and is held
  // within [50, 300], so 10 becomes 50 and 1000 becomes 300.
  Edit->SetTrackBarEnabled(false);
  QTest::mousePress(Edit->DropButton(), Qt::LeftButton);
  EXPECT_FALSE(Edit->TrackBarPopup()->isVisible());
  EXPECT_EQ(Edit->TrackBarWidth(), 150);
  Edit->SetTrackBarWidth(10);
  EXPECT_EQ(Edit->TrackBarWidth(), 50);
  Edit->SetTrackBarWidth(1000);
  EXPECT_EQ(Edit->TrackBarWidth(), 300);
}

}  // namespace
}  // namespace lumivox
