// The effect trees, the parameter grids, the background-effect rows and the
// sound-controller and preloader choices.
#include "app/mainwindow/form_main.h"

#include "app/controls/color_button.h"
#include "app/dialogs/form_select_image.h"
#include "app/language/main_window_language.h"
#include "app/mainwindow/missing_template_marks.h"
#include "app/mainwindow/param_grid.h"
#include "app/shell/modal_runner.h"
#include "compose/bg_effect_rows.h"
#include "compose/file_paths.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QTreeWidget>

namespace lumivox {
namespace {

// Data role under which each template node keeps a raw pointer to its TEffectTemplate, which the
// catalogue owns. Theme nodes built here set no value, so NodeTemplate reads null for them.
constexpr int TemplateRole = Qt::UserRole + 1;

// Returns a copy of Base with a filled circle in Color and a white 1-pixel outline. The circle
// sits at three quarters of the logical width on both axes and has a radius of 0.22 of it. For a
// 16-pixel pixmap at ratio 1, that is centre (12, 12) and radius 3.52. Only the width is read, so
// a square pixmap is assumed.
QPixmap Dot(const QPixmap& Base, const QColor& Color) {
  QPixmap Marked = Base;
  QPainter P(&Marked);
  P.setRenderHint(QPainter::Antialiasing);
  // Dividing by devicePixelRatio keeps the circle in logical coordinates, so it lands in the same
  // place on high-density pixmaps.
  const qreal Size = Marked.width() / Marked.devicePixelRatio();
  P.setPen(QPen(Qt::white, 1));
  P.setBrush(Color);
  P.drawEllipse(QPointF(Size * 0.75, Size * 0.75), Size * 0.22, Size * 0.22);
  return Marked;
}

}  // namespace

// A theme with no selected child gets a closed folder.
QIcon TFormMain::ThemeIcon(bool HoldsSelection) {
  QStyle* Style = QApplication::style();
  if (!HoldsSelection) return Style->standardIcon(QStyle::SP_DirClosedIcon);
  // A theme holding a selected template: open folder with a marker.
  return QIcon(Dot(Style->standardIcon(QStyle::SP_DirOpenIcon).pixmap(16, 16), QColor(0x2E, 0x9E, 0x3E)));
}

// In the normal state the icon is a plain file, or a grey-dotted file in multiple mode. The
// Selected state always shows the green dot.
QIcon TFormMain::TemplateIcon(bool Multiple) {
  QStyle* Style = QApplication::style();
  QPixmap File = Style->standardIcon(QStyle::SP_FileIcon).pixmap(16, 16);
  QIcon Icon(Multiple ? Dot(File, QColor(0xB0, 0xB0, 0xB0)) : File);
  // Selected templates carry the marker (a ticked one in multiple mode).
  Icon.addPixmap(Dot(File, QColor(0x2E, 0x9E, 0x3E)), QIcon::Selected);
  return Icon;
}

// Returns null for a null node and for nodes that hold no template pointer. The pointer is only as
// valid as the catalogue entry behind it.
TEffectTemplate* TFormMain::NodeTemplate(QTreeWidgetItem* Node) const {
  if (!Node) return nullptr;
  return static_cast<TEffectTemplate*>(Node->data(0, TemplateRole).value<void*>());
}

// Rescans the catalogue and refills the combo with each template's name and pointer. The signal
// blocker keeps the refill from running the combo's handlers. When the scan finds nothing, the
// combo stays empty and ColorSC keeps its colour.
void TFormMain::ScanSoundControllers() {
  FCatalogue.ScanSoundControllers(ProgramFolder.toStdString());
  const QSignalBlocker Block(CmbSoundController);
  CmbSoundController->clear();
  for (const auto& Template : FCatalogue.FlatTemplates(TTemplateKind::SoundController)) {
    CmbSoundController->addItem(QString::fromStdU16String(Template->Template),
                                QVariant::fromValue(static_cast<void*>(Template.get())));
  }
  if (CmbSoundController->count() > 0) {
    CmbSoundController->setCurrentIndex(0);
    ShowSoundControllerColor(SelectedSoundController());
  }
}

// Same steps as ScanSoundControllers, for the preloader combo and its two colours.
void TFormMain::ScanPreloaders() {
  FCatalogue.ScanPreloaders(ProgramFolder.toStdString());
  const QSignalBlocker Block(CmbPreLoader);
  CmbPreLoader->clear();
  for (const auto& Template : FCatalogue.FlatTemplates(TTemplateKind::Preloader)) {
    CmbPreLoader->addItem(QString::fromStdU16String(Template->Template),
                          QVariant::fromValue(static_cast<void*>(Template.get())));
  }
  if (CmbPreLoader->count() > 0) {
    CmbPreLoader->setCurrentIndex(0);
    ShowPreloaderColors(SelectedPreloader());
  }
}

// Returns null when the combo is empty, because currentData is then invalid.
TEffectTemplate* TFormMain::SelectedSoundController() const {
  return static_cast<TEffectTemplate*>(CmbSoundController->currentData().value<void*>());
}

TEffectTemplate* TFormMain::SelectedPreloader() const {
  return static_cast<TEffectTemplate*>(CmbPreLoader->currentData().value<void*>());
}

// FillingSCColor is raised only while the button is set, for handlers that check it. The colour is
// left as it was when the template yields no "Bg.Color" value.
void TFormMain::ShowSoundControllerColor(TEffectTemplate* Template) {
  FillingSCColor = true;
  if (auto Color = TemplateColor(Template, u"Bg.Color")) ColorSC->SetSelectedColor(*Color);
  FillingSCColor = false;
}

// The two colours are read independently, so a template may set one, both or neither.
void TFormMain::ShowPreloaderColors(TEffectTemplate* Template) {
  FillingPreloaderColors = true;
  if (auto Color = TemplateColor(Template, u"Bg.Color")) ColorPl->SetSelectedColor(*Color);
  if (auto Color = TemplateColor(Template, u"Bg.BgColor")) ColorPlBg->SetSelectedColor(*Color);
  FillingPreloaderColors = false;
}

// Background fills TreeBg, Text fills TreeTextEffect, and any other kind fills TreeImageEffect.
// The tree is rebuilt from scratch with signals blocked. The count returned is the catalogue's,
// not the number of nodes.
int TFormMain::ScanEffectTemplates(TTemplateKind Kind) {
  const int Count = FCatalogue.ScanEffectTemplates(ProgramFolder.toStdString(), Kind);
  QTreeWidget* Tree = Kind == TTemplateKind::Background ? TreeBg
                      : Kind == TTemplateKind::Text     ? TreeTextEffect
                                                        : TreeImageEffect;
  const QSignalBlocker Block(Tree);
  Tree->clear();
  for (const TTemplateTheme& Theme : FCatalogue.Themes(Kind)) {
    auto* ThemeNode = new QTreeWidgetItem({QString::fromStdU16String(Theme.Name)});
    ThemeNode->setIcon(0, ThemeIcon(false));
    // Theme nodes are enabled but not selectable, so only template nodes can become the selection.
    ThemeNode->setFlags(Qt::ItemIsEnabled);
    for (const auto& Template : Theme.Templates) {
      auto* Node = new QTreeWidgetItem(ThemeNode, {QString::fromStdU16String(Template->Template)});
      Node->setData(0, TemplateRole, QVariant::fromValue(static_cast<void*>(Template.get())));
      Node->setIcon(0, TemplateIcon(false));
    }
    Tree->addTopLevelItem(ThemeNode);
  }
  Tree->expandAll();
  // The first template is selected and its parameters shown.
  TEffectTemplate* First = FCatalogue.FirstTemplate(Kind);
  // Runs only when the catalogue has a first template. It makes the first child of the first
  // non-empty theme current. With no templates the current item stays null and the grid is
  // cleared.
  for (int Index = 0; First && Index < Tree->topLevelItemCount(); ++Index) {
    QTreeWidgetItem* Theme = Tree->topLevelItem(Index);
    if (Theme->childCount() == 0) continue;
    Tree->setCurrentItem(Theme->child(0));
    break;
  }
  RefreshTreeIcons(Tree);
  ShowTemplateParams(Kind, NodeTemplate(Tree->currentItem()));
  // The initial node is remembered for the text and image trees.
  if (Kind == TTemplateKind::Text) LastTextEffectNode = Tree->currentItem();
  if (Kind == TTemplateKind::Image) LastImageEffectNode = Tree->currentItem();
  return Count;
}

void TFormMain::RefreshTreeIcons(QTreeWidget* Tree) {
  // The grey multiple-mode marker applies only to TreeBg while ChkBgEffectMultiple is ticked. A
  // theme counts as holding a selection when any of its children is selected.
  const bool Multiple = Tree == TreeBg && ChkBgEffectMultiple->isChecked();
  for (int Index = 0; Index < Tree->topLevelItemCount(); ++Index) {
    QTreeWidgetItem* Theme = Tree->topLevelItem(Index);
    if (IsMissingNode(Theme)) continue;  // keeps its warning sign
    bool Holds = false;
    for (int Child = 0; Child < Theme->childCount(); ++Child) {
      QTreeWidgetItem* Node = Theme->child(Child);
      Node->setIcon(0, TemplateIcon(Multiple));
      Holds = Holds || Node->isSelected();
    }
    Theme->setIcon(0, ThemeIcon(Holds));
  }
}

// Picks the grid and its filling guard by kind: Text, Image, or otherwise background. While the
// guard is up, edits reported by the grid are ignored, as BgParamEdited shows. A null template
// clears the grid.
void TFormMain::ShowTemplateParams(TTemplateKind Kind, TEffectTemplate* Template) {
  TParamGrid* Grid = lstBgParams;
  bool* Guard = &FillingBgParams;
  if (Kind == TTemplateKind::Text) {
    Grid = lstTextEffectParams;
    Guard = &FillingTextParams;
  } else if (Kind == TTemplateKind::Image) {
    Grid = lstImageEffectParams;
    Guard = &FillingImageParams;
  }
  *Guard = true;
  if (Template) {
    Grid->ShowRows(ParamRows(*Template, Kind));
  } else {
    Grid->Clear();
  }
  *Guard = false;
}

// Matches theme and template names case-insensitively and returns the first match, or null.
// Missing-template nodes are skipped, so a placeholder never stands in for an installed template.
QTreeWidgetItem* TFormMain::FindTemplateNode(QTreeWidget* Tree, const QString& Theme, const QString& Template) const {
  for (int Index = 0; Index < Tree->topLevelItemCount(); ++Index) {
    QTreeWidgetItem* ThemeNode = Tree->topLevelItem(Index);
    if (IsMissingNode(ThemeNode) || ThemeNode->text(0).compare(Theme, Qt::CaseInsensitive) != 0) continue;
    for (int Child = 0; Child < ThemeNode->childCount(); ++Child) {
      if (ThemeNode->child(Child)->text(0).compare(Template, Qt::CaseInsensitive) == 0) return ThemeNode->child(Child);
    }
  }
  return nullptr;
}

// Signals are not blocked, so the selection change reaches TreeBgChange through the connection
// made in ConnectBgEffectHandlers.
QTreeWidgetItem* TFormMain::SelectFirstBgTemplate() {
  for (int Index = 0; Index < TreeBg->topLevelItemCount(); ++Index) {
    QTreeWidgetItem* Theme = TreeBg->topLevelItem(Index);
    if (Theme->childCount() == 0) continue;
    Theme->setExpanded(true);
    TreeBg->setCurrentItem(Theme->child(0), 0, QItemSelectionModel::ClearAndSelect);
    return Theme->child(0);
  }
  return nullptr;
}

void TFormMain::SelectBgTemplate(QTreeWidgetItem* Node, bool AddToSelection) {
  // Theme nodes and nodes without a template are ignored. The selection is extended only when both
  // AddToSelection and multiple mode hold; otherwise it is replaced.
  if (!Node || !NodeTemplate(Node)) return;
  if (AddToSelection && ChkBgEffectMultiple->isChecked()) {
    TreeBg->setCurrentItem(Node, 0, QItemSelectionModel::Select);
  } else {
    TreeBg->setCurrentItem(Node, 0, QItemSelectionModel::ClearAndSelect);
  }
}

void TFormMain::ConnectBgEffectHandlers() {
  // Colour picking goes through Choices, so window tests can replace the dialog.
  lstBgParams->PickColor = [this](QWidget* Owner, TColor& Color) { return Choices.PickColor(Owner, Color); };
  // Returns nullopt when there is no dialog or it is cancelled, so the value is kept. An accepted
  // dialog with no file returns an empty string. Otherwise it returns the chosen file as a
  // relative stored path. The current value is resolved against an empty base before it is shown.
  lstBgParams->PickImage = [this](QWidget*, const QString& Current) -> std::optional<QString> {
    TFormSelectImage* Dialog = Peers.SelectImage;
    if (!Dialog) return std::nullopt;
    Dialog->SelectedFile = Current.isEmpty() ? QString() : QString::fromStdU16String(ResolvePath(Current.toStdU16String(), u""));
    Dialog->ShowSelectedFile();
    if (ExecModal(*Dialog) != QDialog::Accepted) return std::nullopt;
    if (Dialog->SelectedFile.isEmpty()) return QString();
    return QString::fromStdU16String(MakeRelativePath(ToStoredPath(Dialog->SelectedFile.toStdU16String())));
  };
  connect(lstBgParams, &TParamGrid::ValueEdited, this, &TFormMain::BgParamEdited);
  connect(TreeBg, &QTreeWidget::itemSelectionChanged, this, &TFormMain::TreeBgChange);
  // A click on the template shown selected (which changes no selection)
  // chooses it as well.
  connect(TreeBg, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* Node) {
    // Rows are compared to a copy taken beforehand, so a click that changes nothing does not ask
    // for a preview.
    if (!NodeTemplate(Node)) return;
    const std::vector<TBgEffectRow> Before = FProject->BgEffectRows;
    RebuildBgEffectRows();
    if (FProject->BgEffectRows != Before) MarkPreviewDirty();
  });
  connect(ChkAddBgEffect, &QCheckBox::toggled, this, &TFormMain::ChkAddBgEffectClick);
  connect(ChkBgEffectMultiple, &QCheckBox::toggled, this, &TFormMain::ChkBgEffectMultipleClick);
  connect(BtnBgEffectUp, &QAbstractButton::clicked, this, [this] { BgEffectMove(-1); });
  connect(BtnBgEffectDown, &QAbstractButton::clicked, this, [this] { BgEffectMove(1); });
}

