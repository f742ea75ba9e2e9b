#include "platform/qt/settings_file.h"

#include <QStandardPaths>

#include "core/settings.h"

namespace quellwin::qt {

std::filesystem::path DefaultSettingsFile() {
  const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return std::filesystem::path(config.toStdString()) / kAppName / (std::string(kAppName) + ".ini");
}

}  // namespace quellwin::qt
