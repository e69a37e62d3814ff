/*
 * Builds the TItemDialogs set of callbacks that the stage-item handlers call to ask the user for
 * text, an image file, a style name or a font style. StandardItemDialogs fills all four with
 * standard Qt dialogs, and the file chooser is passed in. UseDialogWindows is meant to run
 * afterwards: it replaces each callback whose window pointer is non-null with one that prepares
 * that window, runs it through ExecModal and copies the window's fields into the answer. Those
 * lambdas capture raw window pointers, so each window must outlive any copy of the callbacks.
 */
#include "app/stageitems/item_dialogs.h"

#include "app/dialogs/form_add_image.h"
#include "app/dialogs/form_font_option.h"
#include "app/dialogs/form_input_text.h"
#include "app/dialogs/form_inputbox.h"
#include "app/shell/modal_runner.h"
#include "compose/font_format.h"

#include <QFontDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QObject>

namespace lumivox {

TItemDialogs StandardItemDialogs(
    std::function<QString(QWidget*, const QString& Folder, const QString& Filter)> OpenFile) {
  TItemDialogs Dialogs;
  Dialogs.InputText = [](QWidget* Owner, TNewTextAnswer& Answer) {
    bool Ok = false;
    const QString Text = QInputDialog::getMultiLineText(Owner, QObject::tr("Input text"), QString(), QString(), &Ok);
    // Empty text counts as a cancel, so an accepted but blank memo adds nothing.
    if (!Ok || Text.isEmpty()) return false;
    // Empty lines are kept: "a\n\nb" gives three lines, and a trailing newline gives a trailing
    // empty line.
    Answer.Lines = Text.split(u'\n');
    return true;
  };
  // OpenFile is captured by value, so the callback still works after StandardItemDialogs returns.
  Dialogs.AddImage = [OpenFile](QWidget* Owner, bool AddSwf, TNewImageAnswer& Answer) {
    const QString Filter = AddSwf ? QObject::tr("SWF files (*.swf);;All files (*)")
                                  : QObject::tr("Image files (*.bmp *.jpg *.jpeg *.gif *.png);;All files (*)");
    Answer.File = OpenFile(Owner, QString(), Filter);
    // An empty path means the chooser was cancelled; Static and the stage times are left as the
    // caller passed them.
    return !Answer.File.isEmpty();
  };
  Dialogs.InputStyleName = [](QWidget* Owner, QString& Name) {
    bool Ok = false;
    Name = QInputDialog::getText(Owner, QObject::tr("Input"), QObject::tr("Input name of font style:"),
                                 QLineEdit::Normal, Name, &Ok);
    // The test trims but Name is stored as typed, so "  " answers false while " a " comes back
    // with its spaces.
    return Ok && !Name.trimmed().isEmpty();
  };
  // Preview is never called here, because the standard font dialog is modal and returns one final
  // choice.
  Dialogs.EditFontStyle = [](QWidget* Owner, TFontFormat& Style, const std::function<void()>&) {
    QFont Start(QString::fromStdU16String(Style.FontName));
    // A size of zero or less keeps the font's default point size as the dialog's start.
    if (Style.Size > 0) Start.setPointSize(Style.Size);
    Start.setBold(Style.Bold);
    Start.setItalic(Style.Italic);
    Start.setUnderline(Style.Underline);
    bool Ok = false;
    const QFont Chosen = QFontDialog::getFont(&Ok, Start, Owner, QObject::tr("Edit font style"));
    // On cancel Style has not been touched yet.
    if (!Ok) return false;
    Style.FontName = FitName(Chosen.family().toStdU16String());
    // pointSize() is -1 for a font set in pixels, so the old size is kept in that case.
    Style.Size = Chosen.pointSize() > 0 ? Chosen.pointSize() : Style.Size;
    Style.Bold = Chosen.bold();
    Style.Italic = Chosen.italic();
    Style.Underline = Chosen.underline();
    return true;
  };
  return Dialogs;
}

void UseDialogWindows(TItemDialogs& Dialogs, TFormInputText* InputText, TFormInputbox* Inputbox,
                      TFormFontOption* FontOption, TFormAddImage* AddImage) {
  if (InputText) {
    Dialogs.InputText = [InputText](QWidget*, TNewTextAnswer& Answer) {
      // Reset runs before every showing, so a previous answer does not carry over.
      InputText->Reset();
      if (ExecModal(*InputText) != QDialog::Accepted) return false;
      Answer.Lines = InputText->Lines();
      Answer.Static = InputText->StaticText();
      Answer.StageEnter = InputText->StageEnter();
      Answer.StageDuration = InputText->StageDuration();
      return true;
    };
  }
  if (AddImage) {
    Dialogs.AddImage = [AddImage](QWidget*, bool AddSwf, TNewImageAnswer& Answer) {
      // Answer.Static comes in as the dialog's starting choice, so it is handed to Prepare before
      // the dialog opens.
      AddImage->Prepare(AddSwf, Answer.Static);
      // Accepting without choosing a file counts as a cancel.
      if (ExecModal(*AddImage) != QDialog::Accepted || AddImage->SelectedFile.isEmpty()) return false;
      Answer.File = AddImage->SelectedFile;
      Answer.Static = AddImage->StaticImage();
      Answer.StageEnter = AddImage->StageEnter();
      Answer.StageDuration = AddImage->StageDuration();
      return true;
    };
  }
  if (Inputbox) {
    Dialogs.InputStyleName = [Inputbox](QWidget*, QString& Name) {
      Inputbox->Reset(Name);
      // Only Rejected is tested here, so any other result code counts as acceptance, unlike the
      // other windows, which require Accepted.
      if (ExecModal(*Inputbox) == QDialog::Rejected) return false;
      // As typed: a refused name comes back to the box unchanged.
      Name = Inputbox->EditInput->text();
      return true;
    };
  }
  if (FontOption) {
    Dialogs.EditFontStyle = [FontOption](QWidget*, TFontFormat& Style, const std::function<void()>& Preview) {
      // The window edits the caller's Style directly while it is open, and Preview lets it show
      // each change at once.
      FontOption->EditedStyle = &Style;
      FontOption->PreviewStyleHandler = Preview;
      FontOption->LoadStyle();
      // The result is kept before the pointers are cleared, so the return comes after the cleanup.
      const bool Accepted = ExecModal(*FontOption) == QDialog::Accepted;
      // The style may be deleted later: the dialog keeps no pointer to it.
      FontOption->EditedStyle = nullptr;
      FontOption->PreviewStyleHandler = nullptr;
      return Accepted;
    };
  }
}

}  // namespace lumivox