void TFormMain::BgParamEdited(int Row, const QString& Value) {
  // Ignored while the grid is being filled, when no template is current, and when EditParamValue
  // refuses the value. The edit changes the catalogue's template itself.
  if (FillingBgParams) return;
  TEffectTemplate* Template = NodeTemplate(TreeBg->currentItem());
  if (!Template) return;
  if (!EditParamValue(*Template, TTemplateKind::Background, Row, Value.toStdU16String())) return;
  // Editing the template shown selected makes it an effect of the project,
  // also when a project without effects only showed it selected.
  RebuildBgEffectRows();
  MarkPreviewDirty();
}

void TFormMain::TreeBgChange() {
  // Skipped while SelectingBgEffects is set. The order is parameters, then icons, then rows, and
  // the caption is read after the rows are rebuilt.
  if (SelectingBgEffects) return;
  QTreeWidgetItem* Node = TreeBg->currentItem();
  if (!Node) return;
  ShowTemplateParams(TTemplateKind::Background, NodeTemplate(Node));
  RefreshTreeIcons(TreeBg);
  RebuildBgEffectRows();
  // The node may have gone with its row (a template not installed, no
  // longer chosen).
  if (QTreeWidgetItem* Current = TreeBg->currentItem()) LblBgEffectParams->setText(EffectParamsCaption(Current->text(0)));
  if (!FillingControls) MarkPreviewDirty();
}

