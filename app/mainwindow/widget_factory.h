#pragma once
// Small makers of named controls, so that page code reads as a list of
// controls with their ranges and defaults.
#include <QString>

#include "compose/text_helpers.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class QTreeWidget;
class QWidget;

namespace lumivox {

class TBMSpinEdit;
class TColorButton;

QLabel* NewLabel(const char* Name, QWidget* Parent);
QCheckBox* NewCheck(const char* Name, QWidget* Parent, bool Checked = false);
QRadioButton* NewRadio(const char* Name, QWidget* Parent, bool Checked = false);
QComboBox* NewCombo(const char* Name, QWidget* Parent);
QLineEdit* NewEdit(const char* Name, QWidget* Parent, const QString& Text = QString());
QPushButton* NewPush(const char* Name, QWidget* Parent);
// A small square button with a standard picture (up, down, remove, ...).
QToolButton* NewIconButton(const char* Name, QWidget* Parent, const QString& ThemeIcon, int StandardPixmap);
QGroupBox* NewGroup(const char* Name, QWidget* Parent);
// Whole numbers from Min to Max, showing Value; the gauge spans the range.
TBMSpinEdit* NewSpin(const char* Name, QWidget* Parent, int Min, int Max, int Value);
TColorButton* NewColor(const char* Name, QWidget* Parent, TColor Color);
// A report list: whole-row, single selection, read-only, with Columns.
QTreeWidget* NewReportList(const char* Name, QWidget* Parent, int Columns, int FirstColumnWidth);

}  // namespace lumivox
