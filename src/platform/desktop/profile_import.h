#pragma once
// `quellwin --import-profile`: for those who keep Quellwin's browser on a
// separate profile, this copies the user's Chromium profile into it (bookmarks,
// history, logins), while neither browser runs. The profile Quellwin had is kept
// beside it under another name.

#include <filesystem>
#include <ostream>

namespace quellwin::desktop {

struct ImportPlaces {
  std::filesystem::path from;  // the user's Chromium profile (~/.config/chromium)
  std::filesystem::path to;    // Quellwin's (~/.config/Quellwin/browser)
};

ImportPlaces DefaultImportPlaces();

// True when a Chromium runs on that profile now (its lock names a live process).
bool ProfileInUse(const std::filesystem::path& profile);

// Copies the profile; says what it did, or why not, on out. Exit code: 0 done,
// 1 refused or failed.
int ImportProfile(const ImportPlaces& places, std::ostream& out);

}  // namespace quellwin::desktop
