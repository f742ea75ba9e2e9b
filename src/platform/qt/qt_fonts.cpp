#include "platform/qt/qt_fonts.h"

#include <QFontDatabase>

namespace quellwin::qt {

namespace {

constexpr const char* kWineFontFolder = "/usr/share/wine/fonts/";
constexpr const char* kFallbackFamily = "DejaVu Sans";

QString ResolveTahoma() {
  if (QFontDatabase::hasFamily("Tahoma")) {
    return "Tahoma";
  }
  for (const char* file : {"tahoma.ttf", "tahomabd.ttf"}) {
    QFontDatabase::addApplicationFont(QString(kWineFontFolder) + file);
  }
  return QFontDatabase::hasFamily("Tahoma") ? "Tahoma" : kFallbackFamily;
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
