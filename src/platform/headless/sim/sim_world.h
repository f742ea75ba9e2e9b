#pragma once
// What a quellwin-sim script acts on: the program folder and the settings file,
// which outlive a run, and the current run (a headless platform with the main
// program on it), which a new start replaces.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "platform/headless/settings_stores.h"
#include "program/application.h"

namespace quellwin::sim {

struct SimOptions {
  // The folder whose data files "folder package" copies (the harness's own folder).
  std::filesystem::path package_folder;
  // Run in this program folder instead of a temporary one (it is kept).
  std::optional<std::filesystem::path> folder;
  // Keep settings in this INI file instead of a temporary one.
  std::optional<std::filesystem::path> settings_file;
  // Keep the temporary folder at the end (its path goes to standard error).
  bool keep = false;
};

// Facts a script sets before or between starts; each new run begins with them.
struct RunSetup {
  bool other_instance = false;
  CalendarDate today{2002, 7, 4};
  char date_separator = '/';
  std::uint64_t seed = 1;
  bool shell_accepts = true;
};

class SimWorld {
 public:
  SimWorld(SimOptions options, std::ostream& out);
  ~SimWorld();
  SimWorld(const SimWorld&) = delete;
  SimWorld& operator=(const SimWorld&) = delete;

  std::ostream& out() { return out_; }

  // The program folder, made (with the package's files) when first needed.
  const std::filesystem::path& program_folder();
  // Before the first start: the folder starts empty, or as a copy of the package.
  void UseFolder(bool with_package_files);
  const std::filesystem::path& settings_file() const { return settings_file_; }
  // The built program folder beside quellwin-sim: the programs, data files and movies.
  const std::filesystem::path& package_folder() const { return options_.package_folder; }
  // A new, empty folder in the temporary area, removed with it.
  std::filesystem::path NewScratchFolder(const std::string& name);
  // The settings as stored now (the file, whether a run is on or not).
  ListableSettingsStore& settings() { return *settings_; }

  RunSetup& setup() { return setup_; }

  // A new run: the previous one is dropped, the program starts on a fresh platform.
  void Start();
  bool has_run() const { return run_ != nullptr; }
  int run_number() const { return run_number_; }
  // The current run; throw ScriptError before the first start.
  HeadlessPlatform& platform();
  Application& app();
  // Delivers an event into the running program; false (and a note) when it has ended.
  bool Deliver(const std::function<void()>& event);
  // After each script step: announces the end of the program once.
  void AfterStep();

  // Browser windows by the names the script gave them.
  std::map<std::string, ScriptedWindow*>& browser_names() { return browser_names_; }
  ScriptedWindow& browser(const std::string& name);
  std::string NameOf(const ScriptedWindow* window) const;
  std::string NewBrowserName();

  // Replaces the program folder's path in text with "<program>".
  std::string Portable(const std::string& text);

 private:
  struct Run {
    std::unique_ptr<HeadlessPlatform> platform;
    std::unique_ptr<Application> app;
  };
  void EndRun();

  SimOptions options_;
  std::ostream& out_;
  std::filesystem::path temp_root_;
  std::filesystem::path program_folder_;
  bool folder_ready_ = false;
  bool folder_with_package_ = true;
  std::filesystem::path settings_file_;
  std::unique_ptr<ListableSettingsStore> settings_;
  RunSetup setup_;
  std::unique_ptr<Run> run_;
  int run_number_ = 0;
  bool end_announced_ = false;
  std::map<std::string, ScriptedWindow*> browser_names_;
  int next_browser_ = 1;
  int scratch_folders_ = 0;
};

}  // namespace quellwin::sim
