// The item pages of the main window: the text item's tabs (font, effect,
// position, link, timing) and the image or SWF item's tabs (file, effect,
// link, timing), with the ranges and defaults of their controls.
#include "app/mainwindow/form_main.h"

#include "app/controls/bm_spin_edit.h"
#include "app/language/interface_texts.h"
#include "app/mainwindow/effect_tree.h"
#include "app/mainwindow/param_grid.h"
#include "app/mainwindow/widget_factory.h"
#include "app/shell/url_opener.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace lumivox {
namespace {

// Builds the two tab pages that edit the selected stage item: five tabs for a text item and four
// for an image or SWF item. Each control is stored in a TFormMain member that the item code later
// fills from, and writes back into, the selected item. Each Build*Tab makes its page, creates its
// controls with their object names, ranges and starting values, and lays them out. The small
// helpers above keep rows, indents, radio pairs and link-target combos alike on both pages.
// FillItemCombos then fills the choice lists, whose index order is the value stored for each
// choice.
const QStringList LinkTargets = {QStringLiteral("_blank"), QStringLiteral("_top"), QStringLiteral("_parent"),
                                 QStringLiteral("_self")};

QWidget* TabPage(const char* Name) {
  // A parentless page named after its member; it gets its parent when BuildTextItemPage or
  // BuildImageItemPage adds it as a tab.
  auto* Tab = new QWidget;
  Tab->setObjectName(QLatin1String(Name));
  return Tab;
}

// Seconds from 0 to 1000 in steps of 0.1.
TBMSpinEdit* NewSeconds(const char* Name, QWidget* Parent, double Value) {
  // The starting Value is set here, after the one-decimal precision and step, rather than through
  // NewSpin: callers pass 0 for enter and delay times and 1 for durations.
  TBMSpinEdit* Spin = NewSpin(Name, Parent, 0, 1000, 0);
  Spin->SetPrecision(1);
  Spin->SetIncrement(0.1);
  Spin->SetValue(Value);
  return Spin;
}

QWidget* LinkTarget(QLabel* Label, QComboBox* Targets, QWidget* Parent) {
  auto* Row = new QWidget(Parent);
  auto* Layout = new QHBoxLayout(Row);
  Layout->setContentsMargins(0, 0, 0, 0);
  // Editable, so a target other than the four listed can be typed. Index -1 leaves the box blank
  // until ShowTextItem or ShowImageItem puts in the item's stored target with setCurrentText.
  Targets->setEditable(true);
  Targets->addItems(LinkTargets);
  Targets->setCurrentIndex(-1);
  Targets->setMinimumWidth(120);
  Layout->addWidget(Label);
  Layout->addWidget(Targets);
  // The stretch keeps label and combo at their own widths on the left of a wide tab.
  Layout->addStretch(1);
  return Row;
}

// Two radio buttons of one choice, whatever their parents.
void Pair(QRadioButton* First, QRadioButton* Second, QObject* Owner) {
  // The group belongs to the form, not to either button, so it lives as long as the form. Once
  // grouped, the two exclude only each other, even where other radio buttons share their parent.
  auto* Group = new QButtonGroup(Owner);
  Group->addButton(First);
  Group->addButton(Second);
}

// Two check boxes on one row, the second after a gap.
QHBoxLayout* Beside(QWidget* First, QWidget* Second) {
  auto* Row = new QHBoxLayout;
  Row->addWidget(First);
  Row->addSpacing(16);
  Row->addWidget(Second);
  Row->addStretch(1);
  return Row;
}

// Rows of a timing group close together, so the tallest tab fits the window.
void Compact(QGridLayout* Grid) {
  Grid->setVerticalSpacing(2);
  // Only the top and bottom margins change; the style's left and right margins are read back and
  // kept.
  const QMargins M = Grid->contentsMargins();
  Grid->setContentsMargins(M.left(), 4, M.right(), 4);
}

QWidget* Indent(QWidget* Inner, QWidget* Parent) {
  auto* Holder = new QWidget(Parent);
  auto* Layout = new QHBoxLayout(Holder);
  // A 24-pixel left margin sets the held widget in from the tab's edge, under the check boxes that
  // come before it in the URL tabs.
  Layout->setContentsMargins(24, 0, 0, 0);
  Layout->addWidget(Inner);
  return Holder;
}

}  // namespace

