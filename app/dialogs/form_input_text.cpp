/*
 * Collects the lines of a new text item and its timing: static, or dynamic with an enter time and
 * a duration. OK is enabled only while the memo holds text. The radio buttons enable the timing
 * fields only for dynamic text, and the help link opens the timing help page. The caller calls
 * Reset before showing the dialog and reads Lines, StageEnter, StageDuration and StaticText after
 * OK.
 */
#include "app/dialogs/form_input_text.h"

#include "app/controls/bm_spin_edit.h"
#include "app/dialogs/dialog_parts.h"
#include "app/language/language_apply.h"
#include "app/shell/url_opener.h"
#include "app/windows/info_windows.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace lumivox {
namespace {

constexpr QSize DesignedSize(517, 417);

}  // namespace

TFormInputText::TFormInputText(const QString& LanguageFile, QWidget* Parent) : TCentredDialog(Parent) {
  PrepareDialog(this, "FormInputText");
  auto* Layout = new QVBoxLayout(this);
  MemoText = new QPlainTextEdit(this);
  MemoText->setObjectName(QStringLiteral("MemoText"));
  // No wrapping is used, so each line on screen is exactly one entry of Lines().
  MemoText->setLineWrapMode(QPlainTextEdit::NoWrap);
  MemoText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  MemoText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Layout->addWidget(MemoText, 1);

  GbxTiming = new QGroupBox(this);
  GbxTiming->setObjectName(QStringLiteral("GbxTiming"));
  auto* Timing = new QGridLayout(GbxTiming);
  RdoStaticText = new QRadioButton(GbxTiming);
  RdoStaticText->setObjectName(QStringLiteral("RdoStaticText"));
  RdoDynamicText = new QRadioButton(GbxTiming);
  RdoDynamicText->setObjectName(QStringLiteral("RdoDynamicText"));
  LblStageEnter = NewDialogLabel("LblStageEnter", GbxTiming);
  SpinEditStageEnter = NewTimingSpinEdit("SpinEditStageEnter", GbxTiming);
  LblStageDuration = NewDialogLabel("LblStageDuration", GbxTiming);
  SpinEditStageDuration = NewTimingSpinEdit("SpinEditStageDuration", GbxTiming);
  Timing->addWidget(RdoStaticText, 0, 0, 1, 3);
  Timing->addWidget(RdoDynamicText, 1, 0, 1, 3);
  Timing->addWidget(LblStageEnter, 2, 1);
  Timing->addWidget(SpinEditStageEnter, 2, 2);
  Timing->addWidget(LblStageDuration, 3, 1);
  Timing->addWidget(SpinEditStageDuration, 3, 2);
  // The empty first column indents the timing fields under the radio buttons.
  Timing->setColumnMinimumWidth(0, 16);
  Timing->setColumnStretch(3, 1);
  Layout->addWidget(GbxTiming);

  GbxHelp = new QGroupBox(this);
  GbxHelp->setObjectName(QStringLiteral("GbxHelp"));
  auto* Help = new QVBoxLayout(GbxHelp);
  LblDescription1 = NewDialogLabel("LblDescription1", GbxHelp, true);
  LblDescription2 = NewDialogLabel("LblDescription2", GbxHelp, true);
  LblHelp = NewLinkLabel(QStringLiteral("LblHelp"), GbxHelp);
  Help->addWidget(LblDescription1);
  Help->addWidget(LblDescription2);
  Help->addWidget(LblHelp);
  Layout->addWidget(GbxHelp);

  BtnOk = NewButton("BtnOk", this);
  BtnCancel = NewButton("BtnCancel", this);
  BtnOk->setDefault(true);
  // OK stays disabled until MemoTextChange sees text.
  BtnOk->setEnabled(false);
  Layout->addLayout(DialogButtonRow({BtnOk, BtnCancel}));

  connect(MemoText, &QPlainTextEdit::textChanged, this, &TFormInputText::MemoTextChange);
  connect(RdoStaticText, &QRadioButton::toggled, this, &TFormInputText::RdoStaticTextClick);
  // Both radio buttons emit toggled on a switch. Each call reads the current state, so running
  // twice is harmless.
  connect(RdoDynamicText, &QRadioButton::toggled, this, &TFormInputText::RdoStaticTextClick);
  OnDialogLabelClick(LblHelp, [this] { LblHelpClick(); });
  connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);

  // This runs after the connections, so the toggled signal enables the timing fields through
  // RdoStaticTextClick.
  RdoDynamicText->setChecked(true);
  lumivox::ApplyLanguage(*this, TLanguageWindow::InputText, LanguageFile);
  FixDialogSize(this, DesignedSize);
}

void TFormInputText::ApplyLanguage(const TTntCustomIniFile& Language) {
  lumivox::ApplyLanguage(*this, TLanguageWindow::InputText, Language);
  FixDialogSize(this, DesignedSize);
}

void TFormInputText::Reset() {
  // Clearing the memo also runs MemoTextChange, which keeps OK disabled. Checking dynamic text
  // re-enables the timing fields if static text was chosen before.
  BtnOk->setEnabled(false);
  MemoText->clear();
  RdoDynamicText->setChecked(true);
  SpinEditStageEnter->SetValue(0);
  SpinEditStageDuration->SetValue(1);
}

// A single trailing break is dropped. For example, "a\nb\n" gives ["a", "b"], and "a\n\n" gives
// ["a", ""]. An empty memo gives an empty list, but a memo holding only "\n" gives one empty line.
QStringList TFormInputText::Lines() const {
  QString Text = MemoText->toPlainText();
  if (Text.isEmpty()) return {};
  if (Text.endsWith(u'\n')) Text.chop(1);
  return Text.split(u'\n');
}

double TFormInputText::StageEnter() const { return SpinEditStageEnter->Value(); }
double TFormInputText::StageDuration() const { return SpinEditStageDuration->Value(); }
bool TFormInputText::StaticText() const { return RdoStaticText->isChecked(); }

// Only empty text disables OK. Spaces or blank lines alone still enable it.
void TFormInputText::MemoTextChange() { BtnOk->setEnabled(!MemoText->toPlainText().isEmpty()); }

void TFormInputText::RdoStaticTextClick() {
  // Only dynamic text uses the enter time and the duration, so the labels and fields are disabled
  // for static text.
  const bool Dynamic = RdoDynamicText->isChecked();
  for (QWidget* Control : {static_cast<QWidget*>(LblStageEnter), static_cast<QWidget*>(SpinEditStageEnter),
                           static_cast<QWidget*>(LblStageDuration), static_cast<QWidget*>(SpinEditStageDuration)}) {
    Control->setEnabled(Dynamic);
  }
}

void TFormInputText::LblHelpClick() { OpenPage(this, TimingHelpUrl()); }

}  // namespace lumivox
