#include <gtest/gtest.h>

#include "browser/window_tracker.h"
#include "core/core_test.h"
#include "core/counters.h"
#include "core/encoding.h"
#include "program/startup.h"

namespace quellwin::testing {
namespace {

class StartupTest : public CoreTest {
 protected:
  std::string Encoded(const std::string& plain) {
    std::string text = plain;
    return encrypt(app().trap(), app().platform().random, text);
  }
  // The start-up sequence must end the program with exactly this message.
  void ExpectStartEndsWith(const std::string& message) {
    EXPECT_FALSE(OpenMain());
    EXPECT_TRUE(ended());
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, message);
    EXPECT_EQ(exit_code(), 1);
  }
  // The main window's control of that name.
  const HeadlessNode& Node(const std::string& name) {
    const HeadlessNode* node = toolkit().FindNode("frmMain", name);
    if (node == nullptr) {
      throw std::out_of_range("no control " + name);
    }
    return *node;
  }
};

TEST_F(StartupTest, EmptyStoreGivesTheFirstRun) {
  ASSERT_TRUE(OpenMain());
  FrmMain& form = main();
  const SharedState& state = app().state();
  EXPECT_FALSE(state.gSoundOn);
  EXPECT_FALSE(form.mPop[5].checked);
  EXPECT_FALSE(state.gNormalize);
  EXPECT_TRUE(state.gBlockArmed);
  EXPECT_EQ(state.gHistoricalCount, 0);
  EXPECT_EQ(state.gExceptionList, std::vector<std::string>{""});
  EXPECT_EQ(movie().movie(), (folder() / "main.swf").string());
  // Sized, but left where the window system put it.
  EXPECT_EQ(form.window->geometry(),
            (Rect{kDefaultWindowPlace.left, kDefaultWindowPlace.top, 6810, 5160}));
  EXPECT_TRUE(form.window->top_most());
  EXPECT_EQ(form.lblSession->text(), "Session: 0");
  EXPECT_EQ(form.lblHistorical->text(), "Historical: 0");
  EXPECT_EQ(form.lblStatus->text(), "Status...");
  EXPECT_EQ(form.mSessionStart, "07/04/2002");
  EXPECT_EQ(form.mStoredCount, "");
  EXPECT_EQ(form.txtURL->text(), "");
  EXPECT_NE(form.IEWin, nullptr);
  EXPECT_TRUE(messages().empty());
  EXPECT_FALSE(ended());

  EXPECT_TRUE(tray().show_icon());
  EXPECT_EQ(tray().tool_tip(), "Tandrel Quellwin ");
  // Set by the start-up, not left at the toolkit's first icon.
  ASSERT_FALSE(tray().icon_history().empty());
  EXPECT_EQ(tray().icon_history().back(), kMainIcon);

  auto& reminder = Get<HeadlessComboBox>("frmMain", "cmbReminder");
  EXPECT_EQ(reminder.items(),
            (std::vector<std::string>{"0", "1", "5", "15", "30", "45", "60", "90", "180", "360"}));
  EXPECT_EQ(reminder.list_index(), 0);
}

TEST_F(StartupTest, MainWindowIsBuiltAsDesigned) {
  ASSERT_TRUE(OpenMain());
  FrmMain& form = main();
  const struct {
    const char* name;
    const char* parent;
    Rect twips;
    bool visible;
  } layout[] = {
      {"picStatusBar", "", {15, 4425, 6750, 660}, true},
      {"lblStatus", "picStatusBar", {45, 60, 6660, 225}, true},
      {"lblSession", "picStatusBar", {60, 375, 690, 195}, true},
      {"lblHistorical", "picStatusBar", {5850, 375, 840, 195}, true},
      {"lstHistory", "", {90, 1800, 6615, 2400}, false},
      {"lstException", "", {90, 1800, 6615, 2400}, false},
      {"lstSWF", "", {80, 1800, 6615, 2400}, false},
      {"fraOptions", "", {150, 2265, 6390, 1935}, false},
      {"chkShow", "fraOptions", {435, 300, 2790, 225}, true},
      {"chkIcon", "fraOptions", {435, 690, 2790, 225}, true},
      {"chkNavigate", "fraOptions", {435, 1035, 3615, 375}, true},
      {"Label1", "fraOptions", {225, 1440, 480, 195}, true},
      {"txtURL", "fraOptions", {735, 1410, 5415, 285}, true},
      {"cmbReminder", "", {180, 1740, 810, 315}, false},
  };
  for (const auto& control : layout) {
    const auto& c = dynamic_cast<const Control&>(Node(control.name));
    EXPECT_EQ(c.geometry(), control.twips) << control.name;
    EXPECT_EQ(c.visible(), control.visible) << control.name;
    EXPECT_EQ(Node(control.name).parent_name(), control.parent) << control.name;
  }
  EXPECT_EQ(movie().geometry(), (Rect{15, 45, 6750, 4410}));
  EXPECT_FALSE(movie().loop());
  const FontSpec bold{"Tahoma", 8.25, true};
  for (const char* label : {"lblStatus", "lblSession", "lblHistorical"}) {
    EXPECT_EQ(Get<HeadlessLabel>("frmMain", label).font(), bold) << label;
  }
  EXPECT_EQ(Exceptions().font(), bold);
  EXPECT_EQ(Get<HeadlessCheckBox>("frmMain", "chkShow").caption(), "Show Tandrel Quellwin ");
  EXPECT_EQ(Get<HeadlessPanel>("frmMain", "fraOptions").caption(), "On reminder...");

  const struct {
    const char* name;
    std::int32_t interval_ms;
    bool enabled;
  } timers[] = {{"tmrObject", 1, true},
                {"tmrIcon", 100, false},
                {"tmrHeart", 100, false},
                {"tmrReminder", 1000, false}};
  for (const auto& timer : timers) {
    const auto& t = Get<HeadlessTimer>("frmMain", timer.name);
    EXPECT_EQ(t.interval_ms(), timer.interval_ms) << timer.name;
    EXPECT_EQ(t.enabled(), timer.enabled) << timer.name;
    EXPECT_TRUE(t.on_tick) << timer.name;
  }

  const char* captions[] = {"Open Tandrel Quellwin",
                            "-",
                            "Add to Exception List",
                            "-",
                            "Reset Session Counter",
                            "Sound",
                            "-",
                            "Help...",
                            "About Tandrel Quellwin...",
                            "-",
                            "Exit",
                            "Close this popup menu"};
  ASSERT_EQ(form.mPop.size(), std::size(captions));
  for (std::size_t i = 0; i < form.mPop.size(); ++i) {
    EXPECT_EQ(form.mPop[i].caption, captions[i]);
    EXPECT_EQ(form.mPop[i].bold, i == 0);
  }
}

TEST_F(StartupTest, SoundIsOnOnlyForCapitalT) {
  for (const auto& [value, on] :
       {std::pair{"T", true}, {"t", false}, {"F", false}, {"True", false}, {" T", false}}) {
    ClearSettings();
    Restart();
    Set("Sound", "Boolean", value);
    FrmMain& form = main();
    EXPECT_EQ(app().state().gSoundOn, on) << value;
    EXPECT_EQ(form.mPop[5].checked, on) << value;
  }
}

TEST_F(StartupTest, NormalizeIsOnOnlyForTrue) {
  for (const auto& [value, on] :
       {std::pair{"True", true}, {"False", false}, {"true", false}, {"1", false}}) {
    Restart();
    Set("Options", "Normalize", value);
    ASSERT_TRUE(OpenMain());
    EXPECT_EQ(app().state().gNormalize, on) << value;
  }
}

TEST_F(StartupTest, ThemeOfFewerThanTwoCharactersMeansTheStandardMovie) {
  for (const auto& [value, file] :
       {std::pair{"x", "main.swf"}, {"", "main.swf"}, {"dark.swf", "dark.swf"}, {"ab", "ab"}}) {
    Restart();
    Set("Theme", "SWF", value);
    ASSERT_TRUE(OpenMain());
    EXPECT_EQ(movie().movie(), (folder() / file).string()) << value;
  }
}

TEST_F(StartupTest, PlacementNeedsBothValuesAndTakesTheirLeadingNumbers) {
  const struct {
    std::optional<std::string> x, y;
    std::int32_t left, top;
  } cases[] = {
      {"300", std::nullopt, kDefaultWindowPlace.left, kDefaultWindowPlace.top},
      {std::nullopt, "300", kDefaultWindowPlace.left, kDefaultWindowPlace.top},
      {"", "300", kDefaultWindowPlace.left, kDefaultWindowPlace.top},
      {"300", "450", 300, 450},
      {"12abc", "-40", 12, -40},
      {"abc", " ", 0, 0},
      {"1234.6", "99999999", 1235, 99999999},
      {"1e12", "-1e12", std::numeric_limits<std::int32_t>::max(),
       std::numeric_limits<std::int32_t>::min()},
  };
  for (const auto& c : cases) {
    ClearSettings();
    Restart();
    if (c.x) {
      Set("Placement", "X", *c.x);
    }
    if (c.y) {
      Set("Placement", "Y", *c.y);
    }
    const Rect geometry = main().window->geometry();
    EXPECT_EQ(geometry.left, c.left) << c.x.value_or("-") << "," << c.y.value_or("-");
    EXPECT_EQ(geometry.top, c.top) << c.x.value_or("-") << "," << c.y.value_or("-");
  }
}

TEST_F(StartupTest, StoredCountIsDecoded) {
  const std::string stored = Encoded("40000");
  Set("Counter", "Historical", stored);
  Set("txtURL", "URL", "www.example.com");
  FrmMain& form = main();
  EXPECT_EQ(state().gHistoricalCount, 40000);
  EXPECT_EQ(state().gEncodedCount, "40000");
  EXPECT_EQ(form.mStoredCount, stored);
  EXPECT_EQ(form.lblHistorical->text(), "Historical: 40000");
  EXPECT_EQ(form.txtURL->text(), "www.example.com");
}

TEST_F(StartupTest, UndecodableCountEndsWithTheDecoderMessage) {
  Set("Counter", "Historical", "garbage");
  ExpectStartEndsWith("5 - Invalid procedure call or argument mEnDeCrypt decrypt Error.");
  EXPECT_FALSE(tray().show_icon());
}

TEST_F(StartupTest, CountThatIsNoNumberEndsWithTheLoadMessage) {
  Set("Counter", "Historical", Encoded("abc"));
  ExpectStartEndsWith("13 - Type mismatch frmMain Load Error.");
}

TEST_F(StartupTest, CountBeyondLongEndsWithOverflow) {
  Set("Counter", "Historical", Encoded("99999999999"));
  ExpectStartEndsWith("6 - Overflow frmMain Load Error.");
}

TEST_F(StartupTest, SecondInstanceEndsSilently) {
  headless().instance().SetOtherInstanceRunning(true);
  Set("Sound", "Boolean", "T");
  EXPECT_FALSE(OpenMain());
  EXPECT_TRUE(ended());
  EXPECT_EQ(exit_code(), 0);
  EXPECT_TRUE(messages().empty());
  EXPECT_FALSE(state().gSoundOn);
  EXPECT_FALSE(tray().show_icon());
  EXPECT_EQ(movie().movie(), "");
}

TEST_F(StartupTest, MissingListFileEndsWithAReportNamingIt) {
  for (const char* name : {kExceptionListFile, kHistoryListFile}) {
    Restart();
    const auto before = messages().size();
    folder().Write(kExceptionListFile, "");
    folder().Write(kHistoryListFile, "");
    folder().Remove(name);
    EXPECT_FALSE(OpenMain()) << name;
    EXPECT_TRUE(ended()) << name;
    ASSERT_EQ(messages().size(), before + 1);
    EXPECT_NE(LastMessage().find(name), std::string::npos) << LastMessage();
    EXPECT_FALSE(tray().show_icon());
  }
}

TEST_F(StartupTest, SessionDateUsesTheLocaleSeparator) {
  headless().dates().SetToday({2024, 12, 3});
  headless().dates().SetSeparator('.');
  EXPECT_EQ(main().mSessionStart, "12.03.2024");
  ASSERT_TRUE(Run([&] { main().lblSession->on_mouse_move(); }));
  EXPECT_EQ(status(), "Session Counter includes popup windows removed since 12.03.2024.");
  ASSERT_TRUE(Run([&] { main().lblHistorical->on_mouse_move(); }));
  EXPECT_EQ(status(), "Historical Counter includes all popup windows removed.");
}

// Closed by the window manager or the end of the session, the program ends as
// the explicit exit does: nothing of the session is lost.
TEST_F(StartupTest, ClosingFromOutsideStoresAndEndsAsTheExitDoes) {
  FrmMain& form = main();
  state().gHistoricalCount = 7;
  EXPECT_FALSE(Run([&] { form.window->on_query_close(); }));
  EXPECT_TRUE(ended());
  EXPECT_EQ(exit_code(), 0);
  EXPECT_FALSE(tray().show_icon());
  ASSERT_TRUE(setting("Counter", "Historical"));
  std::string stored = *setting("Counter", "Historical");
  EXPECT_EQ(decrypt(app().trap(), stored), "7");
  EXPECT_TRUE(setting("Placement", "X"));
}

TEST(SaturatingIncrement, StopsAtTheMaximum) {
  EXPECT_EQ(SaturatingIncrement(std::int16_t{5}), 6);
  EXPECT_EQ(SaturatingIncrement(std::int16_t{32767}), 32767);
  EXPECT_EQ(SaturatingIncrement(std::int32_t{2147483647}), 2147483647);
  EXPECT_EQ(SaturatingIncrement(std::int32_t{-1}), 0);
}

}  // namespace
}  // namespace quellwin::testing
