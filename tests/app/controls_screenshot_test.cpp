// The own controls in their states, painted into pictures under the build
// folder; the checks look at the painted pixels where the controls promise
// a colour.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <memory>

#include "app/controls/bm_spin_edit.h"
#include "app/controls/color_button.h"
#include "tests/app/screenshots.h"

namespace lumivox {
namespace {

// Builds top-level windows of TBMSpinEdit and TColorButton controls in their states, saves
// screenshots of them, and then checks painted pixels where a control promises a colour. Each test
// gets a fresh window from SetUp and adds its controls through layouts parented to that window.
// Show must run after the controls are added and before any grab, popup or focus change. Grab
// renders a widget offscreen as RGB32, and PixelAt maps logical points onto that image, so every
// pixel check compares plain 24-bit colours.
QImage Grab(QWidget* W) { return W->grab().toImage().convertToFormat(QImage::Format_RGB32); }

QRgb PixelAt(QWidget* W, QPoint P) {
  const QImage Image = Grab(W);
  const qreal Ratio = Image.devicePixelRatio();
  // The grabbed image is in device pixels, so the logical point is scaled by the ratio, for
  // example (10, 2) at ratio 2 reads (20, 4). The mask drops alpha so results compare with
  // 0xRRGGBB constants.
  return Image.pixel(static_cast<int>(P.x() * Ratio), static_cast<int>(P.y() * Ratio)) & 0xFFFFFF;
}

class ControlsScreenshotTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Each test builds its own window; widgets and layouts created with it as parent are deleted
    // with it when the fixture ends.
    Window = std::make_unique<QWidget>();
    Window->setWindowTitle(QStringLiteral("Controls"));
    Window->move(40, 40);
  }

  void Show() {
    Window->show();
    // Waits until the window is mapped and exposed so later grabs and popups see a real on-screen
    // window; processEvents then flushes pending layout and paint events.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    QCoreApplication::processEvents();
  }

  TBMSpinEdit* AddSpinEdit(QFormLayout* Form, const char* Label) {
    // The window parents the control, so it owns it; the minimum width keeps gauges wide enough
    // for the pixel offsets used below.
    auto* Edit = new TBMSpinEdit(Window.get());
    Edit->setMinimumWidth(160);
    Form->addRow(QString::fromUtf8(Label), Edit);
    return Edit;
  }

  std::unique_ptr<QWidget> Window;
};

TEST_F(ControlsScreenshotTest, SpinEditStates) {
  auto* Form = new QFormLayout(Window.get());
  TBMSpinEdit* Unit = AddSpinEdit(Form, "Unit and gauge");
  Unit->SetValueUnit(QStringLiteral("px"));
  Unit->SetGuageHeight(3);
  Unit->SetValue(62.345);
  TBMSpinEdit* Centre = AddSpinEdit(Form, "Gauge around 0");
  Centre->SetMinValue(-100);
  Centre->SetGaugeAroundCenter(0);
  Centre->SetGuageHeight(3);
  Centre->SetValue(-40);
  TBMSpinEdit* Full = AddSpinEdit(Form, "Gauge full");
  Full->SetGuageHeight(3);
  Full->SetValue(100);
  TBMSpinEdit* General = AddSpinEdit(Form, "General format");
  General->SetPrecision(-1);
  General->SetValueUnit(QStringLiteral("%"));
  General->SetValue(100.0 / 3);
  TBMSpinEdit* Vertical = AddSpinEdit(Form, "Vertical slider");
  Vertical->SetTrackBarOrientation(TBMSpinEdit::TTrackBarOrientation::trVertical);
  Vertical->SetValue(5);
  TBMSpinEdit* NoSlider = AddSpinEdit(Form, "No slider");
  NoSlider->SetTrackBarEnabled(false);
  NoSlider->SetValue(7);
  TBMSpinEdit* Disabled = AddSpinEdit(Form, "Disabled");
  Disabled->SetGuageHeight(3);
  Disabled->SetValue(30);
  Disabled->setEnabled(false);
  TBMSpinEdit* Focused = AddSpinEdit(Form, "Focused");
  Show();
  // Focus is given only after the window is shown, and processEvents lets the focus change repaint
  // before the screenshot is saved.
  Focused->setFocus(Qt::TabFocusReason);
  QCoreApplication::processEvents();
  ASSERT_FALSE(test::SaveScreenshot(Window.get(), QStringLiteral("spin_edit_states")).isEmpty());

  // The full gauge is in the end colour, red; the centred one has its line
  // in the frame colour and its bar between the value and the line.
  TBMAGauge* FullGauge = Full->Gauge();
  // Row 2 lies inside a gauge of height 3; the middle column of a full gauge must be pure
  // 0xFF0000.
  EXPECT_EQ(PixelAt(FullGauge, QPoint(FullGauge->width() / 2, 2)), 0xFF0000u);
  TBMAGauge* CentreGauge = Centre->Gauge();
  const int Inner = CentreGauge->width() - 1;
  // The range spans -100 to 100, which is 200 units, so the zero line sits halfway along the inner
  // width plus one for the frame. For a width of 161, Inner = 160 and Line = 81. The value -40
  // maps to 60 * 160 / 200 + 1 = 49, so Line - 10 (71) lies inside the bar and Line + 10 (91) lies
  // on the empty base.
  const int Line = static_cast<int>(std::nearbyint(100.0 * Inner / 200 + 1));
  EXPECT_EQ(PixelAt(CentreGauge, QPoint(Line, 2)), Centre->palette().color(QPalette::Shadow).rgb() & 0xFFFFFF);
  EXPECT_NE(PixelAt(CentreGauge, QPoint(Line - 10, 2)), Centre->palette().color(QPalette::Base).rgb() & 0xFFFFFF);
  EXPECT_EQ(PixelAt(CentreGauge, QPoint(Line + 10, 2)), Centre->palette().color(QPalette::Base).rgb() & 0xFFFFFF);
  EXPECT_EQ(General->text(), QStringLiteral("33.33 %"));
}