// The rows follow the tree's selection; rows still selected keep their
// place (the user may have moved them), new ones join at the end. A row of
// a template that is not installed stays while its node is selected.
void TFormMain::RebuildBgEffectRows() {
  std::vector<TBgEffectRow> Selected;
  // Rows are collected in the order selectedItems returns.
  for (QTreeWidgetItem* Node : TreeBg->selectedItems()) {
    if (const TEffectTemplate* Template = NodeTemplate(Node)) {
      Selected.push_back({Template->Theme, Template->Template});
    } else if (std::optional<TBgEffectRow> Missing = MissingNodeRow(Node)) {
      Selected.push_back(*Missing);
    }
  }
  // With multiple mode off, only the first selected row survives.
  if (!ChkBgEffectMultiple->isChecked() && Selected.size() > 1) Selected.resize(1);
  std::vector<TBgEffectRow> Rows;
  // Example: project rows [B, A] and selection {A, C} give [A, C]. A keeps its place, B is
  // dropped, and C is appended.
  for (const TBgEffectRow& Row : FProject->BgEffectRows) {
    if (std::find(Selected.begin(), Selected.end(), Row) != Selected.end()) Rows.push_back(Row);
  }
  for (const TBgEffectRow& Row : Selected) {
    if (std::find(Rows.begin(), Rows.end(), Row) == Rows.end()) Rows.push_back(Row);
  }
  // While controls are being filled the model is not written. The list below then shows the
  // model's rows as they are.
  if (!FillingControls) FProject->BgEffectRows = Rows;
  // Runs after the model update, so a placeholder whose row was just dropped goes too.
  DropUnusedMissingBgNodes();

  const QSignalBlocker Block(ListViewBgEffectMultiple);
  ListViewBgEffectMultiple->clear();
  for (const TBgEffectRow& Row : FProject->BgEffectRows) {
    const QString Template = QString::fromStdU16String(Row.Template);
    const bool Installed = FCatalogue.FindTemplate(TTemplateKind::Background, Row.Theme, Row.Template) != nullptr;
    auto* Entry = new QTreeWidgetItem({Installed ? Template : NotInstalledText(Template), QString::fromStdU16String(Row.Theme)});
    if (!Installed) {
      Entry->setIcon(0, style()->standardIcon(QStyle::SP_MessageBoxWarning));
      Entry->setToolTip(0, Entry->text(0));
    }
    ListViewBgEffectMultiple->addTopLevelItem(Entry);
  }
  // The first row becomes current so the Up and Down buttons have a target.
  if (ListViewBgEffectMultiple->topLevelItemCount() > 0)
    ListViewBgEffectMultiple->setCurrentItem(ListViewBgEffectMultiple->topLevelItem(0));
}

