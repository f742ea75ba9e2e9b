// The probe run on the facts' changes (FactTicks) against the probe run every
// 1 ms: the same recorded input (keys, buttons, the pointer over the browser's
// page, its other parts, the program's own controls or another program, the
// foreground window, and the browser's events that arm and disarm the flag)
// driven through both must give every new-window request the same verdict.
// Inputs are at least 1 ms apart, as a 1 ms poll can tell them apart.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "browser/verdict.h"
#include "platform/headless/headless_desktop.h"
#include "program/fact_ticks.h"

namespace quellwin {
namespace {

constexpr WindowHandle kPage = 1;       // the browser's document window
constexpr WindowHandle kContainer = 2;  // the browser's other parts
constexpr WindowHandle kFrame = 3;      // the browser's top-level window
constexpr WindowHandle kOther = 4;      // another program
constexpr WindowHandle kOwnControl = 5;
constexpr WindowHandle kOwnMain = 10;

enum class Input {
  CtrlDown,
  CtrlUp,
  LeftDown,
  LeftUp,
  PointAtPage,
  PointAtContainer,
  PointAtOwnControl,
  PointAtOther,
  BrowserForeground,
  OtherForeground,
  Rearm,   // NavigateComplete2, a document's onmousemove
  Disarm,  // a document's onmousedown
  NewWindow,
};

struct Step {
  double at_ms;
  Input input;
};

struct NoSound final : Sound {
  void Beep() override {}
};

// The window that asks for new windows; only its address is read.
struct Opener final : BrowserObject {
  DispatchId dispatch_id() const override { return 1; }
  std::int32_t HWND() override { return static_cast<std::int32_t>(kFrame); }
  std::shared_ptr<HtmlDocument> Document() override { return nullptr; }
  std::string LocationURL() override { return "http://opener.example/"; }
  bool FullScreen() override { return false; }
  void SetFullScreen(bool) override {}
  bool MenuBar() override { return true; }
  void SetMenuBar(bool) override {}
  std::int32_t ToolBar() override { return 1; }
  void SetToolBar(std::int32_t) override {}
  bool StatusBar() override { return true; }
  void SetStatusBar(bool) override {}
  bool Resizable() override { return true; }
  void SetResizable(bool) override {}
  void SetStatusText(const std::string&) override {}
  void GoForward() override {}
  void ExecWB(std::int32_t, std::int32_t) override {}
  std::unique_ptr<Connection> Connect(BrowserEvents&) override { return nullptr; }
};

// One run of the program's probe and verdict over the recorded input.
class World {
 public:
  World() {
    const BrowserMarkers& m = markers_;
    desktop_.AddWindow({kFrame, "IEFrame", 0, "Start - " + m.title, 0, 0, 800, 600});
    desktop_.AddWindow({kContainer, m.container_class + ":1", kFrame, "", 0, 0, 800, 100});
    desktop_.AddWindow({kPage, m.document_class, kContainer, "", 0, 100, 800, 500});
    desktop_.AddWindow({kOther, "Notepad", 0, "Untitled - Notepad", 900, 0, 300, 300});
    desktop_.AddWindow({kOwnMain, "QuellwinMain", 0, "Tandrel Quellwin", 900, 400, 300, 300});
    desktop_.AddWindow({kOwnControl, m.container_class + ":2", kOwnMain, "", 950, 450, 50, 50});
    desktop_.SetForeground(kFrame);
    desktop_.PointAt(kOther);
    state_.gBlockArmed = true;
    state_.gExceptionList.assign(1, std::string());
  }

  void Probe() { ProbeUserIntent(watch_); }

  // Applies one input; true when it was a fact of the desktop (not an event).
  bool Apply(Input input) {
    switch (input) {
      case Input::CtrlDown:
      case Input::CtrlUp:
        desktop_.SetKeyDown(kVkControl, input == Input::CtrlDown);
        return true;
      case Input::LeftDown:
      case Input::LeftUp:
        desktop_.SetKeyDown(kVkLeftButton, input == Input::LeftDown);
        return true;
      case Input::PointAtPage:
        desktop_.PointAt(kPage);
        return true;
      case Input::PointAtContainer:
        desktop_.PointAt(kContainer);
        return true;
      case Input::PointAtOwnControl:
        desktop_.PointAt(kOwnControl);
        return true;
      case Input::PointAtOther:
        desktop_.PointAt(kOther);
        return true;
      case Input::BrowserForeground:
        desktop_.SetForeground(kFrame);
        return true;
      case Input::OtherForeground:
        desktop_.SetForeground(kOther);
        return true;
      case Input::Rearm:
        state_.gBlockArmed = true;
        return false;
      case Input::Disarm:
        state_.gBlockArmed = false;
        return false;
      case Input::NewWindow: {
        Opener opener;
        bool cancel = false;
        PopupVerdict(watch_, opener, cancel);
        decisions_.push_back(cancel);
        return false;
      }
    }
    return false;
  }

  // What the X11 layer counts as a fact the probe can act on.
  bool MayAct() {
    const WindowHandle under = desktop_.WindowFromPoint(desktop_.cursor());
    return desktop_.IsKeyDown(kVkControl) || desktop_.IsKeyDown(kVkLeftButton) || under == kPage ||
           under == kContainer || under == kOwnControl;
  }

  const std::vector<bool>& decisions() const { return decisions_; }

