// The main window's creation: controls with their ranges and defaults,
// the template scans and the start-up steps in their order.
#include "app/mainwindow/form_main.h"

#include "app/controls/bm_spin_edit.h"
#include "app/controls/color_button.h"
#include "app/language/interface_texts.h"
#include "app/language/language_settings.h"
#include "app/language/main_window_language.h"
#include "app/language/note_texts.h"
#include "app/mainwindow/effect_tree.h"
#include "app/mainwindow/param_grid.h"
#include "app/mainwindow/status_line.h"
#include "app/mainwindow/widget_factory.h"
#include "app/shell/modal_runner.h"
#include "app/shell/program_settings.h"
#include "app/shell/url_opener.h"
#include "app/stageitems/stage_item_list.h"
#include "compose/file_paths.h"
#include "player/flash_player_control.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QFontDatabase>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace lumivox {
namespace {

// The four standard HTML frame targets, in the order both movie-link target combo boxes list them.
// Both boxes are editable, so other targets can still be typed.
const QStringList LinkTargets = {QStringLiteral("_blank"), QStringLiteral("_top"), QStringLiteral("_parent"),
                                 QStringLiteral("_self")};

// A label and its control on one row of a form, the label right-aligned as
// desktop forms have them.
void AddRow(QFormLayout* Form, QLabel* Label, QWidget* Control) { Form->addRow(Label, Control); }

// FieldsStayAtSizeHint keeps spin boxes and combo boxes at their natural width instead of
// stretching them across the group. When a parent is given, the form becomes that widget's layout.
QFormLayout* NewForm(QWidget* Parent = nullptr) {
  auto* Form = new QFormLayout(Parent);
  Form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
  Form->setFormAlignment(Qt::AlignLeft | Qt::AlignTop);
  return Form;
}

// Indents dependent controls under the check box or radio button they follow.
QWidget* Indented(QLayout* Inner, QWidget* Parent) {
  // The 24-pixel left margin is the same width the colour and link grids reserve for their first
  // column. The trailing stretch keeps the controls at their natural width on the left.
  auto* Holder = new QWidget(Parent);
  auto* Layout = new QHBoxLayout(Holder);
  Layout->setContentsMargins(24, 0, 0, 0);
  Layout->addLayout(Inner);
  Layout->addStretch(1);
  return Holder;
}

// Made without a parent: Scrolled hands it to a scroll area, which takes ownership. The page's
// layout comes back through Layout, so each page builder fills it and returns the page.
QWidget* Page(const char* Name, QVBoxLayout*& Layout) {
  auto* Widget = new QWidget;
  Widget->setObjectName(QLatin1String(Name));
  Layout = new QVBoxLayout(Widget);
  Layout->setContentsMargins(16, 12, 16, 12);
  Layout->setSpacing(12);
  return Widget;
}

// The scroll area is named after its page with "Scroll" added, e.g. "TabLayoutScroll".
// widgetResizable lets the page widen with the area, so scroll bars appear only when the area is
// smaller than the page's minimum size.
QWidget* Scrolled(QWidget* Content) {
  auto* Area = new QScrollArea;
  Area->setObjectName(Content->objectName() + QStringLiteral("Scroll"));
  Area->setWidget(Content);
  Area->setWidgetResizable(true);
  Area->setFrameShape(QFrame::NoFrame);
  return Area;
}

// A TEffectTree, so themes cannot be selected. It has one column, no header and one selected item
// at a time, and is at least 220 pixels wide.
QTreeWidget* NewEffectTree(const char* Name, QWidget* Parent) {
  auto* Tree = new TEffectTree(Parent);
  Tree->setObjectName(QLatin1String(Name));
  Tree->setHeaderHidden(true);
  Tree->setColumnCount(1);
  Tree->setSelectionMode(QAbstractItemView::SingleSelection);
  Tree->setUniformRowHeights(true);
  Tree->setMinimumWidth(220);
  return Tree;
}

}  // namespace

// The steps run in a fixed order. The controls exist before the combo boxes and scans fill them.
// The template counts are in Counts before the language step, which is handed Counts. The handlers
// are connected after the first values are set. The language is loaded before the project is
// mirrored and default.ini is read.
TFormMain::TFormMain(const QString& Folder, QWidget* Parent)
    : QWidget(Parent), ProgramFolder(Folder), FProject(std::make_unique<TBannerProject>()) {
  setObjectName(QStringLiteral("FormMain"));
  // The composition gets the absolute folder path ending in '/': "/opt/app" becomes u"/opt/app/".
  SetProgramFolder(QDir(ProgramFolder).absolutePath().toStdU16String() + u"/");
  // The file choices are held as replaceable functions. Qt's dialog gets an empty title and the
  // start folder or file, and answers an empty string on cancel.
  Choices.OpenFile = [](QWidget* Owner, const QString& Start, const QString& Filter) {
    return QFileDialog::getOpenFileName(Owner, QString(), Start, Filter);
  };
  // The publish asks itself, naming every file it replaces (the GIF beside
  // the movie and the page too), so the dialog does not ask about one.
  Choices.SaveFile = [](QWidget* Owner, const QString& Start, const QString& Filter) {
    return QFileDialog::getSaveFileName(Owner, QString(), Start, Filter, nullptr, QFileDialog::DontConfirmOverwrite);
  };
  // Dialogs calls Choices.OpenFile through this lambda at the time of each choice, not through a
  // copy taken now. A later replacement of Choices.OpenFile therefore also reaches the item
  // dialogs.
  Dialogs = StandardItemDialogs([this](QWidget* Owner, const QString& Start, const QString& Filter) {
    return Choices.OpenFile(Owner, Start, Filter);
  });
  // Answers false and leaves Color untouched when the dialog is cancelled, which Qt reports as an
  // invalid QColor. Otherwise only red, green and blue are carried into Color.
  Choices.PickColor = [](QWidget* Owner, TColor& Color) {
    QColor Chosen = QColorDialog::getColor(QColor(ColorRed(Color), ColorGreen(Color), ColorBlue(Color)), Owner);
    if (!Chosen.isValid()) return false;
    Color = MakeColor(Chosen.red(), Chosen.green(), Chosen.blue());
    return true;
  };

  // 1-3: flags, language menu, first page.
  FFirstActivate = true;
  // BuildMenus hangs its menus on BtnProject and BtnHelp, which BuildWindow's top bar creates.
  // ShowPage needs the page stack and the navigation group. Both therefore come after BuildWindow.
  BuildWindow();
  BuildMenus();
  ShowPage(0);

  // 4-12: combo boxes and scans, in this order. The scans are the long part
  // of start-up: the preview's player page gets its turns between their
  // entries and loads meanwhile.
  FCatalogue.OnEntry = [Since = QElapsedTimer()]() mutable {
    // The least scanning time between two pauses.
    constexpr int WorkMs = 10;
    // The captured timer starts invalid, so the first entry always pauses. After that, a pause
    // happens only once 10 ms have passed since the last one: entries at 0, 4, 8 and 12 ms pause
    // at the first and the last.
    if (Since.isValid() && Since.elapsed() < WorkMs) return;
    LetPlayerPagesLoad();
    // Restarted after the pause, so the time spent letting the pages load does not count as
    // scanning work.
    Since.start();
  };
  // The items keep this order: 0 rectangle, 1 rounded rectangle, 2 circle. Their texts are the Str
  // values in force at this moment.
  CmbShape->addItems({StrRectangle, StrRoundedCornersRectangle, StrCircle});
  CmbShape->setCurrentIndex(0);
  ScanSoundControllers();
  ScanPreloaders();
  CmbBgGradientStyle->addItems({StrLinear, StrRadial});
  CmbBgImagePosition->addItems({StrCenter, StrCustom, StrStretch, StrTile});
  ChkBgEffectMultiple->setChecked(false);
  PnlBgEffectMultiple->setVisible(false);
  // Each scan's count is stored under its slot. The language step passes Counts on, and the
  // language table's CountCaption entries name the same three slots.
  Counts[BgTemplateSlot] = ScanEffectTemplates(TTemplateKind::Background);
  Counts[ImageTemplateSlot] = ScanEffectTemplates(TTemplateKind::Image);
  Counts[TextTemplateSlot] = ScanEffectTemplates(TTemplateKind::Text);
  FillItemCombos();
  // Both movie-link target boxes get the same four targets.
  for (QComboBox* Box : {CmbURLTargetOnClose, CmbURLTargetOnClick}) Box->addItems(LinkTargets);
  // _level0 is chosen and the argument defaults to clickTAG; both controls are editable.
  CmbClickTAGOnClickObject->addItems({QStringLiteral("_level0"), QStringLiteral("_root")});
  CmbClickTAGOnClickObject->setCurrentIndex(0);
  EditClickTAGOnClickArgument->setText(QStringLiteral("clickTAG"));
  UpdateAddItemButtons();
  // Connected only now: signals emitted while the controls above got their first values reached no
  // handler.
  ConnectHandlers();

  // 13: language.
  LoadLanguage(GetLanguageFile(ProgramFolder));

  // The controls start as the blank model says, then default.ini replaces it.
  MirrorProject();

  // 14: the blank project.
  const QString DefaultProject = QDir(ProgramFolder).filePath(QStringLiteral("default.ini"));
  // A missing default.ini is not an error; the controls keep the values MirrorProject just gave
  // them.
  if (QFileInfo::exists(DefaultProject)) LoadProject(DefaultProject);
  MarkProjectSaved();  // also without default.ini: the window's defaults are no one's work

  // 15: preview switches.
  bool AutoPreview = true;
  // Both switches default to on. A settings error is shown on the status line instead of stopping
  // start-up. If only the second read fails, the value from the first read is kept.
  bool RememberPreview = true;
  try {
    AutoPreview = GetAutoPreview();
    RememberPreview = GetRememberPreview();
  } catch (const ESettingsError& Error) {
    StatusLine->ShowText(QString::fromStdString(Error.what()));
  }
  ChkAutoPreview->setChecked(AutoPreview);
  ChkRememberPreview->setChecked(RememberPreview);
  // A two-second interval. The timer is started only while auto preview is on; otherwise it stays
  // stopped.
  PreviewTimer->setInterval(2000);
  if (AutoPreview) PreviewTimer->start();

  // Which files and why: the status line's tooltip (set with the language).
  if (!FCatalogue.Skipped().empty()) {
    StatusLine->ShowText(QStringLiteral("Some template files could not be read and were left out."));
  }
}

