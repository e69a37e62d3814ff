#pragma once
// The main window: navigation pane with seven pages, the preview switches
// and the project and help menus. It mirrors the project model: every
// handler writes the model, the preview and project files are made from the
// model, and loading a project replaces the model and refills the controls.
#include <QElapsedTimer>
#include <QIcon>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "compose/banner_project.h"
#include "app/language/language_apply.h"
#include "app/stageitems/item_dialogs.h"
#include "compose/template_catalogue.h"

class QAbstractButton;
class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTableWidget;
class QTimer;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QListWidget;
class QSpinBox;
class QTabWidget;
class QTextEdit;

namespace lumivox {

class TBMSpinEdit;
class TColorButton;
class TFormPreview;
class TFormUpdate;
class TFormAbout;
class TFormOneByOneAlert;
class TFormInputText;
class TFormInputbox;
class TFormFontOption;
class TFormClipart;
class TFormSelectImage;
class TFormAddImage;
class TFormSaveProject;
class TFormPublish;
class TFormPublishImage;
class TTntCustomIniFile;
class TParamGrid;
class TFlashPlayerControl;
class TStatusLine;

// The windows the main window uses besides itself.
struct TMainWindowPeers {
  TFormPreview* Preview = nullptr;
  TFormUpdate* Update = nullptr;
  TFormAbout* About = nullptr;
  TFormOneByOneAlert* OneByOneAlert = nullptr;
  TFormInputText* InputText = nullptr;
  TFormInputbox* Inputbox = nullptr;
  TFormFontOption* FontOption = nullptr;
  TFormClipart* Clipart = nullptr;
  TFormSelectImage* SelectImage = nullptr;
  TFormAddImage* AddImage = nullptr;
  TFormSaveProject* SaveProject = nullptr;
  TFormPublish* Publish = nullptr;
  TFormPublishImage* PublishImage = nullptr;
  // Every other window's language routine, run after the main window's on a
  // change of language, in order.
  std::vector<std::function<void(const TTntCustomIniFile&)>> LanguageRoutines;
};

// File choices the project menu and pages ask for; window tests replace them.
struct TFileChoices {
  // An existing file (empty when cancelled).
  std::function<QString(QWidget*, const QString& Folder, const QString& Filter)> OpenFile;
  // A file to write (empty when cancelled).
  std::function<QString(QWidget*, const QString& Folder, const QString& Filter)> SaveFile;
  // A colour, starting at Color; false when cancelled.
  std::function<bool(QWidget*, TColor& Color)> PickColor;
};

class TFormMain : public QWidget {
  Q_OBJECT

public:
  // TFormMain.FormCreate: scans the templates of ProgramFolder, applies the
  // language, loads "default.ini" and reads the preview switches.
  explicit TFormMain(const QString& ProgramFolder, QWidget* Parent = nullptr);
  ~TFormMain() override;

  void AttachPeers(TMainWindowPeers Peers);
  const TMainWindowPeers& Windows() const { return Peers; }
  TFileChoices& FileChoices() { return Choices; }

  // The model and the catalogue the window mirrors.
  TBannerProject& Project() { return *FProject; }
  TTemplateCatalogue& Catalogue() { return FCatalogue; }
  const TTemplateCounts& TemplateCounts() const { return Counts; }

  // State the composition and the handlers share.
  bool PreviewDirty() const { return FPreviewDirty; }
  bool LoadingProject() const { return FLoadingProject; }
  bool FirstActivate() const { return FFirstActivate; }

  // Preview.
  void MarkPreviewDirty();
  // Composes the project into the work folder's "preview.swf" and loads it
  // into the preview window; false (with the reason shown) when the
  // composition fails.
  bool ActionPreviewExecute();
  // The same for an explicit request (F9, the Preview button): a failure is
  // shown in a message box; the automatic preview keeps to the status line.
  bool PreviewOnRequest();
  void BtnPreviewClick();
  void PreviewTimerTimer();
  void FormActivate();
  void ShowPreviewWindow();
  // The first activation's placing: the stored place, or the default one.
  void PlacePreviewWindow();
  void ShowPreviewAfterLoad();
  // Right edge less 240, top less 80 of the main window.
  QPoint DefaultPreviewPlace() const;
  QString LastPreviewError() const { return PreviewError; }
  qint64 LastPreviewMs() const { return PreviewMs; }
  int PreviewCount() const { return Previews; }
  QString PreviewFile() const;