QWidget* TFormMain::BuildTextItemPage(QWidget* Parent) {
  // Kept in PageTextParams so that ShowStageItem and HideItemPages can switch it; it starts hidden
  // and is shown only when a text item is selected.
  PageTextParams = new QTabWidget(Parent);
  PageTextParams->setObjectName(QStringLiteral("PageTextParams"));
  for (QWidget* Tab : {BuildTextFontTab(), BuildTextEffectTab(), BuildTextPositionTab(), BuildTextURLTab(),
                       BuildTextTimingTab()}) {
    // Tabs are added in the order of this list, each with an empty caption.
    PageTextParams->addTab(Tab, QString());
  }
  PageTextParams->hide();
  return PageTextParams;
}

QWidget* TFormMain::BuildImageItemPage(QWidget* Parent) {
  PageImageParams = new QTabWidget(Parent);
  PageImageParams->setObjectName(QStringLiteral("PageImageParams"));
  for (QWidget* Tab : {BuildImageTab(), BuildImageEffectTab(), BuildImageURLTab(), BuildImageTimingTab()}) {
    // Captions are empty here; ShowImageItem and UpdateImageTabCaption later set the first tab's
    // caption and hide the effect tab, finding both with indexOf rather than by position.
    PageImageParams->addTab(Tab, QString());
  }
  PageImageParams->hide();
  return PageImageParams;
}

QWidget* TFormMain::BuildTextFontTab() {
  TabTextFont = TabPage("TabTextFont");
  auto* Layout = new QVBoxLayout(TabTextFont);
  QGroupBox* Styles = NewGroup("GbxEditFontStyles", TabTextFont);
  auto* StyleLayout = new QVBoxLayout(Styles);
  QLabel* Hint = NewLabel("LblSelectFontStyle", Styles);
  Hint->setWordWrap(true);
  auto* Row = new QHBoxLayout;
  CmbFontFormat = NewCombo("CmbFontFormat", Styles);
  CmbFontFormat->setMinimumWidth(180);
  // AdjustToContents lets the box grow with a long style name; 180 pixels is its least width when
  // the list is short or empty.
  CmbFontFormat->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  BtnAddFontFormat = NewIconButton("BtnAddFontFormat", Styles, QStringLiteral("list-add"), QStyle::SP_FileDialogNewFolder);
  BtnEditFontFormat =
      NewIconButton("BtnEditFontFormat", Styles, QStringLiteral("document-edit"), QStyle::SP_FileDialogContentsView);
  BtnDelFontFormat = NewIconButton("BtnDelFontFormat", Styles, QStringLiteral("list-remove"), QStyle::SP_TrashIcon);
  Row->addWidget(CmbFontFormat);
  Row->addWidget(BtnAddFontFormat);
  Row->addWidget(BtnEditFontFormat);
  Row->addWidget(BtnDelFontFormat);
  Row->addStretch(1);
  // A link to the help on font styles.
  QPushButton* Faq = NewPush("LblFontFAQ", Styles);
  Faq->setFlat(true);
  Faq->setCursor(Qt::PointingHandCursor);
  // Drawn as a flat, borderless link in the palette's link colour, yet it stays a push button, so
  // clicking and keyboard focus work as for any button.
  Faq->setStyleSheet(QStringLiteral("QPushButton { color: palette(link); text-decoration: underline; border: none; "
                                    "padding: 2px; }"));
  // The help address is fetched from FontHelpUrl at each click, and OpenPage gets the form as its
  // parent.
  connect(Faq, &QPushButton::clicked, this, [this] { OpenPage(this, FontHelpUrl()); });
  // The link under the hint, so a long translation does not widen the row.
  auto* HintRow = new QHBoxLayout;
  HintRow->addWidget(Hint, 1);
  // AlignTop keeps the link level with the hint's first line when the hint wraps onto several
  // lines.
  HintRow->addWidget(Faq, 0, Qt::AlignTop);
  StyleLayout->addLayout(HintRow);
  // The hint row comes first, above the row of style combo and buttons.
  StyleLayout->addLayout(Row);
  Layout->addWidget(Styles);

  REText = new QTextEdit(TabTextFont);
  REText->setObjectName(QStringLiteral("REText"));
  // Pasted text takes the style at the caret; only styles make up the look.
  REText->setAcceptRichText(false);
  REText->setMinimumHeight(90);
  // Stretch 1 gives the text edit all the spare height of the tab.
  Layout->addWidget(REText, 1);
  // FillItemCombos checks this box as well; UpdateTextAreaBackground reads it to choose the base
  // colour of the text area above.
  ChkSetTextAreaBgColor = NewCheck("ChkSetTextAreaBgColor", TabTextFont, true);
  Layout->addWidget(ChkSetTextAreaBgColor);
  return TabTextFont;
}