// Builds the status line's tooltip. It starts with a heading chosen by the count, then adds one
// line per skipped file with its path and its reason. With 3 files the heading starts as "3
// template files could not be read and were left out:" before ShownNote words it. With no skipped
// files it returns early and leaves the tooltip as it was. Both language routines call it, so the
// tooltip follows each language switch.
void TFormMain::ShowSkippedTemplates() {
  const std::vector<TSkippedTemplate>& Skipped = FCatalogue.Skipped();
  if (Skipped.empty()) return;
  QString Text = ShownNote(Skipped.size() == 1
                               ? QStringLiteral("One template file could not be read and was left out:")
                               : QStringLiteral("%1 template files could not be read and were left out:")
                                     .arg(Skipped.size()));
  for (const TSkippedTemplate& File : Skipped) {
    // The path is shown as it is; only the reason is a note the table can word.
    Text += u'\n' + QString::fromStdString(File.Path) + QStringLiteral(": ") +
            ShownNote(QString::fromStdString(File.Reason));
  }
  LblStatus->setToolTip(Text);
}

TFormMain::~TFormMain() = default;

// Takes the peer windows, hands the four item dialogs to Dialogs, and keeps the peers' language
// routines for SelectLanguage. Until this is called that list is empty, and a language switch
// rewords only this window.
void TFormMain::AttachPeers(TMainWindowPeers NewPeers) {
  Peers = std::move(NewPeers);
  UseDialogWindows(Dialogs, Peers.InputText, Peers.Inputbox, Peers.FontOption, Peers.AddImage);
}

// Lays out the top bar, a rule, the navigation pane beside the page stack, then the status line.
void TFormMain::BuildWindow() {
  setWindowIcon(QIcon(ProgramPicture(64)));
  auto* Root = new QVBoxLayout(this);
  Root->setContentsMargins(0, 0, 0, 0);
  Root->setSpacing(0);
  Root->addWidget(BuildTopBar());
  auto* Line = new QFrame(this);
  Line->setFrameShape(QFrame::HLine);
  Line->setFrameShadow(QFrame::Sunken);
  Root->addWidget(Line);

  auto* Body = new QHBoxLayout;
  Body->setSpacing(0);
  Body->addWidget(BuildNavigation());
  Pages = new QStackedWidget(this);
  Pages->setObjectName(QStringLiteral("Pages"));
  for (QWidget* PageWidget : {BuildAboutPage(), BuildLayoutPage(), BuildBackgroundPage(), BuildBgEffectPage(),
                              BuildTextPage(), BuildURLPage(), BuildPublishPage()}) {
    // The pages go in navigation order, About at index 0 through Publish at 6, each inside its own
    // scroll area. ShowPage and the navigation button ids rely on the two lists keeping the same
    // order.
    Pages->addWidget(Scrolled(PageWidget));
  }
  Body->addWidget(Pages, 1);
  Root->addLayout(Body, 1);

  StatusLine = new TStatusLine(this);
  // The status line's own label, kept so ShowSkippedTemplates can set its tooltip directly.
  LblStatus = StatusLine->Label();
  Root->addWidget(StatusLine);

  // Created here; its interval is set, and it may be started, in the constructor's step 15.
  PreviewTimer = new QTimer(this);
  PreviewTimer->setObjectName(QStringLiteral("PreviewTimer"));
  // Opens at 900 by 640 and cannot be shrunk below 820 by 560.
  resize(900, 640);
  setMinimumSize(820, 560);
}

