#pragma once
// Everything the program's logic needs from the platform, handed in at start.

#include <filesystem>

#include "browser/browser_api.h"
#include "core/controls.h"
#include "core/desktop_facts.h"
#include "core/services.h"
#include "core/settings.h"

namespace quellwin {

struct Platform {
  Toolkit& toolkit;
  SettingsStore& settings;
  MessageBoxes& messages;
  Sound& sound;
  Shell& shell;
  SingleInstance& instance;
  DateSource& dates;
  RandomSource& random;
  BusyPointer& busy;
  FolderSearch& folders;
  ProgramControl& program;
  DesktopFacts& desktop;
  BrowserSystem& browsers;
  BrowserMarkers markers;
  // The folder that holds the main program; data files lie in it.
  std::filesystem::path program_folder;
};

}  // namespace quellwin
