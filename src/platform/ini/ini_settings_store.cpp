#include "platform/ini/ini_settings_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <tuple>
#include <utility>

#include "platform/ini/ini_text.h"

namespace quellwin {
namespace {

std::string Reason(int error_number) {
  return std::strerror(error_number);
}

// The folders up to the file's, each one made owner-only; folders that are
// there already keep their mode.
void MakeFolders(const std::filesystem::path& folder) {
  if (folder.empty() || std::filesystem::exists(folder)) {
    return;
  }
  MakeFolders(folder.parent_path());
  ::mkdir(folder.c_str(), 0700);
}

bool WriteAll(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t written = ::write(fd, data.data() + done, data.size() - done);
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written < 0) {
      return false;
    }
    done += static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

IniSettingsStore::IniSettingsStore(std::filesystem::path file) : file_(std::move(file)) {}

std::optional<std::string> IniSettingsStore::Load(std::string& trouble) const {
  // Opened without waiting: a FIFO in the file's place must not block the start.
  const int fd = ::open(file_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) {
      return std::string();
    }
    trouble = "cannot read the settings file " + file_.string() + ": " + Reason(errno);
    return std::nullopt;
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    trouble = "cannot read the settings file " + file_.string() + ": not a regular file";
    return std::nullopt;
  }
  std::string bytes;
  char buffer[16384];
  while (true) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      trouble = "cannot read the settings file " + file_.string() + ": " + Reason(errno);
      ::close(fd);
      return std::nullopt;
    }
    if (got == 0) {
      break;
    }
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return bytes;
}

std::optional<std::string> IniSettingsStore::LoadTelling() {
  std::string trouble;
  auto bytes = Load(trouble);
  if (!bytes) {
    Tell(trouble +
         "; Quellwin runs with the default settings and stores none until it can be read");
  } else if (unstored_.empty()) {
    Tell("");
  }
  return bytes;
}

void IniSettingsStore::Tell(const std::string& trouble) {
  if (trouble != trouble_) {
    trouble_ = trouble;
    if (on_trouble) {
      on_trouble(trouble_);
    }
  }
}

void IniSettingsStore::Save(const std::string& bytes) const {
  if (file_.has_parent_path()) {
    MakeFolders(file_.parent_path());
  }
  std::filesystem::path temporary = file_;
  temporary += ".tmp";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    throw std::runtime_error("cannot write the settings file " + file_.string() + ": " +
                             Reason(errno));
  }
  // On disk before the rename makes it the file.
  int error_number = 0;
  if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) {
    error_number = errno;
  }
  if (::close(fd) != 0 && error_number == 0) {
    error_number = errno;
  }
  if (error_number == 0 && ::rename(temporary.c_str(), file_.c_str()) != 0) {
    error_number = errno;
  }
  if (error_number != 0) {
    ::unlink(temporary.c_str());
    throw std::runtime_error("cannot write the settings file " + file_.string() + ": " +
                             Reason(error_number));
  }
}

std::optional<std::string> IniSettingsStore::Read(const std::string& section,
                                                  const std::string& key) {
  for (auto kept = unstored_.rbegin(); kept != unstored_.rend(); ++kept) {
    if (kept->section == section && kept->key == key) {
      return kept->value;
    }
  }
  const auto bytes = LoadTelling();
  if (!bytes) {
    return std::nullopt;
  }
  return ini::IniText(*bytes).Read(section, key);
}

void IniSettingsStore::Write(const std::string& section, const std::string& key,
                             const std::string& value) {
  std::erase_if(unstored_,
                [&](const SettingEntry& e) { return e.section == section && e.key == key; });
  unstored_.push_back({section, key, value});
  RecordWrite(section, key, value);
  Flush();
}

bool IniSettingsStore::Flush() {
  if (unstored_.empty()) {
    return true;
  }
  const auto bytes = LoadTelling();
  if (!bytes) {
    return false;
  }
  ini::IniText text(*bytes);
  for (const SettingEntry& kept : unstored_) {
    text.Write(kept.section, kept.key, kept.value);
  }
  try {
    Save(text.bytes());
  } catch (const std::runtime_error& error) {
    Tell(std::string(error.what()) + "; the values are kept and written when it can be");
    return false;
  }
  unstored_.clear();
  Tell("");
  return true;
}

std::vector<SettingEntry> IniSettingsStore::Entries() {
  std::string trouble;
  ini::IniText text(Load(trouble).value_or(""));
  for (const SettingEntry& kept : unstored_) {
    text.Write(kept.section, kept.key, kept.value);
  }
  std::vector<SettingEntry> entries;
  for (auto& e : text.Entries()) {
    entries.push_back({std::move(e.section), std::move(e.key), std::move(e.value)});
  }
  std::sort(entries.begin(), entries.end(), [](const SettingEntry& a, const SettingEntry& b) {
    return std::tie(a.section, a.key) < std::tie(b.section, b.key);
  });
  return entries;
}

void IniSettingsStore::Remove(const std::string& section, const std::string& key) {
  std::erase_if(unstored_,
                [&](const SettingEntry& e) { return e.section == section && e.key == key; });
  std::string trouble;
  const auto bytes = Load(trouble);
  if (!bytes) {
    throw std::runtime_error(trouble);
  }
  ini::IniText text(*bytes);
  if (text.Read(section, key)) {
    text.Remove(section, key);
    Save(text.bytes());
  }
}

}  // namespace quellwin
