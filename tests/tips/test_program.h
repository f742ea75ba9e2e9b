#pragma once
// A whole program on the headless layer over a scratch program folder, with
// desktop facts that a test can set (keys held down). Used by the tip and the
// help tests.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "browser/desktop_facts.h"
#include "core/application.h"
#include "platform/headless/headless_desktop.h"
#include "platform/headless/headless_platform.h"

namespace quellwin::testing {

// A scratch folder holding the two list files that start-up needs.
class ScratchProgramFolder {
 public:
  ScratchProgramFolder() {
    std::string base = (std::filesystem::temp_directory_path() / "quellwin-XXXXXX").string();
    if (mkdtemp(base.data()) == nullptr) {
      throw std::runtime_error("no scratch folder");
    }
    path_ = base;
    Write("ExceptionList.txt", "");
    Write("HistoryList.txt", "");
  }
  ~ScratchProgramFolder() {
    std::error_code error;
    std::filesystem::remove_all(path_, error);
  }
  ScratchProgramFolder(const ScratchProgramFolder&) = delete;
  ScratchProgramFolder& operator=(const ScratchProgramFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  void Write(const std::string& relative, std::string_view bytes) const {
    const auto file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
  }
  void Remove(const std::string& relative) const { std::filesystem::remove_all(path_ / relative); }

 private:
  std::filesystem::path path_;
};

struct TestProgram {
  ScratchProgramFolder folder;
  HeadlessPlatform headless{folder.path()};
  HeadlessDesktop desktop;
  Platform platform{headless.toolkit(),  headless.settings(), headless.messages(),
                    headless.sound(),    headless.shell(),    headless.instance(),
                    headless.dates(),    headless.random(),   headless.busy(),
                    headless.folders(),  headless.program(),  desktop,
                    headless.browsers(), BrowserMarkers{},    folder.path()};
  Application app{platform};

  // Runs event as the event loop would; false when the program ended in it.
  bool Deliver(const std::function<void()>& event) { return headless.Deliver(event); }
  // The program's start: the tip window loads.
  bool Start() {
    const bool ran = Deliver([this] { app.Start(); });
    headless.MarkStarted();
    return ran;
  }
  HeadlessToolkit& toolkit() { return headless.toolkit(); }
  template <class T>
  T& Get(const std::string& window, const std::string& name) {
    return toolkit().Get<T>(window, name);
  }
  HeadlessWindow* Window(const std::string& name) { return toolkit().FindWindow(name); }
  std::string Setting(const std::string& section, const std::string& key) {
    return GetSetting(headless.settings(), section, key, "<missing>");
  }
  std::string LastMessage() {
    const auto& shown = headless.messages().shown();
    return shown.empty() ? std::string() : shown.back().text;
  }
};

}  // namespace quellwin::testing
