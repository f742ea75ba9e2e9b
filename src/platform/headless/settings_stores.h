#pragma once
// Settings stores for the headless layer: one in memory for unit tests, and the
// program's own INI file store, so that a second start of the harness reads what
// the first stored exactly as the program would.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/settings.h"
#include "platform/ini/ini_settings_store.h"
#include "platform/ini/listable_settings.h"

namespace quellwin {

class MemorySettingsStore final : public ListableSettingsStore {
 public:
  std::optional<std::string> Read(const std::string& section, const std::string& key) override;
  void Write(const std::string& section, const std::string& key, const std::string& value) override;
  std::vector<SettingEntry> Entries() override;
  void Remove(const std::string& section, const std::string& key) override;

 private:
  std::map<std::pair<std::string, std::string>, std::string> values_;
};

}  // namespace quellwin
