#include "platform/ini/ini_settings_store.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <tuple>
#include <utility>

#include "platform/ini/ini_text.h"

namespace quellwin {

IniSettingsStore::IniSettingsStore(std::filesystem::path file) : file_(std::move(file)) {}

std::string IniSettingsStore::Load() const {
  std::ifstream in(file_, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void IniSettingsStore::Save(const std::string& bytes) const {
  std::error_code error;
  if (file_.has_parent_path()) {
    std::filesystem::create_directories(file_.parent_path(), error);
  }
  std::filesystem::path temporary = file_;
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
      throw std::runtime_error("cannot write the settings file " + temporary.string());
    }
  }
  std::filesystem::permissions(
      temporary, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, error);
  std::filesystem::rename(temporary, file_, error);
  if (error) {
    std::filesystem::remove(temporary, error);
    throw std::runtime_error("cannot replace the settings file " + file_.string());
  }
}

std::optional<std::string> IniSettingsStore::Read(const std::string& section,
                                                  const std::string& key) {
  return ini::IniText(Load()).Read(section, key);
}

void IniSettingsStore::Write(const std::string& section, const std::string& key,
                             const std::string& value) {
  ini::IniText text(Load());
  text.Write(section, key, value);
  Save(text.bytes());
  RecordWrite(section, key, value);
}

std::vector<SettingEntry> IniSettingsStore::Entries() {
  std::vector<SettingEntry> entries;
  for (auto& e : ini::IniText(Load()).Entries()) {
    entries.push_back({std::move(e.section), std::move(e.key), std::move(e.value)});
  }
  std::sort(entries.begin(), entries.end(), [](const SettingEntry& a, const SettingEntry& b) {
    return std::tie(a.section, a.key) < std::tie(b.section, b.key);
  });
  return entries;
}

void IniSettingsStore::Remove(const std::string& section, const std::string& key) {
  ini::IniText text(Load());
  if (text.Read(section, key)) {
    text.Remove(section, key);
    Save(text.bytes());
  }
}

}  // namespace quellwin
