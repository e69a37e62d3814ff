/*
 * Drives the colour button as a user would, in a shown window. It covers choosing colours by
 * setter, mouse and keyboard, placing and laying out the drop-down popup, the other-colours
 * dialog, tearing the popup off into a floating tool window and docking it again, the shared hover
 * look of the two halves, and passing the enabled state and font down to the popup. OpenPopup and
 * TearOff hold the common steps. Tests keep the popup pointer across opening, hiding and floating,
 * expecting the button to keep one popup throughout.
 */
#include "app/controls/color_button.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QEnterEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

namespace lumivox {
namespace {

class ColorButtonTest : public ::testing::Test {
protected:
  void SetUp() override {
    Window = std::make_unique<QWidget>();
    auto* Layout = new QVBoxLayout(Window.get());
    Button = new TColorButton(Window.get());
    Layout->addWidget(Button);
    // The stretch keeps the button at its own height at the top instead of filling the window.
    Layout->addStretch();
    Window->resize(200, 120);
    Window->move(100, 100);
    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
  }

  void OpenPopup() {
    QTest::mousePress(Button->ArrowButton(), Qt::LeftButton);
    // A failing assertion here returns only from this helper, and the calling test carries on.
    ASSERT_TRUE(Button->Popup()->isVisible());
  }

  // A floating pop-up: dragged by its bar and let go.
  void TearOff(QPoint By) {
    OpenPopup();
    TColorPopup* Popup = Button->Popup();
    // The drag bar is pressed at its centre, moved by By and released there. Processing events
    // afterwards lets the window changes settle before the checks.
    const QPoint Bar = Popup->DragBarRect().center();
    QTest::mousePress(Popup, Qt::LeftButton, {}, Bar);
    QTest::mouseMove(Popup, Bar + By);
    QTest::mouseRelease(Popup, Qt::LeftButton, {}, Bar + By);
    QCoreApplication::processEvents();
  }

