#include "support/test_program.h"

#include <stdexcept>

namespace quellwin::testing {

TestProgram::TestProgram()
    : headless_(folder_.path()), app_(std::make_unique<Application>(headless_.platform())) {}

TestProgram::~TestProgram() {
  app_.reset();
}

bool TestProgram::Start() {
  const bool ran = Run([this] { app_->Start(); });
  headless_.MarkStarted();
  return ran;
}

bool TestProgram::OpenMain() {
  return Run([this] { app_->CreateMainWindow(); });
}

FrmMain& TestProgram::main() {
  if (!app_->main_window_exists()) {
    OpenMain();
  }
  if (!app_->main_window_exists()) {
    throw std::logic_error("the program ended before it made its main window");
  }
  return app_->MainWindow();
}

void TestProgram::Restart() {
  app_.reset();
  headless_.gate().Reset();
  app_ = std::make_unique<Application>(headless_.platform());
}

void TestProgram::ClearSettings() {
  for (const auto& entry : headless_.settings().Entries()) {
    headless_.settings().Remove(entry.section, entry.key);
  }
}

std::string TestProgram::LastMessage() {
  return messages().empty() ? std::string() : messages().back().text;
}

void MainWindowTest::SetUp() {
  folder().Write("main.swf", "FWS");
  ASSERT_TRUE(OpenMain());
  // The 1 ms probe is not what these tests are about; it would only slow long runs.
  main().tmrObject->SetEnabled(false);
  LogOrder();
}

}  // namespace quellwin::testing
