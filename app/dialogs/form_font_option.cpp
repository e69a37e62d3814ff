/*
 * Edits one TFontFormat, reached through EditedStyle, in place. LoadStyle copies the style into
 * the controls while Loading is set. Every control's change signal then leads to FontOptionChange,
 * which writes all control values back into the style and calls PreviewStyle. PreviewStyle runs
 * PreviewStyleHandler only while Preview is checked. The three fill buttons form an exclusive
 * group whose ids are the fill style values. ShowFillColorLabels switches between the one-colour
 * and the two-colour layout. EditedStyle must be set before LoadStyle is called.
 */
#include "app/dialogs/form_font_option.h"

#include "app/controls/color_button.h"
#include "app/controls/control_glyphs.h"
#include "app/dialogs/dialog_parts.h"
#include "app/dialogs/font_families.h"
#include "app/language/language_apply.h"
#include "app/windows/info_windows.h"
#include "compose/font_format.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QRadialGradient>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace lumivox {
namespace {

constexpr QSize DesignedSize(532, 249);

// The range is set before the value. A QSpinBox starts at 0..99, so setting a value of 100 first
// would be clamped to 99.
QSpinBox* NewUpDown(const char* Name, int Min, int Max, int Designed, QWidget* Parent) {
  auto* Spin = new QSpinBox(Parent);
  Spin->setObjectName(QLatin1String(Name));
  Spin->setRange(Min, Max);
  Spin->setValue(Designed);
  Spin->setMinimumWidth(64);
  return Spin;
}

QToolButton* NewToggle(const char* Name, QWidget* Parent) {
  auto* Button = new QToolButton(Parent);
  Button->setObjectName(QLatin1String(Name));
  Button->setCheckable(true);
  Button->setAutoRaise(false);
  Button->setFixedSize(26, 24);
  return Button;
}

// Style is a QFont setter applied to the button's own font, so "B" is drawn bold, "I" italic and
// "U" underlined.
QToolButton* NewLetterToggle(const char* Name, const QString& Letter, void (QFont::*Style)(bool), QWidget* Parent) {
  QToolButton* Button = NewToggle(Name, Parent);
  Button->setText(Letter);
  QFont Font = Button->font();
  (Font.*Style)(true);
  Button->setFont(Font);
  return Button;
}

// The fill buttons' pictures: a plain, a linear and a radial fill.
QIcon FillPicture(int FillStyle) {
  QPixmap Picture(16, 16);
  Picture.fill(Qt::transparent);
  QPainter P(&Picture);
  // The outline box is 13×13 pixels inside a 16×16 transparent picture.
  const QRectF Box(1.5, 1.5, 13, 13);
  const QColor Start(0xFF, 0x99, 0x00);
  const QColor End(0x66, 0x33, 0x00);
  QBrush Brush(Start);
  // The linear fill runs from left to right. The radial fill has a radius of 7, just over the
  // box's half-width of 6.5, and the corners beyond it take the end colour. Any other style keeps
  // the plain start colour.
  if (FillStyle == FillStyleLinear) {
    QLinearGradient Linear(Box.topLeft(), Box.topRight());
    Linear.setColorAt(0, Start);
    Linear.setColorAt(1, End);
    Brush = QBrush(Linear);
  } else if (FillStyle == FillStyleRadial) {
    QRadialGradient Radial(Box.center(), 7);
    Radial.setColorAt(0, Start);
    Radial.setColorAt(1, End);
    Brush = QBrush(Radial);
  }
  P.setPen(QColor(0x55, 0x55, 0x55));
  P.setBrush(Brush);
  P.drawRect(Box);
  return QIcon(Picture);
}

// The label goes in the given column and its field in the next one. Two pairs share a row at
// columns 0 and 2.
void AddLabelled(QGridLayout* Grid, int Row, int Column, QLabel* Label, QWidget* Field) {
  Grid->addWidget(Label, Row, Column);
  Grid->addWidget(Field, Row, Column + 1);
}

}  // namespace

