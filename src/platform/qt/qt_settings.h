#pragma once
// The per-user settings store as an INI file through QSettings: the program's
// sections and keys as they are. By default $XDG_CONFIG_HOME/Quellwin/Quellwin.ini.

#include <QSettings>
#include <memory>
#include <optional>
#include <string>

#include "core/settings.h"

namespace quellwin::qt {

class QtSettingsStore final : public SettingsStore {
 public:
  QtSettingsStore();
  explicit QtSettingsStore(const QString& ini_file);

  std::optional<std::string> Read(const std::string& section, const std::string& key) override;
  void Write(const std::string& section, const std::string& key, const std::string& value) override;

 private:
  std::unique_ptr<QSettings> settings_;
};

}  // namespace quellwin::qt
