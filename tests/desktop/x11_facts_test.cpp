// The X11 desktop facts, driven from outside with xdotool as a user would:
// keys and buttons from raw events, the pointer re-read on a press, the
// window under the pointer with its class, the active window and its title,
// and the 1 ms timer asleep while no fact it acts on holds.
#include <QThread>

#include "desktop_test.h"
#include "platform/qt/qt_timer.h"
#include "platform/x11/x11_desktop_facts.h"
#include "x11_test_windows.h"

namespace quellwin::desktop_test {
namespace {

BrowserMarkers ChromiumLike() {
  BrowserMarkers markers;
  markers.container_class = "(no such window class)";
  markers.document_class = "chrom";
  markers.title = "Chrom";
  return markers;
}

struct X11FactsTest : DesktopTest {
  void SetUp() override {
    DesktopTest::SetUp();
    if (IsSkipped()) {
      return;
    }
    ASSERT_TRUE(Xdotool("mousemove 5 700"));  // away from every window
    std::string why;
    facts = x11::X11DesktopFacts::Connect(ChromiumLike(), &why);
    ASSERT_NE(facts, nullptr) << why;
    facts->on_actionable_change = [this] { ++changes; };
  }
  void TearDown() override { Xdotool("keyup ctrl keyup F1 mouseup 1"); }
  std::string ClassOf(WindowHandle window) {
    char buffer[256] = {};
    facts->GetClassName(window, buffer, sizeof buffer);
    return buffer;
  }
  std::string TitleOf(WindowHandle window) {
    char buffer[256] = {};
    facts->GetWindowText(window, buffer, sizeof buffer);
    return buffer;
  }