TFormFontOption::TFormFontOption(const QString& LanguageFile, QWidget* Parent) : TCentredDialog(Parent) {
  PrepareDialog(this, "FormFontOption");
  auto* Layout = new QVBoxLayout(this);

  auto* NameRow = new QHBoxLayout;
  LblCaption = NewDialogLabel("LblCaption", this);
  LblFontFormatName = NewDialogLabel("LblFontFormatName", this);
  QFont NameFont = LblFontFormatName->font();
  NameFont.setBold(true);
  LblFontFormatName->setFont(NameFont);
  NameRow->addWidget(LblCaption);
  NameRow->addWidget(LblFontFormatName, 1);
  Layout->addLayout(NameRow);

  auto* Groups = new QHBoxLayout;
  GbxDefineFontStyle = new QGroupBox(this);
  GbxDefineFontStyle->setObjectName(QStringLiteral("GbxDefineFontStyle"));
  auto* Style = new QGridLayout(GbxDefineFontStyle);
  LblFont = NewDialogLabel("LblFont", GbxDefineFontStyle);
  CmbFont = new QComboBox(GbxDefineFontStyle);
  CmbFont->setObjectName(QStringLiteral("CmbFont"));
  CmbFont->addItems(InstalledFontFamilies());
  // The index is -1 when no font family is found.
  CmbFont->setCurrentIndex(CmbFont->count() > 0 ? 0 : -1);
  CmbFont->setMinimumWidth(150);
  CmbFont->setMaxVisibleItems(20);
  UpDownFontSize = NewUpDown("UpDownFontSize", 0, 100, 0, GbxDefineFontStyle);
  BtnFontBold = NewLetterToggle("BtnFontBold", QStringLiteral("B"), &QFont::setBold, GbxDefineFontStyle);
  BtnFontItalic = NewLetterToggle("BtnFontItalic", QStringLiteral("I"), &QFont::setItalic, GbxDefineFontStyle);
  BtnFontUnderline =
      NewLetterToggle("BtnFontUnderline", QStringLiteral("U"), &QFont::setUnderline, GbxDefineFontStyle);
  auto* FontRow = new QHBoxLayout;
  FontRow->addWidget(CmbFont, 1);
  FontRow->addWidget(UpDownFontSize);
  FontRow->addWidget(BtnFontBold);
  FontRow->addWidget(BtnFontItalic);
  FontRow->addWidget(BtnFontUnderline);
  Style->addWidget(LblFont, 0, 0);
  Style->addLayout(FontRow, 0, 1, 1, 3);
  LblFontWidthScale = NewDialogLabel("LblFontWidthScale", GbxDefineFontStyle);
  // The width and height scales span 0..500 and start at 100. The alpha value below spans 0..100
  // and also starts at 100.
  UpDownFontWidthScale = NewUpDown("UpDownFontWidthScale", 0, 500, 100, GbxDefineFontStyle);
  LblFontHeightScale = NewDialogLabel("LblFontHeightScale", GbxDefineFontStyle);
  UpDownFontHeightScale = NewUpDown("UpDownFontHeightScale", 0, 500, 100, GbxDefineFontStyle);
  LblFontAlpha = NewDialogLabel("LblFontAlpha", GbxDefineFontStyle);
  UpDownFontAlpha = NewUpDown("UpDownFontAlpha", 0, 100, 100, GbxDefineFontStyle);
  LblFontTextSpace = NewDialogLabel("LblFontTextSpace", GbxDefineFontStyle);
  UpDownFontTextSpace = NewUpDown("UpDownFontTextSpace", 0, 100, 0, GbxDefineFontStyle);
  LblCharRotation = NewDialogLabel("LblCharRotation", GbxDefineFontStyle);
  UpDownCharRotation = NewUpDown("UpDownCharRotation", 0, 360, 0, GbxDefineFontStyle);
  AddLabelled(Style, 1, 0, LblFontWidthScale, UpDownFontWidthScale);
  AddLabelled(Style, 1, 2, LblFontHeightScale, UpDownFontHeightScale);
  AddLabelled(Style, 2, 0, LblFontAlpha, UpDownFontAlpha);
  AddLabelled(Style, 2, 2, LblFontTextSpace, UpDownFontTextSpace);
  AddLabelled(Style, 3, 0, LblCharRotation, UpDownCharRotation);
  // The empty fifth row takes the spare height, so the rows stay at the top.
  Style->setRowStretch(4, 1);
  Groups->addWidget(GbxDefineFontStyle, 1);

  auto* Right = new QVBoxLayout;
  GbxFontBorder = new QGroupBox(this);
  GbxFontBorder->setObjectName(QStringLiteral("GbxFontBorder"));
  auto* Border = new QHBoxLayout(GbxFontBorder);
  UpDownFontBorderSize = NewUpDown("UpDownFontBorderSize", 0, 100, 0, GbxFontBorder);
  ColorFontBorder = new TColorButton(GbxFontBorder);
  ColorFontBorder->setObjectName(QStringLiteral("ColorFontBorder"));
  ColorFontBorder->SetGlyphType(TGlyphType::gtLines);
  ChkFontBorderShadow = new QCheckBox(GbxFontBorder);
  ChkFontBorderShadow->setObjectName(QStringLiteral("ChkFontBorderShadow"));
  Border->addWidget(UpDownFontBorderSize);
  Border->addWidget(ColorFontBorder);
  Border->addWidget(ChkFontBorderShadow);
  Border->addStretch(1);
  Right->addWidget(GbxFontBorder);

  GbxFontFill = new QGroupBox(this);
  GbxFontFill->setObjectName(QStringLiteral("GbxFontFill"));
  auto* Fill = new QGridLayout(GbxFontFill);
  BtnFontSolid = NewToggle("BtnFontSolid", GbxFontFill);
  BtnFontLinear = NewToggle("BtnFontLinear", GbxFontFill);
  BtnFontRadial = NewToggle("BtnFontRadial", GbxFontFill);
  FillButtons = new QButtonGroup(this);
  // A button's picture and its group id come from the same counter. The first button gets
  // FillStyleSolid and the next two get the following integers. These ids are what
  // FontOptionChange stores and what LoadStyle compares against.
  int FillStyle = FillStyleSolid;
  for (QToolButton* Button : {BtnFontSolid, BtnFontLinear, BtnFontRadial}) {
    Button->setIcon(FillPicture(FillStyle));
    FillButtons->addButton(Button, FillStyle++);
  }
  FillButtons->setExclusive(true);
  // Solid starts checked, so the ShowFillColorLabels call below begins with the one-colour layout.
  BtnFontSolid->setChecked(true);
  auto* FillRow = new QHBoxLayout;
  FillRow->addWidget(BtnFontSolid);
  FillRow->addWidget(BtnFontLinear);
  FillRow->addWidget(BtnFontRadial);
  FillRow->addStretch(1);
  Fill->addLayout(FillRow, 0, 0, 1, 2);
  LblFontColor = NewDialogLabel("LblFontColor", GbxFontFill);
  LblFontColorStart = NewDialogLabel("LblFontColorStart", GbxFontFill);
  LblFontColorEnd = NewDialogLabel("LblFontColorEnd", GbxFontFill);
  ColorFontFillStart = new TColorButton(GbxFontFill);
  ColorFontFillStart->setObjectName(QStringLiteral("ColorFontFillStart"));
  ColorFontFillEnd = new TColorButton(GbxFontFill);
  ColorFontFillEnd->setObjectName(QStringLiteral("ColorFontFillEnd"));
  // "Color:" and "Start color:" share a place: one of them shows.
  Fill->addWidget(LblFontColor, 1, 0);
  Fill->addWidget(LblFontColorStart, 1, 0);
  // Left alignment keeps the colour buttons at their own width, while the stretched column absorbs
  // the rest.
  Fill->addWidget(ColorFontFillStart, 1, 1, Qt::AlignLeft);
  Fill->addWidget(LblFontColorEnd, 2, 0);
  Fill->addWidget(ColorFontFillEnd, 2, 1, Qt::AlignLeft);
  Fill->setColumnStretch(1, 1);
  Right->addWidget(GbxFontFill);
  Right->addStretch(1);
  Groups->addLayout(Right);
  Layout->addLayout(Groups, 1);

  ChkPreview = new QCheckBox(this);
  ChkPreview->setObjectName(QStringLiteral("ChkPreview"));
  ChkPreview->setChecked(true);
  BtnOk = NewButton("BtnOk", this);
  BtnCancel = NewButton("BtnCancel", this);
  BtnOk->setDefault(true);
  auto* Bottom = new QHBoxLayout;
  Bottom->addWidget(ChkPreview);
  Bottom->addLayout(DialogButtonRow({BtnOk, BtnCancel}), 1);
  Layout->addLayout(Bottom);

  for (QSpinBox* Spin : {UpDownFontSize, UpDownFontWidthScale, UpDownFontHeightScale, UpDownFontAlpha,
                         UpDownFontTextSpace, UpDownCharRotation, UpDownFontBorderSize}) {
    // A change in any one spin box rewrites the whole style, not just one field.
    connect(Spin, &QSpinBox::valueChanged, this, &TFormFontOption::FontOptionChange);
  }
  for (QToolButton* Button : {BtnFontBold, BtnFontItalic, BtnFontUnderline}) {
    connect(Button, &QToolButton::toggled, this, &TFormFontOption::FontOptionChange);
  }
  for (QToolButton* Button : {BtnFontSolid, BtnFontLinear, BtnFontRadial}) {
    // The fill buttons use clicked, not toggled. Setting them from code in LoadStyle therefore
    // does not run BtnFontSolidClick, so LoadStyle updates the labels itself.
    connect(Button, &QToolButton::clicked, this, &TFormFontOption::BtnFontSolidClick);
  }
  connect(ChkFontBorderShadow, &QCheckBox::toggled, this, &TFormFontOption::FontOptionChange);
  connect(CmbFont, &QComboBox::currentIndexChanged, this, &TFormFontOption::FontOptionChange);
  for (TColorButton* Color : {ColorFontFillStart, ColorFontFillEnd, ColorFontBorder}) {
    connect(Color, &TColorButton::OnColorSelected, this, &TFormFontOption::FontOptionChange);
  }
  connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);

  // The labels match the initial solid choice before the language is applied and the size is
  // fixed.
  ShowFillColorLabels();
  lumivox::ApplyLanguage(*this, TLanguageWindow::FontOption, LanguageFile);
  FixDialogSize(this, DesignedSize);
}

