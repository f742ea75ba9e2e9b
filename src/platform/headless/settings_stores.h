#pragma once
// Settings stores for the headless layer: one in memory for unit tests, one in
// an INI file so that a second start of the harness reads what the first stored.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/settings.h"

namespace quellwin {

struct SettingEntry {
  std::string section;
  std::string key;
  std::string value;
  bool operator==(const SettingEntry&) const = default;
};

// A settings store that can list what it holds, sorted by section and key.
class ListableSettingsStore : public SettingsStore {
 public:
  virtual std::vector<SettingEntry> Entries() = 0;
  virtual void Remove(const std::string& section, const std::string& key) = 0;
  // Every write in order, as "section/key=value".
  const std::vector<std::string>& writes() const { return writes_; }

 protected:
  void RecordWrite(const std::string& section, const std::string& key, const std::string& value) {
    writes_.push_back(section + "/" + key + "=" + value);
  }

 private:
  std::vector<std::string> writes_;
};

class MemorySettingsStore final : public ListableSettingsStore {
 public:
  std::optional<std::string> Read(const std::string& section, const std::string& key) override;
  void Write(const std::string& section, const std::string& key, const std::string& value) override;
  std::vector<SettingEntry> Entries() override;
  void Remove(const std::string& section, const std::string& key) override;

 private:
  std::map<std::pair<std::string, std::string>, std::string> values_;
};

// The per-user INI store the real program uses (QSettings, INI format) on a
// given file. Each write reaches the file at once, through a temporary renamed
// over it. Values are bytes: each byte is kept as one character.
class IniSettingsStore final : public ListableSettingsStore {
 public:
  explicit IniSettingsStore(const std::filesystem::path& file);
  ~IniSettingsStore() override;
  IniSettingsStore(const IniSettingsStore&) = delete;
  IniSettingsStore& operator=(const IniSettingsStore&) = delete;

  std::optional<std::string> Read(const std::string& section, const std::string& key) override;
  void Write(const std::string& section, const std::string& key, const std::string& value) override;
  std::vector<SettingEntry> Entries() override;
  void Remove(const std::string& section, const std::string& key) override;
  const std::filesystem::path& file() const { return file_; }

 private:
  struct Impl;
  std::filesystem::path file_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace quellwin
