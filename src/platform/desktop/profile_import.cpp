#include "platform/desktop/profile_import.h"

#include <signal.h>
#include <unistd.h>

#include <QStandardPaths>
#include <array>
#include <cerrno>
#include <chrono>
#include <string>

namespace quellwin::desktop {
namespace fs = std::filesystem;

ImportPlaces DefaultImportPlaces() {
  const fs::path config =
      QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString();
  return {config / "chromium", config / "Quellwin" / "browser"};
}

bool ProfileInUse(const fs::path& profile) {
  // Chromium's lock is a symbolic link to "host-pid".
  std::error_code error;
  const fs::path lock = fs::read_symlink(profile / "SingletonLock", error);
  if (error) {
    return false;
  }
  const std::string target = lock.string();
  const auto dash = target.rfind('-');
  std::array<char, 256> host{};
  ::gethostname(host.data(), host.size() - 1);
  if (dash == std::string::npos || target.substr(0, dash) != host.data()) {
    return false;  // another machine's lock says nothing about this one
  }
  const long pid = std::strtol(target.c_str() + dash + 1, nullptr, 10);
  return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

int ImportProfile(const ImportPlaces& places, std::ostream& out) {
  std::error_code error;
  if (!fs::is_directory(places.from, error)) {
    out << "quellwin: there is no Chromium profile to import at " << places.from << "\n";
    return 1;
  }
  if (ProfileInUse(places.from)) {
    out << "quellwin: Chromium is running on " << places.from << "; close it and import again\n";
    return 1;
  }
  if (ProfileInUse(places.to)) {
    out << "quellwin: Quellwin's browser is running; end Quellwin from its tray menu and import "
           "again\n";
    return 1;
  }
  fs::path kept;
  if (fs::exists(places.to, error)) {
    const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    kept = places.to;
    kept += ".before-import-" + std::to_string(stamp);
    fs::rename(places.to, kept, error);
    if (error) {
      out << "quellwin: cannot move the old profile aside: " << error.message() << "\n";
      return 1;
    }
  }
  fs::create_directories(places.to.parent_path(), error);
  fs::copy(places.from, places.to, fs::copy_options::recursive | fs::copy_options::copy_symlinks,
           error);
  if (error) {
    out << "quellwin: the copy failed: " << error.message() << "\n";
    return 1;
  }
  // The copied locks belong to the other browser.
  for (const char* name : {"SingletonLock", "SingletonSocket", "SingletonCookie"}) {
    fs::remove(places.to / name, error);
  }
  out << "quellwin: imported " << places.from << " into " << places.to << "\n";
  if (!kept.empty()) {
    out << "quellwin: the profile it had is kept as " << kept << "\n";
  }
  return 0;
}

}  // namespace quellwin::desktop
