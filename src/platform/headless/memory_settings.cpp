#include "platform/headless/settings_stores.h"

namespace quellwin {

std::optional<std::string> MemorySettingsStore::Read(const std::string& section,
                                                     const std::string& key) {
  auto it = values_.find({section, key});
  if (it == values_.end()) {
    return std::nullopt;
  }
  return it->second;
}

void MemorySettingsStore::Write(const std::string& section, const std::string& key,
                                const std::string& value) {
  values_[{section, key}] = value;
  RecordWrite(section, key, value);
}

std::vector<SettingEntry> MemorySettingsStore::Entries() {
  std::vector<SettingEntry> entries;
  for (const auto& [address, value] : values_) {
    entries.push_back({address.first, address.second, value});
  }
  return entries;
}

void MemorySettingsStore::Remove(const std::string& section, const std::string& key) {
  values_.erase({section, key});
}

}  // namespace quellwin