  std::unique_ptr<QWidget> Window;
  TColorButton* Button = nullptr;
};

TEST_F(ColorButtonTest, SelectedColourSetsItsCellDownAndFiresOnce) {
  QSignalSpy Selected(Button, &TColorButton::OnColorSelected);
  // A new button holds clDefault, with Automatic down.
  EXPECT_EQ(Button->SelectedColor(), clDefault);
  EXPECT_TRUE(Button->AutoButton()->isChecked());

  Button->SetSelectedColor(0x0000FF);  // FF0000, red
  EXPECT_TRUE(Button->ColorCell(16)->isChecked());
  EXPECT_FALSE(Button->AutoButton()->isChecked());
  EXPECT_EQ(Button->FaceButton()->Color(), 0x0000FFu);
  // The same colour a second time raises no signal.
  Button->SetSelectedColor(0x0000FF);
  ASSERT_EQ(Selected.count(), 1);
  EXPECT_EQ(Selected[0][0].value<TColor>(), 0x0000FFu);

  // 0x123456 is in no cell, so no cell is down and Automatic is off too. The three signals are for
  // red, this colour and clDefault.
  Button->SetSelectedColor(0x123456);  // no cell shows it
  for (int I = 0; I < PaletteCount; ++I)
    EXPECT_FALSE(Button->ColorCell(I)->isChecked()) << I;
  EXPECT_FALSE(Button->AutoButton()->isChecked());
  Button->SetSelectedColor(clDefault);
  EXPECT_TRUE(Button->AutoButton()->isChecked());
  EXPECT_EQ(Selected.count(), 3);
}

TEST_F(ColorButtonTest, GridCellsNameTheirColours) {
  EXPECT_EQ(Button->ColorCell(16)->toolTip(), QStringLiteral("Red"));
  EXPECT_EQ(Button->ColorCell(39)->toolTip(), QStringLiteral("White"));
  EXPECT_EQ(Button->ColorCell(0)->accessibleName(), QStringLiteral("Black"));
  EXPECT_EQ(Button->CaptionAutoColor(), QStringLiteral("Automatic"));
  EXPECT_EQ(Button->CaptionOtherColor(), QStringLiteral("Other Colors..."));
  EXPECT_EQ(Button->DropDownCaption(), QStringLiteral("Text Color Window"));
}

TEST_F(ColorButtonTest, ControlGrowsToHoldFaceAndArrow) {
  // The button has no parent, so its own size rule decides. 30 by 10 grows to 35 by 22, split into
  // a 23-wide face and a 12-wide arrow. A 20-wide arrow makes it 23 + 20 = 43. At width 100 a
  // 16-wide arrow keeps the width and leaves the face 84.
  auto Lone = std::make_unique<TColorButton>();
  Lone->resize(30, 10);
  Lone->show();
  EXPECT_EQ(Lone->size(), QSize(35, 22));
  EXPECT_EQ(Lone->FaceButton()->geometry(), QRect(0, 0, 23, 22));
  EXPECT_EQ(Lone->ArrowButton()->geometry(), QRect(23, 0, 12, 22));
  Lone->SetDropDownWidth(20);
  EXPECT_EQ(Lone->width(), 43);
  EXPECT_EQ(Lone->ArrowButton()->width(), 20);
  Lone->resize(100, 22);
  Lone->SetDropDownWidth(16);  // no resize: the halves follow all the same
  EXPECT_EQ(Lone->ArrowButton()->geometry(), QRect(84, 0, 16, 22));
  EXPECT_EQ(Lone->FaceButton()->width(), 84);
}

TEST_F(ColorButtonTest, PopupOpensBelowTheFaceAndPicksAColour) {
  QSignalSpy Selected(Button, &TColorButton::OnColorSelected);
  OpenPopup();
  TColorPopup* Popup = Button->Popup();
  EXPECT_TRUE(Button->ArrowButton()->isChecked());
  // The popup opens at the control's bottom-left on screen. Its 158 by 158 contents match the
  // default layout with the drag bar.
  EXPECT_EQ(Popup->pos(), Button->mapToGlobal(QPoint(0, Button->height())));
  EXPECT_EQ(Popup->contentsRect().size(), QSize(158, 158));
  EXPECT_FALSE(Popup->DragBarRect().isEmpty());

  QTest::mouseClick(Button->ColorCell(5), Qt::LeftButton);
  EXPECT_FALSE(Popup->isVisible());
  EXPECT_FALSE(Button->ArrowButton()->isChecked());
  EXPECT_EQ(Button->SelectedColor(), ColorButtonPalette[5].Color);
  EXPECT_TRUE(Button->ColorCell(5)->isChecked());
  EXPECT_EQ(Selected.count(), 1);

  // The chosen cell again: it stays down and nothing is raised.
  OpenPopup();
  // Clicking the chosen cell again leaves it down and raises no signal.
  QTest::mouseClick(Button->ColorCell(5), Qt::LeftButton);
  EXPECT_TRUE(Button->ColorCell(5)->isChecked());
  EXPECT_EQ(Selected.count(), 1);

  OpenPopup();
  QTest::mouseClick(Button->AutoButton(), Qt::LeftButton);
  EXPECT_EQ(Button->SelectedColor(), clDefault);
  EXPECT_TRUE(Button->AutoButton()->isChecked());
  EXPECT_FALSE(Button->ColorCell(5)->isChecked());
  EXPECT_EQ(Selected.count(), 2);
}

TEST_F(ColorButtonTest, PopupWithoutDragBarWhenItCannotMove) {
  Button->SetDropDownMove(false);
  OpenPopup();
  EXPECT_TRUE(Button->Popup()->DragBarRect().isEmpty());
  EXPECT_EQ(Button->Popup()->contentsRect().size(), QSize(158, 151));
}

TEST_F(ColorButtonTest, KeyboardWalksTheGridAndPicks) {
  Button->SetSelectedColor(ColorButtonPalette[9].Color);
  OpenPopup();
  // Focus starts on the cell of the current colour, 9, at row 1, column 1. Down moves to 17 and
  // Right to 18.
  EXPECT_TRUE(Button->ColorCell(9)->hasFocus());
  TColorPopup* Popup = Button->Popup();
  QTest::keyClick(Popup, Qt::Key_Down);
  QTest::keyClick(Popup, Qt::Key_Right);
  EXPECT_TRUE(Button->ColorCell(18)->hasFocus());
  QTest::keyClick(Popup, Qt::Key_Return);
  EXPECT_EQ(Button->SelectedColor(), ColorButtonPalette[18].Color);
  EXPECT_FALSE(Popup->isVisible());

  OpenPopup();
  // Escape closes the popup and keeps the colour.
  QTest::keyClick(Popup, Qt::Key_Escape);
  EXPECT_FALSE(Popup->isVisible());
  EXPECT_EQ(Button->SelectedColor(), ColorButtonPalette[18].Color);

  // The button is given focus, so Alt+Down reaches it and opens the popup.
  Button->setFocusPolicy(Qt::StrongFocus);
  Button->setFocus();
  QTest::keyClick(Button, Qt::Key_Down, Qt::AltModifier);
  EXPECT_TRUE(Popup->isVisible());
}

TEST_F(ColorButtonTest, OtherColorsOpensTheColourDialog) {
  QSignalSpy Selected(Button, &TColorButton::OnColorSelected);
  Button->SetCustomColors({QStringLiteral("ColorB=00FF80")});
  bool DialogSeen = false;
  QColor Offered;
  // This runs once events are processed while the dialog is open. The checks after the click rely
  // on the click returning only after the dialog has closed. The dialog offers the current colour:
  // 0x0000FF, with red in the low byte, shows as QColor red. 0x12, 0x34, 0x56 come back as
  // 0x563412.
  QTimer::singleShot(0, Button, [&] {
    QColorDialog* Dialog = Button->ColorDialog();
    DialogSeen = Dialog->isVisible();
    Offered = Dialog->currentColor();
    Dialog->setCurrentColor(QColor(0x12, 0x34, 0x56));
    Dialog->accept();
  });
  Button->SetSelectedColor(0x0000FF);
  OpenPopup();
  QTest::mouseClick(Button->OtherButton(), Qt::LeftButton);
  EXPECT_TRUE(DialogSeen);
  EXPECT_EQ(Offered, QColor(0xFF, 0, 0));
  EXPECT_FALSE(Button->Popup()->isVisible());
  EXPECT_EQ(Button->SelectedColor(), 0x563412u);
  // The two signals are for SetSelectedColor and for the accepted dialog.
  EXPECT_EQ(Selected.count(), 2);
  // The dialog's custom colours come back as text, the one given kept.
  EXPECT_EQ(Button->CustomColors().size(), 16);
  EXPECT_EQ(Button->CustomColors().value(1), QStringLiteral("ColorB=00FF80"));

  // A rejected dialog keeps the colour, even though green was picked in it.
  QTimer::singleShot(0, Button, [&] {
    Button->ColorDialog()->setCurrentColor(Qt::green);
    Button->ColorDialog()->reject();
  });
  OpenPopup();
  QTest::mouseClick(Button->OtherButton(), Qt::LeftButton);
  EXPECT_EQ(Button->SelectedColor(), 0x563412u);
}

TEST_F(ColorButtonTest, TornOffPopupFloatsAndStillPicks) {
  QSignalSpy Selected(Button, &TColorButton::OnColorSelected);
  TColorPopup* Popup = Button->Popup();
  // This is the docked position, just below the control. The floating popup ends up offset from it
  // by the drag.
  const QPoint Before = Button->mapToGlobal(QPoint(0, Button->height()));
  TearOff(QPoint(60, 80));
  ASSERT_TRUE(Button->Floating());
  EXPECT_TRUE(Popup->isVisible());
  EXPECT_TRUE(Popup->isWindow());
  EXPECT_EQ(Popup->windowType(), Qt::Tool);
  // A floating popup is a tool window titled with the drop-down caption. It has no drag bar, so it
  // is 151 tall, and the arrow and face no longer show it as open.
  EXPECT_EQ(Popup->windowTitle(), QStringLiteral("Text Color Window"));
  EXPECT_EQ(Popup->pos(), Before + QPoint(60, 80));
  EXPECT_TRUE(Popup->DragBarRect().isEmpty());
  EXPECT_EQ(Popup->contentsRect().size(), QSize(158, 151));
  EXPECT_FALSE(Button->ArrowButton()->isChecked());
  EXPECT_FALSE(Button->FaceButton()->ForcedHot());

  // It stays open after each choice.
  QTest::mouseClick(Button->ColorCell(26), Qt::LeftButton);
  EXPECT_EQ(Button->SelectedColor(), ColorButtonPalette[26].Color);
  EXPECT_TRUE(Popup->isVisible());
  QTest::mouseClick(Button->AutoButton(), Qt::LeftButton);
  EXPECT_EQ(Button->SelectedColor(), clDefault);
  EXPECT_TRUE(Popup->isVisible());
  EXPECT_EQ(Selected.count(), 2);

  // The next drop-down docks it again below the control.
  OpenPopup();
  EXPECT_FALSE(Button->Floating());
  EXPECT_EQ(Popup->windowType(), Qt::Popup);
  EXPECT_EQ(Popup->pos(), Before);
  EXPECT_FALSE(Popup->DragBarRect().isEmpty());
  QTest::mouseClick(Button->ColorCell(3), Qt::LeftButton);
  EXPECT_FALSE(Popup->isVisible());
}

TEST_F(ColorButtonTest, NoDragBarMeansNoFloatingWindow) {
  TearOff(QPoint(20, 20));
  ASSERT_TRUE(Button->Floating());
  // Forbidding moves while the popup floats hides it.
  Button->SetDropDownMove(false);
  EXPECT_FALSE(Button->Popup()->isVisible());
}

TEST_F(ColorButtonTest, PopupNearTheScreenBottomOpensAbove) {
  const QRect Screen = Window->screen()->availableGeometry();
  // The window is placed near the bottom of the available screen, leaving no room below the
  // button. The popup's bottom then touches the control's top, and its left edge lines up with it.
  Window->move(Screen.left() + 50, Screen.bottom() - 60);
  QCoreApplication::processEvents();
  OpenPopup();
  const QRect Control(Button->mapToGlobal(QPoint(0, 0)), Button->size());
  EXPECT_EQ(Button->Popup()->geometry().bottom() + 1, Control.top());
  EXPECT_EQ(Button->Popup()->x(), Control.left());
}

TEST_F(ColorButtonTest, LayoutValuesAreRaisedAndEndWordStyle) {
  // The same raising and word-style rules as the metrics hold through the button. A space of 2
  // gives width 172 and cell 9 at (27, 58) from the contents' corner.
  Button->SetPopupMetric(TPopupMetric::ColorSize, 10);
  EXPECT_EQ(Button->PopupMetric(TPopupMetric::ColorSize), 18);
  EXPECT_FALSE(Button->WordStyle());
  Button->SetPopupMetric(TPopupMetric::ColorSpace, 2);
  OpenPopup();
  EXPECT_EQ(Button->Popup()->contentsRect().width(), 172);
  EXPECT_EQ(Button->ColorCell(9)->geometry().topLeft() - Button->Popup()->contentsRect().topLeft(), QPoint(27, 58));
  // Changed while open: laid out again at once.
  Button->SetPopupMetric(TPopupMetric::ColorSize, 20);
  EXPECT_EQ(Button->ColorCell(0)->width(), 20);
  Button->SetWordStyle(true);
  EXPECT_EQ(Button->Popup()->contentsRect().size(), QSize(158, 158));
  EXPECT_EQ(Button->ColorCell(0)->width(), 18);
}

TEST_F(ColorButtonTest, HalvesShareTheHotLook) {
  // The pointer as the application marks it: under the face, then gone.
  QWidget* Face = Button->FaceButton();
  const QPointF Center = Face->rect().center();
  // Events are sent straight to the face instead of moving a real pointer, so the under-mouse
  // attribute is set by hand to match. Entering either half makes both look hot.
  Face->setAttribute(Qt::WA_UnderMouse, true);
  QEnterEvent Enter(Center, Center, Face->mapToGlobal(Center));
  QApplication::sendEvent(Face, &Enter);
  EXPECT_TRUE(Button->ArrowButton()->ForcedHot());
  EXPECT_TRUE(Button->FaceButton()->ForcedHot());
  Face->setAttribute(Qt::WA_UnderMouse, false);
  QEvent Leave(QEvent::Leave);
  QApplication::sendEvent(Face, &Leave);
  EXPECT_FALSE(Button->ArrowButton()->ForcedHot());
  EXPECT_FALSE(Button->FaceButton()->ForcedHot());
  // While the docked pop-up is open both stay hot.
  OpenPopup();
  EXPECT_TRUE(Button->FaceButton()->ForcedHot());
  EXPECT_TRUE(Button->ArrowButton()->ForcedHot());
  Button->Popup()->hide();
  EXPECT_FALSE(Button->FaceButton()->ForcedHot());
}

TEST_F(ColorButtonTest, DisablingReachesThePopupButtons) {
  // Disabling reaches the popup's cells and its Other button, and a press on the arrow no longer
  // opens the popup.
  Button->setEnabled(false);
  EXPECT_FALSE(Button->ColorCell(0)->isEnabled());
  EXPECT_FALSE(Button->OtherButton()->isEnabled());
  QTest::mousePress(Button->ArrowButton(), Qt::LeftButton);
  EXPECT_FALSE(Button->Popup()->isVisible());
  Button->setEnabled(true);
  EXPECT_TRUE(Button->ColorCell(0)->isEnabled());
}

TEST_F(ColorButtonTest, PopupTakesTheControlsFont) {
  // A font set on the control reaches the popup and its Other button.
  QFont Large = Button->font();
  Large.setPointSize(Large.pointSize() + 5);
  Button->setFont(Large);
  EXPECT_EQ(Button->Popup()->font(), Large);
  EXPECT_EQ(Button->OtherButton()->font(), Large);
}

}  // namespace
}  // namespace lumivox
