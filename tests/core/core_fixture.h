#pragma once
// A program folder of its own (both list files present, empty) and an
// Application on the fakes, for the core's tests.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "core/application.h"
#include "core/lists.h"
#include "core/startup.h"
#include "fakes.h"

namespace quellwin::fakes {

class CoreTest : public ::testing::Test {
 protected:
  CoreTest() {
    std::random_device seed;
    folder_ = std::filesystem::temp_directory_path() /
              ("quellwin-core-" + std::to_string(seed()) + std::to_string(seed()));
    std::filesystem::create_directories(folder_);
    WriteFile(kExceptionListFile, "");
    WriteFile(kHistoryListFile, "");
  }
  ~CoreTest() override {
    app_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  void WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream out(folder_ / name, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  std::string ReadFile(const std::string& name) {
    std::ifstream in(folder_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  void Set(const std::string& section, const std::string& key, const std::string& value) {
    fakes_.settings.values[section + "/" + key] = value;
  }
  std::optional<std::string> Stored(const std::string& section, const std::string& key) {
    return fakes_.settings.Read(section, key);
  }

  Application& app() {
    if (!app_) {
      platform_ = std::make_unique<Platform>(fakes_.Make(folder_));
      app_ = std::make_unique<Application>(*platform_);
    }
    return *app_;
  }
  // Creates the main window, which runs the start-up sequence.
  FrmMain& Main() { return app().MainWindow(); }
  // Runs code that is expected to end the program; true when it did.
  template <class Body>
  bool Ends(Body&& body) {
    try {
      body();
    } catch (const ProgramEnded&) {
      return true;
    }
    return false;
  }

  FakeListBox& Exceptions() { return fakes_.toolkit.Get<FakeListBox>("lstException"); }
  FakeListBox& History() { return fakes_.toolkit.Get<FakeListBox>("lstHistory"); }
  std::string Status() { return Main().lblStatus->text(); }
  void Command(const std::string& name) { ASSERT_TRUE(RunListCommand(app(), name)) << name; }

  FakePlatform fakes_;
  std::filesystem::path folder_;
  std::unique_ptr<Platform> platform_;
  std::unique_ptr<Application> app_;
};

}  // namespace quellwin::fakes