// The bar across the top: the project menu button, preview button and switches on the left, help
// and exit on the right.
QWidget* TFormMain::BuildTopBar() {
  auto* Bar = new QWidget(this);
  Bar->setObjectName(QStringLiteral("PnlTop"));
  auto* Layout = new QHBoxLayout(Bar);
  Layout->setContentsMargins(10, 8, 10, 8);

  BtnProject = new QToolButton(Bar);
  BtnProject->setObjectName(QStringLiteral("BtnProject"));
  BtnProject->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  BtnProject->setIcon(QIcon::fromTheme(QStringLiteral("document-open"), style()->standardIcon(QStyle::SP_DirIcon)));
  // A click opens the project menu at once; BuildMenus attaches it.
  BtnProject->setPopupMode(QToolButton::InstantPopup);
  Layout->addWidget(BtnProject);

  BtnPreview = NewPush("BtnPreview", Bar);
  BtnPreview->setIcon(
      QIcon::fromTheme(QStringLiteral("media-playback-start"), style()->standardIcon(QStyle::SP_MediaPlay)));
  Layout->addWidget(BtnPreview);
  // F9 as an application-wide shortcut works while any window of the program is active. The action
  // is added to this window so the shortcut is registered without a menu or button holding it.
  ActionPreview = new QAction(this);
  ActionPreview->setObjectName(QStringLiteral("ActionPreview"));
  ActionPreview->setShortcut(Qt::Key_F9);
  ActionPreview->setShortcutContext(Qt::ApplicationShortcut);
  addAction(ActionPreview);

  ChkAutoPreview = NewCheck("ChkAutoPreview", Bar);
  ChkRememberPreview = NewCheck("ChkRememberPreview", Bar);
  Layout->addSpacing(8);
  Layout->addWidget(ChkAutoPreview);
  Layout->addWidget(ChkRememberPreview);
  Layout->addStretch(1);

  BtnHelp = NewIconButton("BtnHelp", Bar, QStringLiteral("help-about"), QStyle::SP_MessageBoxQuestion);
  BtnHelp->setPopupMode(QToolButton::InstantPopup);
  BtnHelp->setAutoRaise(true);
  BtnExit = NewIconButton("BtnExit", Bar, QStringLiteral("application-exit"), QStyle::SP_DialogCloseButton);
  BtnExit->setAutoRaise(true);
  Layout->addWidget(BtnHelp);
  Layout->addWidget(BtnExit);
  return Bar;
}

