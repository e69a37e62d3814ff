/*
 * Builds a bare QWidget whose child objects carry the names the language table lists for one
 * window, each of a kind that fits its entry. TStandInBuilder picks the kind from the entry's
 * target and name prefix, and puts every placed widget in a single vertical layout. That layout, a
 * tab widget and a tool box are each created on first need. BuildStandInWindow adds one object per
 * entry, then the main window's combo boxes, trees and labels, or the single label of the About or
 * Update window.
 */
#include "language_stand_in.h"

#include "app/language/main_window_language.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBox>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace lumivox {
namespace {

class TStandInBuilder {
public:
  explicit TStandInBuilder(QWidget& Target) : Window(Target) {}

  // Entries without a control name and Property entries add nothing. A name already present is
  // skipped, so several entries naming one control give one object.
  void Add(const TLanguageEntry& Entry) {
    const QString Name = QString::fromLatin1(Entry.Control);
    if (Name.isEmpty() || Entry.Target == TTextTarget::Property || Window.findChild<QObject*>(Name)) return;
    // Create returns an object already owned by the window or its tab widget, tool box or layout;
    // only the name is set here.
    QObject* Control = Create(Name, Entry.Target);
    Control->setObjectName(Name);
  }

  // Skips a name already made from an entry, so no second label with that name is added.
  void AddLabel(const char* Name) {
    if (!Window.findChild<QObject*>(QString::fromLatin1(Name))) Place(new QLabel(&Window))->setObjectName(Name);
  }

private:
  // Order matters: the target is checked first (Tab, Column), then name prefixes, with a push
  // button for any name left. Example: a Column entry named "GridParams" becomes a 0-row, 2-column
  // table, and one named "BarText" without a Tab or Column target becomes a tool box page titled
  // "BarText".
  QObject* Create(const QString& Name, TTextTarget Target) {
    if (Target == TTextTarget::Tab) {
      // The page has no parent until addTab reparents it into the tab widget.
      auto* Page = new QWidget;
      Tabs()->addTab(Page, Name);
      return Page;
    }
    if (Target == TTextTarget::Column) {
      if (Name.endsWith(QStringLiteral("Params"))) return Place(new QTableWidget(0, 2, &Window));
      auto* Tree = new QTreeWidget(&Window);
      Tree->setColumnCount(2);
      return Place(Tree);
    }
    if (Name.startsWith(QStringLiteral("Bar"))) {
      auto* Page = new QWidget;
      Box()->addItem(Page, Name);
      return Page;
    }
    // The languages menu is parented to the window but not placed in the layout.
    if (Name == QStringLiteral("mnuLanguages")) return new QMenu(&Window);
    if (Name.startsWith(QStringLiteral("mnu"))) {
      // Other "mnu" names become actions added to the window, not widgets in the layout.
      auto* Action = new QAction(&Window);
      Window.addAction(Action);
      return Action;
    }
    // Only the "Lbl" test ignores case, so "lbl…" names also become labels.
    if (Name.startsWith(QStringLiteral("Lbl"), Qt::CaseInsensitive)) return Place(new QLabel(&Window));
    if (Name.startsWith(QStringLiteral("Chk"))) return Place(new QCheckBox(&Window));
    if (Name.startsWith(QStringLiteral("Rdo"))) return Place(new QRadioButton(&Window));
    if (Name.startsWith(QStringLiteral("Gbx")) || Name.startsWith(QStringLiteral("Grp"))) {
      return Place(new QGroupBox(&Window));
    }
    return Place(new QPushButton(&Window));
  }

  // Returns the same pointer with its own type, so callers can keep using it as a QTabWidget,
  // QToolBox and so on.
  template <typename T>
  T* Place(T* Widget) {
    Layout()->addWidget(Widget);
    return Widget;
  }

  QVBoxLayout* Layout() {
    // Giving the window as parent installs this layout on it; later window.layout() calls return
    // it.
    if (!FLayout) FLayout = new QVBoxLayout(&Window);
    return FLayout;
  }

  QTabWidget* Tabs() {
    if (!FTabs) FTabs = Place(new QTabWidget(&Window));
    return FTabs;
  }

  QToolBox* Box() {
    if (!FBox) FBox = Place(new QToolBox(&Window));
    return FBox;
  }

  QWidget& Window;
  QVBoxLayout* FLayout = nullptr;
  QTabWidget* FTabs = nullptr;
  QToolBox* FBox = nullptr;
};

// Casts Window's layout, so the builder must already have placed at least one widget, which
// created the QVBoxLayout.
void AddMainWindowExtras(QWidget& Window, TStandInBuilder& Builder) {
  auto* Layout = static_cast<QVBoxLayout*>(Window.layout());
  for (const TMainWindowComboTexts& Combo : MainWindowComboTexts()) {
    auto* Box = new QComboBox(&Window);
    Box->setObjectName(QString::fromLatin1(Combo.Control));
    // Each combo box is filled with the texts the main-window combo table lists for it.
    Box->addItems(Combo.Texts());
    Layout->addWidget(Box);
  }
  for (const char* Tree : {"TreeBg", "TreeTextEffect", "TreeImageEffect"}) {
    auto* View = new QTreeWidget(&Window);
    View->setObjectName(QString::fromLatin1(Tree));
    Layout->addWidget(View);
  }
  // Added through AddLabel, so labels an entry already created are not made twice.
  for (const char* Label :
       {"LblVersionInfo", "LblBgEffectParams", "LblTextEffectParams", "LblImageEffectParams", "LblPublishFileList"}) {
    Builder.AddLabel(Label);
  }
}

}  // namespace

// The caller owns the returned window. Its object name is the class name from the window's text
// table.
std::unique_ptr<QWidget> BuildStandInWindow(TLanguageWindow Which) {
  auto Window = std::make_unique<QWidget>();
  const TWindowTexts& Texts = WindowTexts(Which);
  Window->setObjectName(QString::fromLatin1(Texts.ClassName));
  TStandInBuilder Builder(*Window);
  for (const TLanguageEntry& Entry : Texts.Entries) Builder.Add(Entry);
  // The extras come after all entries, so AddLabel sees every name the entries created.
  if (Which == TLanguageWindow::Main) AddMainWindowExtras(*Window, Builder);
  if (Which == TLanguageWindow::About) Builder.AddLabel("LblVersion");
  if (Which == TLanguageWindow::Update) Builder.AddLabel("LblUpdateInfo");
  return Window;
}

}  // namespace lumivox