  // Project menu. Loading answers whether the project was replaced.
  bool LoadProject(const QString& FileName);
  void mnuNewBlankClick();
  void mnuNewExampleClick();
  void mnuOpenProjectClick();
  // Through the save-project dialog; answers whether the project was written.
  bool mnuSaveProjectClick();
  // The exit question; true when the window may close.
  bool FormCloseQuery();
  // Whether the project differs from what was last opened or saved.
  bool ProjectChanged() const;
  void FormClose();

  // Language.
  void LoadLanguage(const QString& FileName);
  void SelectLanguage(const QString& Name);

  // Pages.
  void ShowPage(int Index);
  int CurrentPage() const;
  static constexpr int PageCount = 7;

  void UpdatePositionGaugeRanges();
  void SetEnabledStates();

  // Effect trees: the node of a template, and selecting one as a click does.
  QTreeWidgetItem* FindTemplateNode(QTreeWidget* Tree, const QString& Theme, const QString& Template) const;
  void SelectBgTemplate(QTreeWidgetItem* Node, bool AddToSelection);
  // The first template of the first theme that has one, selected as the
  // tree of a project without background effects shows it; null when none.
  QTreeWidgetItem* SelectFirstBgTemplate();
  void BgParamEdited(int Row, const QString& Value);
  void BgEffectMove(int Delta);

  // Background images.
  void AddBackgroundImage(const QString& FileName);
  void BtnBgImageDelClick();
  // The clip-art browser; on OK its clip is added as by "Add".
  void BtnBgImageAddClipartClick();
  void BgImageMove(int Delta);

  void BtnBrowseSoundClick();
  // Publishing: the options window, the file, then the publish road.
  void BtnPublishClick();
  bool Publishing() const { return FPublishing; }
  // The note that a close waits for the running publish; null when none is
  // shown. It is not modal, so the capture goes on meanwhile.
  QMessageBox* PublishRunningNote() const { return FPublishRunningNote; }
  // Opens Folder in the file manager, or says where it is when none starts.
  void BrowseOutputFolder(const QString& Folder);
  void mnuAboutClick();
  void BtnUpdateClick();

  // Stage items and their pages.
  TItemDialogs& ItemDialogs() { return Dialogs; }
  void BtnAddTextClick();
  void BtnAddImageClick();
  void BtnAddSWFClick();
  void BtnDelTextClick();
  void BtnUpTextClick();
  void BtnDownTextClick();
  void LbxTextClick();
  // The item of the selected list entry, or null.
  TStageItem* SelectedItem() const;
  int SelectedItemIndex() const;
  int LastItemIndex() const { return FLastItemIndex; }
  void ShowStageItem(TStageItem* Item);
  // The item pages written back into the selected item.
  void UpdateTextOption();
  void ApplyItemEnablingRules();
  void BtnSelectClick();
  // The text and image effect trees and grids.
  void TreeTextEffectChange();
  void TreeImageEffectChange();
  void TextParamEdited(int Row, const QString& Value);
  void ImageParamEdited(int Row, const QString& Value);
  // The rich-text editor and the font styles.
  void XmlToRichText(const std::u16string& Xml);
  std::u16string RichTextToXml() const;
  void RETextChange();
  void RETextSelectionChange();
  void CmbFontFormatChange();
  void BtnAddFontFormatClick();
  void BtnEditFontFormatClick();
  void BtnDelFontFormatClick();
  // The selected item's text shown again with the styles as they are now
  // (the style editor's preview), and a preview asked for.
  void PreviewFontStyle();
  int FocusTarget() const { return FFocusTarget; }
  // Width in pixels of Text in the face and size of "default".
  int TextWidth(const QString& Text) const;