// A node of a template that is not installed lives as long as its row.
void TFormMain::DropUnusedMissingBgNodes() {
  const QSignalBlocker Block(TreeBg);
  // Walks backwards so taking an item does not shift indices still to be visited. The tree's
  // signals are blocked during this.
  for (int Index = TreeBg->topLevelItemCount() - 1; Index >= 0; --Index) {
    const std::optional<TBgEffectRow> Row = MissingNodeRow(TreeBg->topLevelItem(Index));
    if (!Row) continue;
    const std::vector<TBgEffectRow>& Rows = FProject->BgEffectRows;
    if (std::find(Rows.begin(), Rows.end(), *Row) == Rows.end()) delete TreeBg->takeTopLevelItem(Index);
  }
}

// The effect the item names, chosen in its tree: a node of its own, marked,
// for one that is not installed (never the node of the item shown before).
void TFormMain::SelectItemEffectNode(QTreeWidget* Tree, const TEffectTemplate* Effect) {
  // Missing nodes left from the previous item are removed first, with the tree's signals blocked
  // throughout.
  const QSignalBlocker Block(Tree);
  RemoveMissingNodes(Tree);
  QTreeWidgetItem* Node = Effect ? FindTemplateNode(Tree, QString::fromStdU16String(Effect->Theme),
                                                    QString::fromStdU16String(Effect->Template))
                                 : nullptr;
  // A placeholder is made only when Effect names a template; an empty name leaves the tree with no
  // selection.
  if (!Node && Effect && !Effect->Template.empty()) Node = AddMissingNode(Tree, {Effect->Theme, Effect->Template});
  if (!Node) {
    Tree->setCurrentItem(nullptr);
    Tree->clearSelection();
    RefreshTreeIcons(Tree);
    return;
  }
  if (Node->parent()) Node->parent()->setExpanded(true);
  Tree->setCurrentItem(Node, 0, QItemSelectionModel::ClearAndSelect);
  Tree->scrollToItem(Node);
  RefreshTreeIcons(Tree);
}

