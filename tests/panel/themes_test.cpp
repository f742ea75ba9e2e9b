// Themes: the folder search for *.swf, the busy pointer, applying and storing.

#include <gmock/gmock.h>

#include "panel/themes.h"
#include "support/test_program.h"

namespace quellwin::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

class ThemesTest : public MainWindowTest {
 protected:
  HeadlessListBox& themes() { return list("lstSWF"); }
};

TEST_F(ThemesTest, ListsEveryMovieFileOfTheProgramFolderOnly) {
  folder().Write("Blue Night (2).SWF", "FWS");
  folder().Write("readme.txt", "");
  folder().Write("main.swf.bak", "");
  std::filesystem::create_directories(folder() / "folder.swf");
  folder().Write("help/tandrel_quellwin_help.swf", "FWS");
  ASSERT_TRUE(Command("cmdApplyTheme"));
  EXPECT_TRUE(themes().visible());
  EXPECT_THAT(themes().items(), UnorderedElementsAre("main.swf", "Blue Night (2).SWF"));
  EXPECT_THAT(headless().busy().changes(), ElementsAre(true, false));
  EXPECT_FALSE(headless().busy().busy());
}

TEST_F(ThemesTest, ApplyingTwiceListsEachFileOnce) {
  ASSERT_TRUE(Command("cmdApplyTheme"));
  ASSERT_TRUE(Command("cmdApplyTheme"));
  EXPECT_THAT(themes().items(), ElementsAre("main.swf"));
}

TEST_F(ThemesTest, AMatchingDirectoryAloneShowsTheListEmpty) {
  std::filesystem::remove(folder() / "main.swf");
  std::filesystem::create_directories(folder() / "only.swf");
  ASSERT_TRUE(Command("cmdApplyTheme"));
  EXPECT_TRUE(themes().visible());
  EXPECT_THAT(themes().items(), IsEmpty());
}

TEST_F(ThemesTest, NoMovieLeavesTheListHiddenWithoutAMessage) {
  std::filesystem::remove(folder() / "main.swf");
  ASSERT_TRUE(Command("cmdApplyTheme"));
  EXPECT_FALSE(themes().visible());
  EXPECT_THAT(themes().items(), IsEmpty());
  EXPECT_THAT(headless().busy().changes(), ElementsAre(true, false));
  EXPECT_THAT(messages(), IsEmpty());
}

TEST_F(ThemesTest, SelectingAThemeLoadsStoresAndHidesTheList) {
  const std::string name = "Blue Night (2) \xe9.swf";
  folder().Write(name, "FWS");
  ASSERT_TRUE(Command("cmdApplyTheme"));
  const auto& items = themes().items();
  const auto index = std::find(items.begin(), items.end(), name) - items.begin();
  ASSERT_LT(index, static_cast<long>(items.size()));
  main().lblStatus->SetText("kept");
  ClearLog();
  ASSERT_TRUE(Run([&] { themes().UserSelect(static_cast<std::int32_t>(index)); }));
  const std::string path = QualifyPath(folder().path().string()) + name;
  EXPECT_THAT(log(), ElementsAre("SetMovie " + path));
  EXPECT_EQ(movie().movie(), path);
  EXPECT_EQ(setting("Theme", "SWF"), name);
  EXPECT_FALSE(themes().visible());
  EXPECT_EQ(status(), "kept");
}

TEST_F(ThemesTest, AFileRemovedAfterTheListingIsStillAppliedAndStored) {
  folder().Write("gone.swf", "FWS");
  ASSERT_TRUE(Command("cmdApplyTheme"));
  std::filesystem::remove(folder() / "gone.swf");
  const auto& items = themes().items();
  const auto index = std::find(items.begin(), items.end(), "gone.swf") - items.begin();
  ASSERT_TRUE(Run([&] { themes().UserSelect(static_cast<std::int32_t>(index)); }));
  EXPECT_EQ(setting("Theme", "SWF"), "gone.swf");
  EXPECT_THAT(messages(), IsEmpty());
}

TEST_F(ThemesTest, AnyCommandClosesTheOpenThemeList) {
  ASSERT_TRUE(Command("cmdApplyTheme"));
  ASSERT_TRUE(themes().visible());
  ASSERT_TRUE(Command("cmdMoveStatus"));
  EXPECT_FALSE(themes().visible());
}

TEST(QualifyPathTest, AddsOneSeparatorOnlyWhenMissing) {
  const std::string sep(1, static_cast<char>(std::filesystem::path::preferred_separator));
  EXPECT_EQ(QualifyPath("/opt/quellwin"), "/opt/quellwin" + sep);
  EXPECT_EQ(QualifyPath("/opt/quellwin" + sep), "/opt/quellwin" + sep);
  EXPECT_EQ(QualifyPath(""), sep);
}

}  // namespace
}  // namespace quellwin::testing
