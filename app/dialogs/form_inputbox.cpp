/*
 * Asks for one line of text in a modal box. Reset fills in and selects the starting text. Every
 * edit re-runs EditInputChange, so OK is enabled only while the text is not blank. After accept,
 * the caller reads the trimmed text through InputText. Language texts are applied once in the
 * constructor and again through ApplyLanguage.
 */
#include "app/dialogs/form_inputbox.h"

#include "app/dialogs/dialog_parts.h"
#include "app/language/language_apply.h"
#include "app/windows/info_windows.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumivox {

TFormInputbox::TFormInputbox(const QString& LanguageFile, QWidget* Parent) : TCentredDialog(Parent) {
  PrepareDialog(this, "FormInputbox");
  auto* Layout = new QVBoxLayout(this);
  LblInputFontName = NewDialogLabel("LblInputFontName", this);
  EditInput = new QLineEdit(this);
  EditInput->setObjectName(QStringLiteral("EditInput"));
  Layout->addWidget(LblInputFontName);
  Layout->addWidget(EditInput);
  Layout->addStretch(1);
  BtnOk = NewButton("BtnOk", this);
  BtnCancel = NewButton("BtnCancel", this);
  BtnOk->setDefault(true);
  // Disabled at first because the box starts empty; the first edit or Reset decides from then on.
  BtnOk->setEnabled(false);
  Layout->addLayout(DialogButtonRow({BtnOk, BtnCancel}));
  connect(EditInput, &QLineEdit::textChanged, this, &TFormInputbox::EditInputChange);
  connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
  lumivox::ApplyLanguage(*this, TLanguageWindow::Inputbox, LanguageFile);
  // A sizeable window: 386 by 194 with its frame.
  resize(370, 155);
}

void TFormInputbox::ApplyLanguage(const TTntCustomIniFile& Language) {
  lumivox::ApplyLanguage(*this, TLanguageWindow::Inputbox, Language);
}

void TFormInputbox::Reset(const QString& Start) {
  EditInput->setText(Start);
  EditInput->selectAll();
  // Recomputed directly so the OK state matches Start even if no textChanged signal arrives.
  EditInputChange();
}

QString TFormInputbox::InputText() const { return EditInput->text().trimmed(); }

void TFormInputbox::EditInputChange() { BtnOk->setEnabled(!EditInput->text().trimmed().isEmpty()); }

}  // namespace lumivox