TEST_F(ControlsScreenshotTest, SpinEditSliderPopup) {
  auto* Form = new QFormLayout(Window.get());
  TBMSpinEdit* Edit = AddSpinEdit(Form, "Scale");
  Edit->SetValueUnit(QStringLiteral("%"));
  Edit->SetMaxValue(200);
  Edit->SetGuageHeight(3);
  Edit->SetValue(120);
  Show();
  // The press alone opens the slider popup; it stays down until the screenshot is taken, and the
  // release follows it.
  QTest::mousePress(Edit->DropButton(), Qt::LeftButton);
  ASSERT_TRUE(Edit->TrackBarPopup()->isVisible());
  // The popup is its own top-level window, so it is passed alongside the main window so that both
  // appear in the picture.
  EXPECT_FALSE(test::SaveScreenshot({Window.get(), Edit->TrackBarPopup()}, QStringLiteral("spin_edit_slider")).isEmpty());
  QTest::mouseRelease(Edit->DropButton(), Qt::LeftButton);
}

TEST_F(ControlsScreenshotTest, ColorButtonStates) {
  auto* Row = new QHBoxLayout(Window.get());
  struct Look {
    TGlyphType Glyph;
    TColor Color;
    const char* Name;
  };
  // Order matters for the checks below: Buttons[0] is the text glyph set to 0x0000FF, and
  // Buttons[3] is the glyph-less face set to 0x00FF00.
  const Look Looks[] = {
      {TGlyphType::gtText, 0x0000FF, "text"},         {TGlyphType::gtBackGround, 0x00FFFF, "background"},
      {TGlyphType::gtLines, 0xFF0000, "lines"},       {TGlyphType::gtNone, 0x00FF00, "none"},
      {TGlyphType::gtText, clDefault, "automatic"},
  };
  std::vector<TColorButton*> Buttons;
  for (const Look& L : Looks) {
    auto* Button = new TColorButton(Window.get());
    Button->SetGlyphType(L.Glyph);
    Button->SetSelectedColor(L.Color);
    Button->setToolTip(QString::fromUtf8(L.Name));
    Row->addWidget(Button);
    Buttons.push_back(Button);
  }
  auto* Raised = new TColorButton(Window.get());
  Raised->SetFlat(false);
  Raised->SetSelectedColor(0x0080FF);
  Row->addWidget(Raised);
  auto* Hot = new TColorButton(Window.get());
  Hot->SetSelectedColor(0x800080);
  // Forcing both halves hot paints the hover look without moving a real mouse over them.
  Hot->FaceButton()->SetForcedHot(true);
  Hot->ArrowButton()->SetForcedHot(true);
  Row->addWidget(Hot);
  auto* Disabled = new TColorButton(Window.get());
  Disabled->SetSelectedColor(0x0000FF);
  Disabled->setEnabled(false);
  Row->addWidget(Disabled);
  Row->addStretch();
  Show();
  ASSERT_FALSE(test::SaveScreenshot(Window.get(), QStringLiteral("color_button_states")).isEmpty());

  // The colour bar under the glyph, and the swatch of a face without one.
  TSubColorButton* Face = Buttons[0]->FaceButton();
  // Five pixels below the face centre lies the colour bar under the glyph; a 23 x 22 face gives
  // (12, 16). The button was given 0x0000FF and the bar is expected as 0xFF0000, so the two values
  // are in opposite byte order.
  const QPoint Bar((Face->width() + 1) / 2, (Face->height() + 1) / 2 + 5);
  EXPECT_EQ(PixelAt(Face, Bar), 0xFF0000u);
  TSubColorButton* Swatch = Buttons[3]->FaceButton();
  EXPECT_EQ(PixelAt(Swatch, Swatch->rect().center()), 0x00FF00u);
  TSubColorButton* Grey = Disabled->FaceButton();
  // The disabled button carries the same colour as Buttons[0], yet at the same bar point it must
  // not paint that full colour.
  EXPECT_NE(PixelAt(Grey, QPoint((Grey->width() + 1) / 2, (Grey->height() + 1) / 2 + 5)), 0xFF0000u);
}

