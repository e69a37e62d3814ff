#pragma once
// The families of the installed fonts as fontconfig lists them.
#include <QStringList>

namespace lumivox {

// Every family of an installed scalable font, once each, sorted without
// regard to case. Read once per run: fonts installed later show after a
// restart.
const QStringList& InstalledFontFamilies();

}  // namespace lumivox