  static QIcon ThemeIcon(bool HoldsSelection);
  static QIcon TemplateIcon(bool Multiple);

protected:
  void closeEvent(QCloseEvent* Event) override;
  void showEvent(QShowEvent* Event) override;

private:
  void ShowPublishRunningNote();
  // Building.
  void BuildWindow();
  QWidget* BuildNavigation();
  QWidget* BuildTopBar();
  QWidget* BuildAboutPage();
  QWidget* BuildLayoutPage();
  QWidget* BuildBackgroundPage();
  QWidget* BuildBgEffectPage();
  QWidget* BuildTextPage();
  QWidget* BuildURLPage();
  QWidget* BuildPublishPage();
  void BuildMenus();
  void ConnectHandlers();
  void ConnectLayoutHandlers();
  void ConnectBackgroundHandlers();
  void ConnectBgEffectHandlers();
  void ConnectURLHandlers();

  // Scans (start-up).
  void ScanSoundControllers();
  void ScanPreloaders();
  int ScanEffectTemplates(TTemplateKind Kind);
  void ShowTemplateParams(TTemplateKind Kind, TEffectTemplate* Template);
  void ShowSoundControllerColor(TEffectTemplate* Template);
  void ShowPreloaderColors(TEffectTemplate* Template);
  TEffectTemplate* SelectedSoundController() const;
  TEffectTemplate* SelectedPreloader() const;
  TEffectTemplate* NodeTemplate(QTreeWidgetItem* Node) const;

  // Handlers.
  void ChangeProject(const std::function<void(TBannerProject&)>& Write);
  void MovieSizeChange();
  void TreeBgChange();
  void RebuildBgEffectRows();
  void ChkBgEffectMultipleClick();
  void ChkAddBgEffectClick();
  void ShowBackgroundImage(const TBackgroundImage* Image);
  TBackgroundImage* SelectedBackgroundImage() const;
  void FillBgImageList(int Selected);
  void BgImageValueChange();
  void CmbBgImagePositionChange();
  void ChkDisplayOneByOneClick(bool ByUser);
  void RefreshItemList();
  // Stage items.
  QWidget* BuildTextItemPage(QWidget* Parent);
  QWidget* BuildImageItemPage(QWidget* Parent);
  QWidget* BuildTextFontTab();
  QWidget* BuildTextEffectTab();
  QWidget* BuildTextPositionTab();
  QWidget* BuildTextURLTab();
  QWidget* BuildTextTimingTab();
  QWidget* BuildImageTab();
  QWidget* BuildImageEffectTab();
  QWidget* BuildImageURLTab();
  QWidget* BuildImageTimingTab();
  void FillItemCombos();
  void ConnectItemHandlers();
  void ConnectFontStyleHandlers();
  void ItemPageChanged();
  std::unique_ptr<TEffectTemplate> NewItemEffect(TTemplateKind Kind) const;
  void AppendStageItem(std::unique_ptr<TStageItem> Item, const QString& Entry);
  void AddImageItem(bool AddSwf);
  void MoveStageItem(int Delta);
  void SelectEntry(int Index);
  void HideItemPages();
  void ShowImageItem(TStageItem& Item);
  void ShowTextItem(TStageItem& Item);
  void SelectItemEffectNode(QTreeWidget* Tree, const TEffectTemplate* Effect);
  void ShowItemFile(const QString& File, bool Swf);
  void UpdateImageTabCaption();
  void UpdateTextAreaBackground();
  TFlashPlayerControl* SwfPreviewPlayer();
  void FillFontFormatCombo(int Selected);
  void StoreEditorText();
  void ItemEffectChange(QTreeWidget* Tree, bool ImageTree);
  void RefreshTreeIcons(QTreeWidget* Tree);
  // Nodes of templates that are not installed (see missing_template_marks.h).
  void RemoveMissingNodes(QTreeWidget* Tree);
  void DropUnusedMissingBgNodes();
  // Their marks and the captions naming them, in the language now in force.
  void RewordMissingTemplates();
  // The tooltip of the status line that lists the template files left out.
  void ShowSkippedTemplates();
  void UpdateAddItemButtons();

