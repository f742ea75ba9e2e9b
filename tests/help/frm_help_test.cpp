#include "help/frm_help.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "help/auto_find.h"
#include "help/help_files.h"
#include "support/test_program.h"

namespace quellwin {
namespace {

using testing::ProgramTest;
using testing::TestProgram;

constexpr const char* kKeywords =
    "Blocking popups,blocking\r\nPopups and how,blocking2\r\npopcorn,corn\r\nThemes,themes\r\n";
constexpr const char* kQuestions = "How do I block?,blocking\r\nWhat is Normalize?,normalize\r\n";

class HelpWindow : public ProgramTest {
 protected:
  void SetUp() override {
    folder().Write("help/keywords.txt", kKeywords);
    folder().Write("help/questions.txt", kQuestions);
  }
  bool Open() {
    return Run([&] { app().ShowHelpWindow(); });
  }
  FrmHelp& Help() { return *app().help_window(); }
  template <class T>
  T& Control(const std::string& name) {
    return Get<T>("frmHelp", name);
  }
  HeadlessMovie& Movie() { return Control<HeadlessMovie>("shkHelp"); }
  bool Command(const std::string& name) { return Movie().SendFSCommand("FSCommand", name); }
  HeadlessListBox& Keywords() { return Control<HeadlessListBox>("lstSearch"); }
  HeadlessListBox& Questions() { return Control<HeadlessListBox>("lstQuestions"); }
  HeadlessTextBox& Search() { return Control<HeadlessTextBox>("txtSearch"); }
  // Visibility of picKeywords, picQuestions, tabKeywords, tabQuestions.
  std::vector<bool> PanelsShown() {
    return {Control<HeadlessPanel>("picKeywords").visible(),
            Control<HeadlessPanel>("picQuestions").visible(),
            Control<HeadlessPanel>("tabKeywords").visible(),
            Control<HeadlessPanel>("tabQuestions").visible()};
  }
  std::vector<std::string> LabelCalls() {
    std::vector<std::string> calls;
    for (const auto& call : Movie().calls()) {
      if (call.rfind("TCallLabel", 0) == 0) {
        calls.push_back(call);
      }
    }
    return calls;
  }
};

const std::vector<bool> kAllHidden{false, false, false, false};

TEST_F(HelpWindow, LoadsTheMovieTheListsAndHiddenPanels) {
  ASSERT_TRUE(Open());
  HeadlessWindow* window = Window("frmHelp");
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->visible());
  EXPECT_EQ(window->caption(), "Tandrel Quellwin - Help");
  EXPECT_EQ(window->window_kind(), WindowKind::Help);
  EXPECT_EQ(window->geometry().width, 7605);
  EXPECT_EQ(window->geometry().height, 9630);
  const std::string movie = (folder().path() / "").string() + "help/tandrel_quellwin_help.swf";
  EXPECT_EQ(Movie().calls(),
            (std::vector<std::string>{"SetMovie " + movie, "SetScaleMode 2", "SetStacking below",
                                      "SetWMode Window", "SetLoop true"}));
  EXPECT_EQ(Movie().geometry(), (Rect{45, 105, 7500, 9500}));
  EXPECT_EQ(Keywords().items(),
            (std::vector<std::string>{"Blocking popups", "Popups and how", "popcorn", "Themes"}));
  EXPECT_EQ(Help().mKeywordLabels,
            (std::vector<std::string>{"blocking", "blocking2", "corn", "themes"}));
  EXPECT_EQ(Questions().items(),
            (std::vector<std::string>{"How do I block?", "What is Normalize?"}));
  EXPECT_EQ(Help().mQuestionLabels, (std::vector<std::string>{"blocking", "normalize"}));
  EXPECT_EQ(PanelsShown(), kAllHidden);
  // The question panel lies where the keyword panel is.
  EXPECT_EQ(Control<HeadlessPanel>("picQuestions").geometry(), (Rect{225, 2265, 5415, 2775}));
  for (const char* panel : {"tabKeywords", "picKeywords", "tabQuestions", "picQuestions"}) {
    EXPECT_TRUE(Control<HeadlessPanel>(panel).window_background()) << panel;
  }
  EXPECT_EQ(Control<HeadlessLabel>("lblQuestions").parent_name(), "tabQuestions");
  EXPECT_EQ(Keywords().parent_name(), "picKeywords");
  EXPECT_EQ(Help().mCurrentTab, 0);
}

TEST(HelpFileLines, KeepLabelsAlignedWhateverTheLineEnds) {
  // Empty lines inside and at the end, a lone CR, a lone LF, three fields, a
  // leading comma, blanks kept as written.
  const std::vector<std::string> lines{"One,l1", "", "Two,l2,ignored", " Three , l3 ",
                                       ",l4",    "", "Five,"};
  EXPECT_EQ(ParseHelpEntries(lines),
            (std::vector<HelpEntry>{
                {"One", "l1"}, {"Two", "l2"}, {" Three ", " l3 "}, {"", "l4"}, {"Five", ""}}));
}

TEST_F(HelpWindow, EmptyLinesGiveNoEntriesAndLabelsStayAligned) {
  folder().Write("help/keywords.txt", "\r\nA,la\r\n\r\nB,lb,x,y\rC,lc\nD,ld\r\n\r\n");
  folder().Write("help/questions.txt", ",empty\r\nQ,lq");
  ASSERT_TRUE(Open());
  EXPECT_EQ(Keywords().items(), (std::vector<std::string>{"A", "B", "C", "D"}));
  EXPECT_EQ(Help().mKeywordLabels, (std::vector<std::string>{"la", "lb", "lc", "ld"}));
  EXPECT_EQ(Questions().items(), (std::vector<std::string>{"", "Q"}));
  EXPECT_EQ(Help().mQuestionLabels, (std::vector<std::string>{"empty", "lq"}));
}

TEST_F(HelpWindow, EmptyFilesGiveEmptyLists) {
  folder().Write("help/keywords.txt", "");
  folder().Write("help/questions.txt", "\r\n\r\n");
  ASSERT_TRUE(Open());
  EXPECT_EQ(Keywords().count(), 0);
  EXPECT_EQ(Questions().count(), 0);
  // Nothing to show and nothing to find.
  ASSERT_TRUE(Command("cmdSearchHelp"));
  ASSERT_TRUE(Command("cmdShowMe"));
  ASSERT_TRUE(Run([&] { Search().SetText("x"); }));
  ASSERT_TRUE(Run([&] { Search().SetText(""); }));
  EXPECT_TRUE(LabelCalls().empty());
  EXPECT_FALSE(ended());
}

struct LoadErrorCase {
  const char* what;
  const char* keywords;  // nullptr: the file is missing
  const char* questions;
  const char* message;
};

TEST_F(HelpWindow, LoadErrorsEndTheProgram) {
  const LoadErrorCase cases[] = {
      {"keyword line without a comma", "Good,one\r\nno comma here\r\n", kQuestions,
       "9 - Subscript out of range frmHelp Load Error."},
      {"question line without a comma", kKeywords, "x,y\r\nlonely",
       "9 - Subscript out of range frmHelp Load Error."},
      {"keywords missing", nullptr, kQuestions, "53 - File not found frmHelp Load Error."},
      {"questions missing", kKeywords, nullptr, "53 - File not found frmHelp Load Error."},
  };
  for (const auto& c : cases) {
    TestProgram program;
    for (auto [file, text] : {std::pair{"help/keywords.txt", c.keywords},
                              std::pair{"help/questions.txt", c.questions}}) {
      if (text != nullptr) {
        program.folder().Write(file, text);
      }
    }
    EXPECT_FALSE(program.Run([&] { program.app().ShowHelpWindow(); })) << c.what;
    EXPECT_TRUE(program.ended()) << c.what;
    EXPECT_EQ(program.LastMessage(), c.message) << c.what;
  }
}

TEST_F(HelpWindow, MissingMovieIsNoError) {
  ASSERT_TRUE(Open());
  EXPECT_FALSE(ended());
  EXPECT_TRUE(messages().empty());
}

// How the search panel looks with one of its two tabs in front.
struct TabLook {
  const char* name;
  std::vector<bool> panels;  // as PanelsShown() gives them
  std::int32_t keywords_tab_top;
  Rect questions_tab;
  bool keywords_bold;  // the other label is bold otherwise
  std::int32_t current_tab;
};

const TabLook kKeywordTab{
    "keywords", {true, false, true, true}, 1830, {1935, 1890, 2115, 380}, true, 1};
const TabLook kQuestionTab{
    "questions", {false, true, true, true}, 1890, {1935, 1830, 2115, 430}, false, 2};

TEST_F(HelpWindow, SearchHelpShowsTheKeywordPanelWithBothTabs) {
  const auto expect_look = [&](const TabLook& look) {
    SCOPED_TRACE(look.name);
    EXPECT_EQ(PanelsShown(), look.panels);
    EXPECT_EQ(Control<HeadlessPanel>("tabKeywords").geometry().top, look.keywords_tab_top);
    EXPECT_EQ(Control<HeadlessPanel>("tabQuestions").geometry(), look.questions_tab);
    EXPECT_EQ(Control<HeadlessLabel>("lblKeywords").font().bold, look.keywords_bold);
    EXPECT_EQ(Control<HeadlessLabel>("lblQuestions").font().bold, !look.keywords_bold);
    EXPECT_EQ(Help().mCurrentTab, look.current_tab);
  };
  ASSERT_TRUE(Open());
  ASSERT_TRUE(Command("cmdSearchHelp"));
  expect_look(kKeywordTab);
  ASSERT_TRUE(Run([&] { Control<HeadlessLabel>("lblQuestions").on_click(); }));
  expect_look(kQuestionTab);
  ASSERT_TRUE(Run([&] { Control<HeadlessLabel>("lblKeywords").on_click(); }));
  expect_look(kKeywordTab);

  ASSERT_TRUE(Command("cmdSearchBack"));
  EXPECT_EQ(PanelsShown(), kAllHidden);
  // Names outside the three, in any other letter case too, are ignored.
  ASSERT_TRUE(Command("cmdsearchhelp"));
  ASSERT_TRUE(Command(""));
  EXPECT_EQ(PanelsShown(), kAllHidden);
}

TEST_F(HelpWindow, ShowMeRunsTheChosenEntryOfTheChosenTab) {
  ASSERT_TRUE(Open());
  // Before any tab was chosen nothing happens, even with a selection.
  ASSERT_TRUE(Run([&] { Keywords().UserSelect(2); }));
  ASSERT_TRUE(Command("cmdShowMe"));
  EXPECT_TRUE(LabelCalls().empty());

  ASSERT_TRUE(Command("cmdSearchHelp"));
  ASSERT_TRUE(Command("cmdShowMe"));
  EXPECT_EQ(LabelCalls(), (std::vector<std::string>{"TCallLabel / corn"}));
  EXPECT_EQ(PanelsShown(), kAllHidden);

  // The question tab with nothing selected: the panels stay.
  ASSERT_TRUE(Command("cmdSearchHelp"));
  ASSERT_TRUE(Run([&] { Control<HeadlessLabel>("lblQuestions").on_click(); }));
  ASSERT_TRUE(Command("cmdShowMe"));
  EXPECT_EQ(LabelCalls().size(), 1u);
  EXPECT_EQ(PanelsShown(), (std::vector<bool>{false, true, true, true}));
  ASSERT_TRUE(Run([&] { Questions().UserSelect(1); }));
  ASSERT_TRUE(Command("cmdShowMe"));
  EXPECT_EQ(LabelCalls().back(), "TCallLabel / normalize");
  EXPECT_EQ(PanelsShown(), kAllHidden);
}

TEST_F(HelpWindow, AnEntryWithEmptyTextRunsOnDoubleClickButNotOnShowMe) {
  folder().Write("help/questions.txt", ",hidden\r\nQ,lq\r\n");
  ASSERT_TRUE(Open());
  ASSERT_TRUE(Command("cmdSearchHelp"));
  ASSERT_TRUE(Run([&] { Control<HeadlessLabel>("lblQuestions").on_click(); }));
  ASSERT_TRUE(Run([&] { Questions().UserSelect(0); }));
  ASSERT_TRUE(Command("cmdShowMe"));
  EXPECT_TRUE(LabelCalls().empty());
  ASSERT_TRUE(Run([&] { Questions().on_double_click(); }));
  EXPECT_EQ(LabelCalls(), (std::vector<std::string>{"TCallLabel / hidden"}));
  EXPECT_EQ(PanelsShown(), kAllHidden);
}

TEST_F(HelpWindow, DoubleClicksRunTheSelectedLabelAndIgnoreNoSelection) {
  ASSERT_TRUE(Open());
  ASSERT_TRUE(Command("cmdSearchHelp"));
  ASSERT_TRUE(Run([&] { Keywords().on_double_click(); }));
  ASSERT_TRUE(Run([&] { Questions().on_double_click(); }));
  EXPECT_TRUE(LabelCalls().empty());
  EXPECT_EQ(PanelsShown(), (std::vector<bool>{true, false, true, true}));

  ASSERT_TRUE(Run([&] { Keywords().UserSelect(3); }));
  ASSERT_TRUE(Run([&] { Keywords().on_double_click(); }));
  ASSERT_TRUE(Run([&] { Questions().UserSelect(0); }));
  ASSERT_TRUE(Run([&] { Questions().on_double_click(); }));
  EXPECT_EQ(LabelCalls(),
            (std::vector<std::string>{"TCallLabel / themes", "TCallLabel / blocking"}));
  EXPECT_EQ(PanelsShown(), kAllHidden);
}

struct FindCase {
  const char* typed;
  std::int32_t top;       // top line afterwards
  std::int32_t selected;  // selection afterwards
  bool hit;               // mFindHit afterwards
};

TEST_F(HelpWindow, AutoFindScrollsToTheFirstEntryBeginningWithTheText) {
  ASSERT_TRUE(Open());
  // Each case starts from entry 3 on top and entry 3 selected.
  const FindCase cases[] = {
      {"pop", 1, 3, true},   // "Popups and how" comes before "popcorn"
      {"POPC", 2, 3, true},  // letter case does not matter
      {"bLOCKING P", 0, 3, true}, {"Themes", 3, 3, true},
      {"xyz", 3, -1, false},                           // nothing begins with it: the selection goes
      {"Themes!", 3, -1, false},  {"", 0, -1, false},  // empty: back to the top, no selection
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(Run([&] {
      Search().SetText("reset");
      Keywords().SetTopIndex(3);
      Keywords().SetListIndex(3);
      Search().SetText(c.typed);
    }));
    EXPECT_EQ(Keywords().top_index(), c.top) << c.typed;
    EXPECT_EQ(Keywords().list_index(), c.selected) << c.typed;
    EXPECT_EQ(Help().mFindHit, c.hit) << c.typed;
  }
}

TEST(AutoFindMatch, FoldsLatin1LettersToo) {
  EXPECT_TRUE(StartsWithIgnoringCase("\xC9t\xE9", "\xE9T"));
  EXPECT_FALSE(StartsWithIgnoringCase("\xD7", "\xF7"));
  EXPECT_FALSE(StartsWithIgnoringCase("ab", "abc"));
  EXPECT_TRUE(StartsWithIgnoringCase("ab", ""));
}

TEST_F(HelpWindow, ClickingAKeywordCopiesItIntoTheSearchBox) {
  ASSERT_TRUE(Open());
  ASSERT_TRUE(Run([&] { Keywords().UserSelect(2); }));
  EXPECT_EQ(Search().text(), "popcorn");
  EXPECT_EQ(Keywords().top_index(), 2);
  EXPECT_EQ(Keywords().list_index(), 2);
  EXPECT_TRUE(Help().mFindHit);
}

TEST_F(HelpWindow, LeavingTheSearchBoxTakesTheSelectedEntry) {
  ASSERT_TRUE(Open());
  auto& list = Keywords();
  auto& box = Search();
  // Without typing since it got the focus: the selection's text, or empty.
  ASSERT_TRUE(Run([&] { box.SetFocus(); }));
  EXPECT_TRUE(Help().mFindHit);
  ASSERT_TRUE(Run([&] { list.SetFocus(); }));
  EXPECT_EQ(box.text(), "");

  ASSERT_TRUE(Run([&] {
    list.SetListIndex(3);
    box.SetFocus();
    box.SetText("pop");  // a hit, which leaves the selection alone
    list.SetFocus();
  }));
  EXPECT_EQ(box.text(), "Themes");

  // A miss clears the flag: the typed text stays.
  ASSERT_TRUE(Run([&] {
    box.SetFocus();
    box.SetText("nothing like it");
    list.SetFocus();
  }));
  EXPECT_EQ(box.text(), "nothing like it");
  EXPECT_EQ(list.list_index(), -1);
}

// A click on a row of the found place: the focus leaves the box first, with nothing
// selected yet. The list stays where the typing put it, and the clicked row is taken.
TEST_F(HelpWindow, ClickingARowFoundByTypingTakesThatRow) {
  ASSERT_TRUE(Open());
  auto& list = Keywords();
  auto& box = Search();
  ASSERT_TRUE(Run([&] {
    box.SetFocus();
    box.SetText("th");
  }));
  ASSERT_EQ(list.top_index(), 3);
  ASSERT_TRUE(Run([&] { list.SetFocus(); }));
  EXPECT_EQ(box.text(), "th");
  EXPECT_EQ(list.top_index(), 3);
  ASSERT_TRUE(Run([&] { list.UserSelect(list.top_index()); }));
  EXPECT_EQ(list.list_index(), 3);
  EXPECT_EQ(box.text(), "Themes");
  EXPECT_EQ(list.top_index(), 3);
}

TEST_F(HelpWindow, ShowingAgainKeepsTheStateAndClosingReloads) {
  ASSERT_TRUE(Open());
  ASSERT_TRUE(Command("cmdSearchHelp"));
  ASSERT_TRUE(Open());
  EXPECT_EQ(PanelsShown(), (std::vector<bool>{true, false, true, true}));
  EXPECT_EQ(Movie().calls().size(), 5u);

  ASSERT_TRUE(Run([&] { Window("frmHelp")->Close(); }));
  EXPECT_FALSE(Help().loaded());
  folder().Write("help/keywords.txt", "New,fresh\r\n");
  ASSERT_TRUE(Open());
  EXPECT_TRUE(Window("frmHelp")->visible());
  EXPECT_EQ(Keywords().items(), (std::vector<std::string>{"New"}));
  EXPECT_EQ(Help().mKeywordLabels, (std::vector<std::string>{"fresh"}));
  EXPECT_EQ(PanelsShown(), kAllHidden);
  EXPECT_EQ(Help().mCurrentTab, 0);
  // A reloaded window answers its movie as the first one did.
  ASSERT_TRUE(Command("cmdSearchHelp"));
  ASSERT_TRUE(Run([&] { Keywords().UserSelect(0); }));
  ASSERT_TRUE(Command("cmdShowMe"));
  EXPECT_EQ(LabelCalls(), (std::vector<std::string>{"TCallLabel / fresh"}));
}

class HelpKey : public HelpWindow {
 protected:
  void SetUp() override {
    HelpWindow::SetUp();
    folder().Write("TIPOFDAY.TXT", "x\r\n");
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Run([&] { Get<HeadlessButton>("frmTip", "cmdOK").on_click(); }));
  }
  bool Tick() {
    return Run([&] { app().MainWindow().tmrObject->on_tick(); });
  }
  HeadlessMovie& Panel() { return Get<HeadlessMovie>("frmMain", "shkMain"); }
};