QWidget* TFormMain::BuildTextEffectTab() {
  TabTextEffect = TabPage("TabTextEffect");
  auto* Layout = new QHBoxLayout(TabTextEffect);
  auto* TreeColumn = new QVBoxLayout;
  auto* Head = new QHBoxLayout;
  Head->addWidget(NewLabel("LblTextEffect", TabTextEffect));
  Head->addStretch(1);
  // Expand and collapse only change which themes are open; neither changes the selection or the
  // item's effect.
  QToolButton* Expand = NewIconButton("BtnExpandTreeTextEffect", TabTextEffect, QStringLiteral("zoom-in"),
                                      QStyle::SP_ToolBarVerticalExtensionButton);
  QToolButton* Collapse = NewIconButton("BtnCollapseTreeTextEffect", TabTextEffect, QStringLiteral("zoom-out"),
                                        QStyle::SP_ToolBarHorizontalExtensionButton);
  Expand->setAutoRaise(true);
  Collapse->setAutoRaise(true);
  Head->addWidget(Expand);
  Head->addWidget(Collapse);
  TreeColumn->addLayout(Head);
  // ItemEffectChange reads this tree's current item on each selection change; single selection
  // gives it just one node to read.
  auto* Tree = new TEffectTree(TabTextEffect);
  Tree->setObjectName(QStringLiteral("TreeTextEffect"));
  Tree->setHeaderHidden(true);
  Tree->setSelectionMode(QAbstractItemView::SingleSelection);
  Tree->setMinimumWidth(200);
  TreeTextEffect = Tree;
  TreeColumn->addWidget(TreeTextEffect, 1);
  // The tree column and the parameter column each get stretch 1, so they share the tab's width
  // evenly.
  Layout->addLayout(TreeColumn, 1);

  auto* ParamColumn = new QVBoxLayout;
  LblTextEffectParams = NewLabel("LblTextEffectParams", TabTextEffect);
  // Lists the chosen effect's parameters; its ValueEdited signal goes to TextParamEdited.
  lstTextEffectParams = new TParamGrid(TabTextEffect);
  lstTextEffectParams->setObjectName(QStringLiteral("lstTextEffectParams"));
  ParamColumn->addWidget(LblTextEffectParams);
  ParamColumn->addWidget(lstTextEffectParams, 1);
  Layout->addLayout(ParamColumn, 1);

  connect(Expand, &QToolButton::clicked, TreeTextEffect, &QTreeWidget::expandAll);
  // Collapses every theme except the one holding the current node. Keep is the current node's
  // parent, or the node itself when it is top level. With no current node, Keep is null and every
  // theme closes. Example: with a template under the third theme current, themes one, two and four
  // close, and the third stays as it was.
  connect(Collapse, &QToolButton::clicked, this, [this] {
    QTreeWidgetItem* Current = TreeTextEffect->currentItem();
    QTreeWidgetItem* Keep = Current ? (Current->parent() ? Current->parent() : Current) : nullptr;
    for (int Index = 0; Index < TreeTextEffect->topLevelItemCount(); ++Index) {
      QTreeWidgetItem* Theme = TreeTextEffect->topLevelItem(Index);
      if (Theme != Keep) Theme->setExpanded(false);
    }
  });
  return TabTextEffect;
}