  // Loading: the controls from the model.
  void FillControlsFromProject();
  // Every control as the model says, without the controls writing back,
  // and the enabled states that follow.
  void MirrorProject();
  void FillBgEffectsFromProject();
  // The project as its file would hold it, to tell whether it changed.
  std::string ProjectText() const;
  void MarkProjectSaved();
  // After a save with its media: the project uses the copies (stored path ->
  // the copy's) and the controls show them.
  void UseSavedCopies(const std::map<std::u16string, std::u16string>& Copies);
  // Before another project replaces this one: a changed project is offered
  // for saving first; false when the user keeps it.
  bool MayReplaceProject();
  bool MayOpenProjectFile(const QString& File);
  // Where a project is saved when given a relative name: the last project
  // folder, else the documents folder.
  QString ProjectSaveFolder() const;

  QString ProgramFolder;
  std::unique_ptr<TBannerProject> FProject;
  TTemplateCatalogue FCatalogue;
  TTemplateCounts Counts{};
  TMainWindowPeers Peers;
  TFileChoices Choices;
  QString PreviewError;
  QString LastProjectFolder;
  // The file the project was opened from or last saved to; empty for a new one.
  QString ProjectFileName;
  std::string SavedProjectText;
  qint64 PreviewMs = 0;
  int Previews = 0;

  bool FFirstActivate = true;
  bool FPublishing = false;
  QPointer<QMessageBox> FPublishRunningNote;
  QString LastPublishFolder;
  bool FPreviewDirty = false;
  bool FLoadingProject = false;
  bool FillingControls = false;
  bool FillingBgImage = false;
  bool FillingBgParams = false;
  bool FillingSCColor = false;
  bool FillingPreloaderColors = false;
  bool SelectingBgEffects = false;
  bool FillingItem = false;
  bool FillingRichText = false;
  bool FillingTextParams = false;
  bool FillingImageParams = false;
  int FFocusTarget = 0;
  int FLastItemIndex = -1;
  QTreeWidgetItem* LastTextEffectNode = nullptr;
  QTreeWidgetItem* LastImageEffectNode = nullptr;
  TItemDialogs Dialogs;
  TFlashPlayerControl* SwfPlayer = nullptr;

public:
  // Controls, by their design names (the language tables address them so).
  QButtonGroup* NavGroup = nullptr;
  QStackedWidget* Pages = nullptr;
  QPushButton* BtnPreview = nullptr;
  QCheckBox* ChkAutoPreview = nullptr;
  QCheckBox* ChkRememberPreview = nullptr;
  QToolButton* BtnProject = nullptr;
  QToolButton* BtnHelp = nullptr;
  QToolButton* BtnExit = nullptr;
  QMenu* PopupMenuProject = nullptr;
  QMenu* PopupMenuHelp = nullptr;
  QMenu* mnuLanguages = nullptr;
  QAction* ActionPreview = nullptr;
  QTimer* PreviewTimer = nullptr;
  // The notes under the pages; LblStatus is its text.
  TStatusLine* StatusLine = nullptr;
  QLabel* LblStatus = nullptr;

