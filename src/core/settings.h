#pragma once
// The per-user settings store: string values addressed by the application name
// "Quellwin", a section and a key.

#include <optional>
#include <string>

namespace quellwin {

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  // The stored value, or nullopt when the key does not exist.
  virtual std::optional<std::string> Read(const std::string& section, const std::string& key) = 0;
  // Replaces the value at once.
  virtual void Write(const std::string& section, const std::string& key,
                     const std::string& value) = 0;
};

inline constexpr const char* kAppName = "Quellwin";

// GetSetting(section, key, default): the stored string, or the default.
inline std::string GetSetting(SettingsStore& store, const std::string& section,
                              const std::string& key, const std::string& fallback = "") {
  auto value = store.Read(section, key);
  return value ? *value : fallback;
}

inline void SaveSetting(SettingsStore& store, const std::string& section, const std::string& key,
                        const std::string& value) {
  store.Write(section, key, value);
}

}  // namespace quellwin