QWidget* TFormMain::BuildTextPositionTab() {
  TabTextPosition = TabPage("TabTextPosition");
  auto* Layout = new QVBoxLayout(TabTextPosition);
  QGroupBox* Align = NewGroup("GbxTextAlign", TabTextPosition);
  auto* Grid = new QGridLayout(Align);
  // Column 0 holds only the spanning radio buttons, so its 16-pixel minimum sets the labels and
  // fields below each radio in from it.
  Grid->setColumnMinimumWidth(0, 16);
  RdoTextAlignRelative = NewRadio("RdoTextAlignRelative", Align, true);
  RdoTextAlignAbsolute = NewRadio("RdoTextAlignAbsolute", Align);
  Pair(RdoTextAlignRelative, RdoTextAlignAbsolute, this);
  LblHorzAlign = NewLabel("LblHorzAlign", Align);
  CmbHorzAlign = NewCombo("CmbHorzAlign", Align);
  LblHorzAdjust = NewLabel("LblHorzAdjust", Align);
  // Offsets run from -5000 to 5000 and start at 0; UpdateTextOption stores them rounded to whole
  // numbers.
  SpinEditHorzAdjust = NewSpin("SpinEditHorzAdjust", Align, -5000, 5000, 0);
  LblVertAlign = NewLabel("LblVertAlign", Align);
  CmbVertAlign = NewCombo("CmbVertAlign", Align);
  LblVertAdjust = NewLabel("LblVertAdjust", Align);
  SpinEditVertAdjust = NewSpin("SpinEditVertAdjust", Align, -5000, 5000, 0);
  LblAlignLeft = NewLabel("LblAlignLeft", Align);
  SpinEditAlignLeft = NewSpin("SpinEditAlignLeft", Align, -5000, 5000, 0);
  LblAlignTop = NewLabel("LblAlignTop", Align);
  SpinEditAlignTop = NewSpin("SpinEditAlignTop", Align, -5000, 5000, 0);
  // Rows 1 and 2 belong to the relative radio and row 4 to the absolute one;
  // ApplyItemEnablingRules enables each block only while its radio is checked.
  Grid->addWidget(RdoTextAlignRelative, 0, 0, 1, 5);
  Grid->addWidget(LblHorzAlign, 1, 1, Qt::AlignRight);
  Grid->addWidget(CmbHorzAlign, 1, 2);
  Grid->addWidget(LblHorzAdjust, 1, 3, Qt::AlignRight);
  Grid->addWidget(SpinEditHorzAdjust, 1, 4);
  Grid->addWidget(LblVertAlign, 2, 1, Qt::AlignRight);
  Grid->addWidget(CmbVertAlign, 2, 2);
  Grid->addWidget(LblVertAdjust, 2, 3, Qt::AlignRight);
  Grid->addWidget(SpinEditVertAdjust, 2, 4);
  Grid->addWidget(RdoTextAlignAbsolute, 3, 0, 1, 5);
  Grid->addWidget(LblAlignLeft, 4, 1, Qt::AlignRight);
  Grid->addWidget(SpinEditAlignLeft, 4, 2);
  Grid->addWidget(LblAlignTop, 4, 3, Qt::AlignRight);
  Grid->addWidget(SpinEditAlignTop, 4, 4);
  // The empty sixth column takes all the spare width, keeping the grid packed to the left.
  Grid->setColumnStretch(5, 1);
  Layout->addWidget(Align);

  QGroupBox* Options = NewGroup("GbxTextOptions", TabTextPosition);
  auto* OptionGrid = new QGridLayout(Options);
  // Rotation runs from 0 to 360.
  SpinEditTextRotation = NewSpin("SpinEditTextRotation", Options, 0, 360, 0);
  // A plain QSpinBox is used rather than a TBMSpinEdit, so it is connected through valueChanged.
  // ShowTextItem shows only the low 16 bits of the stored line space, and this range clamps the
  // shown value to 0 to 1000.
  UpDownLineSpace = new QSpinBox(Options);
  UpDownLineSpace->setObjectName(QStringLiteral("UpDownLineSpace"));
  UpDownLineSpace->setRange(0, 1000);
  UpDownLineSpace->setMinimumWidth(96);
  CmbLineAlign = NewCombo("CmbLineAlign", Options);
  OptionGrid->addWidget(NewLabel("LblTextRotation", Options), 0, 0, Qt::AlignRight);
  OptionGrid->addWidget(SpinEditTextRotation, 0, 1);
  OptionGrid->addWidget(NewLabel("LblLineSpace", Options), 1, 0, Qt::AlignRight);
  OptionGrid->addWidget(UpDownLineSpace, 1, 1);
  OptionGrid->addWidget(NewLabel("LblLineAlign", Options), 2, 0, Qt::AlignRight);
  OptionGrid->addWidget(CmbLineAlign, 2, 1);
  OptionGrid->setColumnStretch(2, 1);
  Layout->addWidget(Options);
  Layout->addStretch(1);
  return TabTextPosition;
}

QWidget* TFormMain::BuildTextURLTab() {
  TabTextURL = TabPage("TabTextURL");
  auto* Layout = new QVBoxLayout(TabTextURL);
  // ChkURL enables the whole link block below it, while ChkURLReplay is stored on its own and is
  // left alone by the enabling rules.
  ChkURLReplay = NewCheck("ChkURLReplay", TabTextURL);
  ChkURL = NewCheck("ChkURL", TabTextURL);
  Layout->addWidget(ChkURLReplay);
  Layout->addWidget(ChkURL);
  GbxTextURL = NewGroup("GbxTextURL", TabTextURL);
  auto* Grid = new QGridLayout(GbxTextURL);
  RdoTextURL = NewRadio("RdoTextURL", GbxTextURL, true);
  RdoTextClickTAG = NewRadio("RdoTextClickTAG", GbxTextURL);
  // The address choice is paired with the clickTAG choice; EditTextURL is enabled only while the
  // address one is checked.
  Pair(RdoTextURL, RdoTextClickTAG, this);
  EditTextURL = NewEdit("EditTextURL", GbxTextURL);
  Grid->addWidget(RdoTextURL, 0, 0);
  Grid->addWidget(EditTextURL, 0, 1);
  // The clickTAG radio spans both columns because no edit follows it.
  Grid->addWidget(RdoTextClickTAG, 1, 0, 1, 2);
  Grid->setColumnStretch(1, 1);
  Layout->addWidget(Indent(GbxTextURL, TabTextURL));
  LblTextURLTarget = NewLabel("LblTextURLTarget", TabTextURL);
  CmbTextURLTarget = NewCombo("CmbTextURLTarget", TabTextURL);
  // The target row is indented like the group but sits outside it, so it is enabled through its
  // own label and combo.
  Layout->addWidget(Indent(LinkTarget(LblTextURLTarget, CmbTextURLTarget, TabTextURL), TabTextURL));
  Layout->addStretch(1);
  return TabTextURL;
}

