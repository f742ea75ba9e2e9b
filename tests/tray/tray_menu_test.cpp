// The tray icon's requests and the menu mPop: captions, visibility, every item.

#include <gmock/gmock.h>

#include "support/test_program.h"
#include "tray/tray_menu.h"

namespace quellwin::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class TrayMenuTest : public MainWindowTest {
 protected:
  // Asks for the menu, answering with index (-1 dismisses it); returns the menu shown.
  ShownMenu Request(int index) {
    toolkit().AnswerNextMenu({index, ""});
    EXPECT_TRUE(tray().RaiseMenuRequest());
    return toolkit().shown_menus().back();
  }
  bool Click(std::int16_t index) {
    return Run([&] { mPop_Click(app().parts().menu, index); });
  }
};

struct MenuCase {
  const char* domain;
  std::int16_t session_count;
  bool add_shown;
  const char* add_caption;
  bool reset_shown;
};

class TrayMenuShownTest : public TrayMenuTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(TrayMenuShownTest, CaptionAndVisibilityFollowDomainAndSessionCount) {
  const auto& c = GetParam();
  state().gCurrentDomain = c.domain;
  state().gSessionCount = c.session_count;
  main().cmbReminder->SetVisible(true);
  main().fraOptions->SetVisible(true);
  const auto menu = Request(-1);
  ASSERT_EQ(menu.items.size(), 12u);
  EXPECT_EQ(menu.default_item, 0);
  EXPECT_TRUE(menu.items[0].bold);
  EXPECT_EQ(menu.items[0].caption, "Open Tandrel Quellwin");
  EXPECT_EQ(menu.items[1].visible, c.add_shown);
  EXPECT_EQ(menu.items[2].visible, c.add_shown);
  if (c.add_shown) {
    EXPECT_EQ(menu.items[2].caption, c.add_caption);
  }
  EXPECT_EQ(menu.items[4].visible, c.reset_shown);
  for (int always : {0, 3, 5, 6, 7, 8, 9, 10, 11}) {
    EXPECT_TRUE(menu.items[static_cast<std::size_t>(always)].visible) << always;
  }
  EXPECT_FALSE(main().cmbReminder->visible());
  EXPECT_FALSE(main().fraOptions->visible());
  EXPECT_EQ(status(), "Status...");
}

INSTANTIATE_TEST_SUITE_P(
    Menus, TrayMenuShownTest,
    ::testing::Values(MenuCase{"", 0, false, "", false},
                      MenuCase{"news.example.org", 3, true,
                               "Add news.example.org to Exception List", true},
                      MenuCase{"   ", 1, true, "Add     to Exception List", true},
                      MenuCase{"a.example", 32767, true, "Add a.example to Exception List", true}));

TEST_F(TrayMenuTest, ChoosingABlankDomainAddsNothing) {
  state().gCurrentDomain = "   ";
  Request(kMenuAddException);
  EXPECT_THAT(list("lstException").items(), IsEmpty());
  EXPECT_EQ(status(), "Status...");
}

TEST_F(TrayMenuTest, ChoosingTheDomainAddsIt) {
  state().gCurrentDomain = "news.example.org";
  Request(kMenuAddException);
  EXPECT_THAT(list("lstException").items(), ElementsAre("news.example.org"));
  EXPECT_EQ(state().gCurrentDomain, "");
  EXPECT_FALSE(Request(-1).items[2].visible);
}

TEST_F(TrayMenuTest, DismissingOrClosingTheMenuOnlyWritesTheStatusLine) {
  for (int answer : {-1, static_cast<int>(kMenuClose)}) {
    SCOPED_TRACE(answer);
    main().lblStatus->SetText("before");
    const bool window_visible = main().window->visible();
    ClearLog();
    Request(answer);
    EXPECT_THAT(log(), ElementsAre("text Status..."));
    EXPECT_EQ(main().window->visible(), window_visible);
  }
}

TEST_F(TrayMenuTest, ResetSetsTheCountToZeroAndKeepsTheSessionStart) {
  state().gSessionCount = 5;
  const auto start = main().mSessionStart;
  ASSERT_TRUE(Click(kMenuResetCounter));
  EXPECT_EQ(state().gSessionCount, 0);
  EXPECT_EQ(main().lblSession->text(), "Session: 0");
  EXPECT_EQ(status(), "Session Counter reset.");
  EXPECT_EQ(main().mSessionStart, start);
}