TEST_F(HelpKey, F1OpensHelpAndHidesTheMainWindowOnEveryTickWhileHeld) {
  ASSERT_TRUE(Tick());
  EXPECT_EQ(app().help_window(), nullptr);
  EXPECT_TRUE(Window("frmMain")->visible());

  headless().desktop().SetKeyDown(kVkF1, true);
  for (int tick = 0; tick < 3; ++tick) {
    ASSERT_TRUE(Tick());
    EXPECT_EQ(Panel().frame(), 70);
    EXPECT_FALSE(Window("frmMain")->visible());
    ASSERT_NE(Window("frmHelp"), nullptr);
    EXPECT_TRUE(Window("frmHelp")->visible());
  }
  EXPECT_EQ(std::count(Panel().calls().begin(), Panel().calls().end(), "GotoFrame 70"), 3);
  EXPECT_EQ(Window("frmHelp")->times_shown(), 1);
  // Loaded once: the movie was set only the first time.
  EXPECT_EQ(Movie().calls().size(), 5u);

  headless().desktop().SetKeyDown(kVkF1, false);
  ASSERT_TRUE(Run([&] { app().ShowMainWindow(); }));
  ASSERT_TRUE(Tick());
  EXPECT_TRUE(Window("frmMain")->visible());
}

TEST_F(HelpKey, AKeyStateThatCannotBeReadCountsAsUp) {
  headless().desktop().SetKeyDown(kVkF1, true);
  headless().desktop().SetFailing(DesktopCall::IsKeyDown, true);
  ASSERT_TRUE(Run([&] { PollHelpKey(app().parts().help_key); }));
  EXPECT_EQ(app().help_window(), nullptr);
  EXPECT_TRUE(Window("frmMain")->visible());
}

}  // namespace
}  // namespace quellwin