QWidget* TFormMain::BuildTextTimingTab() {
  TabTiming = TabPage("TabTiming");
  auto* Layout = new QVBoxLayout(TabTiming);
  // Tighter than the default spacing, to match the groups made compact below.
  Layout->setSpacing(4);
  // Dynamic and static text are one choice; static disables all three timing groups below through
  // ApplyItemEnablingRules.
  RdoDynamicText = NewRadio("RdoDynamicText", TabTiming, true);
  RdoStaticText = NewRadio("RdoStaticText", TabTiming);
  Pair(RdoDynamicText, RdoStaticText, this);
  auto* Choice = new QHBoxLayout;
  Choice->addWidget(RdoDynamicText);
  Choice->addSpacing(24);
  Choice->addWidget(RdoStaticText);
  Choice->addStretch(1);
  Layout->addLayout(Choice);

  GbxTimingEnter = NewGroup("GbxTimingEnter", TabTiming);
  auto* Enter = new QGridLayout(GbxTimingEnter);
  // Row 0 holds the fixed enter time, and rows 1 and 2 the remove-previous and
  // delay-after-previous options. ApplyItemEnablingRules enables one set or the other, depending
  // on ChkDisplayOneByOne.
  LblStageEnter = NewLabel("LblStageEnter", GbxTimingEnter);
  SpinEditStageEnter = NewSeconds("SpinEditStageEnter", GbxTimingEnter, 0);
  ChkRemovePreviousStages = NewCheck("ChkRemovePreviousStages", GbxTimingEnter);
  LblStageDelayAfterPrev = NewLabel("LblStageDelayAfterPrev", GbxTimingEnter);
  SpinEditStageAfterPrev = NewSeconds("SpinEditStageAfterPrev", GbxTimingEnter, 0);
  ChkSkipEnterAction = NewCheck("ChkSkipEnterAction", GbxTimingEnter);
  ChkLinesSyncEnter = NewCheck("ChkLinesSyncEnter", GbxTimingEnter);
  Enter->addWidget(LblStageEnter, 0, 0);
  Enter->addWidget(SpinEditStageEnter, 0, 1);
  // Spans all three columns, the third being the stretch column, so its text does not widen the
  // spin column.
  Enter->addWidget(ChkRemovePreviousStages, 1, 0, 1, 3);
  Enter->addWidget(LblStageDelayAfterPrev, 2, 0);
  Enter->addWidget(SpinEditStageAfterPrev, 2, 1);
  Enter->addLayout(Beside(ChkSkipEnterAction, ChkLinesSyncEnter), 3, 0, 1, 3);
  Enter->setColumnStretch(2, 1);
  Compact(Enter);
  Layout->addWidget(GbxTimingEnter);

  GbxTimingDuration = NewGroup("GbxTimingDuration", TabTiming);
  auto* Duration = new QGridLayout(GbxTimingDuration);
  LblStageDuration = NewLabel("LblStageDuration", GbxTimingDuration);
  // A duration starts at 1 second, while the enter and delay times start at 0.
  SpinEditStageDuration = NewSeconds("SpinEditStageDuration", GbxTimingDuration, 1);
  Duration->addWidget(LblStageDuration, 0, 0);
  Duration->addWidget(SpinEditStageDuration, 0, 1);
  Duration->setColumnStretch(2, 1);
  Compact(Duration);
  Layout->addWidget(GbxTimingDuration);

  GbxTimingLeave = NewGroup("GbxTimingLeave", TabTiming);
  auto* Leave = new QGridLayout(GbxTimingLeave);
  ChkSkipLeaveAction = NewCheck("ChkSkipLeaveAction", GbxTimingLeave);
  ChkLinesSyncLeave = NewCheck("ChkLinesSyncLeave", GbxTimingLeave);
  // Checking ChkKeepTextAfterStage disables the other three leave options in
  // ApplyItemEnablingRules.
  ChkLeaveFromBegin = NewCheck("ChkLeaveFromBegin", GbxTimingLeave, true);
  ChkKeepTextAfterStage = NewCheck("ChkKeepTextAfterStage", GbxTimingLeave);
  // Two a row, each row as wide as its own two: the tab stays low and narrow.
  Leave->addLayout(Beside(ChkSkipLeaveAction, ChkLinesSyncLeave), 0, 0);
  Leave->addLayout(Beside(ChkLeaveFromBegin, ChkKeepTextAfterStage), 1, 0);
  Compact(Leave);
  Layout->addWidget(GbxTimingLeave);
  Layout->addStretch(1);
  return TabTiming;
}

