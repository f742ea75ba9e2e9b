#pragma once
// The forms' fonts. Tahoma is used where it is installed; Debian's fonts-wine
// package ships a metric-compatible one outside fontconfig's folders, which is
// loaded from there. Without it, Liberation Sans (else DejaVu Sans) of the same
// size stands in.

#include <QFont>
#include <QString>

#include "core/controls.h"

namespace quellwin::qt {

// The family that stands for Tahoma on this machine.
QString TahomaFamily();
QFont ToQFont(const FontSpec& font);

}  // namespace quellwin::qt
