#pragma once
// Plain X windows for the tests (a stand-in browser window) and where a
// window really is on the screen, straight from the X server.

#include <QPoint>
#include <cstdint>
#include <string>

namespace quellwin::desktop_test {

QPoint ScreenPosition(std::uintptr_t window);

// A mapped top-level window with a WM_CLASS and a title, until destroyed.
class TestWindow {
 public:
  TestWindow(const std::string& class_name, const std::string& title, int x, int y, int width,
             int height);
  ~TestWindow();
  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;

  std::uintptr_t id() const { return id_; }
  void SetTitle(const std::string& title);
  // Takes the window's button presses, as a browser does: each press then
  // grabs the pointer for this client until the release.
  void TakeButtonPresses();

 private:
  void* display_ = nullptr;
  std::uintptr_t id_ = 0;
};

}  // namespace quellwin::desktop_test
