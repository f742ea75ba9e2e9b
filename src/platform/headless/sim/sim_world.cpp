#include "platform/headless/sim/sim_world.h"

#include <unistd.h>

#include <iostream>
#include <system_error>

#include "platform/headless/sim/sim_script.h"

namespace quellwin::sim {

namespace fs = std::filesystem;

namespace {

fs::path MakeTempRoot() {
  std::string pattern = (fs::temp_directory_path() / "quellwin-sim-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot create a temporary folder");
  }
  return pattern;
}

// The package's data files: everything in the folder but programs, recursively.
void CopyPackageFiles(const fs::path& from, const fs::path& to) {
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(from, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    const fs::path relative = fs::relative(it->path(), from);
    if (it->is_directory()) {
      fs::create_directories(to / relative);
      continue;
    }
    const auto permissions = it->status().permissions();
    if (!it->is_regular_file() || (permissions & fs::perms::owner_exec) != fs::perms::none) {
      continue;
    }
    fs::create_directories((to / relative).parent_path());
    fs::copy_file(it->path(), to / relative, fs::copy_options::overwrite_existing);
  }
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  if (from.empty()) {
    return;
  }
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

}  // namespace

SimWorld::SimWorld(SimOptions options, std::ostream& out)
    : options_(std::move(options)), out_(out), temp_root_(MakeTempRoot()) {
  settings_file_ = options_.settings_file.value_or(temp_root_ / "config" / "Quellwin.ini");
  fs::create_directories(settings_file_.parent_path());
  settings_ = std::make_unique<IniSettingsStore>(settings_file_);
}

SimWorld::~SimWorld() {
  EndRun();
  settings_.reset();
  if (options_.keep) {
    std::cerr << "quellwin-sim: kept " << temp_root_.string() << "\n";
  } else {
    std::error_code error;
    fs::remove_all(temp_root_, error);
  }
}

void SimWorld::UseFolder(bool with_package_files) {
  if (folder_ready_) {
    throw ScriptError("folder: the program folder is already in use");
  }
  folder_with_package_ = with_package_files;
}

const fs::path& SimWorld::program_folder() {
  if (!folder_ready_) {
    if (options_.folder) {
      program_folder_ = fs::absolute(*options_.folder);
      fs::create_directories(program_folder_);
    } else {
      program_folder_ = temp_root_ / "program";
      fs::create_directories(program_folder_);
      if (folder_with_package_) {
        CopyPackageFiles(options_.package_folder, program_folder_);
      }
    }
    folder_ready_ = true;
  }
  return program_folder_;
}

fs::path SimWorld::NewScratchFolder(const std::string& name) {
  fs::path folder;
  do {
    folder = temp_root_ / (name + "-" + std::to_string(++scratch_folders_));
  } while (fs::exists(folder));
  fs::create_directories(folder);
  return folder;
}

void SimWorld::EndRun() {
  browser_names_.clear();
  next_browser_ = 1;
  if (run_) {
    // The program goes before the platform it runs on.
    run_->app.reset();
    run_.reset();
  }
}

void SimWorld::Start() {
  EndRun();
  run_ = std::make_unique<Run>();
  run_->platform = std::make_unique<HeadlessPlatform>(program_folder(), settings_file_);
  HeadlessPlatform& headless = *run_->platform;
  headless.instance().SetOtherInstanceRunning(setup_.other_instance);
  headless.dates().SetToday(setup_.today);
  headless.dates().SetSeparator(setup_.date_separator);
  headless.random().Seed(setup_.seed);
  headless.shell().SetAccept(setup_.shell_accepts);
  run_->app = std::make_unique<Application>(headless.platform());
  ++run_number_;
  end_announced_ = false;
  Application& program = *run_->app;
  headless.MarkStarted();
  headless.Deliver([&program] { program.Start(); });
}

HeadlessPlatform& SimWorld::platform() {
  if (!run_) {
    throw ScriptError("the program has not been started");
  }
  return *run_->platform;
}

Application& SimWorld::app() {
  if (!run_) {
    throw ScriptError("the program has not been started");
  }
  return *run_->app;
}

bool SimWorld::Deliver(const std::function<void()>& event) {
  HeadlessPlatform& headless = platform();
  if (headless.ended()) {
    out_ << "! not delivered: the program has ended\n";
    return false;
  }
  return headless.Deliver(event);
}

void SimWorld::AfterStep() {
  if (run_ && run_->platform->ended() && !end_announced_) {
    end_announced_ = true;
    out_ << "! program ended, exit code " << run_->platform->exit_code() << "\n";
  }
}

ScriptedWindow& SimWorld::browser(const std::string& name) {
  auto it = browser_names_.find(name);
  if (it == browser_names_.end()) {
    throw ScriptError("no browser window named " + name);
  }
  return *it->second;
}

std::string SimWorld::NameOf(const ScriptedWindow* window) const {
  for (const auto& [name, known] : browser_names_) {
    if (known == window) {
      return name;
    }
  }
  return "?";
}

std::string SimWorld::NewBrowserName() {
  std::string name;
  do {
    name = "new" + std::to_string(next_browser_++);
  } while (browser_names_.count(name) > 0);
  return name;
}

std::string SimWorld::Portable(const std::string& text) {
  std::string result = text;
  if (folder_ready_) {
    ReplaceAll(result, program_folder_.string(), "<program>");
  }
  ReplaceAll(result, temp_root_.string(), "<temp>");
  return result;
}

}  // namespace quellwin::sim