TEST_F(ControlsScreenshotTest, ColorPopupDockedAndTornOff) {
  auto* Form = new QFormLayout(Window.get());
  auto* Button = new TColorButton(Window.get());
  Button->SetSelectedColor(0x0000FF);
  Form->addRow(QStringLiteral("Text colour"), Button);
  // The small fixed size keeps the docked popup's position near the button predictable for the
  // screenshot.
  Window->resize(220, 60);
  Show();
  QTest::mousePress(Button->ArrowButton(), Qt::LeftButton);
  TColorPopup* Popup = Button->Popup();
  ASSERT_TRUE(Popup->isVisible());
  EXPECT_FALSE(test::SaveScreenshot({Window.get(), Popup}, QStringLiteral("color_popup_docked")).isEmpty());
  // Red's cell shows red in its swatch; "Automatic" shows its swatch in the
  // text colour.
  TSubColorButton* Red = Button->ColorCell(16);
  // Cell 16 of the popup's grid is expected to paint 0xFF0000 at its centre.
  EXPECT_EQ(PixelAt(Red, Red->rect().center()), 0xFF0000u);
  TSubColorButton* Auto = Button->AutoButton();
  // The sample point is derived from the button height, for example height 22 gives K = 21 / 6 + 3
  // = 6 and the point (11, 11); there "Automatic" must show the palette's text colour.
  const int K = (Auto->height() - 1) / 6 + 3;
  EXPECT_EQ(PixelAt(Auto, QPoint(K + 5, Auto->height() / 2)), Auto->palette().color(QPalette::Text).rgb() & 0xFFFFFF);

  const QPoint BarAt = Popup->DragBarRect().center();
  // Dragging the popup's drag bar by (150, 30) with press, move and release tears it off; Floating
  // must report true afterwards.
  QTest::mousePress(Popup, Qt::LeftButton, {}, BarAt);
  QTest::mouseMove(Popup, BarAt + QPoint(150, 30));
  QTest::mouseRelease(Popup, Qt::LeftButton, {}, BarAt + QPoint(150, 30));
  QCoreApplication::processEvents();
  ASSERT_TRUE(Button->Floating());
  // A colour is picked while the popup floats, before the floating screenshot is taken.
  QTest::mouseClick(Button->ColorCell(27), Qt::LeftButton);
  EXPECT_FALSE(test::SaveScreenshot({Window.get(), Popup}, QStringLiteral("color_popup_floating")).isEmpty());
}

}  // namespace
}  // namespace lumivox
