#pragma once
// The program's windows, each created once at start-up, the main window
// first, and kept until exit.
#include <QString>
#include <memory>

namespace lumivox {

class TFormMain;
class TFormPreview;
class TFormUpdate;
class TFormCheckUpdate;
class TFormAbout;
class TFormOneByOneAlert;
class TFormFlashCheck;
class TFormInputText;
class TFormInputbox;
class TFormFontOption;
class TFormClipart;
class TFormSelectImage;
class TFormAddImage;
class TFormSaveProject;
class TFormPublish;
class TFormPublishImage;

struct TProgramWindows {
  // Creates every window for the program folder ProgramFolder and wires the
  // main window to the others.
  explicit TProgramWindows(const QString& ProgramFolder);
  ~TProgramWindows();

  std::unique_ptr<TFormMain> FormMain;
  std::unique_ptr<TFormInputText> FormInputText;
  std::unique_ptr<TFormInputbox> FormInputbox;
  std::unique_ptr<TFormFontOption> FormFontOption;
  std::unique_ptr<TFormPublish> FormPublish;
  std::unique_ptr<TFormPreview> FormPreview;
  std::unique_ptr<TFormPublishImage> FormPublishImage;
  std::unique_ptr<TFormCheckUpdate> FormCheckUpdate;
  std::unique_ptr<TFormUpdate> FormUpdate;
  std::unique_ptr<TFormAbout> FormAbout;
  std::unique_ptr<TFormClipart> FormClipart;
  std::unique_ptr<TFormSelectImage> FormSelectImage;
  std::unique_ptr<TFormOneByOneAlert> FormOneByOneAlert;
  std::unique_ptr<TFormAddImage> FormAddImage;
  std::unique_ptr<TFormFlashCheck> FormFlashCheck;
  std::unique_ptr<TFormSaveProject> FormSaveProject;
};

// Whether the player's files lie beside the program (the preview needs them).
bool PlayerFilesPresent();

}  // namespace lumivox
