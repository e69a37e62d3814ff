/*
 * Builds the program's windows one group at a time and tears them down in exact reverse. The
 * preview's player is made before anything else, gets time to load its page after each group
 * through LetPlayerPagesLoad, and then goes to the preview window. Once the windows exist, the
 * main window receives non-owning pointers to its peers in a TMainWindowPeers, with the ordered
 * list of language routines, while this struct keeps ownership. PlayerFilesPresent answers whether
 * the player's page and its Ruffle folder lie where TFlashPlayerControl looks for them.
 */
#include "app/mainwindow/program_windows.h"

#include "app/dialogs/form_add_image.h"
#include "app/dialogs/form_clipart.h"
#include "app/dialogs/form_font_option.h"
#include "app/dialogs/form_input_text.h"
#include "app/dialogs/form_inputbox.h"
#include "app/dialogs/form_save_project.h"
#include "app/dialogs/form_select_image.h"
#include "app/language/language_settings.h"
#include "app/mainwindow/form_main.h"
#include "app/windows/info_windows.h"
#include "app/windows/publish_windows.h"
#include "player/flash_player_control.h"

#include <QDir>
#include <QFileInfo>

namespace lumivox {

TProgramWindows::TProgramWindows(const QString& ProgramFolder) {
  // The preview's player takes longest to be ready (the web engine starts,
  // then the page with Ruffle loads): it starts first and loads while the
  // windows are built, getting its turns between the steps; the preview
  // window takes it over.
  auto PreviewPlayer = std::make_unique<TFlashPlayerControl>();
  PreviewPlayer->StartPageAhead(1000);
  FormMain = std::make_unique<TFormMain>(ProgramFolder);
  // The SWF item page puts a player into the main window later.
  PrepareWindowForPlayer(*FormMain);
  LetPlayerPagesLoad();
  // Read once; each dialog below is built with this language file.
  const QString Language = GetLanguageFile(ProgramFolder);
  // Top-level windows of their own: the main window's language routine looks
  // controls up by name among its children, which must not reach the dialogs.
  QWidget* Owner = nullptr;
  FormInputText = std::make_unique<TFormInputText>(Language, Owner);
  FormInputbox = std::make_unique<TFormInputbox>(Language, Owner);
  FormFontOption = std::make_unique<TFormFontOption>(Language, Owner);
  FormPublish = std::make_unique<TFormPublish>(Language, Owner);
  LetPlayerPagesLoad();
  // release hands over the raw pointer, so PreviewPlayer no longer deletes the player when the
  // constructor ends.
  FormPreview = std::make_unique<TFormPreview>(Language, PreviewPlayer.release(), Owner);
  FormPublishImage = std::make_unique<TFormPublishImage>(Language, Owner);
  FormCheckUpdate = std::make_unique<TFormCheckUpdate>(Language, Owner);
  // FormUpdate is given FormCheckUpdate, so that one must exist first and, in the destructor,
  // outlive it.
  FormUpdate = std::make_unique<TFormUpdate>(Language, FormCheckUpdate.get(), Owner);
  FormAbout = std::make_unique<TFormAbout>(Language, Owner);
  LetPlayerPagesLoad();
  FormClipart = std::make_unique<TFormClipart>(Language, ProgramFolder, Owner);
  FormSelectImage = std::make_unique<TFormSelectImage>(Language, Owner);
  FormOneByOneAlert = std::make_unique<TFormOneByOneAlert>(Language, Owner);
  FormAddImage = std::make_unique<TFormAddImage>(Language, Owner);
  // FormFlashCheck gets no entry in Peers and no language routine below.
  FormFlashCheck = std::make_unique<TFormFlashCheck>(Language, nullptr);
  FormSaveProject = std::make_unique<TFormSaveProject>(Language, Owner);
  // Its player comes when an SWF file is chosen, the dialog shown.
  PrepareWindowForPlayer(*FormAddImage);
  LetPlayerPagesLoad();

  TMainWindowPeers Peers;
  Peers.Preview = FormPreview.get();
  Peers.Update = FormUpdate.get();
  Peers.About = FormAbout.get();
  Peers.OneByOneAlert = FormOneByOneAlert.get();
  Peers.InputText = FormInputText.get();
  Peers.Inputbox = FormInputbox.get();
  Peers.FontOption = FormFontOption.get();
  Peers.Clipart = FormClipart.get();
  Peers.SelectImage = FormSelectImage.get();
  Peers.AddImage = FormAddImage.get();
  Peers.SaveProject = FormSaveProject.get();
  Peers.Publish = FormPublish.get();
  Peers.PublishImage = FormPublishImage.get();
  // The language routines capture these plain window pointers, not this struct.
  TFormPublish* Publish = FormPublish.get();
  TFormPublishImage* PublishImage = FormPublishImage.get();
  TFormPreview* Preview = FormPreview.get();
  TFormUpdate* Update = FormUpdate.get();
  TFormCheckUpdate* CheckUpdate = FormCheckUpdate.get();
  TFormAbout* About = FormAbout.get();
  TFormOneByOneAlert* Alert = FormOneByOneAlert.get();
  TFormInputText* InputText = FormInputText.get();
  TFormInputbox* Inputbox = FormInputbox.get();
  TFormFontOption* FontOption = FormFontOption.get();
  TFormClipart* Clipart = FormClipart.get();
  TFormSelectImage* SelectImage = FormSelectImage.get();
  TFormAddImage* AddImage = FormAddImage.get();
  TFormSaveProject* SaveProject = FormSaveProject.get();
  // The order in which a change of language reaches them.
  Peers.LanguageRoutines = {
      [InputText](const TTntCustomIniFile& L) { InputText->ApplyLanguage(L); },
      [Inputbox](const TTntCustomIniFile& L) { Inputbox->ApplyLanguage(L); },
      [FontOption](const TTntCustomIniFile& L) { FontOption->ApplyLanguage(L); },
      [Publish](const TTntCustomIniFile& L) { Publish->ApplyLanguage(L); },
      [Preview](const TTntCustomIniFile& L) { Preview->ApplyLanguage(L); },
      [PublishImage](const TTntCustomIniFile& L) { PublishImage->ApplyLanguage(L); },
      [Update](const TTntCustomIniFile& L) { Update->ApplyLanguage(L); },
      [CheckUpdate](const TTntCustomIniFile& L) { CheckUpdate->ApplyLanguage(L); },
      [About](const TTntCustomIniFile& L) { About->ApplyLanguage(L); },
      [Clipart](const TTntCustomIniFile& L) { Clipart->ApplyLanguage(L); },
      [SelectImage](const TTntCustomIniFile& L) { SelectImage->ApplyLanguage(L); },
      [Alert](const TTntCustomIniFile& L) { Alert->ApplyLanguage(L); },
      [AddImage](const TTntCustomIniFile& L) { AddImage->ApplyLanguage(L); },
      [SaveProject](const TTntCustomIniFile& L) { SaveProject->ApplyLanguage(L); },
  };
  // AttachPeers takes the peers by move. The destructor resets each peer before FormMain, so the
  // main window must not reach them while it is being destroyed.
  FormMain->AttachPeers(std::move(Peers));
}

// Resets in exact reverse of creation, so the main window goes last and FormUpdate goes before the
// FormCheckUpdate it was given, whatever order the members are declared in.
TProgramWindows::~TProgramWindows() {
  FormSaveProject.reset();
  FormFlashCheck.reset();
  FormAddImage.reset();
  FormOneByOneAlert.reset();
  FormSelectImage.reset();
  FormClipart.reset();
  FormAbout.reset();
  FormUpdate.reset();
  FormCheckUpdate.reset();
  FormPublishImage.reset();
  FormPreview.reset();
  FormPublish.reset();
  FormFontOption.reset();
  FormInputbox.reset();
  FormInputText.reset();
  FormMain.reset();
}

// True only when player.html is a file and ruffle a folder in the player's page folder; if either
// is missing, it gives false.
bool PlayerFilesPresent() {
  const QDir Folder(TFlashPlayerControl::PageFolder());
  return QFileInfo(Folder.filePath(QStringLiteral("player.html"))).isFile() &&
         QFileInfo(Folder.filePath(QStringLiteral("ruffle"))).isDir();
}

}  // namespace lumivox