  // Size and sound.
  TBMSpinEdit* EditMovieWidth = nullptr;
  TBMSpinEdit* EditMovieHeight = nullptr;
  TBMSpinEdit* EditFrameRate = nullptr;
  QComboBox* CmbShape = nullptr;
  QLabel* LblShapeRadius = nullptr;
  TBMSpinEdit* EditShapeRadius = nullptr;
  QCheckBox* ChkBorder = nullptr;
  QLabel* LblBorderColor = nullptr;
  QLabel* lblBorderSize = nullptr;
  TColorButton* ColorBorder = nullptr;
  TBMSpinEdit* EditBorder = nullptr;
  QCheckBox* ChkSound = nullptr;
  QLabel* LblSoundFile = nullptr;
  QLineEdit* EditSoundFile = nullptr;
  QPushButton* BtnBrowseSound = nullptr;
  QCheckBox* ChkSoundLoop = nullptr;
  TBMSpinEdit* EditSoundLoop = nullptr;
  QCheckBox* ChkSoundController = nullptr;
  QComboBox* CmbSoundController = nullptr;
  QLabel* LblSCColor = nullptr;
  TColorButton* ColorSC = nullptr;
  QLabel* LblSCLeft = nullptr;
  QLabel* LblSCTop = nullptr;
  TBMSpinEdit* SpinEditSCLeft = nullptr;
  TBMSpinEdit* SpinEditSCTop = nullptr;
  QCheckBox* ChkSoundAutoStart = nullptr;
  QCheckBox* ChkCompress = nullptr;
  QCheckBox* ChkPreloader = nullptr;
  QComboBox* CmbPreLoader = nullptr;
  QLabel* LblPlColor = nullptr;
  TColorButton* ColorPl = nullptr;
  QLabel* LblPlBgColor = nullptr;
  TColorButton* ColorPlBg = nullptr;
  QCheckBox* ChkLoop = nullptr;
  TBMSpinEdit* EditLoop = nullptr;
  TBMSpinEdit* SpinEditJPEGQuality = nullptr;

  // Background.
  QRadioButton* RdoTransparent = nullptr;
  QRadioButton* RdoSolidColor = nullptr;
  QRadioButton* RdoGradientColor = nullptr;
  QLabel* LblColorSolid = nullptr;
  TColorButton* ColorBgColorSolid = nullptr;
  QLabel* LblGradientColorStart = nullptr;
  TColorButton* ColorBgGradientStart = nullptr;
  QLabel* LblGradientColorEnd = nullptr;
  TColorButton* ColorBgGradientEnd = nullptr;
  QLabel* LblGradientColorStyle = nullptr;
  QComboBox* CmbBgGradientStyle = nullptr;
  QLabel* LblLinearColorDegree = nullptr;
  TBMSpinEdit* SpinEditBgLinearColorRotation = nullptr;
  QLabel* LblRadialColorRadius = nullptr;
  TBMSpinEdit* SpinEditBgRadialColorRadius = nullptr;
  QCheckBox* ChkBgImage = nullptr;
  QTreeWidget* lstBgImage = nullptr;
  QPushButton* BtnBgImageAdd = nullptr;
  QPushButton* BtnBgImageAddClipart = nullptr;
  QToolButton* BtnBgImageDel = nullptr;
  QToolButton* BtnBgImageUp = nullptr;
  QToolButton* BtnBgImageDown = nullptr;
  QLabel* LblBgImagePosition = nullptr;
  QComboBox* CmbBgImagePosition = nullptr;
  QLabel* LblBgImageLeft = nullptr;
  QLabel* LblBgImageTop = nullptr;
  QLabel* LblBgImageXScale = nullptr;
  QLabel* LblBgImageYScale = nullptr;
  QLabel* LblBgImageRotate = nullptr;
  TBMSpinEdit* SpinEditBgImageLeft = nullptr;
  TBMSpinEdit* SpinEditBgImageTop = nullptr;
  TBMSpinEdit* SpinEditBgImageXScale = nullptr;
  TBMSpinEdit* SpinEditBgImageYScale = nullptr;
  TBMSpinEdit* SpinEditBgImageRotate = nullptr;

  // Background effects.
  QCheckBox* ChkAddBgEffect = nullptr;
  QWidget* PnlTreeBgBtns = nullptr;
  QTreeWidget* TreeBg = nullptr;
  QLabel* LblBgEffectParams = nullptr;
  TParamGrid* lstBgParams = nullptr;
  QCheckBox* ChkBgEffectMultiple = nullptr;
  QWidget* PnlBgEffectMultiple = nullptr;
  QLabel* LblBgEffectMultipleAdjust = nullptr;
  QTreeWidget* ListViewBgEffectMultiple = nullptr;
  QToolButton* BtnBgEffectUp = nullptr;
  QToolButton* BtnBgEffectDown = nullptr;

