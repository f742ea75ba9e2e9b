#pragma once
// The per-user settings store: string values addressed by the application name
// "Quellwin", a section and a key. Every key the program stores is named once,
// in the table below.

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

// How the program reads a stored text.
enum class SettingType {
  Text,          // taken as it is
  Flag,          // "T"/"F" or "True"/"False", as the key's writer spells it
  Number,        // the leading number of the text
  EncodedCount,  // the counter encoding of a whole number
};

struct SettingKey {
  const char* section;
  const char* name;
  SettingType type;
  const char* fallback;  // what a missing key reads as
};

namespace setting {
inline constexpr SettingKey kSound{"Sound", "Boolean", SettingType::Flag, ""};  // "T" or "F"
inline constexpr SettingKey kReminderAddress{"txtURL", "URL", SettingType::Text, ""};
inline constexpr SettingKey kHistoricalCount{"Counter", "Historical", SettingType::EncodedCount,
                                             ""};
inline constexpr SettingKey kPlacementX{"Placement", "X", SettingType::Number, ""};  // twips
inline constexpr SettingKey kPlacementY{"Placement", "Y", SettingType::Number, ""};  // twips
inline constexpr SettingKey kTheme{"Theme", "SWF", SettingType::Text, ""};  // a movie's file name
inline constexpr SettingKey kNormalize{"Options", "Normalize", SettingType::Flag,
                                       ""};  // "True"/"False"
inline constexpr SettingKey kTipAtStartup{"Options", "Tip", SettingType::Number, "1"};
// A desktop notice for every removed popup: "T" or "F", off when missing.
inline constexpr SettingKey kNotify{"Options", "Notify", SettingType::Flag, "F"};
inline constexpr const SettingKey* kAll[] = {&kSound,      &kReminderAddress, &kHistoricalCount,
                                             &kPlacementX, &kPlacementY,      &kTheme,
                                             &kNormalize,  &kTipAtStartup,    &kNotify};
}  // namespace setting

// The stored string, or the key's fallback.
inline std::string GetSetting(SettingsStore& store, const SettingKey& key) {
  auto value = store.Read(key.section, key.name);
  return value ? *value : key.fallback;
}

inline void SaveSetting(SettingsStore& store, const SettingKey& key, const std::string& value) {
  store.Write(key.section, key.name, value);
}

}  // namespace quellwin
