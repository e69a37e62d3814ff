#include "app/mainwindow/program_windows.h"

#include "app/language/language_settings.h"
#include "app/mainwindow/form_main.h"
#include "app/windows/info_windows.h"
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
  FormPreview = std::make_unique<TFormPreview>(Language, Owner);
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
  TFormPreview* Preview = FormPreview.get();
  TFormUpdate* Update = FormUpdate.get();
  TFormCheckUpdate* CheckUpdate = FormCheckUpdate.get();
  TFormAbout* About = FormAbout.get();
  TFormOneByOneAlert* Alert = FormOneByOneAlert.get();
  // The order in which a change of language reaches them.
  Peers.LanguageRoutines = {
      [Preview](const TTntCustomIniFile& L) { Preview->ApplyLanguage(L); },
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
  FormPreview.reset();
  FormMain.reset();
}

bool PlayerFilesPresent() {
  const QDir Folder(TFlashPlayerControl::PageFolder());
  return QFileInfo(Folder.filePath(QStringLiteral("player.html"))).isFile() &&
         QFileInfo(Folder.filePath(QStringLiteral("ruffle"))).isDir();
}

}  // namespace lumivox