TEST_F(TrayMenuTest, SoundSwitchFollowsTheCheckMark) {
  ASSERT_FALSE(main().mPop[kMenuSound].checked);
  ASSERT_TRUE(Click(kMenuSound));
  EXPECT_TRUE(main().mPop[kMenuSound].checked);
  EXPECT_TRUE(state().gSoundOn);
  EXPECT_EQ(setting("Sound", "Boolean"), "T");
  EXPECT_EQ(status(), "Sound enabled.");
  ASSERT_TRUE(Click(kMenuSound));
  EXPECT_FALSE(main().mPop[kMenuSound].checked);
  EXPECT_FALSE(state().gSoundOn);
  EXPECT_EQ(setting("Sound", "Boolean"), "F");
  EXPECT_EQ(status(), "Sound disabled.");
  EXPECT_FALSE(Request(-1).items[kMenuSound].checked);
}

TEST_F(TrayMenuTest, OpenShowsTheWindowInNormalStateThenMovesTheMovie) {
  main().window->SetState(WindowState::Minimized);
  main().lstException->SetVisible(true);
  main().lstHistory->SetVisible(true);
  ClearLog();
  ASSERT_TRUE(Click(kMenuOpen));
  EXPECT_THAT(log(), ElementsAre("shown", "normal state", "GotoFrame 59", "Play"));
  EXPECT_FALSE(main().lstException->visible());
  EXPECT_FALSE(main().lstHistory->visible());
}

TEST_F(TrayMenuTest, OpenRequestLeavesTheWindowState) {
  main().window->SetState(WindowState::Minimized);
  main().lstHistory->SetVisible(true);
  ClearLog();
  ASSERT_TRUE(tray().RaiseOpenRequest());
  EXPECT_THAT(log(), ElementsAre("shown", "GotoFrame 59", "Play"));
  EXPECT_EQ(main().window->state(), WindowState::Minimized);
  EXPECT_FALSE(main().lstHistory->visible());
}

TEST_F(TrayMenuTest, AboutShowsTheWindowOnFrame85) {
  ClearLog();
  ASSERT_TRUE(Click(kMenuAbout));
  EXPECT_THAT(log(), ElementsAre("shown", "GotoFrame 85", "Play"));
}

TEST_F(TrayMenuTest, HelpOpensTheHelpWindow) {
  folder().CopyHelpFiles();
  ASSERT_TRUE(Click(kMenuHelp));
  EXPECT_NE(app().help_window(), nullptr);
  EXPECT_THAT(messages(), IsEmpty());
}

TEST_F(TrayMenuTest, ExitEndsTheProgramBeforeTheStatusLineIsWritten) {
  main().lblStatus->SetText("before");
  toolkit().AnswerNextMenu({kMenuExit, ""});
  EXPECT_FALSE(tray().RaiseMenuRequest());
  EXPECT_TRUE(ended());
  EXPECT_EQ(status(), "before");
  EXPECT_TRUE(setting("Placement", "Y").has_value());
  EXPECT_FALSE(tray().show_icon());
}

TEST_F(TrayMenuTest, SeparatorsAndUnknownIndexesDoNothing) {
  for (std::int16_t index : {1, 3, 6, 9, 12, -1, 300}) {
    ASSERT_TRUE(Click(index)) << index;
  }
  EXPECT_THAT(messages(), IsEmpty());
}

TEST_F(TrayMenuTest, MenuRequestErrorsEndThroughItsTrap) {
  main().mPop.resize(3);
  EXPECT_FALSE(tray().RaiseMenuRequest());
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].text, "9 - Subscript out of range frmMain TrayX1 Error.");
}

TEST_F(TrayMenuTest, PointerActivityShowsTheAllTimeCount) {
  EXPECT_EQ(tray().tool_tip(), "Tandrel Quellwin ");
  ASSERT_TRUE(tray().RaisePointerActivity());
  EXPECT_EQ(tray().tool_tip(), "Tandrel Quellwin - 0 Popups removed.");
  state().gHistoricalCount = 345;
  EXPECT_EQ(tray().tool_tip(), "Tandrel Quellwin - 0 Popups removed.");
  ASSERT_TRUE(tray().RaisePointerActivity());
  EXPECT_EQ(tray().tool_tip(), "Tandrel Quellwin - 345 Popups removed.");
}

}  // namespace
}  // namespace quellwin::testing
