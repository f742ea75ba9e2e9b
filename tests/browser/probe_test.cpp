// The user-intent probe: which desktop facts count as a gesture.

#include <string>

#include "browser/verdict.h"
#include "browser_fixture.h"

namespace quellwin::browser_test {
namespace {

using browser_test::PrintTo;

constexpr WindowHandle kUnderCursor = 500;
constexpr WindowHandle kForeground = 400;

class ProbeTest : public BrowserTest {
 protected:
  void SetUp() override { ASSERT_TRUE(OpenMain()); }

  // The window under the pointer and the foreground window with its title.
  void Arrange(const std::string& class_name, bool own_child, const std::string& title) {
    const WindowHandle parent = own_child ? main().window->handle() : kForeground;
    Desktop().AddWindow({kForeground, "IEFrame", 0, title, 0, 0, 1024, 768});
    Desktop().AddWindow({kUnderCursor, class_name, parent, "", 10, 10, 800, 600});
    Desktop().SetForeground(kForeground);
    Desktop().PointAt(kUnderCursor);
  }
  // Runs the probe on an armed flag; true when it disarmed.
  bool Disarms() {
    state().gBlockArmed = true;
    ProbeUserIntent(app().parts().watch);
    return !state().gBlockArmed;
  }
};

struct ProbeCase {
  const char* name;
  std::string class_name;
  bool own_child;
  std::string title;
  bool left_down;
  bool ctrl;
  bool disarms;
};

class ProbeCaseTest : public ProbeTest, public ::testing::WithParamInterface<ProbeCase> {};

TEST_P(ProbeCaseTest, DisarmsExactlyOnAGesture) {
  const ProbeCase& c = GetParam();
  Arrange(c.class_name, c.own_child, c.title);
  Desktop().SetKeyDown(kVkLeftButton, c.left_down);
  Desktop().SetKeyDown(kVkControl, c.ctrl);
  EXPECT_EQ(Disarms(), c.disarms);
}

const std::string kBrowserTitle = "Example - Microsoft Internet Explorer";

INSTANTIATE_TEST_SUITE_P(
    Facts, ProbeCaseTest,
    ::testing::Values(
        ProbeCase{"CtrlAnywhere", "Shell_TrayWnd", false, "Notepad", false, true, true},
        ProbeCase{"CtrlOverOwnControls", "ATL:1", true, kBrowserTitle, false, true, true},
        ProbeCase{"ContainerOfActiveBrowser", "ATL:00461A28", false, kBrowserTitle, false, false,
                  true},
        ProbeCase{"ContainerInAnyCase", "AtlAxWin", false, "MICROSOFT internet EXPLORER", false,
                  false, true},
        ProbeCase{"ContainerOfAnotherProgram", "ATL:1", false, "Untitled - Notepad", false, false,
                  false},
        ProbeCase{"PageWithButtonHeld", "Internet Explorer_Server", false, kBrowserTitle, true,
                  false, true},
        ProbeCase{"PageInAnyCase", "internet explorer_server", false, kBrowserTitle, true, false,
                  true},
        ProbeCase{"PageWithoutButton", "Internet Explorer_Server", false, kBrowserTitle, false,
                  false, false},
        ProbeCase{"PageOfInactiveBrowser", "Internet Explorer_Server", false, "Notepad", true,
                  false, false},
        ProbeCase{"OwnPageLikeChild", "Internet Explorer_Server", true, kBrowserTitle, true, false,
                  false},
        ProbeCase{"OwnContainerLikeChild", "ATL:1", true, kBrowserTitle, false, false, false},
        ProbeCase{"OtherClassWithButton", "Edit", false, kBrowserTitle, true, false, false}),
    CaseName());

TEST_F(ProbeTest, NothingUnderThePointerIsNoGesture) {
  Desktop().AddWindow({kForeground, "IEFrame", 0, kBrowserTitle, 0, 0, 10, 10});
  Desktop().SetForeground(kForeground);
  Desktop().SetCursor({5000, 5000});
  Desktop().SetKeyDown(kVkLeftButton, true);
  EXPECT_FALSE(Disarms());
}

TEST_F(ProbeTest, NeverArms) {
  state().gBlockArmed = false;
  ProbeUserIntent(app().parts().watch);
  EXPECT_FALSE(state().gBlockArmed);
}

TEST_F(ProbeTest, ReadsClassAndTitleThroughFixedBuffers) {
  // 255 characters fit the buffer; a marker past them is not seen.
  Arrange(std::string(252, 'x') + "ATL", false, kBrowserTitle);
  EXPECT_TRUE(Disarms());
  Arrange(std::string(253, 'x') + "ATL", false, kBrowserTitle);
  EXPECT_FALSE(Disarms());
  Arrange("ATL", false, std::string(255 - 27, ' ') + "Microsoft Internet Explorer");
  EXPECT_TRUE(Disarms());
  Arrange("ATL", false, std::string(256 - 27, ' ') + "Microsoft Internet Explorer");
  EXPECT_FALSE(Disarms());
}

TEST_F(ProbeTest, FailingFactsAreSkipped) {
  Arrange("ATL:1", false, kBrowserTitle);
  for (auto call : {DesktopCall::IsKeyDown, DesktopCall::GetCursorPos, DesktopCall::WindowFromPoint,
                    DesktopCall::GetClassName, DesktopCall::GetParent,
                    DesktopCall::GetForegroundWindow, DesktopCall::GetWindowText}) {
    Desktop().SetFailing(call, true);
  }
  EXPECT_FALSE(Disarms());
  // Only the title failing: the container alone is not enough.
  for (auto call :
       {DesktopCall::IsKeyDown, DesktopCall::GetCursorPos, DesktopCall::WindowFromPoint,
        DesktopCall::GetClassName, DesktopCall::GetParent, DesktopCall::GetForegroundWindow}) {
    Desktop().SetFailing(call, false);
  }
  EXPECT_FALSE(Disarms());
  Desktop().SetFailing(DesktopCall::GetWindowText, false);
  EXPECT_TRUE(Disarms());
}

TEST_F(ProbeTest, MarkersComeFromTheBrowserLayer) {
  headless().platform().markers = {"BrowserHost", "RenderView", "Chromium"};
  Arrange("BrowserHost", false, "Example - Chromium");
  EXPECT_TRUE(Disarms());
  Arrange("ATL:1", false, kBrowserTitle);
  EXPECT_FALSE(Disarms());
}

}  // namespace
}  // namespace quellwin::browser_test