QWidget* TFormMain::BuildImageTab() {
  TabImage = TabPage("TabImage");
  auto* Layout = new QHBoxLayout(TabImage);
  auto* Left = new QVBoxLayout;
  auto* FileRow = new QHBoxLayout;
  FileRow->addWidget(NewLabel("LblFile", TabImage));
  LblSelectedFile = NewLabel("LblSelectedFile", TabImage);
  LblSelectedFile->setWordWrap(true);
  // Plain text, so a file name is never read as markup; selectable, so the path can be copied.
  LblSelectedFile->setTextFormat(Qt::PlainText);
  LblSelectedFile->setTextInteractionFlags(Qt::TextSelectableByMouse);
  FileRow->addWidget(LblSelectedFile, 1);
  Left->addLayout(FileRow);
  // Handled by BtnSelectClick, which picks a new file for the selected image or SWF item.
  BtnSelect = NewPush("BtnSelect", TabImage);
  auto* SelectRow = new QHBoxLayout;
  SelectRow->addWidget(BtnSelect);
  SelectRow->addStretch(1);
  Left->addLayout(SelectRow);

  QGroupBox* Properties = NewGroup("GbxImage", TabImage);
  auto* Grid = new QGridLayout(Properties);
  LblImagePosSize = NewLabel("LblImagePosSize", Properties);
  // FillItemCombos fills this list in the order centre, custom, stretch, and the index is stored
  // as the item's value.
  CmbImagePosSize = NewCombo("CmbImagePosSize", Properties);
  LblImageLeft = NewLabel("LblImageLeft", Properties);
  // Left and top run from -1000 to 1000 and are enabled only for the custom choice.
  SpinEditImageLeft = NewSpin("SpinEditImageLeft", Properties, -1000, 1000, 0);
  LblImageTop = NewLabel("LblImageTop", Properties);
  SpinEditImageTop = NewSpin("SpinEditImageTop", Properties, -1000, 1000, 0);
  LblImageScale = NewLabel("LblImageScale", Properties);
  // Scale runs from 0 to 1000 and starts at 100; rotation runs from 0 to 360; alpha runs from 0 to
  // 100 and starts at 100.
  SpinEditImageScale = NewSpin("SpinEditImageScale", Properties, 0, 1000, 100);
  LblImageRotate = NewLabel("LblImageRotate", Properties);
  SpinEditImageRotate = NewSpin("SpinEditImageRotate", Properties, 0, 360, 0);
  SpinEditImageAlpha = NewSpin("SpinEditImageAlpha", Properties, 0, 100, 100);
  Grid->addWidget(LblImagePosSize, 0, 0, Qt::AlignRight);
  // Spans the three columns to its right but keeps its own width through AlignLeft.
  Grid->addWidget(CmbImagePosSize, 0, 1, 1, 3, Qt::AlignLeft);
  Grid->addWidget(LblImageLeft, 1, 0, Qt::AlignRight);
  Grid->addWidget(SpinEditImageLeft, 1, 1);
  Grid->addWidget(LblImageTop, 1, 2, Qt::AlignRight);
  Grid->addWidget(SpinEditImageTop, 1, 3);
  Grid->addWidget(LblImageScale, 2, 0, Qt::AlignRight);
  Grid->addWidget(SpinEditImageScale, 2, 1);
  Grid->addWidget(LblImageRotate, 2, 2, Qt::AlignRight);
  Grid->addWidget(SpinEditImageRotate, 2, 3);
  Grid->addWidget(NewLabel("LblImageAlpha", Properties), 3, 0, Qt::AlignRight);
  Grid->addWidget(SpinEditImageAlpha, 3, 1);
  Grid->setColumnStretch(4, 1);
  Left->addWidget(Properties);
  Left->addStretch(1);
  Layout->addLayout(Left, 1);

  // The picture, or the SWF clip playing, in the same place.
  auto* Shown = new QFrame(TabImage);
  Shown->setFrameShape(QFrame::StyledPanel);
  // Four pixels wider and taller than the 220 by 165 views, since its layout keeps a 2-pixel
  // margin on each side. Only one of the two views is shown at a time.
  Shown->setFixedSize(224, 169);
  auto* ShownLayout = new QVBoxLayout(Shown);
  ShownLayout->setContentsMargins(2, 2, 2, 2);
  ImageEnPreview = NewLabel("ImageEnPreview", Shown);
  ImageEnPreview->setAlignment(Qt::AlignCenter);
  ImageEnPreview->setFixedSize(220, 165);
  // The player itself is not made here: SwfPreviewPlayer adds it to this panel's layout on first
  // use, so the panel needs a layout now.
  PanelFlashPlayer = new QWidget(Shown);
  PanelFlashPlayer->setObjectName(QStringLiteral("PanelFlashPlayer"));
  PanelFlashPlayer->setFixedSize(220, 165);
  auto* PlayerLayout = new QVBoxLayout(PanelFlashPlayer);
  PlayerLayout->setContentsMargins(0, 0, 0, 0);
  // Hidden at first so that the picture view shows; ShowItemFile switches between the two.
  PanelFlashPlayer->hide();
  ShownLayout->addWidget(ImageEnPreview);
  ShownLayout->addWidget(PanelFlashPlayer);
  Layout->addWidget(Shown, 0, Qt::AlignTop);
  return TabImage;
}

