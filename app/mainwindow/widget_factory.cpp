/*
 * Each maker creates one control as a child of Parent, names it through Named, applies the
 * settings the pages share for that kind, and returns it for the caller to lay out; Parent, as its
 * Qt parent, deletes it. The object names are what a lookup by name among a window's children
 * finds, such as a language routine.
 */
#include "app/mainwindow/widget_factory.h"

#include "app/controls/bm_spin_edit.h"
#include "app/controls/color_button.h"
#include "app/controls/control_glyphs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>

namespace lumivox {
namespace {

// Sets the object name, read as Latin-1, and hands back the same pointer with its own type, so the
// makers can go on to type-specific settings.
template <typename T>
T* Named(T* Control, const char* Name) {
  Control->setObjectName(QLatin1String(Name));
  return Control;
}

}  // namespace

QLabel* NewLabel(const char* Name, QWidget* Parent) { return Named(new QLabel(Parent), Name); }

QCheckBox* NewCheck(const char* Name, QWidget* Parent, bool Checked) {
  auto* Box = Named(new QCheckBox(Parent), Name);
  Box->setChecked(Checked);
  return Box;
}

QRadioButton* NewRadio(const char* Name, QWidget* Parent, bool Checked) {
  auto* Button = Named(new QRadioButton(Parent), Name);
  Button->setChecked(Checked);
  return Button;
}

QComboBox* NewCombo(const char* Name, QWidget* Parent) {
  auto* Box = Named(new QComboBox(Parent), Name);
  // AdjustToContents lets the box widen to its longest entry.
  Box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  return Box;
}

QLineEdit* NewEdit(const char* Name, QWidget* Parent, const QString& Text) {
  auto* Edit = Named(new QLineEdit(Parent), Name);
  Edit->setText(Text);
  return Edit;
}

QPushButton* NewPush(const char* Name, QWidget* Parent) { return Named(new QPushButton(Parent), Name); }

QToolButton* NewIconButton(const char* Name, QWidget* Parent, const QString& ThemeIcon, int StandardPixmap) {
  auto* Button = Named(new QToolButton(Parent), Name);
  // Parent is dereferenced here, so it must not be null. StandardPixmap must be a
  // QStyle::StandardPixmap value; the style's picture is used when the theme has no ThemeIcon.
  QIcon Fallback = Parent->style()->standardIcon(static_cast<QStyle::StandardPixmap>(StandardPixmap));
  Button->setIcon(QIcon::fromTheme(ThemeIcon, Fallback));
  Button->setAutoRaise(false);
  return Button;
}

QGroupBox* NewGroup(const char* Name, QWidget* Parent) { return Named(new QGroupBox(Parent), Name); }

TBMSpinEdit* NewSpin(const char* Name, QWidget* Parent, int Min, int Max, int Value) {
  auto* Spin = Named(new TBMSpinEdit(Parent), Name);
  Spin->SetPrecision(0);
  Spin->SetIncrement(1);
  Spin->SetMinValue(Min);
  Spin->SetMaxValue(Max);
  Spin->SetGaugeMinValue(Min);
  Spin->SetGaugeMaxValue(Max);
  Spin->SetValue(Value);
  Spin->setMinimumWidth(96);
  Spin->setMaximumWidth(120);
  return Spin;
}

TColorButton* NewColor(const char* Name, QWidget* Parent, TColor Color) {
  auto* Button = Named(new TColorButton(Parent), Name);
  // A plain swatch of the colour: these pick colours of areas, not of text.
  Button->SetGlyphType(TGlyphType::gtNone);
  Button->SetSelectedColor(Color);
  Button->setMinimumWidth(72);
  Button->setMaximumWidth(96);
  return Button;
}

QTreeWidget* NewReportList(const char* Name, QWidget* Parent, int Columns, int FirstColumnWidth) {
  auto* List = Named(new QTreeWidget(Parent), Name);
  List->setColumnCount(Columns);
  // No root decoration, so the flat rows keep no room for expand marks; the first column starts at
  // FirstColumnWidth and the last one takes what is left.
  List->setRootIsDecorated(false);
  List->setSelectionMode(QAbstractItemView::SingleSelection);
  List->setSelectionBehavior(QAbstractItemView::SelectRows);
  List->setEditTriggers(QAbstractItemView::NoEditTriggers);
  List->setUniformRowHeights(true);
  List->setAlternatingRowColors(true);
  List->header()->resizeSection(0, FirstColumnWidth);
  List->header()->setStretchLastSection(true);
  return List;
}

}  // namespace lumivox
