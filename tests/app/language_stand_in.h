#pragma once
// Stand-in windows built from the text tables: every control a table names,
// of the kind its name prefix gives (Lbl a label, Chk a check box, Tab a
// page of a tab widget, ...), so the language road can be driven before and
// beside the real windows.
#include "app/language/language_table.h"

#include <QWidget>
#include <memory>

namespace lumivox {

std::unique_ptr<QWidget> BuildStandInWindow(TLanguageWindow Window);

}  // namespace lumivox