QWidget* TFormMain::BuildImageEffectTab() {
  TabImageEffect = TabPage("TabImageEffect");
  auto* Layout = new QHBoxLayout(TabImageEffect);
  auto* TreeColumn = new QVBoxLayout;
  TreeColumn->addWidget(NewLabel("LblImageEffect", TabImageEffect));
  // Built like the text tree but without expand and collapse buttons; its selection changes go to
  // TreeImageEffectChange.
  auto* Tree = new TEffectTree(TabImageEffect);
  Tree->setObjectName(QStringLiteral("TreeImageEffect"));
  Tree->setHeaderHidden(true);
  Tree->setSelectionMode(QAbstractItemView::SingleSelection);
  Tree->setMinimumWidth(200);
  TreeImageEffect = Tree;
  TreeColumn->addWidget(TreeImageEffect, 1);
  Layout->addLayout(TreeColumn, 1);
  auto* ParamColumn = new QVBoxLayout;
  LblImageEffectParams = NewLabel("LblImageEffectParams", TabImageEffect);
  // Its ValueEdited signal goes to ImageParamEdited.
  lstImageEffectParams = new TParamGrid(TabImageEffect);
  lstImageEffectParams->setObjectName(QStringLiteral("lstImageEffectParams"));
  ParamColumn->addWidget(LblImageEffectParams);
  ParamColumn->addWidget(lstImageEffectParams, 1);
  Layout->addLayout(ParamColumn, 1);
  return TabImageEffect;
}

QWidget* TFormMain::BuildImageURLTab() {
  TabImageURL = TabPage("TabImageURL");
  auto* Layout = new QVBoxLayout(TabImageURL);
  // The same layout as the text link tab: ChkImageURL enables the group and the target row, while
  // the replay option stands on its own.
  ChkImageURLReplay = NewCheck("ChkImageURLReplay", TabImageURL);
  ChkImageURL = NewCheck("ChkImageURL", TabImageURL);
  Layout->addWidget(ChkImageURLReplay);
  Layout->addWidget(ChkImageURL);
  GbxImageURL = NewGroup("GbxImageURL", TabImageURL);
  auto* Grid = new QGridLayout(GbxImageURL);
  RdoImageURL = NewRadio("RdoImageURL", GbxImageURL, true);
  RdoImageClickTAG = NewRadio("RdoImageClickTAG", GbxImageURL);
  Pair(RdoImageURL, RdoImageClickTAG, this);
  EditImageURL = NewEdit("EditImageURL", GbxImageURL);
  Grid->addWidget(RdoImageURL, 0, 0);
  Grid->addWidget(EditImageURL, 0, 1);
  Grid->addWidget(RdoImageClickTAG, 1, 0, 1, 2);
  Grid->setColumnStretch(1, 1);
  Layout->addWidget(Indent(GbxImageURL, TabImageURL));
  LblImageURLTarget = NewLabel("LblImageURLTarget", TabImageURL);
  CmbImageURLTarget = NewCombo("CmbImageURLTarget", TabImageURL);
  Layout->addWidget(Indent(LinkTarget(LblImageURLTarget, CmbImageURLTarget, TabImageURL), TabImageURL));
  Layout->addStretch(1);
  return TabImageURL;
}