void TFormMain::RemoveMissingNodes(QTreeWidget* Tree) {
  const QSignalBlocker Block(Tree);
  for (int Index = Tree->topLevelItemCount() - 1; Index >= 0; --Index) {
    QTreeWidgetItem* Node = Tree->topLevelItem(Index);
    if (!IsMissingNode(Node)) continue;
    // The remembered nodes are cleared before deletion so they never point at a freed item.
    if (LastTextEffectNode == Node) LastTextEffectNode = nullptr;
    if (LastImageEffectNode == Node) LastImageEffectNode = nullptr;
    delete Tree->takeTopLevelItem(Index);
  }
}

void TFormMain::RewordMissingTemplates() {
  // Rewords the marks in both combos and all three trees. A caption is rebuilt only when its
  // tree's current node is a placeholder, from that node's new text.
  RewordMissingMarks(CmbSoundController);
  RewordMissingMarks(CmbPreLoader);
  const std::pair<QTreeWidget*, QLabel*> Trees[] = {
      {TreeBg, LblBgEffectParams}, {TreeTextEffect, LblTextEffectParams}, {TreeImageEffect, LblImageEffectParams}};
  for (const auto& [Tree, Caption] : Trees) {
    RewordMissingMarks(Tree);
    if (IsMissingNode(Tree->currentItem())) Caption->setText(EffectParamsCaption(Tree->currentItem()->text(0)));
  }
}

