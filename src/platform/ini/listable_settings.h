#pragma once
// A settings store that can list what it holds, for the harness and the tests.

#include <string>
#include <vector>

#include "core/settings.h"

namespace quellwin {

struct SettingEntry {
  std::string section;
  std::string key;
  std::string value;
  bool operator==(const SettingEntry&) const = default;
};

class ListableSettingsStore : public SettingsStore {
 public:
  // Sorted by section and key.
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

}  // namespace quellwin
