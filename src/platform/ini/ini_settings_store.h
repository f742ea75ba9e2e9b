#pragma once
// The per-user settings as an INI file: the harness and the program use this one
// store, so the harness tests what the program keeps. Each read takes the file as
// it is now (another process or a hand edit may have changed it); each write
// rewrites that key's line alone and replaces the file whole through a temporary,
// so a crash never leaves half a file. Values are bytes, kept exactly.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/ini/listable_settings.h"

namespace quellwin {

class IniSettingsStore final : public ListableSettingsStore {
 public:
  explicit IniSettingsStore(std::filesystem::path file);

  std::optional<std::string> Read(const std::string& section, const std::string& key) override;
  // Throws std::runtime_error when the file cannot be written.
  void Write(const std::string& section, const std::string& key, const std::string& value) override;
  std::vector<SettingEntry> Entries() override;
  void Remove(const std::string& section, const std::string& key) override;
  const std::filesystem::path& file() const { return file_; }

 private:
  std::string Load() const;
  void Save(const std::string& bytes) const;

  std::filesystem::path file_;
};

}  // namespace quellwin
