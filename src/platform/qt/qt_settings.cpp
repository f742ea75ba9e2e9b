#include "platform/qt/qt_settings.h"

namespace quellwin::qt {

namespace {
QString KeyOf(const std::string& section, const std::string& key) {
  return QString::fromStdString(section) + "/" + QString::fromStdString(key);
}
}  // namespace

QtSettingsStore::QtSettingsStore()
    : settings_(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, kAppName,
                                            kAppName)) {}

QtSettingsStore::QtSettingsStore(const QString& ini_file)
    : settings_(std::make_unique<QSettings>(ini_file, QSettings::IniFormat)) {}

std::optional<std::string> QtSettingsStore::Read(const std::string& section,
                                                 const std::string& key) {
  const auto value = settings_->value(KeyOf(section, key));
  if (!value.isValid()) {
    return std::nullopt;
  }
  return value.toString().toStdString();
}

// Written at once: a second process reading the file sees the change.
void QtSettingsStore::Write(const std::string& section, const std::string& key,
                            const std::string& value) {
  settings_->setValue(KeyOf(section, key), QString::fromStdString(value));
  settings_->sync();
}

}  // namespace quellwin::qt
