// The program's icon files drawn at build time: the tray's main frame itself at
// its own size, enlarged by whole pixels at its multiples, and still the green
// mark at the sizes in between.

#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include "core/tray_icon.h"
#include "platform/qt/qt_icon_images.h"

namespace {

QImage IconFile(int size) {
  return QImage(QString("%1/%2x%2/apps/quellwin.png").arg(QUELLWIN_ICON_DIR).arg(size));
}

const QImage& MainFrame() {
  static const QImage frame =
      quellwin::qt::IconFrameQImage(quellwin::kMainIcon).convertToFormat(QImage::Format_ARGB32);
  return frame;
}

TEST(ProgramIcon, WholeMultiplesOfTheFrameAreItsPixelsEnlarged) {
  for (int size : {32, 64, 128, 256}) {
    const QImage icon = IconFile(size);
    ASSERT_EQ(icon.size(), QSize(size, size)) << size;
    const int scale = size / MainFrame().width();
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        ASSERT_EQ(icon.pixel(x, y), MainFrame().pixel(x / scale, y / scale))
            << size << " at " << x << "," << y;
      }
    }
  }
}

TEST(ProgramIcon, SizesInBetweenAreOpaqueAndShowTheGreenMark) {
  for (int size : {16, 22, 24, 48}) {
    const QImage icon = IconFile(size);
    ASSERT_EQ(icon.size(), QSize(size, size)) << size;
    int green = 0;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const QRgb pixel = icon.pixel(x, y);
        ASSERT_EQ(qAlpha(pixel), 255) << size << " at " << x << "," << y;
        green += qGreen(pixel) > 2 * qRed(pixel) + 40 ? 1 : 0;
      }
    }
    // The X and the square take about a fifth of the frame.
    EXPECT_GT(green, size * size / 10) << size;
  }
}

}  // namespace
