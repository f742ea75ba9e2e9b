#include "platform/qt/qt_icon_images.h"

#include <array>

#include "core/tray_icon.h"
#include "tray/icon_frames.h"

namespace quellwin::qt {

QImage IconFrameQImage(int frame) {
  const IconFrame& pixels = IconFrameImage(frame);
  QImage image(kIconSize, kIconSize, QImage::Format_Indexed8);
  QList<QRgb> colours;
  for (const Color& colour : IconPalette()) {
    colours.push_back(qRgb(colour.red, colour.green, colour.blue));
  }
  image.setColorTable(colours);
  for (int y = 0; y < kIconSize; ++y) {
    uchar* line = image.scanLine(y);
    for (int x = 0; x < kIconSize; ++x) {
      line[x] = pixels.at(x, y);
    }
  }
  return image;
}

const QIcon& IconFrameQIcon(int frame) {
  static const std::array<QIcon, kIconFrameCount> icons = [] {
    std::array<QIcon, kIconFrameCount> made;
    for (int i = 0; i < kIconFrameCount; ++i) {
      made[static_cast<std::size_t>(i)] = QIcon(QPixmap::fromImage(IconFrameQImage(i)));
    }
    return made;
  }();
  if (frame < 0 || frame >= kIconFrameCount) {
    return MainWindowIcon();
  }
  return icons[static_cast<std::size_t>(frame)];
}

const QIcon& MainWindowIcon() {
  static const QIcon icon(QPixmap::fromImage(IconFrameQImage(kMainIcon)));
  return icon;
}

}  // namespace quellwin::qt