QWidget* TFormMain::BuildImageTimingTab() {
  TabImageTiming = TabPage("TabImageTiming");
  auto* Layout = new QVBoxLayout(TabImageTiming);
  // Dynamic or static image; static disables the three timing groups below.
  RdoDynamicImage = NewRadio("RdoDynamicImage", TabImageTiming, true);
  RdoStaticImage = NewRadio("RdoStaticImage", TabImageTiming);
  Pair(RdoDynamicImage, RdoStaticImage, this);
  auto* Choice = new QHBoxLayout;
  Choice->addWidget(RdoDynamicImage);
  Choice->addSpacing(24);
  Choice->addWidget(RdoStaticImage);
  Choice->addStretch(1);
  Layout->addLayout(Choice);

  GbxImageTimingEnter = NewGroup("GbxImageTimingEnter", TabImageTiming);
  // The same enter rows as the text page, without the skip and line-sync options and without the
  // Compact spacing.
  auto* Enter = new QGridLayout(GbxImageTimingEnter);
  LblImageStageEnter = NewLabel("LblImageStageEnter", GbxImageTimingEnter);
  SpinEditImageStageEnter = NewSeconds("SpinEditImageStageEnter", GbxImageTimingEnter, 0);
  ChkImageRemovePreviousStages = NewCheck("ChkImageRemovePreviousStages", GbxImageTimingEnter);
  LblImageStageDelayAfterPrev = NewLabel("LblImageStageDelayAfterPrev", GbxImageTimingEnter);
  SpinEditImageStageAfterPrev = NewSeconds("SpinEditImageStageAfterPrev", GbxImageTimingEnter, 0);
  Enter->addWidget(LblImageStageEnter, 0, 0);
  Enter->addWidget(SpinEditImageStageEnter, 0, 1);
  Enter->addWidget(ChkImageRemovePreviousStages, 1, 0, 1, 3);
  Enter->addWidget(LblImageStageDelayAfterPrev, 2, 0);
  Enter->addWidget(SpinEditImageStageAfterPrev, 2, 1);
  Enter->setColumnStretch(2, 1);
  Layout->addWidget(GbxImageTimingEnter);

  GbxImageTimingDuration = NewGroup("GbxImageTimingDuration", TabImageTiming);
  auto* Duration = new QGridLayout(GbxImageTimingDuration);
  LblImageStageDuration = NewLabel("LblImageStageDuration", GbxImageTimingDuration);
  SpinEditImageStageDuration = NewSeconds("SpinEditImageStageDuration", GbxImageTimingDuration, 1);
  Duration->addWidget(LblImageStageDuration, 0, 0);
  Duration->addWidget(SpinEditImageStageDuration, 0, 1);
  Duration->setColumnStretch(2, 1);
  Layout->addWidget(GbxImageTimingDuration);

  GbxImageTimingLeave = NewGroup("GbxImageTimingLeave", TabImageTiming);
  // The leave group has a single option, so a plain vertical layout holds it.
  auto* Leave = new QVBoxLayout(GbxImageTimingLeave);
  ChkImageKeepTextAfterStage = NewCheck("ChkImageKeepTextAfterStage", GbxImageTimingLeave);
  Leave->addWidget(ChkImageKeepTextAfterStage);
  Layout->addWidget(GbxImageTimingLeave);
  Layout->addStretch(1);
  return TabImageTiming;
}

void TFormMain::FillItemCombos() {
  // The index order is the stored value. ShowImageItem and ShowTextItem select by stored index,
  // UpdateTextOption stores currentIndex, and ApplyItemEnablingRules compares the position index
  // with named constants, so reordering a list changes what each value means.
  CmbImagePosSize->addItems({StrCenter, StrCustom, StrStretch});
  CmbImagePosSize->setCurrentIndex(0);
  CmbHorzAlign->addItems({StrLeft, StrCenter, StrRight});
  // Horizontal alignment starts at the centre entry, index 1.
  CmbHorzAlign->setCurrentIndex(1);
  // Vertical alignment and line alignment share one list, and both start at the middle entry,
  // index 1.
  for (QComboBox* Box : {CmbVertAlign, CmbLineAlign}) {
    Box->addItems({StrTop, StrMiddle, StrBottom});
    Box->setCurrentIndex(1);
  }
  ChkSetTextAreaBgColor->setChecked(true);
  FillFontFormatCombo(0);
}

}  // namespace lumivox