  // Texts, images and SWF.
  QListWidget* LbxText = nullptr;
  QPushButton* BtnAddText = nullptr;
  QPushButton* BtnAddImage = nullptr;
  QPushButton* BtnAddSWF = nullptr;
  QToolButton* BtnUpText = nullptr;
  QToolButton* BtnDownText = nullptr;
  QToolButton* BtnDelText = nullptr;
  QCheckBox* ChkDisplayOneByOne = nullptr;
  QTabWidget* PageTextParams = nullptr;
  QTabWidget* PageImageParams = nullptr;

  // Text item: font tab.
  QWidget* TabTextFont = nullptr;
  QCheckBox* ChkSetTextAreaBgColor = nullptr;
  QComboBox* CmbFontFormat = nullptr;
  QToolButton* BtnAddFontFormat = nullptr;
  QToolButton* BtnEditFontFormat = nullptr;
  QToolButton* BtnDelFontFormat = nullptr;
  QTextEdit* REText = nullptr;
  // Text item: effect tab.
  QWidget* TabTextEffect = nullptr;
  QTreeWidget* TreeTextEffect = nullptr;
  QLabel* LblTextEffectParams = nullptr;
  TParamGrid* lstTextEffectParams = nullptr;
  // Text item: position tab.
  QWidget* TabTextPosition = nullptr;
  QRadioButton* RdoTextAlignRelative = nullptr;
  QRadioButton* RdoTextAlignAbsolute = nullptr;
  QLabel* LblHorzAlign = nullptr;
  QComboBox* CmbHorzAlign = nullptr;
  QLabel* LblHorzAdjust = nullptr;
  TBMSpinEdit* SpinEditHorzAdjust = nullptr;
  QLabel* LblVertAlign = nullptr;
  QComboBox* CmbVertAlign = nullptr;
  QLabel* LblVertAdjust = nullptr;
  TBMSpinEdit* SpinEditVertAdjust = nullptr;
  QLabel* LblAlignLeft = nullptr;
  TBMSpinEdit* SpinEditAlignLeft = nullptr;
  QLabel* LblAlignTop = nullptr;
  TBMSpinEdit* SpinEditAlignTop = nullptr;
  TBMSpinEdit* SpinEditTextRotation = nullptr;
  QSpinBox* UpDownLineSpace = nullptr;
  QComboBox* CmbLineAlign = nullptr;
  // Text item: link tab.
  QWidget* TabTextURL = nullptr;
  QCheckBox* ChkURLReplay = nullptr;
  QCheckBox* ChkURL = nullptr;
  QGroupBox* GbxTextURL = nullptr;
  QRadioButton* RdoTextURL = nullptr;
  QRadioButton* RdoTextClickTAG = nullptr;
  QLineEdit* EditTextURL = nullptr;
  QLabel* LblTextURLTarget = nullptr;
  QComboBox* CmbTextURLTarget = nullptr;
  // Text item: timing tab.
  QWidget* TabTiming = nullptr;
  QRadioButton* RdoDynamicText = nullptr;
  QRadioButton* RdoStaticText = nullptr;
  QGroupBox* GbxTimingEnter = nullptr;
  QGroupBox* GbxTimingDuration = nullptr;
  QGroupBox* GbxTimingLeave = nullptr;
  QLabel* LblStageEnter = nullptr;
  TBMSpinEdit* SpinEditStageEnter = nullptr;
  QCheckBox* ChkRemovePreviousStages = nullptr;
  QLabel* LblStageDelayAfterPrev = nullptr;
  TBMSpinEdit* SpinEditStageAfterPrev = nullptr;
  QCheckBox* ChkSkipEnterAction = nullptr;
  QCheckBox* ChkLinesSyncEnter = nullptr;
  QLabel* LblStageDuration = nullptr;
  TBMSpinEdit* SpinEditStageDuration = nullptr;
  QCheckBox* ChkSkipLeaveAction = nullptr;
  QCheckBox* ChkLinesSyncLeave = nullptr;
  QCheckBox* ChkLeaveFromBegin = nullptr;
  QCheckBox* ChkKeepTextAfterStage = nullptr;

