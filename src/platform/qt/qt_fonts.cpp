#include "platform/qt/qt_fonts.h"

#include <QFontDatabase>
#include <array>

namespace quellwin::qt {

namespace {

constexpr const char* kWineFontFolder = "/usr/share/wine/fonts/";
// Liberation Sans (fonts-liberation) keeps Arial's widths, the nearest to
// Tahoma's of Debian's usual fonts: "Session: 0" in bold is 55 pixels in it,
// 63 in DejaVu Sans.
constexpr std::array<const char*, 2> kStandIns = {"Liberation Sans", "DejaVu Sans"};

QString ResolveTahoma() {
  if (QFontDatabase::hasFamily("Tahoma")) {
    return "Tahoma";
  }
  for (const char* file : {"tahoma.ttf", "tahomabd.ttf"}) {
    QFontDatabase::addApplicationFont(QString(kWineFontFolder) + file);
  }
  if (QFontDatabase::hasFamily("Tahoma")) {
    return "Tahoma";
  }
  for (const char* family : kStandIns) {
    if (QFontDatabase::hasFamily(family)) {
      return family;
    }
  }
  return kStandIns.back();
}

}  // namespace

QString TahomaFamily() {
  static const QString family = ResolveTahoma();
  return family;
}

QFont ToQFont(const FontSpec& font) {
  const QString asked = QString::fromStdString(font.face);
  QFont result(asked.compare("Tahoma", Qt::CaseInsensitive) == 0 ? TahomaFamily() : asked);
  result.setPointSizeF(font.points);
  result.setBold(font.bold);
  return result;
}

}  // namespace quellwin::qt