 private:
  HeadlessDesktop desktop_;
  BrowserMarkers markers_;
  SharedState state_;
  NoSound sound_;
  PopupWatch watch_{state_,
                    desktop_,
                    markers_,
                    sound_,
                    [] { return kOwnMain; },
                    [] {},
                    [] {},
                    [](const std::string&) {}};
  std::vector<bool> decisions_;
};

// The probe on every tick of a 1 ms clock, as the program's timer runs it.
std::vector<bool> Polled(const std::vector<Step>& steps) {
  World world;
  long next_tick = 1;
  for (const Step& step : steps) {
    for (; next_tick <= step.at_ms; ++next_tick) {
      world.Probe();
    }
    world.Apply(step.input);
  }
  return world.decisions();
}

// The probe run by FactTicks, each run and each event followed by the event
// gate's after_event; what it posts runs before the next input comes.
std::vector<bool> OnChanges(const std::vector<Step>& steps, long* ticks = nullptr) {
  World world;
  std::deque<std::function<void()>> posted;
  FactTicks* schedule = nullptr;
  FactTicks ticking([&](std::function<void()> run) { posted.push_back(std::move(run)); },
                    [&] {
                      world.Probe();
                      schedule->EventDelivered();
                    },
                    [&] { return world.MayAct(); });
  schedule = &ticking;
  for (const Step& step : steps) {
    if (world.Apply(step.input)) {
      ticking.FactsChanged();
    } else {
      ticking.EventDelivered();
    }
    while (!posted.empty()) {
      auto run = std::move(posted.front());
      posted.pop_front();
      run();
    }
  }
  if (ticks != nullptr) {
    *ticks = ticking.ticks();
  }
  return world.decisions();
}

// Inputs drawn at random, 1 to 20 ms apart, new-window requests among them.
std::vector<Step> RandomInput(unsigned seed, int count) {
  std::mt19937 random(seed);
  std::vector<Step> steps;
  double at = 0.5;
  for (int i = 0; i < count; ++i) {
    at += 1 + static_cast<int>(random() % 20);
    steps.push_back(
        {at, static_cast<Input>(random() % (static_cast<unsigned>(Input::NewWindow) + 1))});
  }
  return steps;
}

std::vector<Step> Spaced(const std::vector<Input>& inputs) {
  std::vector<Step> steps;
  double at = 0.5;
  for (Input input : inputs) {
    steps.push_back({at, input});
    at += 3;
  }
  return steps;
}

struct Recorded {
  const char* name;
  std::vector<Input> inputs;
  std::vector<bool> cancelled;  // as the 1 ms poll decides
};

using enum Input;

TEST(FactTicksTest, RecordedInputIsDecidedAsByTheOneMillisecondPoll) {
  const std::vector<Recorded> cases = {
      {"a page's window with no gesture", {PointAtOther, NewWindow, NewWindow}, {true, true}},
      // Held Ctrl clears the flag again after each let-through, so the first
      // request after the release still opens.
      {"Ctrl held: each request, and one after the flag is armed again",
       {CtrlDown, NewWindow, NewWindow, Rearm, NewWindow, CtrlUp, NewWindow, NewWindow},
       {false, false, false, false, true}},
      {"a click on the page, the window asked for after the release",
       {PointAtPage, LeftDown, LeftUp, NewWindow, NewWindow},
       {false, true}},
      {"the button held over the page while the page moves the pointer",
       {PointAtPage, LeftDown, Rearm, NewWindow, Rearm, NewWindow, LeftUp, Rearm, NewWindow},
       {false, false, true}},
      {"resting on the browser's own parts while the browser is in front",
       {PointAtContainer, NewWindow, Rearm, NewWindow, OtherForeground, Rearm, NewWindow},
       {false, false, true}},
      {"the program's own controls are no gesture",
       {PointAtOwnControl, LeftDown, NewWindow, LeftUp},
       {true}},
      {"a press the page saw, then the flag armed by a move",
       {PointAtOther, Disarm, NewWindow, Disarm, Rearm, NewWindow},
       {false, true}},
  };
  for (const auto& c : cases) {
    const auto steps = Spaced(c.inputs);
    EXPECT_EQ(Polled(steps), c.cancelled) << c.name;
    EXPECT_EQ(OnChanges(steps), c.cancelled) << c.name;
  }
}

TEST(FactTicksTest, RandomInputIsDecidedAsByTheOneMillisecondPoll) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    const auto steps = RandomInput(seed, 2000);
    long ticks = 0;
    const auto polled = Polled(steps);
    EXPECT_EQ(OnChanges(steps, &ticks), polled) << "seed " << seed;
    ASSERT_GT(polled.size(), 50u);
    EXPECT_LT(ticks, static_cast<long>(steps.back().at_ms) / 4)
        << "far fewer runs than a 1 ms clock's ticks";
  }
}

TEST(FactTicksTest, ChangesAndEventsBeforeARunAreSeenByOneRun) {
  std::vector<std::function<void()>> posted;
  int runs = 0;
  bool may_act = false;
  FactTicks ticking([&](std::function<void()> run) { posted.push_back(std::move(run)); },
                    [&] { ++runs; }, [&] { return may_act; });
  ticking.EventDelivered();
  EXPECT_TRUE(posted.empty()) << "nothing to act on: an event asks for no run";
  ticking.FactsChanged();
  ticking.FactsChanged();
  may_act = true;
  ticking.EventDelivered();
  ASSERT_EQ(posted.size(), 1u);
  posted[0]();
  EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace quellwin