// The navigation pane: a bold group heading, then one checkable button for each page.
QWidget* TFormMain::BuildNavigation() {
  auto* Pane = new QFrame(this);
  Pane->setObjectName(QStringLiteral("NavBarMain"));
  Pane->setFrameShape(QFrame::StyledPanel);
  Pane->setAutoFillBackground(true);
  QPalette PanePalette = Pane->palette();
  // The pane takes the palette's Base colour as its background instead of the window colour.
  PanePalette.setColor(QPalette::Window, PanePalette.color(QPalette::Base));
  Pane->setPalette(PanePalette);
  // As wide as the longest item text of the language shown, at least 150.
  Pane->setMinimumWidth(150);
  // Maximum keeps the pane at or below its size hint, so it takes no spare width from the pages.
  Pane->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
  auto* Layout = new QVBoxLayout(Pane);
  Layout->setContentsMargins(6, 10, 6, 10);
  Layout->setSpacing(2);
  QLabel* Group = NewLabel("BarMain", Pane);
  QFont GroupFont = Group->font();
  GroupFont.setBold(true);
  Group->setFont(GroupFont);
  Group->setAlignment(Qt::AlignHCenter);
  Layout->addWidget(Group);
  Layout->addSpacing(6);

  struct TNavItem {
    const char* Name;
    QString Theme;
    QStyle::StandardPixmap Fallback;
  };
  // The order and count must match the pages BuildWindow adds; more initialisers than PageCount
  // fail to compile.
  const TNavItem Items[PageCount] = {
      {"NavAbout", QStringLiteral("help-about"), QStyle::SP_MessageBoxInformation},
      {"NavLayout", QStringLiteral("view-fullscreen"), QStyle::SP_DesktopIcon},
      {"NavBackground", QStringLiteral("preferences-desktop-wallpaper"), QStyle::SP_DriveDVDIcon},
      {"NavBgEffect", QStringLiteral("applications-graphics"), QStyle::SP_FileDialogDetailedView},
      {"NavText", QStringLiteral("format-text-bold"), QStyle::SP_FileDialogListView},
      {"NavURL", QStringLiteral("applications-internet"), QStyle::SP_DriveNetIcon},
      {"NavPublish", QStringLiteral("document-send"), QStyle::SP_DialogSaveButton},
  };
  NavGroup = new QButtonGroup(this);
  // Exclusive, so checking one navigation button unchecks the one that was checked before.
  NavGroup->setExclusive(true);
  for (int Index = 0; Index < PageCount; ++Index) {
    auto* Item = new QToolButton(Pane);
    Item->setObjectName(QLatin1String(Items[Index].Name));
    Item->setCheckable(true);
    Item->setAutoRaise(true);
    Item->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The same size for every picture, whatever sizes the style offers.
    const QIcon Icon = QIcon::fromTheme(Items[Index].Theme, style()->standardIcon(Items[Index].Fallback));
    // Drawn at 64 pixels and scaled down to 28 with the aspect ratio kept, so theme icons and
    // style fallbacks all come out the same size.
    Item->setIcon(QIcon(Icon.pixmap(QSize(64, 64)).scaled(28, 28, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    Item->setIconSize(QSize(28, 28));
    Item->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    Item->setMinimumHeight(58);
    // The button's id is its page index, and idClicked passes that id to ShowPage.
    NavGroup->addButton(Item, Index);
    Layout->addWidget(Item);
  }
  Layout->addStretch(1);
  connect(NavGroup, &QButtonGroup::idClicked, this, &TFormMain::ShowPage);
  return Pane;
}

// The about page: picture and name, five feature rows, the two links, then the version label with
// the update button.
QWidget* TFormMain::BuildAboutPage() {
  QVBoxLayout* Layout = nullptr;
  QWidget* Tab = Page("TabAbout", Layout);
  auto* Head = new QHBoxLayout;
  auto* Picture = NewLabel("ImgAppPicture", Tab);
  Picture->setPixmap(ProgramPicture(64));
  Head->addWidget(Picture, 0, Qt::AlignTop);
  auto* Names = new QVBoxLayout;
  QLabel* Name = NewLabel("LblAppName", Tab);
  QFont NameFont = Name->font();
  // 1.6 times the default point size.
  NameFont.setPointSizeF(NameFont.pointSizeF() * 1.6);
  NameFont.setBold(true);
  Name->setFont(NameFont);
  Names->addWidget(Name);
  QLabel* Description = NewLabel("LblAppDescription", Tab);
  Description->setWordWrap(true);
  Names->addWidget(Description);
  Head->addLayout(Names, 1);
  Head->setSpacing(16);
  Layout->addLayout(Head);

  auto* Features = new QGridLayout;
  Features->setHorizontalSpacing(12);
  Features->setVerticalSpacing(10);
  const QStyle::StandardPixmap Pictures[5] = {QStyle::SP_MediaPlay, QStyle::SP_DialogApplyButton,
                                              QStyle::SP_FileDialogDetailedView, QStyle::SP_BrowserReload,
                                              QStyle::SP_ComputerIcon};
  // Five rows named LblFeatureTitle0 to 4 and LblFeature0 to 4, the names the language table
  // words. The picture array needs one entry per row.
  for (int Index = 0; Index < 5; ++Index) {
    auto* Icon = new QLabel(Tab);
    Icon->setPixmap(style()->standardIcon(Pictures[Index]).pixmap(24, 24));
    Features->addWidget(Icon, Index, 0, Qt::AlignTop);
    const QByteArray TitleName = "LblFeatureTitle" + QByteArray::number(Index);
    const QByteArray TextName = "LblFeature" + QByteArray::number(Index);
    auto* Texts = new QVBoxLayout;
    Texts->setSpacing(2);
    QLabel* Title = NewLabel(TitleName.constData(), Tab);
    QFont TitleFont = Title->font();
    TitleFont.setBold(true);
    Title->setFont(TitleFont);
    QLabel* Text = NewLabel(TextName.constData(), Tab);
    Text->setWordWrap(true);
    Texts->addWidget(Title);
    Texts->addWidget(Text);
    Features->addLayout(Texts, Index, 1);
  }
  Features->setColumnStretch(1, 1);
  Layout->addLayout(Features);

  auto* Links = new QGridLayout;
  Links->addWidget(NewLabel("LblWebsite", Tab), 0, 0);
  QLabel* Site = NewLabel("LblWebsiteURL", Tab);
  // The address is both the link and its visible text: %1 appears twice in the pattern and arg
  // fills both.
  Site->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(WebSiteUrl().toString()));
  Site->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
  // Clicks go to OpenPage rather than opening the link from the label; LinksAccessibleByMouse lets
  // the label report the click through linkActivated.
  connect(Site, &QLabel::linkActivated, this, [this](const QString& Link) { OpenPage(this, QUrl(Link)); });
  Links->addWidget(Site, 0, 1);
  Links->addWidget(NewLabel("LblContactUs", Tab), 1, 0);
  QLabel* Contact = NewLabel("LblContactUsURL", Tab);
  Contact->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(ContactUrl().toString()));
  Contact->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
  connect(Contact, &QLabel::linkActivated, this, [this](const QString& Link) { OpenPage(this, QUrl(Link)); });
  Links->addWidget(Contact, 1, 1);
  Links->setColumnStretch(2, 1);
  Layout->addLayout(Links);

  auto* Version = new QHBoxLayout;
  Version->addWidget(NewLabel("LblVersionInfo", Tab));
  Version->addStretch(1);
  QPushButton* Update = NewPush("BtnUpdate", Tab);
  connect(Update, &QPushButton::clicked, this, &TFormMain::BtnUpdateClick);
  Version->addWidget(Update);
  Layout->addLayout(Version);
  Layout->addStretch(1);
  return Tab;
}

// The size and sound page: movie size, shape and border in one row, then the sound group and the
// options group.
QWidget* TFormMain::BuildLayoutPage() {
  QVBoxLayout* Layout = nullptr;
  QWidget* Tab = Page("TabLayout", Layout);

  auto* Top = new QHBoxLayout;
  Top->setSpacing(12);
  QGroupBox* Movie = NewGroup("GbxMovie", Tab);
  QFormLayout* MovieForm = NewForm(Movie);
  // Width 1 to 10000, default 400; height 1 to 10000, default 300; frame rate 1 to 100, default
  // 24.
  EditMovieWidth = NewSpin("EditMovieWidth", Movie, 1, 10000, 400);
  EditMovieHeight = NewSpin("EditMovieHeight", Movie, 1, 10000, 300);
  EditFrameRate = NewSpin("EditFrameRate", Movie, 1, 100, 24);
  AddRow(MovieForm, NewLabel("LblMovieWidth", Movie), EditMovieWidth);
  AddRow(MovieForm, NewLabel("LblMovieHeight", Movie), EditMovieHeight);
  AddRow(MovieForm, NewLabel("LblFrameRate", Movie), EditFrameRate);
  Top->addWidget(Movie, 1);

  QGroupBox* Shape = NewGroup("GrpShape", Tab);
  QFormLayout* ShapeForm = NewForm(Shape);
  CmbShape = NewCombo("CmbShape", Shape);
  ShapeForm->addRow(CmbShape);
  LblShapeRadius = NewLabel("LblShapeRadius", Shape);
  // Radius 0 to 500, default 16. Its label is kept as a member beside the spin box.
  EditShapeRadius = NewSpin("EditShapeRadius", Shape, 0, 500, 16);
  AddRow(ShapeForm, LblShapeRadius, EditShapeRadius);
  Top->addWidget(Shape, 1);

  QGroupBox* Border = NewGroup("GbxBorder", Tab);
  QFormLayout* BorderForm = NewForm(Border);
  ChkBorder = NewCheck("ChkBorder", Border);
  BorderForm->addRow(ChkBorder);
  LblBorderColor = NewLabel("LblBorderColor", Border);
  ColorBorder = NewColor("ColorBorder", Border, MakeColor(0xFF, 0x66, 0x00));
  AddRow(BorderForm, LblBorderColor, ColorBorder);
  lblBorderSize = NewLabel("lblBorderSize", Border);
  EditBorder = NewSpin("EditBorder", Border, 1, 100, 1);
  AddRow(BorderForm, lblBorderSize, EditBorder);
  Top->addWidget(Border, 1);
  Layout->addLayout(Top);

  QGroupBox* Sound = NewGroup("GbxSound", Tab);
  auto* SoundGrid = new QGridLayout(Sound);
  SoundGrid->setColumnStretch(2, 1);
  ChkSound = NewCheck("ChkSound", Sound);
  SoundGrid->addWidget(ChkSound, 0, 0, 1, 4);
  LblSoundFile = NewLabel("LblSoundFile", Sound);
  EditSoundFile = NewEdit("EditSoundFile", Sound);
  BtnBrowseSound = NewPush("BtnBrowseSound", Sound);
  auto* FileRow = new QHBoxLayout;
  FileRow->addWidget(LblSoundFile);
  FileRow->addWidget(EditSoundFile, 1);
  FileRow->addWidget(BtnBrowseSound);
  auto* FileHolder = new QWidget(Sound);
  FileHolder->setLayout(FileRow);
  // The 24-pixel left margin puts the file row under ChkSound, as Indented does for the rows below
  // it.
  FileRow->setContentsMargins(24, 0, 0, 0);
  SoundGrid->addWidget(FileHolder, 1, 0, 1, 4);
  ChkSoundLoop = NewCheck("ChkSoundLoop", Sound);
  EditSoundLoop = NewSpin("EditSoundLoop", Sound, 1, 100, 1);
  auto* LoopRow = new QHBoxLayout;
  LoopRow->addWidget(ChkSoundLoop);
  LoopRow->addWidget(EditSoundLoop);
  SoundGrid->addWidget(Indented(LoopRow, Sound), 2, 0, 1, 4);
  ChkSoundController = NewCheck("ChkSoundController", Sound);
  CmbSoundController = NewCombo("CmbSoundController", Sound);
  auto* ControllerRow = new QHBoxLayout;
  ControllerRow->addWidget(ChkSoundController);
  ControllerRow->addWidget(CmbSoundController);
  ControllerRow->addStretch(1);
  SoundGrid->addLayout(ControllerRow, 3, 0, 1, 4);
  LblSCColor = NewLabel("LblSCColor", Sound);
  ColorSC = NewColor("ColorSC", Sound, MakeColor(0xFF, 0xFF, 0xFF));
  LblSCLeft = NewLabel("LblSCLeft", Sound);
  // The controller's left and top, each from -1000 to 1000, default 24.
  SpinEditSCLeft = NewSpin("SpinEditSCLeft", Sound, -1000, 1000, 24);
  LblSCTop = NewLabel("LblSCTop", Sound);
  SpinEditSCTop = NewSpin("SpinEditSCTop", Sound, -1000, 1000, 24);
  ChkSoundAutoStart = NewCheck("ChkSoundAutoStart", Sound);
  auto* ControllerProps = new QHBoxLayout;
  ControllerProps->addWidget(LblSCColor);
  ControllerProps->addWidget(ColorSC);
  ControllerProps->addSpacing(12);
  ControllerProps->addWidget(LblSCLeft);
  ControllerProps->addWidget(SpinEditSCLeft);
  ControllerProps->addSpacing(12);
  ControllerProps->addWidget(LblSCTop);
  ControllerProps->addWidget(SpinEditSCTop);
  ControllerProps->addSpacing(12);
  ControllerProps->addWidget(ChkSoundAutoStart);
  SoundGrid->addWidget(Indented(ControllerProps, Sound), 4, 0, 1, 4);
  Layout->addWidget(Sound);

  QGroupBox* Options = NewGroup("GbxOptions", Tab);
  auto* OptionsGrid = new QVBoxLayout(Options);
  ChkCompress = NewCheck("ChkCompress", Options);
  OptionsGrid->addWidget(ChkCompress);
  ChkPreloader = NewCheck("ChkPreloader", Options);
  CmbPreLoader = NewCombo("CmbPreLoader", Options);
  auto* PreloaderRow = new QHBoxLayout;
  PreloaderRow->addWidget(ChkPreloader);
  PreloaderRow->addWidget(CmbPreLoader);
  PreloaderRow->addStretch(1);
  OptionsGrid->addLayout(PreloaderRow);
  LblPlColor = NewLabel("LblPlColor", Options);
  ColorPl = NewColor("ColorPl", Options, MakeColor(0xFF, 0xFF, 0xFF));
  LblPlBgColor = NewLabel("LblPlBgColor", Options);
  ColorPlBg = NewColor("ColorPlBg", Options, MakeColor(0, 0, 0));
  auto* PreloaderProps = new QHBoxLayout;
  PreloaderProps->addWidget(LblPlColor);
  PreloaderProps->addWidget(ColorPl);
  PreloaderProps->addSpacing(12);
  PreloaderProps->addWidget(LblPlBgColor);
  PreloaderProps->addWidget(ColorPlBg);
  OptionsGrid->addWidget(Indented(PreloaderProps, Options));
  ChkLoop = NewCheck("ChkLoop", Options);
  EditLoop = NewSpin("EditLoop", Options, 1, 100, 1);
  auto* MovieLoopRow = new QHBoxLayout;
  MovieLoopRow->addWidget(ChkLoop);
  MovieLoopRow->addWidget(EditLoop);
  MovieLoopRow->addStretch(1);
  OptionsGrid->addLayout(MovieLoopRow);
  // JPEG quality from 1 to 100, default 100.
  SpinEditJPEGQuality = NewSpin("SpinEditJPEGQuality", Options, 1, 100, 100);
  auto* QualityRow = new QHBoxLayout;
  QualityRow->addWidget(NewLabel("LblJPEGQuality", Options));
  QualityRow->addWidget(SpinEditJPEGQuality);
  QualityRow->addStretch(1);
  OptionsGrid->addLayout(QualityRow);
  Layout->addWidget(Options);
  Layout->addStretch(1);
  return Tab;
}

// The background page: the colour choice with its colours, then the list of background files with
// their placement.
QWidget* TFormMain::BuildBackgroundPage() {
  QVBoxLayout* Layout = nullptr;
  QWidget* Tab = Page("TabBackground", Layout);

  QGroupBox* Colors = NewGroup("GbxBgColor", Tab);
  auto* ColorGrid = new QGridLayout(Colors);
  ColorGrid->setColumnMinimumWidth(0, 24);
  RdoTransparent = NewRadio("RdoTransparent", Colors);
  RdoSolidColor = NewRadio("RdoSolidColor", Colors);
  RdoGradientColor = NewRadio("RdoGradientColor", Colors, true);
  // Each choice with its colours on as few rows as the page needs to fit.
  ColorGrid->addWidget(RdoTransparent, 0, 0, 1, 7);
  LblColorSolid = NewLabel("LblColorSolid", Colors);
  ColorBgColorSolid = NewColor("ColorBgColorSolid", Colors, MakeColor(0x66, 0x33, 0x00));
  auto* SolidRow = new QHBoxLayout;
  SolidRow->addWidget(RdoSolidColor);
  SolidRow->addSpacing(24);
  SolidRow->addWidget(LblColorSolid);
  SolidRow->addWidget(ColorBgColorSolid);
  SolidRow->addStretch(1);
  ColorGrid->addLayout(SolidRow, 1, 0, 1, 8);
  ColorGrid->addWidget(RdoGradientColor, 2, 0, 1, 7);
  LblGradientColorStart = NewLabel("LblGradientColorStart", Colors);
  ColorBgGradientStart = NewColor("ColorBgGradientStart", Colors, MakeColor(0x66, 0x33, 0x00));
  LblGradientColorEnd = NewLabel("LblGradientColorEnd", Colors);
  ColorBgGradientEnd = NewColor("ColorBgGradientEnd", Colors, MakeColor(0xCC, 0xFF, 0x99));
  LblGradientColorStyle = NewLabel("LblGradientColorStyle", Colors);
  CmbBgGradientStyle = NewCombo("CmbBgGradientStyle", Colors);
  LblLinearColorDegree = NewLabel("LblLinearColorDegree", Colors);
  // Degree 0 to 360, default 270; radius 1 to 1000, default 200.
  SpinEditBgLinearColorRotation = NewSpin("SpinEditBgLinearColorRotation", Colors, 0, 360, 270);
  LblRadialColorRadius = NewLabel("LblRadialColorRadius", Colors);
  SpinEditBgRadialColorRadius = NewSpin("SpinEditBgRadialColorRadius", Colors, 1, 1000, 200);
  ColorGrid->addWidget(LblGradientColorStart, 3, 1, Qt::AlignRight);
  ColorGrid->addWidget(ColorBgGradientStart, 3, 2);
  ColorGrid->addWidget(LblGradientColorEnd, 3, 3, Qt::AlignRight);
  ColorGrid->addWidget(ColorBgGradientEnd, 3, 4);
  ColorGrid->addWidget(LblGradientColorStyle, 3, 5, Qt::AlignRight);
  ColorGrid->addWidget(CmbBgGradientStyle, 3, 6);
  ColorGrid->addWidget(LblLinearColorDegree, 4, 1, Qt::AlignRight);
  ColorGrid->addWidget(SpinEditBgLinearColorRotation, 4, 2);
  ColorGrid->addWidget(LblRadialColorRadius, 4, 3, Qt::AlignRight);
  ColorGrid->addWidget(SpinEditBgRadialColorRadius, 4, 4);
  ColorGrid->setColumnStretch(7, 1);
  Layout->addWidget(Colors);

  QGroupBox* Images = NewGroup("GbxBgImage", Tab);
  auto* ImageLayout = new QVBoxLayout(Images);
  ChkBgImage = NewCheck("ChkBgImage", Images);
  ImageLayout->addWidget(ChkBgImage);
  auto* ListRow = new QHBoxLayout;
  // A two-column list; the language table words its columns as lstBgImage 0 and 1.
  lstBgImage = NewReportList("lstBgImage", Images, 2, 125);
  lstBgImage->setMinimumHeight(84);
  ListRow->addWidget(lstBgImage, 1);
  auto* ListButtons = new QVBoxLayout;
  BtnBgImageAdd = NewPush("BtnBgImageAdd", Images);
  BtnBgImageAdd->setIcon(QIcon::fromTheme(QStringLiteral("list-add"), style()->standardIcon(QStyle::SP_FileIcon)));
  BtnBgImageAddClipart = NewPush("BtnBgImageAddClipart", Images);
  BtnBgImageAddClipart->setIcon(
      QIcon::fromTheme(QStringLiteral("insert-image"), style()->standardIcon(QStyle::SP_FileDialogContentsView)));
  ListButtons->addWidget(BtnBgImageAdd);
  ListButtons->addWidget(BtnBgImageAddClipart);
  auto* SmallButtons = new QHBoxLayout;
  BtnBgImageDel = NewIconButton("BtnBgImageDel", Images, QStringLiteral("list-remove"), QStyle::SP_TrashIcon);
  BtnBgImageUp = NewIconButton("BtnBgImageUp", Images, QStringLiteral("go-up"), QStyle::SP_ArrowUp);
  BtnBgImageDown = NewIconButton("BtnBgImageDown", Images, QStringLiteral("go-down"), QStyle::SP_ArrowDown);
  SmallButtons->addWidget(BtnBgImageDel);
  SmallButtons->addWidget(BtnBgImageUp);
  SmallButtons->addWidget(BtnBgImageDown);
  SmallButtons->addStretch(1);
  ListButtons->addLayout(SmallButtons);
  ListButtons->addStretch(1);
  ListRow->addLayout(ListButtons);
  ImageLayout->addLayout(ListRow);

  QGroupBox* Property = NewGroup("GbxImageProperty", Images);
  auto* PropertyGrid = new QGridLayout(Property);
  LblBgImagePosition = NewLabel("LblBgImagePosition", Property);
  CmbBgImagePosition = NewCombo("CmbBgImagePosition", Property);
  LblBgImageLeft = NewLabel("LblBgImageLeft", Property);
  LblBgImageTop = NewLabel("LblBgImageTop", Property);
  LblBgImageXScale = NewLabel("LblBgImageXScale", Property);
  LblBgImageYScale = NewLabel("LblBgImageYScale", Property);
  LblBgImageRotate = NewLabel("LblBgImageRotate", Property);
  // Left and top from -1000 to 1000, scales from 1 to 1000 with default 100, rotation from 0 to
  // 360.
  SpinEditBgImageLeft = NewSpin("SpinEditBgImageLeft", Property, -1000, 1000, 0);
  SpinEditBgImageTop = NewSpin("SpinEditBgImageTop", Property, -1000, 1000, 0);
  SpinEditBgImageXScale = NewSpin("SpinEditBgImageXScale", Property, 1, 1000, 100);
  SpinEditBgImageYScale = NewSpin("SpinEditBgImageYScale", Property, 1, 1000, 100);
  SpinEditBgImageRotate = NewSpin("SpinEditBgImageRotate", Property, 0, 360, 0);
  // Three label and value pairs a row: position and place, then size and turn.
  PropertyGrid->addWidget(LblBgImagePosition, 0, 0, Qt::AlignRight);
  PropertyGrid->addWidget(CmbBgImagePosition, 0, 1);
  PropertyGrid->addWidget(LblBgImageLeft, 0, 2, Qt::AlignRight);
  PropertyGrid->addWidget(SpinEditBgImageLeft, 0, 3);
  PropertyGrid->addWidget(LblBgImageTop, 0, 4, Qt::AlignRight);
  PropertyGrid->addWidget(SpinEditBgImageTop, 0, 5);
  PropertyGrid->addWidget(LblBgImageXScale, 1, 0, Qt::AlignRight);
  PropertyGrid->addWidget(SpinEditBgImageXScale, 1, 1);
  PropertyGrid->addWidget(LblBgImageYScale, 1, 2, Qt::AlignRight);
  PropertyGrid->addWidget(SpinEditBgImageYScale, 1, 3);
  PropertyGrid->addWidget(LblBgImageRotate, 1, 4, Qt::AlignRight);
  PropertyGrid->addWidget(SpinEditBgImageRotate, 1, 5);
  PropertyGrid->setColumnStretch(6, 1);
  ImageLayout->addWidget(Property);
  Layout->addWidget(Images);
  Layout->addStretch(1);
  return Tab;
}

// The background effect page: the template tree beside its parameter grid, then the optional list
// for ordering several effects.
QWidget* TFormMain::BuildBgEffectPage() {
  QVBoxLayout* Layout = nullptr;
  QWidget* Tab = Page("TabBgEffect", Layout);
  QGroupBox* Effects = NewGroup("GbxBgEffect", Tab);
  auto* Grid = new QGridLayout(Effects);
  ChkAddBgEffect = NewCheck("ChkAddBgEffect", Effects, true);
  Grid->addWidget(ChkAddBgEffect, 0, 0, 1, 2);

  auto* TreeColumn = new QVBoxLayout;
  PnlTreeBgBtns = new QWidget(Effects);
  PnlTreeBgBtns->setObjectName(QStringLiteral("PnlTreeBgBtns"));
  auto* TreeButtons = new QHBoxLayout(PnlTreeBgBtns);
  TreeButtons->setContentsMargins(0, 0, 0, 0);
  QToolButton* Expand =
      NewIconButton("BtnExpandTreeBg", PnlTreeBgBtns, QStringLiteral("zoom-in"), QStyle::SP_ToolBarVerticalExtensionButton);
  QToolButton* Collapse = NewIconButton("BtnCollapseTreeBg", PnlTreeBgBtns, QStringLiteral("zoom-out"),
                                        QStyle::SP_ToolBarHorizontalExtensionButton);
  Expand->setAutoRaise(true);
  Collapse->setAutoRaise(true);
  TreeButtons->addWidget(Expand);
  TreeButtons->addWidget(Collapse);
  TreeButtons->addStretch(1);
  TreeColumn->addWidget(PnlTreeBgBtns);
  TreeBg = NewEffectTree("TreeBg", Effects);
  TreeColumn->addWidget(TreeBg, 1);
  Grid->addLayout(TreeColumn, 1, 0);

  auto* ParamColumn = new QVBoxLayout;
  LblBgEffectParams = NewLabel("LblBgEffectParams", Effects);
  lstBgParams = new TParamGrid(Effects);
  lstBgParams->setObjectName(QStringLiteral("lstBgParams"));
  ParamColumn->addWidget(LblBgEffectParams);
  ParamColumn->addWidget(lstBgParams, 1);
  Grid->addLayout(ParamColumn, 1, 1);
  Grid->setColumnStretch(0, 1);
  Grid->setColumnStretch(1, 1);
  // Both columns get equal width, and row 1, holding the tree and the grid, takes the spare
  // height.
  Grid->setRowStretch(1, 1);

  ChkBgEffectMultiple = NewCheck("ChkBgEffectMultiple", Effects);
  Grid->addWidget(ChkBgEffectMultiple, 2, 0, 1, 2);
  // The constructor starts this panel hidden, with its check box off.
  PnlBgEffectMultiple = new QWidget(Effects);
  PnlBgEffectMultiple->setObjectName(QStringLiteral("PnlBgEffectMultiple"));
  auto* Multiple = new QGridLayout(PnlBgEffectMultiple);
  Multiple->setContentsMargins(0, 0, 0, 0);
  LblBgEffectMultipleAdjust = NewLabel("LblBgEffectMultipleAdjust", PnlBgEffectMultiple);
  Multiple->addWidget(LblBgEffectMultipleAdjust, 0, 0, 1, 2);
  ListViewBgEffectMultiple = NewReportList("ListViewBgEffectMultiple", PnlBgEffectMultiple, 2, 130);
  ListViewBgEffectMultiple->setMinimumHeight(100);
  Multiple->addWidget(ListViewBgEffectMultiple, 1, 0);
  auto* Moves = new QVBoxLayout;
  BtnBgEffectUp = NewIconButton("BtnBgEffectUp", PnlBgEffectMultiple, QStringLiteral("go-up"), QStyle::SP_ArrowUp);
  BtnBgEffectDown =
      NewIconButton("BtnBgEffectDown", PnlBgEffectMultiple, QStringLiteral("go-down"), QStyle::SP_ArrowDown);
  Moves->addWidget(BtnBgEffectUp);
  Moves->addWidget(BtnBgEffectDown);
  Moves->addStretch(1);
  Multiple->addLayout(Moves, 1, 1);
  Grid->addWidget(PnlBgEffectMultiple, 3, 0, 1, 2);
  Layout->addWidget(Effects, 1);

  connect(Expand, &QToolButton::clicked, TreeBg, &QTreeWidget::expandAll);
  connect(Collapse, &QToolButton::clicked, this, [this] {
    // Every theme but the one holding the selected template.
    QTreeWidgetItem* Current = TreeBg->currentItem();
    // Keep is the current item's theme, or the current item itself when it is a theme, or none.
    // With a template of theme B current, every theme but B closes; with no current item, all
    // themes close.
    QTreeWidgetItem* Keep = Current ? (Current->parent() ? Current->parent() : Current) : nullptr;
    for (int Index = 0; Index < TreeBg->topLevelItemCount(); ++Index) {
      QTreeWidgetItem* Theme = TreeBg->topLevelItem(Index);
      if (Theme != Keep) Theme->setExpanded(false);
    }
  });
  return Tab;
}

// The text, image and SWF page: the item list with its add, move and remove buttons, then the
// pages for the selected item.
QWidget* TFormMain::BuildTextPage() {
  QVBoxLayout* Layout = nullptr;
  QWidget* Tab = Page("TabText", Layout);
  QGroupBox* Items = NewGroup("GbxText", Tab);
  auto* ItemGrid = new QGridLayout(Items);
  LbxText = new QListWidget(Items);
  LbxText->setObjectName(QStringLiteral("LbxText"));
  LbxText->setItemDelegate(new TStageItemDelegate(LbxText));
  LbxText->setSelectionMode(QAbstractItemView::SingleSelection);
  // As high as the column of add buttons, whatever the item pages below
  // need: the list and its buttons stay in place.
  LbxText->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
  LbxText->setMinimumHeight(60);
  // Spans the three add-button rows. Row 3 holds the one-by-one check box under the list and the
  // move and remove buttons beside it.
  ItemGrid->addWidget(LbxText, 0, 0, 3, 1);
  BtnAddText = NewPush("BtnAddText", Items);
  BtnAddImage = NewPush("BtnAddImage", Items);
  BtnAddSWF = NewPush("BtnAddSWF", Items);
  ItemGrid->addWidget(BtnAddText, 0, 1);
  ItemGrid->addWidget(BtnAddImage, 1, 1);
  ItemGrid->addWidget(BtnAddSWF, 2, 1);
  ItemGrid->setVerticalSpacing(4);
  auto* Moves = new QHBoxLayout;
  BtnUpText = NewIconButton("BtnUpText", Items, QStringLiteral("go-up"), QStyle::SP_ArrowUp);
  BtnDownText = NewIconButton("BtnDownText", Items, QStringLiteral("go-down"), QStyle::SP_ArrowDown);
  BtnDelText = NewIconButton("BtnDelText", Items, QStringLiteral("list-remove"), QStyle::SP_TrashIcon);
  Moves->addStretch(1);
  Moves->addWidget(BtnUpText);
  Moves->addWidget(BtnDownText);
  Moves->addWidget(BtnDelText);
  ItemGrid->addLayout(Moves, 3, 1);
  ItemGrid->setColumnStretch(0, 1);
  ChkDisplayOneByOne = NewCheck("ChkDisplayOneByOne", Items);
  ItemGrid->addWidget(ChkDisplayOneByOne, 3, 0);
  // A fixed height, so the item pages below get the spare height.
  Items->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  Layout->addWidget(Items);

  // The pages of the selected item; hidden while none is selected.
  Layout->setSpacing(8);
  Layout->addWidget(BuildTextItemPage(Tab), 1);
  Layout->addWidget(BuildImageItemPage(Tab), 1);
  Layout->addStretch(0);
  return Tab;
}

// The web links page: a group for the link opened when the movie stops, then one for the link
// opened on a click.
QWidget* TFormMain::BuildURLPage() {
  QVBoxLayout* Layout = nullptr;
  QWidget* Tab = Page("TabURL", Layout);

  QGroupBox* OnClose = NewGroup("GbxURL", Tab);
  auto* CloseGrid = new QGridLayout(OnClose);
  // Column 0 stays empty at 24 pixels, so the radio buttons in column 1 sit under the check box;
  // column 3 takes the spare width.
  CloseGrid->setColumnMinimumWidth(0, 24);
  ChkURLOnClose = NewCheck("ChkURLOnClose", OnClose);
  RdoURLOnClose = NewRadio("RdoURLOnClose", OnClose, true);
  EditURLOnClose = NewEdit("EditURLOnClose", OnClose);
  RdoClickTagOnClose = NewRadio("RdoClickTagOnClose", OnClose);
  LblURLOnCloseTarget = NewLabel("LblURLOnCloseTarget", OnClose);
  CmbURLTargetOnClose = NewCombo("CmbURLTargetOnClose", OnClose);
  CmbURLTargetOnClose->setEditable(true);
  CloseGrid->addWidget(ChkURLOnClose, 0, 0, 1, 4);
  CloseGrid->addWidget(RdoURLOnClose, 1, 1);
  CloseGrid->addWidget(EditURLOnClose, 1, 2, 1, 2);
  CloseGrid->addWidget(RdoClickTagOnClose, 2, 1, 1, 3);
  CloseGrid->addWidget(LblURLOnCloseTarget, 3, 1);
  CloseGrid->addWidget(CmbURLTargetOnClose, 3, 2, Qt::AlignLeft);
  CloseGrid->setColumnStretch(3, 1);
  Layout->addWidget(OnClose);

  QGroupBox* OnClick = NewGroup("GbxURLOnClick", Tab);
  auto* ClickGrid = new QGridLayout(OnClick);
  ClickGrid->setColumnMinimumWidth(0, 24);
  ChkURLOnClick = NewCheck("ChkURLOnClick", OnClick);
  RdoURLOnClick = NewRadio("RdoURLOnClick", OnClick, true);
  EditURLOnClick = NewEdit("EditURLOnClick", OnClick);
  RdoClickTAGOnClick = NewRadio("RdoClickTAGOnClick", OnClick);
  LblClickTAGOnClickObject = NewLabel("LblClickTAGOnClickObject", OnClick);
  CmbClickTAGOnClickObject = NewCombo("CmbClickTAGOnClickObject", OnClick);
  CmbClickTAGOnClickObject->setEditable(true);
  LblClickTAGOnClickArgument = NewLabel("LblClickTAGOnClickArgument", OnClick);
  EditClickTAGOnClickArgument = NewEdit("EditClickTAGOnClickArgument", OnClick);
  LblURLOnClickTarget = NewLabel("LblURLOnClickTarget", OnClick);
  CmbURLTargetOnClick = NewCombo("CmbURLTargetOnClick", OnClick);
  CmbURLTargetOnClick->setEditable(true);
  ClickGrid->addWidget(ChkURLOnClick, 0, 0, 1, 4);
  ClickGrid->addWidget(RdoURLOnClick, 1, 1);
  ClickGrid->addWidget(EditURLOnClick, 1, 2, 1, 2);
  ClickGrid->addWidget(RdoClickTAGOnClick, 2, 1, 1, 3);
  auto* ClickTag = new QHBoxLayout;
  ClickTag->addWidget(LblClickTAGOnClickObject);
  ClickTag->addWidget(CmbClickTAGOnClickObject);
  ClickTag->addSpacing(12);
  ClickTag->addWidget(LblClickTAGOnClickArgument);
  ClickTag->addWidget(EditClickTAGOnClickArgument);
  // The clickTAG object and argument sit under the clickTAG radio button, indented past column 1.
  ClickGrid->addWidget(Indented(ClickTag, OnClick), 3, 1, 1, 3);
  ClickGrid->addWidget(LblURLOnClickTarget, 4, 1);
  ClickGrid->addWidget(CmbURLTargetOnClick, 4, 2, Qt::AlignLeft);
  ClickGrid->setColumnStretch(3, 1);
  Layout->addWidget(OnClick);
  Layout->addStretch(1);
  return Tab;
}

// The publish page: the publish button, the list of files to upload, and the read-only HTML code
// with its copy button.
QWidget* TFormMain::BuildPublishPage() {
  QVBoxLayout* Layout = nullptr;
  QWidget* Tab = Page("TabPublish", Layout);
  auto* Top = new QHBoxLayout;
  BtnPublish = NewPush("BtnPublish", Tab);
  BtnPublish->setIcon(QIcon::fromTheme(QStringLiteral("document-send"), style()->standardIcon(QStyle::SP_DialogSaveButton)));
  BtnPublish->setMinimumHeight(36);
  Top->addWidget(BtnPublish);
  Top->addStretch(1);
  Layout->addLayout(Top);
  QLabel* Upload = NewLabel("LblUploadSWF", Tab);
  Upload->setWordWrap(true);
  Layout->addWidget(Upload);
  LblPublishFileList = NewLabel("LblPublishFileList", Tab);
  // The file list can be selected and copied with the mouse.
  LblPublishFileList->setTextInteractionFlags(Qt::TextSelectableByMouse);
  Layout->addWidget(LblPublishFileList);
  QGroupBox* Html = NewGroup("GbxPublishHTML", Tab);
  auto* HtmlLayout = new QVBoxLayout(Html);
  HtmlLayout->addWidget(NewLabel("LblPublishHTML", Html));
  MemoPublishHTML = new QPlainTextEdit(Html);
  MemoPublishHTML->setObjectName(QStringLiteral("MemoPublishHTML"));
  MemoPublishHTML->setReadOnly(true);
  MemoPublishHTML->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  HtmlLayout->addWidget(MemoPublishHTML, 1);
  BtnCopyHTML = NewPush("BtnCopyHTML", Html);
  auto* CopyRow = new QHBoxLayout;
  CopyRow->addStretch(1);
  CopyRow->addWidget(BtnCopyHTML);
  HtmlLayout->addLayout(CopyRow);
  Layout->addWidget(Html, 1);
  return Tab;
}

void TFormMain::BuildMenus() {
  PopupMenuProject = new QMenu(this);
  PopupMenuProject->setObjectName(QStringLiteral("PopupMenuProject"));
  struct TEntry {
    const char* Name;
    void (TFormMain::*Handler)();
  };
  // Each action is parented to its menu and named for the language table. It is returned so a
  // caller can add a shortcut.
  auto AddEntry = [this](QMenu* Menu, const char* Name, const std::function<void()>& Handler) {
    auto* Action = new QAction(Menu);
    Action->setObjectName(QLatin1String(Name));
    connect(Action, &QAction::triggered, this, Handler);
    Menu->addAction(Action);
    return Action;
  };
  AddEntry(PopupMenuProject, "mnuNewBlank", [this] { mnuNewBlankClick(); });
  AddEntry(PopupMenuProject, "mnuNewExample", [this] { mnuNewExampleClick(); });
  AddEntry(PopupMenuProject, "mnuOpenProject", [this] { mnuOpenProjectClick(); });
  // The platform's Save key sequence, such as Ctrl+S, saves the project.
  AddEntry(PopupMenuProject, "mnuSaveProject", [this] { mnuSaveProjectClick(); })->setShortcut(QKeySequence::Save);
  BtnProject->setMenu(PopupMenuProject);
  // A menu action's shortcut works only while the action belongs to a visible widget. Adding the
  // actions to the window makes Save work with the menu closed.
  addActions(PopupMenuProject->actions());

  PopupMenuHelp = new QMenu(this);
  PopupMenuHelp->setObjectName(QStringLiteral("PopupMenuHelp"));
  mnuLanguages = PopupMenuHelp->addMenu(QString());
  mnuLanguages->setObjectName(QStringLiteral("mnuLanguages"));
  // One entry per language name, in the order ListLanguageNames gives. Each lambda keeps its own
  // copy of the name.
  for (const QString& Name : ListLanguageNames(ProgramFolder)) {
    QAction* Entry = mnuLanguages->addAction(Name);
    Entry->setToolTip(Name);
    connect(Entry, &QAction::triggered, this, [this, Name] { SelectLanguage(Name); });
  }
  // HelpContents is the platform's help key sequence, such as F1.
  AddEntry(PopupMenuHelp, "mnuHelp", [this] { OpenPage(this, LocalHelpUrl(ProgramFolder)); })
      ->setShortcut(QKeySequence::HelpContents);
  AddEntry(PopupMenuHelp, "mnuContact", [this] { OpenPage(this, ContactUrl()); });
  PopupMenuHelp->addSeparator();
  AddEntry(PopupMenuHelp, "mnuAbout", [this] { mnuAboutClick(); });
  BtnHelp->setMenu(PopupMenuHelp);
  addActions({PopupMenuHelp->actions()});
}

void TFormMain::ShowPage(int Index) {
  // Indexes outside 0 to PageCount - 1 are ignored.
  if (Index < 0 || Index >= PageCount) return;
  Pages->setCurrentIndex(Index);
  // setChecked does not emit idClicked, so syncing the navigation button does not call ShowPage
  // again.
  if (QAbstractButton* Item = NavGroup->button(Index)) Item->setChecked(true);
}

int TFormMain::CurrentPage() const { return Pages->currentIndex(); }

void TFormMain::LoadLanguage(const QString& FileName) {
  // Loads by file name and rewords only this window; the constructor calls it before any peers are
  // attached. The four steps after it are the same as in SelectLanguage and run after the table is
  // applied.
  LoadMainWindowLanguage(*this, FileName, Counts);
  RewordMissingTemplates();
  ShowSkippedTemplates();
  UpdateAddItemButtons();
  UpdateImageTabCaption();
}

void TFormMain::SelectLanguage(const QString& Name) {
  // Records the choice first, then opens the file once. The same open file goes to this window and
  // to every peer routine, and is freed when the method returns.
  const QString FileName = LanguageFileOfName(ProgramFolder, Name);
  SetLanguageFile(FileName);
  std::unique_ptr<TTntMemIniFile> Language = OpenLanguageFile(FileName);
  LoadMainWindowLanguage(*this, *Language, Counts);
  RewordMissingTemplates();
  ShowSkippedTemplates();
  UpdateAddItemButtons();
  UpdateImageTabCaption();
  // The peer routines run after this window is done, in the order AttachPeers received them.
  for (const auto& Routine : Peers.LanguageRoutines) Routine(*Language);
}

}  // namespace lumivox
