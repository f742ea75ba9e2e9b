#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/lists.h"
#include "core_test.h"

namespace quellwin::testing {
namespace {

using Lines = std::vector<std::string>;

class ListsTest : public CoreTest {
 protected:
  void SetUp() override {
    folder().Write(kExceptionListFile, "a.com\r\nb.com\r\nc.com\r\n");
    folder().Write(kHistoryListFile, "http://x/1\r\nhttp://x/2\r\n");
    ASSERT_TRUE(OpenMain());
  }
  ListBox& ExceptionBox() { return *main().lstException; }
};

TEST_F(ListsTest, AddItemReturnsTheAppendIndexAndDropsDuplicates) {
  EXPECT_EQ(AddItemToList(app().lists(), ExceptionBox(), "d.com"), 3);
  EXPECT_EQ(AddItemToList(app().lists(), ExceptionBox(), "b.com"), 4);
  EXPECT_EQ(AddItemToList(app().lists(), ExceptionBox(), "B.com"), 4);
  EXPECT_EQ(Exceptions().items(), (Lines{"a.com", "b.com", "c.com", "d.com", "B.com"}));
}

TEST_F(ListsTest, DeDuplicationFollowsChangesMadeBehindItsBack) {
  // Items that reached the box without AddItemToList are still de-duplicated.
  Exceptions().Clear();
  for (const char* item : {"x", "y", "x", "z", "y"}) {
    Exceptions().AddItem(item);
  }
  EXPECT_EQ(AddItemToList(app().lists(), ExceptionBox(), "z"), 5);
  EXPECT_EQ(Exceptions().items(), (Lines{"x", "y", "z"}));
  RemoveListItem(app().lists(), ExceptionBox(), 0);
  EXPECT_EQ(AddItemToList(app().lists(), ExceptionBox(), "x"), 2);
  EXPECT_EQ(Exceptions().items(), (Lines{"y", "z", "x"}));
  ClearList(app().lists(), ExceptionBox());
  EXPECT_EQ(AddItemToList(app().lists(), ExceptionBox(), "y"), 0);
  EXPECT_EQ(Exceptions().items(), Lines{"y"});
  // Any other list box goes through the plain pass.
  auto other = toolkit().CreateListBox(*main().window, "", "other", {});
  for (const char* item : {"p", "q", "p"}) {
    other->AddItem(item);
  }
  EXPECT_EQ(AddItemToList(app().lists(), *other, "q"), 3);
  EXPECT_EQ(dynamic_cast<HeadlessListBox&>(*other).items(), (Lines{"p", "q"}));
}

// A large file with duplicates and blank lines anywhere: the list holds each
// first occurrence in order, the verdict's entries sit where the line-by-line
// appends put them, and removing from the middle keeps the record right.
TEST_F(CoreTest, ALargeListFileLoadsAsLineByLineAppendsWould) {
  std::string file;
  Lines lines;
  for (int i = 0; i < 20000; ++i) {
    const int n = i % 7 == 3 ? i / 2 : i;  // every seventh line repeats an earlier one
    lines.push_back(i % 101 == 0 ? std::string() : "host" + std::to_string(n) + ".example");
    file += lines.back() + (i % 3 == 0 ? "\n" : "\r\n");
  }
  folder().Write(kExceptionListFile, file);
  folder().Write(kHistoryListFile, file);
  ASSERT_TRUE(OpenMain());

  Lines distinct;
  std::vector<std::string> verdict(1);
  std::set<std::string> seen;
  for (const auto& line : lines) {
    if (line.empty()) {
      continue;
    }
    const std::size_t index = distinct.size();
    if (seen.insert(line).second) {
      distinct.push_back(line);
    }
    verdict.resize(std::max(verdict.size(), index + 1));
    verdict[index] = line;
  }
  EXPECT_EQ(Exceptions().items(), distinct);
  EXPECT_EQ(History().items(), distinct);
  EXPECT_EQ(state().gExceptionList, verdict);

  ListBox& box = *main().lstHistory;
  const std::string moved = box.item(5001);
  RemoveListItem(app().lists(), box, 5000);
  EXPECT_EQ(AddItemToList(app().lists(), box, moved), box.count());
  EXPECT_EQ(box.item(5000), moved) << "a duplicate, not appended";
  const std::string removed = distinct[5000];
  AddItemToList(app().lists(), box, removed);
  EXPECT_EQ(box.item(box.count() - 1), removed) << "gone from the list, so new again";
  EXPECT_EQ(box.count(), static_cast<std::int32_t>(distinct.size()));
}

TEST_F(ListsTest, EachChangeOfAListIsToldOnceAfterStartUp) {
  std::vector<std::string> told;
  app().lists().on_change = [&](const ListBox& list, ListChange change, std::string_view entry) {
    const char* what = change == ListChange::Added     ? "+"
                       : change == ListChange::Removed ? "-"
                                                       : "cleared";
    told.push_back(list.name() + " " + what + " " + std::string(entry));
  };
  ListBox& history = *main().lstHistory;
  AddItemToList(app().lists(), history, "http://x/3");
  AddItemToList(app().lists(), history, "http://x/1");  // listed already
  RemoveListItem(app().lists(), history, 0);
  RemoveListItem(app().lists(), history, 9);  // no such entry
  ClearList(app().lists(), ExceptionBox());
  EXPECT_EQ(told,
            (Lines{"lstHistory + http://x/3", "lstHistory - http://x/1", "lstException cleared "}));
}

TEST_F(ListsTest, WidestExtentGrowsOnlyAndNeverShrinks) {
  const std::int32_t start = Exceptions().horizontal_extent();
  EXPECT_EQ(start, ExtentFor(5));
  const std::string wide(80, 'w');
  AddItemToList(app().lists(), ExceptionBox(), wide);
  EXPECT_EQ(Exceptions().horizontal_extent(), ExtentFor(80));
  AddItemToList(app().lists(), ExceptionBox(), "e.com");
  EXPECT_EQ(Exceptions().horizontal_extent(), ExtentFor(80));
  state().gSelectedIndex = 3;
  ListCommand("cmdRemoveException");
  EXPECT_EQ(Exceptions().items().size(), 4u);
  ListCommand("cmdClearException");
  EXPECT_EQ(Exceptions().horizontal_extent(), ExtentFor(80));
}

TEST_F(ListsTest, AddCurrentDomainAddsSavesAndForgetsTheDomain) {
  state().gCurrentDomain = "news.example";
  AddCurrentDomain(app().lists());
  EXPECT_EQ(folder().Read(kExceptionListFile), "a.com\r\nb.com\r\nc.com\r\nnews.example\r\n");
  EXPECT_EQ(state().gExceptionList, (Lines{"a.com", "b.com", "c.com", "news.example"}));
  EXPECT_EQ(state().gCurrentDomain, "");

  // A listed domain leaves the list alone but still rewrites the file.
  folder().Write(kExceptionListFile, "stale");
  state().gCurrentDomain = "b.com";
  AddCurrentDomain(app().lists());
  EXPECT_EQ(Exceptions().items(), (Lines{"a.com", "b.com", "c.com", "news.example"}));
  EXPECT_EQ(folder().Read(kExceptionListFile), "a.com\r\nb.com\r\nc.com\r\nnews.example\r\n");
  EXPECT_EQ(state().gCurrentDomain, "");

  // Empty or blank: nothing at all.
  for (const char* domain : {"", "   "}) {
    folder().Write(kExceptionListFile, "stale");
    state().gCurrentDomain = domain;
    AddCurrentDomain(app().lists());
    EXPECT_EQ(folder().Read(kExceptionListFile), "stale");
    EXPECT_EQ(state().gCurrentDomain, domain);
  }
}

TEST_F(ListsTest, AddExceptionCommandGoesThroughTheTrayMenuItem) {
  state().gCurrentDomain = "shop.example";
  ListCommand("cmdAddException");
  EXPECT_EQ(Exceptions().items().back(), "shop.example");
  EXPECT_EQ(state().gCurrentDomain, "");
  ListCommand("cmdAddExceptionStatus");
  EXPECT_EQ(status(), "There is no domain name to add. Navigate to a page in Internet Explorer.");
  state().gCurrentDomain = "shop.example";
  ListCommand("cmdAddExceptionStatus");
  EXPECT_EQ(status(), "Add shop.example to Exception List.");
}

TEST_F(ListsTest, SelectionIsSharedAndRemoveBeforeAnyClickTakesTheFirstEntry) {
  ListCommand("cmdRemoveException");
  EXPECT_EQ(Exceptions().items(), (Lines{"b.com", "c.com"}));
  EXPECT_EQ(folder().Read(kExceptionListFile), "b.com\r\nc.com\r\n");
  EXPECT_EQ(state().gExceptionList, (Lines{"b.com", "c.com"}));

  Click(History(), 1);
  EXPECT_EQ(state().gSelectedIndex, 1);
  ListCommand("cmdRemoveException");  // the index is shared by both lists
  EXPECT_EQ(Exceptions().items(), Lines{"b.com"});
  ListCommand("cmdRemoveException");  // index 1 is past the end now: nothing goes
  EXPECT_EQ(Exceptions().items(), Lines{"b.com"});
  EXPECT_EQ(state().gSelectedIndex, 1);

  ListCommand("cmdRemoveHistory");
  EXPECT_EQ(History().items(), Lines{"http://x/1"});
  EXPECT_EQ(folder().Read(kHistoryListFile), "http://x/1\r\n");

  ClearList(app().lists(), ExceptionBox());
  Click(Exceptions(), -1);
  EXPECT_EQ(state().gSelectedIndex, 1);  // a click on an empty list changes nothing
}

TEST_F(ListsTest, ClearedExceptionsComeBackAfterRestart) {
  ListCommand("cmdClearException");
  EXPECT_TRUE(Exceptions().items().empty());
  EXPECT_EQ(state().gExceptionList, (Lines{"", "", ""}));
  Restart();
  ASSERT_TRUE(OpenMain());
  EXPECT_EQ(Exceptions().items(), (Lines{"a.com", "b.com", "c.com"}));
}

TEST_F(ListsTest, ClearedHistoryIsWrittenAtExit) {
  ListCommand("cmdClearHistory");
  EXPECT_TRUE(History().items().empty());
  EXPECT_EQ(folder().Read(kHistoryListFile), "http://x/1\r\nhttp://x/2\r\n");
  SaveHistoryList(app().lists());
  EXPECT_EQ(folder().Read(kHistoryListFile), "");
}

TEST_F(ListsTest, ShowingOneListHidesTheOther) {
  ASSERT_FALSE(Exceptions().has_focus());
  ListCommand("cmdException");
  EXPECT_TRUE(Exceptions().visible());
  EXPECT_FALSE(History().visible());
  EXPECT_TRUE(Exceptions().has_focus());
  ListCommand("cmdHistory");
  EXPECT_FALSE(Exceptions().visible());
  EXPECT_TRUE(History().visible());
  EXPECT_TRUE(History().has_focus());
}

TEST_F(ListsTest, GoOpensTheEntryAtTheSelectedIndex) {
  Click(Exceptions(), 2);
  ListCommand("cmdGoException");
  EXPECT_EQ(status(), "Navigating to site...");
  ASSERT_FALSE(opened().empty());
  EXPECT_NE(opened().back().find("c.com"), std::string::npos);
  const auto count = opened().size();
  ListCommand("cmdGoHistory");  // index 2 is past the History List's end
  EXPECT_EQ(status(), "Please select a Web address from the list.");
  EXPECT_EQ(opened().size(), count);
}

// Hints of the commands that look at the selection.
struct HintCase {
  const char* command;
  int list_size;         // entries in the list the command reads
  std::string selected;  // "" for no selection
  std::string hint;
};

class ListHintTest : public CoreTest, public ::testing::WithParamInterface<HintCase> {};

const std::string k50(50, 'u');
const std::string k51 = k50 + "v";

INSTANTIATE_TEST_SUITE_P(
    Hints, ListHintTest,
    ::testing::Values(
        HintCase{"cmdRemoveExceptionStatus", 0, "", "Exception List empty."},
        HintCase{"cmdRemoveExceptionStatus", 2, "", "Click a URL to remove"},
        HintCase{"cmdRemoveExceptionStatus", 2, k50, "Remove " + k50 + " from Exception List."},
        HintCase{"cmdRemoveExceptionStatus", 2, k51, "Remove " + k50 + " ..."},
        HintCase{"cmdRemoveHistoryStatus", 0, "", "History List empty."},
        HintCase{"cmdRemoveHistoryStatus", 2, "", "Click a URL to remove."},
        HintCase{"cmdRemoveHistoryStatus", 2, "h", "Remove h from History."},
        HintCase{"cmdRemoveHistoryStatus", 2, k51, "Remove " + k50 + " ..."},
        HintCase{"cmdGoExceptionStatus", 0, "", "Exception List empty."},
        HintCase{"cmdGoExceptionStatus", 2, "", "Please select a Web address from the list."},
        HintCase{"cmdGoExceptionStatus", 2, k50, "Go to " + k50},
        HintCase{"cmdGoExceptionStatus", 2, k51, "Go to " + k50 + " ..."},
        HintCase{"cmdGoHistoryStatus", 0, "", "History empty. Please try later."},
        HintCase{"cmdGoHistoryStatus", 2, "", "Please select a Web address from the list."},
        HintCase{"cmdGoHistoryStatus", 2, k51, "Go to " + k50 + " ..."},
        HintCase{"cmdGoHistoryStatus", 2, "h", "Go to h"},
        HintCase{"cmdClearExceptionStatus", 0, "", "Exception List empty."},
        HintCase{"cmdClearExceptionStatus", 2, "", "Clear the Exception List."},
        HintCase{"cmdClearHistoryStatus", 0, "", "History empty."},
        HintCase{"cmdClearHistoryStatus", 2, "", "Clear the History."},
        HintCase{"cmdExceptionStatus", 0, "",
                 "Click 'Exception List' to allow popups for the domain name in the browser."},
        HintCase{"cmdHistoryStatus", 0, "", "Click 'History' to view the URL of popup windows."}));

TEST_P(ListHintTest, ShowsItsText) {
  const HintCase& c = GetParam();
  const bool history = std::string(c.command).find("History") != std::string::npos;
  ASSERT_TRUE(OpenMain());
  HeadlessListBox& list = history ? History() : Exceptions();
  for (int i = 0; i < c.list_size; ++i) {
    AddItemToList(app().lists(), list, "entry" + std::to_string(i));
  }
  if (!c.selected.empty()) {
    AddItemToList(app().lists(), list, c.selected);
    Click(list, list.count() - 1);
  }
  main().txtURL->SetFocus();
  ListCommand(c.command);
  EXPECT_EQ(status(), c.hint);
  if (std::string(c.command).starts_with("cmdGo")) {
    EXPECT_TRUE(list.has_focus());
  }
}

TEST_F(CoreTest, UnknownNamesAreNoListCommands) {
  ASSERT_TRUE(OpenMain());
  EXPECT_FALSE(RunListCommand(app(), "cmdexception"));
  EXPECT_FALSE(RunListCommand(app(), "cmdSound"));
}

}  // namespace
}  // namespace quellwin::testing