void TFormFontOption::ApplyLanguage(const TTntCustomIniFile& Language) {
  lumivox::ApplyLanguage(*this, TLanguageWindow::FontOption, Language);
  FixDialogSize(this, DesignedSize);
}

void TFormFontOption::LoadStyle() {
  if (!EditedStyle) return;
  const TFontFormat& Style = *EditedStyle;
  // While Loading is set, every setValue and setChecked below still signals FontOptionChange, but
  // it returns at once. Without the flag, the first control set would write the other controls'
  // old values into the style.
  Loading = true;
  LblFontFormatName->setText(QString::fromStdU16String(Style.Name));
  // MatchFixedString compares without case. An unknown font selects the first family on screen,
  // but the style keeps its name until the user changes something.
  const int Found = CmbFont->findText(QString::fromStdU16String(Style.FontName), Qt::MatchFixedString);
  CmbFont->setCurrentIndex(Found >= 0 ? Found : (CmbFont->count() > 0 ? 0 : -1));
  UpDownFontSize->setValue(Style.Size);
  UpDownFontWidthScale->setValue(Style.WidthScale);
  UpDownFontHeightScale->setValue(Style.HeightScale);
  UpDownFontAlpha->setValue(Style.Alpha);
  UpDownFontTextSpace->setValue(Style.TextSpace);
  BtnFontBold->setChecked(Style.Bold);
  BtnFontItalic->setChecked(Style.Italic);
  BtnFontUnderline->setChecked(Style.Underline);
  // A fill style the dialog does not know leaves all three buttons up.
  FillButtons->setExclusive(false);
  // An exclusive group will not let its last checked button be unchecked. Exclusivity is therefore
  // turned off while each button is set to whether its id equals the style's fill style.
  for (QAbstractButton* Button : FillButtons->buttons()) Button->setChecked(FillButtons->id(Button) == Style.FillStyle);
  FillButtons->setExclusive(true);
  ShowFillColorLabels();
  ColorFontFillStart->SetSelectedColor(Style.FillBegin);
  ColorFontFillEnd->SetSelectedColor(Style.FillEnd);
  ColorFontBorder->SetSelectedColor(Style.BorderColor);
  UpDownFontBorderSize->setValue(Style.BorderSize);
  ChkFontBorderShadow->setChecked(Style.BorderShadow);
  UpDownCharRotation->setValue(Style.CharRotation);
  Loading = false;
}

