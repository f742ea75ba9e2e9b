// The Healthy Reminder: its commands and texts, and the countdown on the virtual clock.

#include <gmock/gmock.h>

#include "support/test_program.h"

namespace quellwin::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr std::int64_t kSecond = 1000;
constexpr std::int64_t kMinute = 60 * kSecond;

class ReminderTest : public MainWindowTest {
 protected:
  void Choose(const std::string& minutes) {
    auto& combo = *main().cmbReminder;
    for (std::int32_t i = 0; i < combo.count(); ++i) {
      if (combo.item(i) == minutes) {
        combo.SetListIndex(i);
        return;
      }
    }
    FAIL() << "no choice " << minutes;
  }
  void SetTimer(const std::string& minutes) {
    Choose(minutes);
    ASSERT_TRUE(Command("cmdSetTimer"));
  }
  int beeps() { return headless().sound().beeps(); }
};

TEST_F(ReminderTest, ChoicesAsStartUpFillsThem) {
  EXPECT_THAT(toolkit().Get<HeadlessComboBox>("frmMain", "cmbReminder").items(),
              ElementsAre("0", "1", "5", "15", "30", "45", "60", "90", "180", "360"));
  EXPECT_EQ(main().cmbReminder->text(), "0");
}

TEST_F(ReminderTest, SetTimerTexts) {
  const std::pair<const char*, const char*> cases[] = {
      {"1", "Healthy Reminder Countdown Timer set to 1 minute."},
      {"15", "Healthy Reminder Countdown Timer set to 15 minutes."},
      {"360", "Healthy Reminder Countdown Timer set to 360 minutes."},
      {"0", "Healthy Reminder Countdown Timer set to 0 minutes."},
  };
  for (const auto& [minutes, text] : cases) {
    SetTimer(minutes);
    EXPECT_EQ(status(), text);
  }
}

TEST_F(ReminderTest, ReminderOpensTheOptionsAndSetTimerClosesThemAndStoresTheAddress) {
  ASSERT_TRUE(Command("cmdReminder"));
  EXPECT_TRUE(main().fraOptions->visible());
  EXPECT_TRUE(main().cmbReminder->visible());
  EXPECT_EQ(status(), "Set the time for a Healthy Reminder.");
  main().txtURL->SetText("  www.example.org/break  ");
  SetTimer("5");
  EXPECT_FALSE(main().fraOptions->visible());
  EXPECT_FALSE(main().cmbReminder->visible());
  EXPECT_TRUE(main().tmrReminder->enabled());
  EXPECT_EQ(setting("txtURL", "URL"), "  www.example.org/break  ");
}

TEST_F(ReminderTest, OneMinuteBeepsAfterSixtyTicksAndEverySixty) {
  SetTimer("1");
  Advance(59 * kSecond);
  EXPECT_EQ(beeps(), 0);
  Advance(kSecond);
  EXPECT_EQ(beeps(), 1);
  EXPECT_EQ(main().mReminderSeconds, 0);
  Advance(59 * kSecond);
  EXPECT_EQ(beeps(), 1);
  Advance(kSecond);
  EXPECT_EQ(beeps(), 2);
  Advance(10 * kMinute);
  EXPECT_EQ(beeps(), 12);
}

TEST_F(ReminderTest, SetTimerAgainWithinACycleKeepsTheCount) {
  SetTimer("1");
  Advance(30 * kSecond);
  SetTimer("1");
  Advance(30 * kSecond);
  EXPECT_EQ(beeps(), 1);
}

TEST_F(ReminderTest, ALongerChoiceLengthensTheCurrentCycle) {
  SetTimer("1");
  Advance(30 * kSecond);
  Choose("5");
  Advance(4 * kMinute + 29 * kSecond);
  EXPECT_EQ(beeps(), 0);
  Advance(kSecond);
  EXPECT_EQ(beeps(), 1);
}

// The count already past the lowered target: the reminder fires at the next tick.
TEST_F(ReminderTest, ALoweredTargetFiresAtTheNextTick) {
  SetTimer("5");
  Advance(2 * kMinute);
  Choose("1");
  EXPECT_EQ(beeps(), 0);
  Advance(kSecond);
  EXPECT_EQ(beeps(), 1);
  Advance(kMinute);
  EXPECT_EQ(beeps(), 2);
}

TEST_F(ReminderTest, ZeroSwitchesTheReminderOffAtTheNextTick) {
  SetTimer("0");
  EXPECT_TRUE(main().tmrReminder->enabled());
  Advance(kSecond);
  EXPECT_FALSE(main().tmrReminder->enabled());
  EXPECT_EQ(main().mReminderSeconds, 0);
  EXPECT_EQ(status(), "Healthy Reminder Countdown Timer set to 0 minutes.");

  SetTimer("1");
  Advance(40 * kSecond);
  Choose("0");
  Advance(kSecond);
  EXPECT_FALSE(main().tmrReminder->enabled());
  EXPECT_EQ(main().mReminderSeconds, 0);
  Advance(10 * kMinute);
  EXPECT_EQ(beeps(), 0);
}

TEST_F(ReminderTest, AFiringWithNoReactionOnlyBeepsAndHidesTheMinutes) {
  SetTimer("1");
  ASSERT_TRUE(Command("cmdReminder"));
  const bool window_visible = main().window->visible();
  ClearLog();
  Advance(kMinute);
  EXPECT_EQ(beeps(), 1);
  EXPECT_FALSE(main().cmbReminder->visible());
  EXPECT_TRUE(main().fraOptions->visible());
  EXPECT_EQ(main().window->visible(), window_visible);
  EXPECT_FALSE(main().tmrHeart->enabled());
  EXPECT_THAT(opened(), IsEmpty());
  EXPECT_THAT(log(), IsEmpty());
}

TEST_F(ReminderTest, AFiringRunsTheCheckedReactions) {
  app().HideMainWindow();
  main().chkShow->SetChecked(true);
  main().chkIcon->SetChecked(true);
  main().chkNavigate->SetChecked(true);
  main().txtURL->SetText("  www.example.org/break  ");
  SetTimer("1");
  Advance(kMinute);
  EXPECT_EQ(beeps(), 1);
  EXPECT_TRUE(main().window->visible());
  EXPECT_TRUE(main().tmrHeart->enabled());
  EXPECT_THAT(opened(), ElementsAre("http://www.example.org/break"));
}

TEST_F(ReminderTest, TheAddressAlwaysGetsTheSchemeInFront) {
  main().chkNavigate->SetChecked(true);
  const std::pair<const char*, const char*> cases[] = {
      {"", "http://"},
      {"http://www.example.org", "http://http://www.example.org"},
      {"   ", "http://"},
      {"-x", "http://-x"},
  };
  SetTimer("1");
  for (const auto& [typed, handed_on] : cases) {
    main().txtURL->SetText(typed);
    Advance(kMinute);
    EXPECT_EQ(opened().back(), handed_on);
  }
}

}  // namespace
}  // namespace quellwin::testing
