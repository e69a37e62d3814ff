#include "app/mainwindow/program_windows.h"

#include "app/language/language_settings.h"
#include "app/mainwindow/form_main.h"
#include "app/windows/info_windows.h"
#include "app/windows/publish_windows.h"
#include "player/flash_player_control.h"

#include <QDir>
#include <QFileInfo>

namespace lumivox {

TProgramWindows::TProgramWindows(const QString& ProgramFolder) {
  FormMain = std::make_unique<TFormMain>(ProgramFolder);
  const QString Language = GetLanguageFile(ProgramFolder);
  // Top-level windows of their own: the main window's language routine looks
  // controls up by name among its children, which must not reach the dialogs.
  QWidget* Owner = nullptr;
  FormPublish = std::make_unique<TFormPublish>(Language, Owner);
  FormPreview = std::make_unique<TFormPreview>(Language, Owner);
  FormPublishImage = std::make_unique<TFormPublishImage>(Language, Owner);
  FormCheckUpdate = std::make_unique<TFormCheckUpdate>(Language, Owner);
  FormUpdate = std::make_unique<TFormUpdate>(Language, FormCheckUpdate.get(), Owner);
  FormAbout = std::make_unique<TFormAbout>(Language, Owner);
  FormOneByOneAlert = std::make_unique<TFormOneByOneAlert>(Language, Owner);
  FormFlashCheck = std::make_unique<TFormFlashCheck>(Language, nullptr);

  TMainWindowPeers Peers;
  Peers.Preview = FormPreview.get();
  Peers.Update = FormUpdate.get();
  Peers.About = FormAbout.get();
  Peers.OneByOneAlert = FormOneByOneAlert.get();
  Peers.Publish = FormPublish.get();
  Peers.PublishImage = FormPublishImage.get();
  TFormPublish* Publish = FormPublish.get();
  TFormPublishImage* PublishImage = FormPublishImage.get();
  TFormPreview* Preview = FormPreview.get();
  TFormUpdate* Update = FormUpdate.get();
  TFormCheckUpdate* CheckUpdate = FormCheckUpdate.get();
  TFormAbout* About = FormAbout.get();
  TFormOneByOneAlert* Alert = FormOneByOneAlert.get();
  // The order in which a change of language reaches them.
  Peers.LanguageRoutines = {
      [Publish](const TTntCustomIniFile& L) { Publish->ApplyLanguage(L); },
      [Preview](const TTntCustomIniFile& L) { Preview->ApplyLanguage(L); },
      [PublishImage](const TTntCustomIniFile& L) { PublishImage->ApplyLanguage(L); },
      [Update](const TTntCustomIniFile& L) { Update->ApplyLanguage(L); },
      [CheckUpdate](const TTntCustomIniFile& L) { CheckUpdate->ApplyLanguage(L); },
      [About](const TTntCustomIniFile& L) { About->ApplyLanguage(L); },
      [Alert](const TTntCustomIniFile& L) { Alert->ApplyLanguage(L); },
  };
  FormMain->AttachPeers(std::move(Peers));
}

TProgramWindows::~TProgramWindows() {
  FormFlashCheck.reset();
  FormOneByOneAlert.reset();
  FormAbout.reset();
  FormUpdate.reset();
  FormCheckUpdate.reset();
  FormPublishImage.reset();
  FormPreview.reset();
  FormPublish.reset();
  FormMain.reset();
}

bool PlayerFilesPresent() {
  const QDir Folder(TFlashPlayerControl::PageFolder());
  return QFileInfo(Folder.filePath(QStringLiteral("player.html"))).isFile() &&
         QFileInfo(Folder.filePath(QStringLiteral("ruffle"))).isDir();
}

}  // namespace lumivox