  std::unique_ptr<x11::X11DesktopFacts> facts;
  int changes = 0;
};

TEST_F(X11FactsTest, KeysHeldAreKnownFromEventsWithoutAskingTheServer) {
  EXPECT_FALSE(facts->ActionableFactHolds());
  struct Case {
    const char* key;
    int virtual_key;
  };
  for (const Case& c : {Case{"ctrl", kVkControl}, Case{"F1", kVkF1}}) {
    ASSERT_TRUE(Xdotool(std::string("keydown ") + c.key));
    EXPECT_TRUE(WaitUntil([&] { return facts->IsKeyDown(c.virtual_key); })) << c.key;
    EXPECT_TRUE(facts->ActionableFactHolds()) << c.key;
    const auto trips = facts->round_trips();
    for (int i = 0; i < 1000; ++i) {
      facts->IsKeyDown(c.virtual_key);
    }
    EXPECT_EQ(facts->round_trips(), trips) << "answered from memory";
    ASSERT_TRUE(Xdotool(std::string("keyup ") + c.key));
    EXPECT_TRUE(WaitUntil([&] { return !facts->IsKeyDown(c.virtual_key); })) << c.key;
    EXPECT_FALSE(facts->ActionableFactHolds()) << c.key;
  }
  EXPECT_EQ(changes, 4) << "one change on each press and each release";
}

TEST_F(X11FactsTest, AQuickTapIsDownForTheFirstLookOnly) {
  // xdotool's key is a press and a release at once: let go before any probe ran.
  ASSERT_TRUE(Xdotool("key F1"));
  ASSERT_TRUE(WaitUntil([&] { return facts->ActionableFactHolds(); })) << "the tap wakes the probe";
  EXPECT_TRUE(facts->IsKeyDown(kVkF1)) << "the first look sees the tap";
  EXPECT_FALSE(facts->IsKeyDown(kVkF1));
  EXPECT_FALSE(facts->ActionableFactHolds()) << "and the probe may sleep again";

  // A tap nobody looks at is forgotten soon, so the probe does not run on.
  ASSERT_TRUE(Xdotool("key ctrl"));
  ASSERT_TRUE(WaitUntil([&] { return facts->ActionableFactHolds(); }));
  EXPECT_TRUE(WaitUntil([&] { return !facts->ActionableFactHolds(); }, 500));
  EXPECT_FALSE(facts->IsKeyDown(kVkControl));
}

TEST_F(X11FactsTest, AButtonPressReadsThePointerAgain) {
  // An absolute move sends no raw motion; the press must still know where it is.
  ASSERT_TRUE(Xdotool("mousemove 200 300 mousedown 1"));
  ASSERT_TRUE(WaitUntil([&] { return facts->IsKeyDown(kVkLeftButton); }));
  EXPECT_EQ(facts->GetCursorPos().x, 200);
  EXPECT_EQ(facts->GetCursorPos().y, 300);
  EXPECT_TRUE(facts->ActionableFactHolds());
  ASSERT_TRUE(Xdotool("mouseup 1"));
  EXPECT_TRUE(WaitUntil([&] { return !facts->IsKeyDown(kVkLeftButton); }));
}

// A press on a window that takes presses grabs the pointer for its client until
// the release; the release must still be heard at once, or the probe takes the
// button for held and every request after the click for asked.
TEST_F(X11FactsTest, AReleaseDuringAnotherClientsGrabIsHeard) {
  TestWindow browser("Chromium", "Demo page - Chromium", 300, 200, 400, 300);
  browser.TakeButtonPresses();
  ASSERT_TRUE(Xdotool("mousemove 500 350 mousedown 1"));
  ASSERT_TRUE(WaitUntil([&] { return facts->IsKeyDown(kVkLeftButton); }));
  ASSERT_TRUE(Xdotool("mouseup 1"));
  // Only the X events are read: the slow re-read of the pointer would hide a
  // release that never came.
  bool released = false;
  for (int i = 0; i < 100 && !released; ++i) {
    QThread::msleep(5);
    facts->ProcessPendingEvents();
    released = !facts->IsKeyDown(kVkLeftButton);
  }
  EXPECT_TRUE(released);
}

TEST_F(X11FactsTest, ThePointerOverABrowserWindowAndTheActiveWindowsTitle) {
  TestWindow browser("Chromium", "Demo page - Chromium", 300, 200, 400, 300);
  ASSERT_TRUE(Xdotool("mousemove 500 350"));
  ASSERT_TRUE(WaitUntil([&] { return facts->pointer_over_browser(); }))
      << "the slow re-read finds the pointer over it";
  EXPECT_TRUE(facts->ActionableFactHolds());
  const WindowHandle under = facts->WindowFromPoint(facts->GetCursorPos());
  EXPECT_EQ(static_cast<std::uintptr_t>(under), browser.id()) << "the client, not the frame";
  EXPECT_EQ(ClassOf(under), "Chromium");
  EXPECT_NE(facts->GetParent(under), 0);

  ASSERT_TRUE(Xdotool("windowactivate --sync " + std::to_string(browser.id())));
  ASSERT_TRUE(WaitUntil(
      [&] { return static_cast<std::uintptr_t>(facts->GetForegroundWindow()) == browser.id(); }));
  EXPECT_EQ(TitleOf(facts->GetForegroundWindow()), "Demo page - Chromium");
  browser.SetTitle("Another page - Chromium");
  EXPECT_TRUE(WaitUntil([&] { return TitleOf(under) == "Another page - Chromium"; }));

  // The browser layer names the page and its own parts inside its one window.
  facts->SetClassAtPoint([&](WindowHandle window, Point point) -> std::optional<std::string> {
    if (static_cast<std::uintptr_t>(window) != browser.id()) {
      return std::nullopt;
    }
    return point.y < 260 ? "Chromium toolbar" : "Chromium page";
  });
  EXPECT_EQ(ClassOf(under), "Chromium page");
  ASSERT_TRUE(Xdotool("mousemove 500 220"));
  EXPECT_TRUE(WaitUntil([&] { return ClassOf(under) == "Chromium toolbar"; }));

  ASSERT_TRUE(Xdotool("mousemove 5 700"));
  EXPECT_TRUE(WaitUntil([&] { return !facts->pointer_over_browser(); }));
  EXPECT_FALSE(facts->ActionableFactHolds());
}

TEST_F(X11FactsTest, TheProbesTimerSleepsWhileNoFactHolds) {
  EventGate gate;
  qt::WakeCondition wake([this] { return facts->ActionableFactHolds(); });
  facts->on_actionable_change = [&wake] { wake.Changed(); };
  qt::QtTimer probe(gate, "tmrObject", 1, true, &wake);
  int ticks = 0;
  probe.on_tick = [&] { ++ticks; };
  WaitUntil([] { return false; }, 100);
  EXPECT_EQ(ticks, 0);
  EXPECT_TRUE(probe.enabled()) << "asleep, not disabled";
  EXPECT_FALSE(probe.running());

  ASSERT_TRUE(Xdotool("keydown ctrl"));
  EXPECT_TRUE(WaitUntil([&] { return ticks >= 20; }));
  ASSERT_TRUE(Xdotool("keyup ctrl"));
  ASSERT_TRUE(WaitUntil([&] { return !probe.running(); }));
  const int asleep_at = ticks;
  WaitUntil([] { return false; }, 100);
  EXPECT_EQ(ticks, asleep_at);
}

}  // namespace
}  // namespace quellwin::desktop_test
