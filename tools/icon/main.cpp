// quellwin-icon: writes the program's icon, the main window's tray frame, as PNG
// files in an icon theme's layout: FOLDER/<n>x<n>/apps/quellwin.png per size.
//   quellwin-icon FOLDER SIZE...

#include <QDir>
#include <QImage>
#include <QString>
#include <cstdlib>
#include <iostream>
#include <string>

#include "core/tray_icon.h"
#include "platform/qt/qt_icon_images.h"

namespace {

// The frame is pixel art: it is enlarged by whole pixels, and a size that is
// not a multiple of it is averaged down from the next multiple up, so that the
// edges stay sharp where they can.
QImage Rendered(const QImage& frame, int size) {
  const int side = frame.width();
  const int whole = (size + side - 1) / side * side;
  QImage image = frame.convertToFormat(QImage::Format_ARGB32)
                     .scaled(whole, whole, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  if (whole != size) {
    image = image.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: quellwin-icon FOLDER SIZE...\n";
    return 64;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  const QImage frame = quellwin::qt::IconFrameQImage(quellwin::kMainIcon);
  for (int i = 2; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    if (size < 1 || size > 1024) {
      std::cerr << "quellwin-icon: not a size: " << argv[i] << "\n";
      return 64;
    }
    const QString apps = QString("%1/%2x%2/apps").arg(folder).arg(size);
    const QString file = apps + "/quellwin.png";
    if (!QDir().mkpath(apps) || !Rendered(frame, size).save(file, "PNG")) {
      std::cerr << "quellwin-icon: cannot write " << file.toStdString() << "\n";
      return 1;
    }
  }
  return 0;
}
