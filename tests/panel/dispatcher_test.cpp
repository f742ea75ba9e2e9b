// The panel command dispatcher: the common first step, the fixed hints with their
// frames, the options, the actions and the error trap.

#include <gmock/gmock.h>

#include <cctype>

#include "panel/links.h"
#include "support/test_program.h"
#include "tray/tray_menu.h"

namespace quellwin::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

struct HintCase {
  const char* command;
  const char* text;
  int frame;  // 0: no frame move
};

// Every command first shows the status line and closes the theme list.
class CommonStepTest : public MainWindowTest {
 protected:
  // Runs the command with the theme list open and the status line hidden.
  void RunFromTheThemeList(const std::string& command) {
    main().lstSWF->SetVisible(true);
    main().lblStatus->SetVisible(false);
    ClearLog();
    ASSERT_TRUE(Command(command));
    EXPECT_TRUE(main().lblStatus->visible());
    EXPECT_FALSE(main().lstSWF->visible());
  }
};

class FixedHintTest : public CommonStepTest, public ::testing::WithParamInterface<HintCase> {};

TEST_P(FixedHintTest, WritesTextThenMovesToTheSectionFrame) {
  const auto& hint = GetParam();
  ASSERT_NO_FATAL_FAILURE(RunFromTheThemeList(hint.command));
  EXPECT_EQ(status(), hint.text);
  if (hint.frame != 0) {
    EXPECT_THAT(log(), ElementsAre(std::string("text ") + hint.text,
                                   "GotoFrame " + std::to_string(hint.frame)));
  } else {
    EXPECT_THAT(log(), ElementsAre(std::string("text ") + hint.text));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Hints, FixedHintTest,
    ::testing::Values(
        HintCase{"cmdSettingsStatus",
                 "Reset the Session Counter, Enable or Disable Sound, enable a Tip on start-up.",
                 70},
        HintCase{"cmdCounterStatus", "Click 'Counter' to reset the Session counter.", 0},
        HintCase{"cmdControlStatus",
                 "Control the Exception, History List and Normalize the browser window.", 70},
        HintCase{"cmdInteractiveStatus",
                 "Vornhall, Download and Apply Theme, setup for a Healthy Reminder.", 70},
        HintCase{"cmdGalleryStatus", "Upload your Historical count to our 'Vornhall'.", 0},
        HintCase{"cmdDownloadThemeStatus",
                 "Click 'Download Theme' to view Quellwin themes on our web site.", 0},
        HintCase{"cmdApplyThemeStatus", "Click 'Apply Theme' to change the look of Quellwin.", 0},
        HintCase{"cmdHelpStatus",
                 "Click 'Help Topics' for help, 'Support' to mail us, 'About' for the version.",
                 70},
        HintCase{"cmdHelpTopicsStatus", "Click here for Help Topics or press F1 on your keyboard.",
                 0},
        HintCase{"cmdSupportStatus", "Click 'Support' to send an email to Techincal Support.", 0},
        HintCase{"cmdAboutStatus",
                 "Click 'About' for the version number and a link to corporate information.", 0},
        HintCase{"cmdMoveStatus", "Click the caption and drag the form to a new location.", 0},
        HintCase{"cmdCloseStatus", "Click the 'Close' button to exit Tandrel Quellwin.", 0},
        HintCase{"cmdMinimizeStatus",
                 "Click 'Minimize' button to send the form to the system tray icon.", 0},
        HintCase{"cmdBackStatus", "Click 'Back' to reach the previous page.", 0},
        HintCase{"cmdReminderStatus",
                 "Click 'Healthy Reminder' to set a timer that reminds you to take a break.", 0},
        HintCase{"cmdSetTimerStatus", "Click 'Set Timer' button to start the Countdown Timer.", 0},
        HintCase{"cmdHistoryStatus", "Click 'History' to view the URL of popup windows.", 0},
        HintCase{"cmdExceptionStatus",
                 "Click 'Exception List' to allow popups for the domain name in the browser.", 0}));

// Names outside the table, and the four section buttons, do the common step only.
class CommonStepOnlyTest : public CommonStepTest,
                           public ::testing::WithParamInterface<std::string> {};

TEST_P(CommonStepOnlyTest, ShowsTheStatusLineAndClosesTheThemeList) {
  main().lblStatus->SetText("before");
  ASSERT_NO_FATAL_FAILURE(RunFromTheThemeList(GetParam()));
  EXPECT_EQ(status(), "before");
  EXPECT_THAT(log(), IsEmpty());
  EXPECT_THAT(opened(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Names, CommonStepOnlyTest,
                         ::testing::Values("cmdSettings", "cmdControl", "cmdInteractive", "cmdHelp",
                                           "cmdsettingsstatus", "CMDCLOSE", "cmdClose ", "",
                                           "cmdAbout", std::string(100000, 'x'),
                                           std::string("cmdClose\0", 9)),
                         [](const ::testing::TestParamInfo<std::string>& param) {
                           // The letters of the name, cut short, and its place for the
                           // names that differ only in case, spaces or length.
                           std::string name;
                           for (char c : param.param.substr(0, 16)) {
                             if (std::isalnum(static_cast<unsigned char>(c))) {
                               name += c;
                             }
                           }
                           return (name.empty() ? "Empty" : name) + "_" +
                                  std::to_string(param.index);
                         });

TEST_F(MainWindowTest, TipTogglesFromTheMissingDefault) {
  ASSERT_TRUE(Command("cmdTipStatus"));
  EXPECT_EQ(status(), "Click 'Tip' to disable 'Tip of the Day' on start-up.");
  ASSERT_TRUE(Command("cmdTip"));
  EXPECT_EQ(setting("Options", "Tip"), "0");
  EXPECT_EQ(status(), "Show Tips on start-up disabled.");
  ASSERT_TRUE(Command("cmdTipStatus"));
  EXPECT_EQ(status(), "Click 'Tip' to enable 'Tip of the Day' on start-up.");
  ASSERT_TRUE(Command("cmdTip"));
  EXPECT_EQ(setting("Options", "Tip"), "1");
  EXPECT_EQ(status(), "Show Tips on start-up enabled.");
}

// The pages with switches, and each switch, tell the movie every switch's state,
// which its badges draw; nothing else changes.
TEST_F(MainWindowTest, SwitchPagesAndSwitchesTellTheMovieTheirStates) {
  using Calls = std::vector<std::string>;
  auto calls_of = [this](const std::string& command) {
    const std::size_t before = movie().calls().size();
    EXPECT_TRUE(Command(command));
    return Calls(movie().calls().begin() + static_cast<std::ptrdiff_t>(before),
                 movie().calls().end());
  };
  const Calls states{"TCallLabel / sound off", "TCallLabel / tip on", "TCallLabel / notify off",
                     "TCallLabel / normalize off"};
  EXPECT_EQ(calls_of("cmdSettings"), states);
  EXPECT_EQ(calls_of("cmdControl"), states);
  EXPECT_EQ(calls_of("cmdInteractive"), Calls{});
  EXPECT_EQ(calls_of("cmdNormalize").back(), "TCallLabel / normalize on");
  headless().settings().Write("Options", "Tip", "no number");
  EXPECT_EQ(calls_of("cmdSettings"), (Calls{"TCallLabel / sound off", "TCallLabel / notify off",
                                            "TCallLabel / normalize on"}))
      << "a Tip that is no number leaves its badge alone and ends nothing";
}

// The removal notices: off while the setting is missing, then switched with T/F.
TEST_F(MainWindowTest, NotifyTogglesFromOff) {
  ASSERT_TRUE(Command("cmdNotifyStatus"));
  EXPECT_EQ(status(), "Click 'Notify' to get a desktop notice for every removed popup.");
  ASSERT_TRUE(Command("cmdNotify"));
  EXPECT_EQ(setting("Options", "Notify"), "T");
  EXPECT_EQ(status(), "Removal notices enabled.");
  ASSERT_TRUE(Command("cmdNotifyStatus"));
  EXPECT_EQ(status(), "Click 'Notify' to stop the desktop notice for every removed popup.");
  ASSERT_TRUE(Command("cmdNotify"));
  EXPECT_EQ(setting("Options", "Notify"), "F");
  EXPECT_EQ(status(), "Removal notices disabled.");
}

TEST_F(MainWindowTest, AnyNonZeroTipCountsAsOn) {
  headless().settings().Write("Options", "Tip", " 7 ");
  ASSERT_TRUE(Command("cmdTip"));
  EXPECT_EQ(setting("Options", "Tip"), "0");
}

TEST_F(MainWindowTest, TipThatIsNoNumberEndsTheProgramThroughTheTrap) {
  for (const char* command : {"cmdTip", "cmdTipStatus"}) {
    SCOPED_TRACE(command);
    headless().gate().Reset();
    const auto before = messages().size();
    headless().settings().Write("Options", "Tip", "yes");
    EXPECT_FALSE(Command(command));
    EXPECT_TRUE(ended());
    ASSERT_EQ(messages().size(), before + 1);
    EXPECT_EQ(messages().back().text, "13 - Type mismatch frmMain shkMain Error.");
    EXPECT_EQ(setting("Options", "Tip"), "yes");
  }
}

TEST_F(MainWindowTest, SoundHintFollowsTheStoredValue) {
  const std::string to_animation =
      "Click 'Sound' to animate the system tray icon and disable the sound.";
  const std::string to_sound =
      "Click 'Sound' to turn off the animated tray icon and enable the sound.";
  ASSERT_TRUE(Command("cmdSoundStatus"));
  EXPECT_EQ(status(), to_sound);
  headless().settings().Write("Sound", "Boolean", "T");
  ASSERT_TRUE(Command("cmdSoundStatus"));
  EXPECT_EQ(status(), to_animation);
  headless().settings().Write("Sound", "Boolean", "t");
  ASSERT_TRUE(Command("cmdSoundStatus"));
  EXPECT_EQ(status(), to_sound);
}

TEST_F(MainWindowTest, NormalizeTogglesStoresAndHints) {
  ASSERT_TRUE(Command("cmdNormalizeStatus"));
  EXPECT_EQ(status(), "Normalize disabled.");
  ASSERT_TRUE(Command("cmdNormalize"));
  EXPECT_TRUE(state().gNormalize);
  EXPECT_EQ(setting("Options", "Normalize"), "True");
  EXPECT_EQ(status(), "Normalize enabled.");
  ASSERT_TRUE(Command("cmdNormalizeStatus"));
  EXPECT_EQ(status(), "Normalize enabled. Browser Window is forced to show the close button.");
  ASSERT_TRUE(Command("cmdNormalize"));
  EXPECT_FALSE(state().gNormalize);
  EXPECT_EQ(setting("Options", "Normalize"), "False");
  EXPECT_EQ(status(), "Normalize disabled.");
}

TEST_F(MainWindowTest, MinimizeMovesToFrame59BeforeHiding) {
  app().ShowMainWindow();
  main().lblStatus->SetText("kept");
  main().lstException->SetVisible(true);
  main().lstHistory->SetVisible(true);
  ClearLog();
  ASSERT_TRUE(Command("cmdMinimize"));
  EXPECT_THAT(log(), ElementsAre("GotoFrame 59", "hidden"));
  EXPECT_FALSE(main().lstException->visible());
  EXPECT_FALSE(main().lstHistory->visible());
  EXPECT_EQ(status(), "kept");
  EXPECT_TRUE(tray().show_icon());
}

TEST_F(MainWindowTest, BackHidesTheOverlaysAndLeavesTheFrame) {
  for (Control* control :
       std::initializer_list<Control*>{main().lstException.get(), main().lstHistory.get(),
                                       main().cmbReminder.get(), main().fraOptions.get()}) {
    control->SetVisible(true);
  }
  ClearLog();
  ASSERT_TRUE(Command("cmdBack"));
  EXPECT_FALSE(main().lstException->visible());
  EXPECT_FALSE(main().lstHistory->visible());
  EXPECT_FALSE(main().cmbReminder->visible());
  EXPECT_FALSE(main().fraOptions->visible());
  EXPECT_THAT(log(), IsEmpty());
}

TEST_F(MainWindowTest, MoveDragsTheWindow) {
  ClearLog();
  ASSERT_TRUE(Command("cmdMove"));
  EXPECT_THAT(log(), ElementsAre("drag"));
  EXPECT_EQ(toolkit().FindWindow("frmMain")->drags(), 1);
}

TEST_F(MainWindowTest, CloseRunsTheExplicitExit) {
  state().gHistoricalCount = 12;
  EXPECT_FALSE(Command("cmdClose"));
  EXPECT_TRUE(ended());
  EXPECT_TRUE(setting("Counter", "Historical").has_value());
  EXPECT_TRUE(setting("Placement", "X").has_value());
  EXPECT_FALSE(tray().show_icon());
  EXPECT_THAT(messages(), IsEmpty());
}

TEST_F(MainWindowTest, SoundCounterAndAddExceptionShareTheTrayMenuActions) {
  ASSERT_TRUE(Command("cmdSound"));
  EXPECT_EQ(status(), "Sound enabled.");
  EXPECT_TRUE(state().gSoundOn);
  EXPECT_TRUE(main().mPop[kMenuSound].checked);
  EXPECT_EQ(setting("Sound", "Boolean"), "T");

  state().gSessionCount = 9;
  ASSERT_TRUE(Command("cmdCounter"));
  EXPECT_EQ(state().gSessionCount, 0);
  EXPECT_EQ(main().lblSession->text(), "Session: 0");
  EXPECT_EQ(status(), "Session Counter reset.");

  state().gCurrentDomain = "news.example.org";
  ASSERT_TRUE(Command("cmdAddException"));
  EXPECT_THAT(list("lstException").items(), ElementsAre("news.example.org"));
  EXPECT_EQ(state().gCurrentDomain, "");
}

TEST_F(MainWindowTest, ATrapOfTheCalledRoutineFiresInsteadOfTheDispatchers) {
  main().mPop.clear();
  EXPECT_FALSE(Command("cmdSound"));
  EXPECT_TRUE(ended());
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].text, "9 - Subscript out of range frmMain mPop Error.");
}

TEST_F(MainWindowTest, HelpTopicsMovesToFrame70HidesTheMainWindowAndOpensHelp) {
  folder().CopyHelpFiles();
  app().ShowMainWindow();
  ClearLog();
  ASSERT_TRUE(Command("cmdHelpTopics"));
  ASSERT_GE(log().size(), 2u);
  EXPECT_EQ(log()[0], "GotoFrame 70");
  EXPECT_EQ(log()[1], "hidden");
  EXPECT_FALSE(main().window->visible());
  EXPECT_NE(app().help_window(), nullptr);
  EXPECT_THAT(messages(), IsEmpty());
}

TEST_F(MainWindowTest, ListAndReminderCommandsAreRouted) {
  ASSERT_TRUE(Command("cmdException"));
  EXPECT_TRUE(main().lstException->visible());
  ASSERT_TRUE(Command("cmdHistory"));
  EXPECT_TRUE(main().lstHistory->visible());
  EXPECT_FALSE(main().lstException->visible());
  ASSERT_TRUE(Command("cmdReminder"));
  EXPECT_TRUE(main().fraOptions->visible());
  EXPECT_TRUE(main().cmbReminder->visible());
  EXPECT_EQ(status(), "Set the time for a Healthy Reminder.");
}

// Opening a list entry that is not a web address: the status line says so instead
// of "Navigating to site...".
TEST_F(MainWindowTest, GoOnAnEntryThatIsNoWebAddressSaysSo) {
  struct Case {
    const char* entry;
    const char* opened;  // nullptr: nothing handed to the shell
  };
  const Case cases[] = {
      {"news.example.org", "http://news.example.org"},
      {"javascript:alert(1)", nullptr},
      {"file:///etc/passwd", nullptr},
      {"-x", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    ASSERT_TRUE(Run([&] {
      main().lstHistory->Clear();
      main().lstHistory->AddItem(c.entry);
    }));
    state().gSelectedIndex = 0;
    const auto before = opened().size();
    ASSERT_TRUE(Command("cmdGoHistory"));
    if (c.opened) {
      ASSERT_EQ(opened().size(), before + 1);
      EXPECT_EQ(opened().back(), c.opened);
      EXPECT_EQ(status(), "Navigating to site...");
    } else {
      EXPECT_EQ(opened().size(), before);
      EXPECT_EQ(status(), kNotWebAddressText);
    }
  }
}

}  // namespace
}  // namespace quellwin::testing
