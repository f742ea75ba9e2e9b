#pragma once
// Where the per-user settings live: $XDG_CONFIG_HOME/Quellwin/Quellwin.ini
// (~/.config/Quellwin/Quellwin.ini by default).

#include <filesystem>

namespace quellwin::qt {

std::filesystem::path DefaultSettingsFile();

}  // namespace quellwin::qt