void TFormMain::BgEffectMove(int Delta) {
  const int Index = ListViewBgEffectMultiple->indexOfTopLevelItem(ListViewBgEffectMultiple->currentItem());
  if (Index < 0) return;
  // MoveBgEffectRow moves the row in the model and returns its new index; an unchanged index means
  // nothing moved, such as Up on the first row. For rows [A, B, C] with B current and Delta -1,
  // the model becomes [B, A, C], and B's list entry moves to match without a full rebuild.
  const int Moved = MoveBgEffectRow(FProject->BgEffectRows, Index, Delta);
  if (Moved == Index) return;
  QTreeWidgetItem* Row = ListViewBgEffectMultiple->takeTopLevelItem(Index);
  ListViewBgEffectMultiple->insertTopLevelItem(Moved, Row);
  ListViewBgEffectMultiple->setCurrentItem(Row);
  MarkPreviewDirty();
}

void TFormMain::ChkAddBgEffectClick() {
  const bool On = ChkAddBgEffect->isChecked();
  // The model is written through ChangeProject.
  ChangeProject([On](TBannerProject& P) { P.AddBgEffect = On; });
}

void TFormMain::ChkBgEffectMultipleClick() {
  const bool On = ChkBgEffectMultiple->isChecked();
  PnlBgEffectMultiple->setVisible(On);
  // ExtendedSelection allows several templates to be selected at once; SingleSelection allows one.
  TreeBg->setSelectionMode(On ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
  if (!On) {
    // Back to one effect: the current template alone stays selected.
    const QSignalBlocker Block(TreeBg);
    // With signals blocked, TreeBgChange does not run midway; the rows are rebuilt explicitly
    // afterwards.
    if (QTreeWidgetItem* Current = TreeBg->currentItem()) TreeBg->setCurrentItem(Current, 0, QItemSelectionModel::ClearAndSelect);
  }
  RefreshTreeIcons(TreeBg);
  ShowTemplateParams(TTemplateKind::Background, NodeTemplate(TreeBg->currentItem()));
  // The model flag is written before RebuildBgEffectRows, which trims the selection to one row
  // when multiple mode is off.
  if (!FillingControls) FProject->BgEffectMultiple = On;
  RebuildBgEffectRows();
  // An empty write, so that ChangeProject's common follow-up still runs after the flag changes.
  ChangeProject([](TBannerProject&) {});
}

}  // namespace lumivox
