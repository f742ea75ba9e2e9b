#pragma once
// The nine tray frames and the main window's icon as Qt images, drawn from
// their palette pixel grids once and kept.

#include <QIcon>
#include <QImage>

namespace quellwin::qt {

// 32 x 32 pixels, 16 colours; frame as tray/icon_frames.h numbers them.
QImage IconFrameQImage(int frame);
const QIcon& IconFrameQIcon(int frame);
const QIcon& MainWindowIcon();

}  // namespace quellwin::qt