  // Image or SWF item: file tab.
  QWidget* TabImage = nullptr;
  QLabel* LblSelectedFile = nullptr;
  QPushButton* BtnSelect = nullptr;
  QLabel* ImageEnPreview = nullptr;
  QWidget* PanelFlashPlayer = nullptr;
  QLabel* LblImagePosSize = nullptr;
  QComboBox* CmbImagePosSize = nullptr;
  QLabel* LblImageLeft = nullptr;
  TBMSpinEdit* SpinEditImageLeft = nullptr;
  QLabel* LblImageTop = nullptr;
  TBMSpinEdit* SpinEditImageTop = nullptr;
  QLabel* LblImageScale = nullptr;
  TBMSpinEdit* SpinEditImageScale = nullptr;
  QLabel* LblImageRotate = nullptr;
  TBMSpinEdit* SpinEditImageRotate = nullptr;
  TBMSpinEdit* SpinEditImageAlpha = nullptr;
  // Image item: effect tab.
  QWidget* TabImageEffect = nullptr;
  QTreeWidget* TreeImageEffect = nullptr;
  QLabel* LblImageEffectParams = nullptr;
  TParamGrid* lstImageEffectParams = nullptr;
  // Image item: link tab.
  QWidget* TabImageURL = nullptr;
  QCheckBox* ChkImageURLReplay = nullptr;
  QCheckBox* ChkImageURL = nullptr;
  QGroupBox* GbxImageURL = nullptr;
  QRadioButton* RdoImageURL = nullptr;
  QRadioButton* RdoImageClickTAG = nullptr;
  QLineEdit* EditImageURL = nullptr;
  QLabel* LblImageURLTarget = nullptr;
  QComboBox* CmbImageURLTarget = nullptr;
  // Image item: timing tab.
  QWidget* TabImageTiming = nullptr;
  QRadioButton* RdoDynamicImage = nullptr;
  QRadioButton* RdoStaticImage = nullptr;
  QGroupBox* GbxImageTimingEnter = nullptr;
  QGroupBox* GbxImageTimingDuration = nullptr;
  QGroupBox* GbxImageTimingLeave = nullptr;
  QLabel* LblImageStageEnter = nullptr;
  TBMSpinEdit* SpinEditImageStageEnter = nullptr;
  QCheckBox* ChkImageRemovePreviousStages = nullptr;
  QLabel* LblImageStageDelayAfterPrev = nullptr;
  TBMSpinEdit* SpinEditImageStageAfterPrev = nullptr;
  QLabel* LblImageStageDuration = nullptr;
  TBMSpinEdit* SpinEditImageStageDuration = nullptr;
  QCheckBox* ChkImageKeepTextAfterStage = nullptr;

  // Web links.
  QCheckBox* ChkURLOnClose = nullptr;
  QRadioButton* RdoURLOnClose = nullptr;
  QRadioButton* RdoClickTagOnClose = nullptr;
  QLineEdit* EditURLOnClose = nullptr;
  QLabel* LblURLOnCloseTarget = nullptr;
  QComboBox* CmbURLTargetOnClose = nullptr;
  QCheckBox* ChkURLOnClick = nullptr;
  QRadioButton* RdoURLOnClick = nullptr;
  QRadioButton* RdoClickTAGOnClick = nullptr;
  QLineEdit* EditURLOnClick = nullptr;
  QLabel* LblURLOnClickTarget = nullptr;
  QComboBox* CmbURLTargetOnClick = nullptr;
  QLabel* LblClickTAGOnClickObject = nullptr;
  QLabel* LblClickTAGOnClickArgument = nullptr;
  QComboBox* CmbClickTAGOnClickObject = nullptr;
  QLineEdit* EditClickTAGOnClickArgument = nullptr;

  // Publish.
  QPushButton* BtnPublish = nullptr;
  QLabel* LblPublishFileList = nullptr;
  QPlainTextEdit* MemoPublishHTML = nullptr;
  QPushButton* BtnCopyHTML = nullptr;
};

}  // namespace lumivox