void TFormFontOption::FontOptionChange() {
  if (Loading || !EditedStyle) return;
  TFontFormat& Style = *EditedStyle;
  // The combo box text passes through FitName before it is stored.
  Style.FontName = FitName(CmbFont->currentText().toStdU16String());
  Style.Size = UpDownFontSize->value();
  Style.WidthScale = UpDownFontWidthScale->value();
  Style.HeightScale = UpDownFontHeightScale->value();
  Style.Alpha = UpDownFontAlpha->value();
  Style.TextSpace = UpDownFontTextSpace->value();
  Style.BorderSize = UpDownFontBorderSize->value();
  Style.CharRotation = UpDownCharRotation->value();
  Style.Bold = BtnFontBold->isChecked();
  Style.Italic = BtnFontItalic->isChecked();
  Style.Underline = BtnFontUnderline->isChecked();
  // checkedId is -1 when no button is down. A fill style the dialog does not know is then kept
  // until the user clicks a fill button.
  if (const int Down = FillButtons->checkedId(); Down >= 0) Style.FillStyle = Down;
  Style.FillBegin = ColorFontFillStart->SelectedColor();
  Style.FillEnd = ColorFontFillEnd->SelectedColor();
  Style.BorderColor = ColorFontBorder->SelectedColor();
  Style.BorderShadow = ChkFontBorderShadow->isChecked();
  PreviewStyle();
}

// The style is stored first, then the colour controls follow the new fill choice.
void TFormFontOption::BtnFontSolidClick() {
  FontOptionChange();
  ShowFillColorLabels();
}

void TFormFontOption::ShowFillColorLabels() {
  // Solid shows "Color:" with the start button only. Linear and radial show the start and end
  // labels and the end button. The start button is visible in both layouts.
  const bool Solid = BtnFontSolid->isChecked();
  LblFontColor->setVisible(Solid);
  LblFontColorStart->setVisible(!Solid);
  LblFontColorEnd->setVisible(!Solid);
  ColorFontFillEnd->setVisible(!Solid);
}

void TFormFontOption::PreviewStyle() {
  // With Preview unchecked, the style is still changed, but nothing is redrawn. There is no
  // handler either when none was set.
  if (ChkPreview->isChecked() && PreviewStyleHandler) PreviewStyleHandler();
}

}  // namespace lumivox
