#pragma once
// A started main window on the headless platform, in a program folder of its own,
// with an order log of what the program did to the status line, the panel movie
// and the main window, so that a test can read the order of those steps.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/application.h"
#include "core/frm_main.h"
#include "platform/headless/headless_platform.h"

namespace quellwin::testing {

using OrderLog = std::vector<std::string>;

// Forwards to the real label and logs "text <text>".
class LoggedLabel final : public Label {
 public:
  LoggedLabel(std::unique_ptr<Label> inner, OrderLog& log) : inner_(std::move(inner)), log_(log) {}
  const std::string& name() const override { return inner_->name(); }
  Rect geometry() const override { return inner_->geometry(); }
  void SetGeometry(const Rect& twips) override { inner_->SetGeometry(twips); }
  bool visible() const override { return inner_->visible(); }
  void SetVisible(bool visible) override { inner_->SetVisible(visible); }
  void SetFocus() override { inner_->SetFocus(); }
  std::string text() const override { return inner_->text(); }
  void SetText(const std::string& text) override {
    log_.push_back("text " + text);
    inner_->SetText(text);
  }
  void SetFont(const FontSpec& font) override { inner_->SetFont(font); }
  FontSpec font() const override { return inner_->font(); }

 private:
  std::unique_ptr<Label> inner_;
  OrderLog& log_;
};

// Forwards to the real movie and logs "GotoFrame N", "Play" and "SetMovie path".
class LoggedMovie final : public Movie {
 public:
  LoggedMovie(std::unique_ptr<Movie> inner, OrderLog& log) : inner_(std::move(inner)), log_(log) {}
  const std::string& name() const override { return inner_->name(); }
  Rect geometry() const override { return inner_->geometry(); }
  void SetGeometry(const Rect& twips) override { inner_->SetGeometry(twips); }
  bool visible() const override { return inner_->visible(); }
  void SetVisible(bool visible) override { inner_->SetVisible(visible); }
  void SetFocus() override { inner_->SetFocus(); }
  void SetMovie(const std::string& path) override {
    log_.push_back("SetMovie " + path);
    inner_->SetMovie(path);
  }
  void GotoFrame(std::int32_t frame) override {
    log_.push_back("GotoFrame " + std::to_string(frame));
    inner_->GotoFrame(frame);
  }
  void Play() override {
    log_.push_back("Play");
    inner_->Play();
  }
  void TCallLabel(const std::string& target, const std::string& label) override {
    inner_->TCallLabel(target, label);
  }
  void SetScaleMode(std::int32_t mode) override { inner_->SetScaleMode(mode); }
  void SetStacking(const std::string& stacking) override { inner_->SetStacking(stacking); }
  void SetWMode(const std::string& mode) override { inner_->SetWMode(mode); }
  void SetLoop(bool loop) override { inner_->SetLoop(loop); }

 private:
  std::unique_ptr<Movie> inner_;
  OrderLog& log_;
};

// Forwards to the real window and logs "shown", "hidden" and "normal state".
class LoggedWindow final : public Window {
 public:
  LoggedWindow(std::unique_ptr<Window> inner, OrderLog& log)
      : inner_(std::move(inner)), log_(log) {}
  const std::string& name() const override { return inner_->name(); }
  Rect geometry() const override { return inner_->geometry(); }
  void SetGeometry(const Rect& twips) override { inner_->SetGeometry(twips); }
  bool visible() const override { return inner_->visible(); }
  void SetVisible(bool visible) override {
    log_.push_back(visible ? "shown" : "hidden");
    inner_->SetVisible(visible);
  }
  void SetFocus() override { inner_->SetFocus(); }
  WindowHandle handle() const override { return inner_->handle(); }
  void SetTopMost() override { inner_->SetTopMost(); }
  bool top_most() const override { return inner_->top_most(); }
  WindowState state() const override { return inner_->state(); }
  void SetState(WindowState state) override {
    log_.push_back(state == WindowState::Normal ? "normal state" : "other state");
    inner_->SetState(state);
  }
  void BeginDrag() override {
    log_.push_back("drag");
    inner_->BeginDrag();
  }
  void Close() override { inner_->Close(); }

 private:
  std::unique_ptr<Window> inner_;
  OrderLog& log_;
};

inline std::filesystem::path NewProgramFolder() {
  static int counter = 0;
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string("quellwin_") + (info ? info->name() : "test") + "_" +
                     std::to_string(::getpid()) + "_" + std::to_string(++counter);
  for (auto& c : name) {
    if (c == '/') {
      c = '_';
    }
  }
  auto folder = std::filesystem::temp_directory_path() / name;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

class MainWindowTest : public ::testing::Test {
 protected:
  MainWindowTest() : folder_(PrepareFolder()), headless_(folder_), app_(headless_.platform()) {}
  ~MainWindowTest() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  void SetUp() override {
    ASSERT_TRUE(headless_.Deliver([this] { app_.MainWindow(); }));
    auto& form = app_.MainWindow();
    // The 1 ms probe is not what these tests are about; it would only slow long runs.
    form.tmrObject->SetEnabled(false);
    movie_ = &toolkit().Get<HeadlessMovie>("frmMain", "shkMain");
    form.lblStatus = std::make_unique<LoggedLabel>(std::move(form.lblStatus), log_);
    form.shkMain = std::make_unique<LoggedMovie>(std::move(form.shkMain), log_);
    form.window = std::make_unique<LoggedWindow>(std::move(form.window), log_);
  }

  FrmMain& main() { return app_.MainWindow(); }
  SharedState& state() { return app_.state(); }
  HeadlessToolkit& toolkit() { return headless_.toolkit(); }
  HeadlessMovie& movie() { return *movie_; }
  HeadlessTrayIcon& tray() { return toolkit().Get<HeadlessTrayIcon>("frmMain", "TrayX1"); }
  HeadlessListBox& list(const std::string& name) {
    return toolkit().Get<HeadlessListBox>("frmMain", name);
  }
  std::string status() { return main().lblStatus->text(); }
  std::optional<std::string> setting(const std::string& section, const std::string& key) {
    return headless_.settings().Read(section, key);
  }
  const std::vector<std::string>& opened() { return headless_.shell().opened(); }
  const std::vector<ShownMessage>& messages() { return headless_.messages().shown(); }

  // The panel movie sends a command, as a button press or a hint would.
  bool Command(const std::string& name) { return movie_->SendFSCommand("FSCommand", name); }
  bool Run(const std::function<void()>& event) { return headless_.Deliver(event); }
  // The help files of the package, which the help window needs to load.
  void CopyHelpFiles() {
    std::filesystem::create_directories(folder_ / "help");
    for (const char* file : {"keywords.txt", "questions.txt"}) {
      std::filesystem::copy_file(
          std::filesystem::path(QUELLWIN_SOURCE_DIR) / "data" / "help" / file,
          folder_ / "help" / file, std::filesystem::copy_options::overwrite_existing);
    }
  }
  // The log from now on only.
  void ClearLog() { log_.clear(); }
  const OrderLog& log() const { return log_; }

  std::filesystem::path folder_;
  HeadlessPlatform headless_;
  Application app_;

 private:
  std::filesystem::path PrepareFolder() {
    auto folder = NewProgramFolder();
    WriteFile(folder / "ExceptionList.txt", "");
    WriteFile(folder / "HistoryList.txt", "");
    WriteFile(folder / "main.swf", "FWS");
    return folder;
  }

  HeadlessMovie* movie_ = nullptr;
  OrderLog log_;
};

}  // namespace quellwin::testing
