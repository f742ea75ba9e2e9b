#include <QSettings>
#include <QString>
#include <QStringList>
#include <algorithm>

#include "platform/headless/settings_stores.h"

namespace quellwin {

namespace {

QString Bytes(const std::string& text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

std::string Bytes(const QString& text) {
  QByteArray bytes = text.toLatin1();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

QString Address(const std::string& section, const std::string& key) {
  return Bytes(section) + QLatin1Char('/') + Bytes(key);
}

}  // namespace

struct IniSettingsStore::Impl {
  explicit Impl(const std::filesystem::path& file)
      : settings(QString::fromStdString(file.string()), QSettings::IniFormat) {}
  QSettings settings;
};

IniSettingsStore::IniSettingsStore(const std::filesystem::path& file)
    : file_(file), impl_(std::make_unique<Impl>(file)) {}

IniSettingsStore::~IniSettingsStore() = default;

std::optional<std::string> IniSettingsStore::Read(const std::string& section,
                                                  const std::string& key) {
  // Another process (or a script step) may have written the file since.
  impl_->settings.sync();
  QVariant value = impl_->settings.value(Address(section, key));
  if (!value.isValid()) {
    return std::nullopt;
  }
  return Bytes(value.toString());
}

void IniSettingsStore::Write(const std::string& section, const std::string& key,
                             const std::string& value) {
  impl_->settings.setValue(Address(section, key), Bytes(value));
  impl_->settings.sync();
  RecordWrite(section, key, value);
}

std::vector<SettingEntry> IniSettingsStore::Entries() {
  impl_->settings.sync();
  std::vector<SettingEntry> entries;
  for (const QString& address : impl_->settings.allKeys()) {
    qsizetype slash = address.indexOf(QLatin1Char('/'));
    SettingEntry entry;
    if (slash < 0) {
      entry.key = Bytes(address);
    } else {
      entry.section = Bytes(address.left(slash));
      entry.key = Bytes(address.mid(slash + 1));
    }
    entry.value = Bytes(impl_->settings.value(address).toString());
    entries.push_back(std::move(entry));
  }
  std::sort(entries.begin(), entries.end(), [](const SettingEntry& a, const SettingEntry& b) {
    return std::tie(a.section, a.key) < std::tie(b.section, b.key);
  });
  return entries;
}

void IniSettingsStore::Remove(const std::string& section, const std::string& key) {
  impl_->settings.remove(Address(section, key));
  impl_->settings.sync();
}

}  // namespace quellwin
