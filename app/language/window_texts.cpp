// The texts of every window, in the order each window's language routine
// sets them.
#include "app/language/interface_texts.h"
#include "app/language/language_table.h"
#include "app/language/note_texts.h"

#include <array>
#include <stdexcept>
#include <vector>

namespace lumivox {
namespace {

// One sentence behind all four clickTAG radio buttons of the main window: the image and text
// web-link tabs and both movie link groups. Each of those entries points at this constant, so
// their captions are always the same text.
constexpr const char16_t* RedirectToClickTag = u"Redirect to the URL specified in the clickTAG argument";
// The first help line of the input-text and add-image dialogs. It quotes the caption of the main
// window's ChkDisplayOneByOne check box, which the main table gives with a full stop at the end.
constexpr const char16_t* IgnoredIncomingTime =
    u"The incoming time will be ignored if the option \"Ignore incoming time setting, show stages one after "
    u"another\" is selected.";
// The second help line of the same two dialogs; it points to the item timing tabs, which the main
// table captions "Timing".
constexpr const char16_t* MoreTimingParameters = u"More timing parameters can be set at the \"Timing\" tab.";
// The help link caption that the input-text, one-by-one alert and add-image dialogs all use.
constexpr const char16_t* HowToSetTiming = u"How to set timing parameters?";

// The main window's texts. Shared entries bind a global string such as StrYes or StrLinear, which
// code reads when it needs it; the shape and gradient combo boxes of form_main, for instance, are
// filled from StrRectangle, StrLinear and the like. The other entries name a control by the object
// name form_main gives it, and say whether the text is its caption, hint, list column, tab, title
// or a window property. Some entries carry a second, separate text such as " (F9)" or ":".
// CountCaption entries name one of the three template slots whose counts form_main keeps in
// Counts.
const TLanguageEntry MainTexts[] = {
    // Shared texts
    Shared(&StrCannotDeleteDefaultStyle, u"You can not delete the default font style!"),
    Shared(&StrSoundFormatNotSupported, u"Sorry, this sound format is not supported."),
    Shared(&StrConfirmDeleteFontStyle, u"Are you sure you want to delete this font style?"),
    Shared(&StrParameters, u"Parameters:"),
    Shared(&StrLinear, u"Linear"),
    Shared(&StrRadial, u"Radial"),
    Shared(&StrStretch, u"Stretch"),
    Shared(&StrTile, u"Tile"),
    Shared(&StrCustom, u"Custom"),
    Shared(&StrTop, u"Top"),
    Shared(&StrMiddle, u"Middle"),
    Shared(&StrBottom, u"Bottom"),
    Shared(&StrLeft, u"Left"),
    Shared(&StrCenter, u"Center"),
    Shared(&StrRight, u"Right"),
    Shared(&StrRectangle, u"Rectangle"),
    Shared(&StrRoundedCornersRectangle, u"Rounded Corners Rectangle"),
    Shared(&StrCircle, u"Circle"),
    Shared(&StrImage, u"Image"),
    Shared(&StrSaveBeforeReplacing, u"Do you want to save the changes to the current project before it is replaced?"),
    Shared(&StrNotInstalled, u"not installed"),
    Shared(&StrSaveBeforeExit, u"Do you want to save the current project before exiting?"),
    Shared(&StrYes, u"Yes"),
    Shared(&StrNo, u"No"),
    Shared(&StrOk, u"Ok"),
    Shared(&StrCancel, u"Cancel"),
    // Title, tool buttons, preview switches and menus
    Title(u"Zarn Lumivox", true),
    Hint("BtnExit", u"Exit"),
    Hint("BtnHelp", u"Help"),
    Caption("BtnProject", u"Project"),
    Hint("BtnProject", u"Project"),
    Caption("BtnPreview", u"Preview", u" (F9)"),
    Hint("BtnPreview", u"Click or press shortcut key F9 to preview"),
    Caption("ChkAutoPreview", u"Auto preview"),
    Caption("ChkRememberPreview", u"Remember position of preview window"),
    Caption("mnuLanguages", u"Language"),
    Caption("mnuHelp", u"Help"),
    Caption("mnuAbout", u"About"),
    Caption("mnuContact", u"Contact us"),
    Caption("mnuNewBlank", u"New project"),
    Caption("mnuNewExample", u"New project from example"),
    Caption("mnuOpenProject", u"Open project"),
    Caption("mnuSaveProject", u"Save project"),
    // Navigation pane
    EightBitCaption("BarMain", u"Main"),
    EightBitCaption("NavAbout", u"About"),
    EightBitCaption("NavLayout", u"Size and sound"),
    EightBitCaption("NavBackground", u"Background"),
    EightBitCaption("NavBgEffect", u"Effect"),
    EightBitCaption("NavText", u"Text, image and SWF"),
    EightBitCaption("NavURL", u"Web links"),
    EightBitCaption("NavPublish", u"Publish to Banner"),
    // About page
    Caption("LblAppName", u"Zarn Lumivox"),
    Caption("LblAppDescription", u"Create Flash intros, banners and e-cards in just a few clicks!"),
    Caption("LblFeatureTitle0", u"Powerful"),
    Caption("LblFeature0",
            u"Ultimate Flash animation design tool to help you create Flash intros, banners and e-cards, which can be "
            u"used in any website. There is no need to learn Flash or Actionscripts, just need a few clicks!"),
    Caption("LblFeatureTitle1", u"Easy"),
    Caption("LblFeature1", u"Wizard style user interface, extremely easy to use"),
    Caption("LblFeatureTitle2", u"Flexible"),
    Caption("LblFeature2",
            u"Lots of background effects and text effects, all effects are customizable, including texts, fonts, URL "
            u"links, colors, sounds etc."),
    Caption("LblFeatureTitle3", u"Long-term"),
    Caption("LblFeature3",
            u"Lifetime free upgrade, enjoy much more wonderful Flash effects with our design team in the following "
            u"upgraded versions"),
    Caption("LblFeatureTitle4", u"Support Mobile Devices"),
    Caption("LblFeature4", u"Automatically fallback to animated GIF to support iPhone, iPad and Android"),
    Shared(&StrVersion, u"Version"),
    Caption("BtnUpdate", u"Update"),
    Hint("BtnUpdate", u"Check for updates"),
    Caption("LblWebsite", u"Website:"),
    Caption("LblContactUs", u"Contact Us:"),
    // Size and sound page
    Caption("GbxMovie", u"Size and framerate"),
    Caption("LblMovieWidth", u"Width:"),
    Caption("LblMovieHeight", u"Height:"),
    Caption("LblFrameRate", u"Frame rate:"),
    Caption("GrpShape", u"Shape", u":"),
    Caption("LblShapeRadius", u"Radius", u":"),
    Caption("GbxBorder", u"Border properties"),
    Caption("ChkBorder", u"Add border"),
    Caption("LblBorderColor", u"Color:"),
    Caption("lblBorderSize", u"Size:"),
    Caption("GbxSound", u"Background sound"),
    Caption("ChkSound", u"Play background sound in Flash movie"),
    Caption("LblSoundFile", u"File:"),
    Caption("BtnBrowseSound", u"Browse"),
    Caption("ChkSoundLoop", u"Stop sound playing after specified loop times:"),
    Caption("ChkSoundController", u"Add sound controller"),
    Caption("LblSCColor", u"Color", u":"),
    Caption("LblSCLeft", u"Left", u":"),
    Caption("LblSCTop", u"Top", u":"),
    Caption("ChkSoundAutoStart", u"Auto start sound"),
    Caption("LblJPEGQuality", u"JPEG Quality", u":"),
    Caption("GbxOptions", u"Options"),
    Caption("ChkCompress", u"Generate compressed Flash movie"),
    Caption("ChkPreloader", u"Add preloader to Flash movie"),
    Caption("ChkLoop", u"Stop Flash movie playing after specified loop times:"),
    Caption("LblPlColor", u"Color:"),
    Caption("LblPlBgColor", u"Background color", u":"),
    // Background page
    Caption("GbxBgColor", u"Background color"),
    Caption("RdoTransparent", u"Transparent"),
    Caption("RdoSolidColor", u"Solid color"),
    Caption("LblColorSolid", u"Color:"),
    Caption("RdoGradientColor", u"Gradient color"),
    Caption("LblGradientColorStart", u"Start color:"),
    Caption("LblGradientColorEnd", u"End color:"),
    Caption("LblGradientColorStyle", u"Style:"),
    Caption("LblLinearColorDegree", u"Degree:"),
    CaptionWithDefault("LblRadialColorRadius", u"Radius(%:", u"Radius(%):"),
    Caption("GbxBgImage", u"Background images and Flash movies"),
    Caption("ChkBgImage", u"Add images and Flash movies to background"),
    Column("lstBgImage", 0, u"File name"),
    Column("lstBgImage", 1, u"Folder"),
    Caption("GbxImageProperty", u"Property"),
    Hint("BtnBgImageAddClipart", u"Add Clipart"),
    Caption("BtnBgImageAddClipart", u"Add Clipart"),
    Hint("BtnBgImageAdd", u"Add image and Flash movie"),
    Caption("BtnBgImageAdd", u"Add"),
    Hint("BtnBgImageDel", u"Remove file"),
    Hint("BtnBgImageUp", u"Move up"),
    Hint("BtnBgImageDown", u"Move down"),
    Caption("LblBgImagePosition", u"Position:"),
    Caption("LblBgImageLeft", u"Left:"),
    Caption("LblBgImageTop", u"Top:"),
    Caption("LblBgImageXScale", u"X Scale:"),
    Caption("LblBgImageYScale", u"Y Scale:"),
    Caption("LblBgImageRotate", u"Rotate:"),
    // Background effect page
    Caption("GbxBgEffect", u"Background effect"),
    CountCaption("ChkAddBgEffect", u"Add background effect", BgTemplateSlot, u") "),
    Hint("BtnExpandTreeBg", u"Expand all"),
    Hint("BtnCollapseTreeBg", u"Collapse all"),
    Column("lstBgParams", 0, u"Key", true),
    Column("lstBgParams", 1, u"Value", true),
    Caption("ChkBgEffectMultiple", u"Support more than one effects - Hold \"Ctrl\" key to select multiple items"),
    Caption("LblBgEffectMultipleAdjust", u"Adjust depths of effects:"),
    Hint("BtnBgEffectUp", u"Move up"),
    Hint("BtnBgEffectDown", u"Move down"),
    Column("ListViewBgEffectMultiple", 0, u"Template"),
    Column("ListViewBgEffectMultiple", 1, u"Theme"),
    // Texts, images and SWF page
    Caption("GbxText", u"Texts and images"),
    Caption("BtnAddText", u"Add text"),
    Hint("BtnAddText", u"Add text"),
    Caption("BtnAddImage", u"Add image"),
    Hint("BtnAddImage", u"Add image"),
    Hint("BtnDelText", u"Remove"),
    Hint("BtnUpText", u"Move up"),
    Hint("BtnDownText", u"Move down"),
    Caption("BtnAddSWF", u"Add SWF (AS2)"),
    Hint("BtnAddSWF", u"Add SWF (AS2)"),
    Caption("ChkDisplayOneByOne", u"Ignore incoming time setting, show stages one after another."),
    Tab("TabImage", u"Image"),
    Caption("BtnSelect", u"Select file"),
    Caption("LblFile", u"Selected file", u":"),
    Caption("GbxImage", u"Image properties"),
    Caption("LblImagePosSize", u"Size and position", u":"),
    Caption("LblImageLeft", u"Left:"),
    Caption("LblImageTop", u"Top:"),
    Caption("LblImageScale", u"Scale", u":"),
    Caption("LblImageRotate", u"Rotate:"),
    Caption("LblImageAlpha", u"Transparency alpha(%):"),
    Tab("TabImageEffect", u"Effect"),
    CountCaption("LblImageEffect", u"Select image effect", ImageTemplateSlot, u") :"),
    Column("lstImageEffectParams", 0, u"Key", true),
    Column("lstImageEffectParams", 1, u"Value", true),
    Tab("TabImageURL", u"Web link"),
    Caption("ChkImageURLReplay", u"Replay Flash movie when user clicks on the image"),
    Caption("ChkImageURL", u"Open web page when user clicks on the image"),
    Caption("GbxImageURL", u"Web page address"),
    Caption("RdoImageURL", u"URL address:"),
    Caption("RdoImageClickTAG", RedirectToClickTag),
    Caption("LblImageURLTarget", u"URL target:"),
    Tab("TabImageTiming", u"Timing"),
    Caption("RdoDynamicImage", u"Display as dynamic image"),
    Caption("LblImageStageEnter", u"Incoming time of the image (Seconds)", u":"),
    Caption("RdoStaticImage", u"Display as static image on background"),
    Caption("GbxImageTimingEnter", u"When the image enters Flash movie"),
    Caption("GbxImageTimingDuration", u"When the image displays on Flash movie"),
    Caption("GbxImageTimingLeave", u"When the image leaves Flash movie"),
    Caption("ChkImageRemovePreviousStages", u"Remove all kept texts and images of previous stages"),
    Caption("LblImageStageDelayAfterPrev", u"Delay (Seconds) before the image enters Flash movie:"),
    Caption("LblImageStageDuration", u"Time of the image displays on Flash movie (Seconds):"),
    Caption("ChkImageKeepTextAfterStage", u"Keep the image on Flash movie after the current stage ends"),
    Caption("ChkSetTextAreaBgColor", u"Set background color of text input area same as that of Flash movie"),
    Tab("TabTextFont", u"Font"),
    Caption("LblSelectFontStyle",
            u"Click and drag over the text you want to select, then choose font style for the selected text:"),
    Caption("GbxEditFontStyles", u"Edit font style"),
    Hint("BtnEditFontFormat", u"Edit selected font style"),
    Hint("BtnAddFontFormat", u"Add font style"),
    Hint("BtnDelFontFormat", u"Remove font style"),
    Caption("LblFontFAQ", u"How to set font style of text?"),
    Tab("TabTextEffect", u"Effect"),
    Hint("BtnExpandTreeTextEffect", u"Expand all"),
    Hint("BtnCollapseTreeTextEffect", u"Collapse all"),
    CountCaption("LblTextEffect", u"Select text effect", TextTemplateSlot, u") :"),
    Column("lstTextEffectParams", 0, u"Key", true),
    Column("lstTextEffectParams", 1, u"Value", true),
    Tab("TabTextPosition", u"Position"),
    Caption("GbxTextAlign", u"Position"),
    Caption("RdoTextAlignRelative", u"Use relative position"),
    Caption("LblHorzAlign", u"Horizontal:"),
    Caption("LblHorzAdjust", u"Offset:"),
    Caption("LblVertAlign", u"Vertical:"),
    Caption("LblVertAdjust", u"Offset:"),
    Caption("RdoTextAlignAbsolute", u"Use absolute position"),
    Caption("LblAlignLeft", u"Left:"),
    Caption("LblAlignTop", u"Top:"),
    Caption("GbxTextOptions", u"Options"),
    Caption("LblTextRotation", u"Text rotation:"),
    Caption("LblLineSpace", u"Line space:"),
    Caption("LblLineAlign", u"Align of text in one line:"),
    Tab("TabTextURL", u"Web link"),
    Caption("ChkURLReplay", u"Replay Flash movie when user clicks on the text"),
    Caption("ChkURL", u"Open web page when user clicks on the text"),
    Caption("GbxTextURL", u"Web page address"),
    Caption("RdoTextURL", u"URL address:"),
    Caption("RdoTextClickTAG", RedirectToClickTag),
    Caption("LblTextURLTarget", u"URL target:"),
    Tab("TabTiming", u"Timing"),
    Caption("RdoDynamicText", u"Display as dynamic text"),
    Caption("LblStageEnter", u"Incoming time of the text (Seconds)", u":"),
    Caption("RdoStaticText", u"Display as static text on background"),
    Caption("GbxTimingEnter", u"When the text enters Flash movie"),
    Caption("GbxTimingDuration", u"When the text displays on Flash movie"),
    Caption("GbxTimingLeave", u"When the text leaves Flash movie"),
    Caption("ChkRemovePreviousStages", u"Remove all kept texts and images of previous stages"),
    Caption("LblStageDelayAfterPrev", u"Delay (Seconds) before the text enters Flash movie:"),
    Caption("ChkSkipEnterAction", u"Skip the action of the text entering Flash movie"),
    Caption("ChkLinesSyncEnter", u"Display multiple lines synchronously"),
    Caption("LblStageDuration", u"Time of the text displays on Flash movie (Seconds):"),
    Caption("ChkSkipLeaveAction", u"Skip the action of the text leaving Flash movie"),
    Caption("ChkLinesSyncLeave", u"Remove multiple lines synchronously"),
    Caption("ChkLeaveFromBegin", u"Remove text from left to right"),
    Caption("ChkKeepTextAfterStage", u"Keep the text on Flash movie after the current stage ends"),
    // Web links page
    Caption("GbxURL", u"Web link on Movie Close"),
    Caption("ChkURLOnClose", u"Open web page when Flash movie stops"),
    Caption("RdoURLOnClose", u"URL address:"),
    Caption("RdoClickTagOnClose", RedirectToClickTag),
    Caption("LblURLOnCloseTarget", u"URL target:"),
    Caption("GbxURLOnClick", u"Web link on Click"),
    Caption("ChkURLOnClick", u"Open web page when user clicks on Flash movie"),
    Caption("RdoURLOnClick", u"URL address:"),
    Caption("RdoClickTAGOnClick", RedirectToClickTag),
    Caption("LblURLOnClickTarget", u"URL target:"),
    Caption("LblClickTAGOnClickObject", u"Object", u":"),
    Caption("LblClickTAGOnClickArgument", u"Argument", u":"),
    // Publish page
    Caption("BtnPublish", u"Publish"),
    Hint("BtnPublish", u"Publish Flash movie as SWF/GIF/AVI"),
    Caption("GbxPublishHTML", u"HTML Code (Support Mobile Devices)"),
    Caption("LblPublishHTML", u"Paste the code to your webpage to add the banner"),
    Caption("LblUploadSWF", u"You must upload the following generated files to the same folder as your web page", u":"),
    Caption("BtnCopyHTML", u"Copy HTML code to clipboard"),
    Hint("BtnCopyHTML", u"Copy HTML code to clipboard and paste it to your web page"),
    WindowProperty(PublishReplaceFileProperty, u"This file already exists. Do you want to replace it?"),
    WindowProperty(PublishReplaceFilesProperty, u"These files already exist. Do you want to replace them?"),
};

// The input-text dialog. Its timing captions and static or dynamic radio buttons repeat, word for
// word, those of the main window's text timing tab. Each window's table holds its own copies, so a
// change to one sentence has to be made in every table that repeats it.
const TLanguageEntry InputTextTexts[] = {
    Title(u"Input text", true),
    Caption("BtnOk", u"Ok"),
    Caption("BtnCancel", u"Cancel"),
    Caption("GbxTiming", u"Timing"),
    Caption("LblStageEnter", u"Incoming time of the text (Seconds)", u":"),
    Caption("LblStageDuration", u"Time of the text displays on Flash movie (Seconds):"),
    Caption("GbxHelp", u"Help information"),
    Caption("LblDescription1", IgnoredIncomingTime),
    Caption("LblDescription2", MoreTimingParameters),
    Caption("LblHelp", HowToSetTiming),
    Caption("RdoStaticText", u"Display as static text on background"),
    Caption("RdoDynamicText", u"Display as dynamic text"),
};

// The input box that asks for a font style name: its title, the prompt and the two buttons.
const TLanguageEntry InputboxTexts[] = {
    Title(u"Input", true),
    Caption("LblInputFontName", u"Input name of font style:"),
    Caption("BtnOk", u"Ok"),
    Caption("BtnCancel", u"Cancel"),
};

// The font style editor. Here the buttons come before the title, because each table follows the
// order in which its window's language routine sets the texts. Its three group boxes use
// EightBitCaption, as the navigation pane entries of the main table do.
const TLanguageEntry FontOptionTexts[] = {
    Caption("BtnOk", u"Ok"),
    Caption("BtnCancel", u"Cancel"),
    Title(u"Edit font style", true),
    Caption("LblCaption", u"Font style name:"),
    EightBitCaption("GbxDefineFontStyle", u"Font style options"),
    Caption("LblFont", u"Font:"),
    Hint("BtnFontBold", u"Bold", true),
    Hint("BtnFontItalic", u"Italic", true),
    Hint("BtnFontUnderline", u"Underline", true),
    Caption("LblCharRotation", u"Rotation:"),
    Caption("LblFontWidthScale", u"Width scale(%):"),
    Caption("LblFontHeightScale", u"Height scale(%):"),
    Caption("LblFontAlpha", u"Transparency alpha(%):"),
    Caption("LblFontTextSpace", u"Text space:"),
    EightBitCaption("GbxFontBorder", u"Font border"),
    Caption("ChkFontBorderShadow", u"Shadow"),
    EightBitCaption("GbxFontFill", u"Fill style"),
    Caption("LblFontColor", u"Color:"),
    Caption("LblFontColorStart", u"Start color:"),
    Caption("LblFontColorEnd", u"End color:"),
    Hint("BtnFontSolid", u"Solid color", true),
    Hint("BtnFontLinear", u"Linear gradient color", true),
    Hint("BtnFontRadial", u"Radial gradient color", true),
    Caption("ChkPreview", u"Preview"),
};

// The publish dialog: the choice of output type, the folder and HTML options, and the two
// frame-rate labels. Its Title entry passes false, as do those of PublishImage, SelectImage,
// OneByOneAlert, AddImage, SaveProject and FlashCheck; every other window passes true.
const TLanguageEntry PublishTexts[] = {
    Caption("BtnOk", u"Ok"),
    Caption("BtnCancel", u"Cancel"),
    Title(u"Publish", false),
    Caption("GbxPublishType", u"Select file type"),
    Caption("RdoPublishSWF", u"Publish as Flash movie (.swf)"),
    Caption("RdoPublishGIF", u"Publish as GIF image (.gif)"),
    Caption("RdoPublishAVI", u"Publish as video"),
    Caption("ChkBrowseOutputFolder", u"Browse output folder after publish"),
    Caption("ChkHTMLFile", u"Create HTML file"),
    Caption("ChkMobileDevices", u"Add support for mobile devices (iPhone, iPad and Android)"),
    Caption("GbxPublishOptions", u"Options"),
    Caption("LblFrameRate", u"Gif frame rate", u":"),
    Caption("LblVideoFrameRate", u"Video frame rate", u":"),
};

// The preview window words only its title.
const TLanguageEntry PreviewTexts[] = {
    Title(u"Preview Flash movie", true),
};

// The publish progress window. Besides its stop button, it holds three caption beginnings, one for
// each output kind (mobile GIF, GIF, AVI). These are stored under window property keys rather than
// on a control.
const TLanguageEntry PublishImageTexts[] = {
    Title(u"Publish", false),
    Caption("BtnStop", u"Stop"),
    WindowProperty(GifMobileCaptionProperty, u"Publish to GIF for Mobile Devices (Frame:"),
    WindowProperty(GifCaptionProperty, u"Publish to GIF Image (Frame:"),
    WindowProperty(AviCaptionProperty, u"Publish to AVI Video (Frame:"),
};

// The update prompt. Its two Shared strings are read by code rather than set on a control; the
// remaining entries word the question and the three buttons.
const TLanguageEntry UpdateTexts[] = {
    Title(u"Check for Updates", true),
    Shared(&StrLastCheckWas, u"The last time you ran this check was"),
    Shared(&StrDaysAgo, u"day(s) ago."),
    Caption("LblUpdateQuery", u"Would you like to check for updates now?"),
    Caption("BtnYes", u"Yes"),
    Caption("BtnNo", u"No"),
    Caption("BtnSetting", u"Settings"),
};

// The update-check settings: checking automatically every so many days or manually, with Ok and
// Cancel.
const TLanguageEntry CheckUpdateTexts[] = {
    Title(u"Settings", true),
    Caption("GbxCheckUpdate", u"Perform update check:"),
    Caption("RdoCheckAuto", u"Every"),
    Caption("LblDays", u"Day(s)."),
    Caption("RdoCheckManually", u"Manually"),
    Caption("BtnOk", u"Ok"),
    Caption("BtnCancel", u"Cancel"),
};

// The about box. StrVersion is listed here and in the main table, and both entries bind the same
// global string.
const TLanguageEntry AboutTexts[] = {
    Title(u"About", true),
    Caption("LblTitle", u"Zarn Lumivox"),
    Shared(&StrVersion, u"Version"),
    Caption("LblWebsite", u"Website:"),
    Caption("LblContactUs", u"Contact Us:"),
    Caption("BtnOk", u"Ok"),
};

// The clipart chooser: its title, the category label and the two buttons.
const TLanguageEntry ClipartTexts[] = {
    Title(u"Cliparts", true),
    Caption("LblFolder", u"Select Category", u":"),
    Caption("BtnOk", u"Ok"),
    Caption("BtnCancel", u"Cancel"),
};

// The file chooser for an item. It has the same control names as AddImage without the help and
// timing parts, plus BtnRemove for clearing the choice.
const TLanguageEntry SelectImageTexts[] = {
    Title(u"Select File", false),
    Caption("LblFile", u"Selected File", u":"),
    Caption("BtnSelect", u"Select File"),
    Caption("BtnRemove", u"Remove Selection"),
    Caption("BtnOk", u"Ok"),
    Caption("BtnCancel", u"Cancel"),
};

// The alert about showing stages one after another; its help link shares HowToSetTiming with the
// input dialogs.
const TLanguageEntry OneByOneAlertTexts[] = {
    Title(u"Information", false),
    Caption("BtnOk", u"Ok"),
    Caption("LblDescription1",
            u"When this option is selected, the incoming time setting of each stage will be ignored, and the stages "
            u"will display one by another."),
    Caption("LblHelp", HowToSetTiming),
};

// Adding an item: the file choice, static or dynamic display, and the first timing values. The
// wording says "item" where the input-text dialog says "text".
const TLanguageEntry AddImageTexts[] = {
    Title(u"Select File", false),
    Caption("LblFile", u"Selected File", u":"),
    Caption("BtnSelect", u"Select File"),
    Caption("BtnOk", u"Ok"),
    Caption("BtnCancel", u"Cancel"),
    Caption("GbxHelp", u"Help information"),
    Caption("LblDescription1", IgnoredIncomingTime),
    Caption("LblDescription2", MoreTimingParameters),
    Caption("LblHelp", HowToSetTiming),
    Caption("RdoStaticImage", u"Display as static item on background"),
    Caption("RdoDynamicImage", u"Display as dynamic item"),
    Caption("GbxImageTiming", u"Timing"),
    Caption("LblImageStageEnter", u"Incoming time of the item (Seconds)", u":"),
    Caption("LblImageStageDuration", u"Time of the item displays on Flash movie (Seconds):"),
};

// The save dialog. Its replace question is the same sentence as PublishReplaceFileProperty in the
// main table, held under its own property key.
const TLanguageEntry SaveProjectTexts[] = {
    Title(u"Save Project", false),
    Caption("LblFile", u"Save configuration to .ini project file", u":"),
    Caption("BtnBrowse", u"Browse"),
    Caption("ChkSaveFiles", u"Save all image files", u"."),
    Caption("BtnOk", u"Ok"),
    Caption("BtnCancel", u"Cancel"),
    WindowProperty(ReplaceQuestionProperty, u"This file already exists. Do you want to replace it?"),
};

// The error window that main shows when the player files are missing. It is the last entry of
// Windows() and the only one whose fourth field is false.
const TLanguageEntry FlashCheckTexts[] = {
    Title(u"Error", false),
    Caption("LblError",
            u"The program may not work properly because the Adobe Flash Player is not installed in the Internet "
            u"Explorer. Please launch Internet Explorer and install the Adobe Flash Player by visiting the following "
            u"address. Once installed, restart the software or restart the computer, the problem should be fixed. "
            u"Please note, installing Adobe Flash Player in other web browsers, e.g. Firefox or Chrome, can not fix "
            u"the problem."),
    Caption("BtnOk", u"Ok"),
};

// The main window's table, then the notes it shows in its status line and
// messages.
std::span<const TLanguageEntry> MainWindowEntries() {
  // Built once, on the first call, by a lambda that runs while the static is initialised; C++ runs
  // that initialisation only once, even with several threads. A span must cover one contiguous
  // range, so the main texts are copied into a vector and the note sentences appended after them.
  static const std::vector<TLanguageEntry> Entries = [] {
    std::vector<TLanguageEntry> List(std::begin(MainTexts), std::end(MainTexts));
    // The note entries are copied at this first call, and the vector keeps those copies from then
    // on.
    const std::span<const TLanguageEntry> Notes = NoteLanguageEntries();
    List.insert(List.end(), Notes.begin(), Notes.end());
    return List;
  }();
  // The span points into the static vector, so it stays valid until the program ends.
  return Entries;
}

// Built on the first call. The main window gets MainWindowEntries(); each other window gets its
// array above, which converts to a span over its full length.
const std::array<TWindowTexts, 16>& Windows() {
  // The 16 must equal the number of windows listed. One entry too many fails to compile; one too
  // few leaves a value-initialised element with an empty table at the end.
  static const std::array<TWindowTexts, 16> All = {{
      {TLanguageWindow::Main, "TFormMain", MainWindowEntries(), true},
      {TLanguageWindow::InputText, "TFormInputText", InputTextTexts, true},
      {TLanguageWindow::Inputbox, "TFormInputbox", InputboxTexts, true},
      {TLanguageWindow::FontOption, "TFormFontOption", FontOptionTexts, true},
      {TLanguageWindow::Publish, "TFormPublish", PublishTexts, true},
      {TLanguageWindow::Preview, "TFormPreview", PreviewTexts, true},
      {TLanguageWindow::PublishImage, "TFormPublishImage", PublishImageTexts, true},
      {TLanguageWindow::Update, "TFormUpdate", UpdateTexts, true},
      {TLanguageWindow::CheckUpdate, "TFormCheckUpdate", CheckUpdateTexts, true},
      {TLanguageWindow::About, "TFormAbout", AboutTexts, true},
      {TLanguageWindow::Clipart, "TFormClipart", ClipartTexts, true},
      {TLanguageWindow::SelectImage, "TFormSelectImage", SelectImageTexts, true},
      {TLanguageWindow::OneByOneAlert, "TFormOneByOneAlert", OneByOneAlertTexts, true},
      {TLanguageWindow::AddImage, "TFormAddImage", AddImageTexts, true},
      {TLanguageWindow::SaveProject, "TFormSaveProject", SaveProjectTexts, true},
      {TLanguageWindow::FlashCheck, "TFormFlashCheck", FlashCheckTexts, false},
  }};
  // A reference to the static array, shared by both public functions below.
  return All;
}

}  // namespace

// All windows in the array's order, the main window first.
std::span<const TWindowTexts> AllWindowTexts() { return Windows(); }

// A linear search of the 16 entries; the first entry whose Window matches is answered.
const TWindowTexts& WindowTexts(TLanguageWindow Window) {
  for (const TWindowTexts& Texts : Windows()) {
    if (Texts.Window == Window) return Texts;
  }
  // A TLanguageWindow value with no entry in the array throws std::invalid_argument rather than
  // answering an empty table.
  throw std::invalid_argument("No texts for this window");
}

}  // namespace lumivox
