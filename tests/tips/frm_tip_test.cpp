#include "tips/frm_tip.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "support/test_program.h"

namespace quellwin {
namespace {

using testing::ProgramTest;
using testing::TestProgram;

class TipWindow : public ProgramTest {
 protected:
  void WriteTips(std::string_view bytes) { folder().Write("TIPOFDAY.TXT", bytes); }
  HeadlessWindow* TipForm() { return Window("frmTip"); }
  std::string TipText() { return Get<HeadlessLabel>("frmTip", "lblTipText").text(); }
  FrmTip& Tip() { return *app().tip_window(); }
  // Draws the tip that r picks and returns its text.
  std::string NextTipWith(double r) {
    headless().random().Queue(r);
    EXPECT_TRUE(Run([&] { Get<HeadlessButton>("frmTip", "cmdNextTip").on_click(); }));
    return TipText();
  }
};

struct TipSettingCase {
  std::optional<std::string> stored;
  bool tip_shown;
  std::string stored_after;
};

TEST_F(TipWindow, StoredSettingDecidesWhetherTheWindowShows) {
  const TipSettingCase cases[] = {
      {std::nullopt, true, "1"}, {"1", true, "1"},  {"5", true, "1"},
      {"-3", true, "1"},         {"0", false, "0"}, {" 0 ", false, " 0 "},
  };
  for (const auto& c : cases) {
    TestProgram program;
    program.folder().Write("TIPOFDAY.TXT", "One tip\r\n");
    if (c.stored) {
      program.Set("Options", "Tip", *c.stored);
    }
    ASSERT_TRUE(program.Start());
    const std::string label = c.stored.value_or("<missing>");
    HeadlessWindow* tip = program.Window("frmTip");
    ASSERT_NE(tip, nullptr) << label;
    EXPECT_EQ(tip->visible(), c.tip_shown) << label;
    EXPECT_EQ(tip->open(), c.tip_shown) << label;
    EXPECT_EQ(tip->times_shown(), c.tip_shown ? 1 : 0) << label;
    EXPECT_EQ(program.setting("Options", "Tip"), c.stored_after) << label;
    EXPECT_EQ(program.Get<HeadlessCheckBox>("frmTip", "chkLoadTipsAtStartup").checked(),
              c.tip_shown)
        << label;
    // Tips off: the main window exists, hidden, with the icon in the tray.
    EXPECT_EQ(program.app().main_window_exists(), !c.tip_shown) << label;
    if (!c.tip_shown) {
      EXPECT_FALSE(program.Window("frmMain")->visible()) << label;
      EXPECT_TRUE(program.app().MainWindow().TrayX1->show_icon()) << label;
    }
    EXPECT_FALSE(program.ended()) << label;
  }
}

TEST_F(TipWindow, SettingThatIsNoNumberEndsTheProgramAtLoad) {
  WriteTips("One tip\r\n");
  Set("Options", "Tip", "often");
  EXPECT_FALSE(Start());
  EXPECT_TRUE(ended());
  EXPECT_EQ(LastMessage(), "13 - Type mismatch frmTip Load Error.");
  EXPECT_FALSE(app().main_window_exists());
  EXPECT_EQ(setting("Options", "Tip"), "often");
}

TEST_F(TipWindow, ShowsTheCaptionControlsAndARandomTip) {
  WriteTips("First\r\nSecond\r\nThird\r\n");
  headless().random().Queue(0.5);
  ASSERT_TRUE(Start());
  HeadlessWindow* tip = TipForm();
  EXPECT_EQ(tip->caption(), "Tandrel Quellwin - Tip of the Day");
  EXPECT_EQ(tip->window_kind(), WindowKind::Tip);
  EXPECT_EQ(tip->geometry().width, 5415);
  EXPECT_EQ(tip->geometry().height, 3285);
  EXPECT_EQ(Get<HeadlessLabel>("frmTip", "Label1").text(), "Did you know...");
  EXPECT_EQ(Get<HeadlessLabel>("frmTip", "lblTipText").geometry(), (Rect{180, 840, 3255, 1635}));
  EXPECT_EQ(Get<HeadlessLabel>("frmTip", "lblTipText").parent_name(), "Picture1");
  EXPECT_EQ(Get<HeadlessButton>("frmTip", "cmdNextTip").caption(), "&Next Tip");
  EXPECT_EQ(Get<HeadlessCheckBox>("frmTip", "chkLoadTipsAtStartup").caption(),
            "&Show Tips at Startup");
  EXPECT_EQ(headless().random().clock_seedings(), 1);
  EXPECT_EQ(Tip().mTips, (std::vector<std::string>{"First", "Second", "Third"}));
  // The integer part of 0.5 * 3 + 1.
  EXPECT_EQ(Tip().mCurrentTip, 2);
  EXPECT_EQ(TipText(), "Second");
  EXPECT_FALSE(app().main_window_exists());
}

TEST_F(TipWindow, EveryLineIsATipWhateverItsLineEnd) {
  // CR LF, a lone LF, a lone CR, an empty line, no line end at the end.
  WriteTips("a\r\n\r\nb\nc\rd");
  headless().random().Queue(0.0);
  ASSERT_TRUE(Start());
  ASSERT_EQ(Tip().mTips, (std::vector<std::string>{"a", "", "b", "c", "d"}));
  const std::string expected[] = {"a", "", "b", "c", "d"};
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(NextTipWith((k + 0.5) / 5), expected[k]) << k;
    EXPECT_EQ(Tip().mCurrentTip, k + 1);
  }
  // The highest draw below 1 stays on the last tip.
  EXPECT_EQ(NextTipWith(0.9999999999999999), "d");
}

TEST_F(TipWindow, AHugeFileIsReadWhole) {
  std::string bytes;
  constexpr int kLines = 200000;
  for (int i = 1; i <= kLines; ++i) {
    bytes += "Tip number " + std::to_string(i) + "\r\n";
  }
  WriteTips(bytes);
  ASSERT_TRUE(Start());
  EXPECT_EQ(Tip().mTips.size(), static_cast<std::size_t>(kLines));
  EXPECT_EQ(NextTipWith(0.99999999), "Tip number 200000");
}

TEST(ShippedTips, OneTipALineWithCrLf) {
  std::ifstream in(std::filesystem::path(QUELLWIN_SOURCE_DIR) / "data" / "TIPOFDAY.TXT",
                   std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_FALSE(bytes.empty());
  std::size_t lines = 0;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    if (bytes[at] == '\n') {
      EXPECT_EQ(bytes[at - 1], '\r') << "line " << lines + 1;
      ++lines;
    }
  }
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
  EXPECT_EQ(bytes.find("\r\n\r\n"), std::string::npos) << "no empty tips";
  EXPECT_GE(lines, 18u);
}

TEST_F(TipWindow, ASingleLineComesBackOnEveryNextTip) {
  WriteTips("Only this one\r\n");
  ASSERT_TRUE(Start());
  for (double r : {0.0, 0.3, 0.99}) {
    EXPECT_EQ(NextTipWith(r), "Only this one");
  }
}

TEST_F(TipWindow, MissingFileShowsTheNotFoundTextWhichNextTipKeeps) {
  ASSERT_TRUE(Start());
  const std::string not_found =
      "The TIPOFDAY.TXT file was not found? \r\n\r\nRe-install Tandrel Quellwin to replace the "
      "missing file. ";
  EXPECT_EQ(TipText(), not_found);
  EXPECT_TRUE(TipForm()->visible());
  EXPECT_EQ(NextTipWith(0.7), not_found);
}

TEST_F(TipWindow, AFolderInPlaceOfTheFileCountsAsMissing) {
  folder().Write("TIPOFDAY.TXT/inside", "x");
  ASSERT_TRUE(Start());
  EXPECT_EQ(TipText(), kTipsNotFound);
  EXPECT_TRUE(messages().empty());
}

TEST_F(TipWindow, AnEmptyFileHasNoTipToShow) {
  WriteTips("");
  ASSERT_TRUE(Start());
  EXPECT_TRUE(Tip().mTips.empty());
  EXPECT_EQ(TipText(), "");
  EXPECT_EQ(NextTipWith(0.5), "");
}

TEST_F(TipWindow, LoadTipsWithoutAFileNameReadsNothing) {
  WriteTips("x\r\n");
  ASSERT_TRUE(Start());
  bool read = true;
  ASSERT_TRUE(Run([&] { read = Tip().LoadTips(""); }));
  EXPECT_FALSE(read);
  EXPECT_EQ(Tip().mTips.size(), 1u);
}

TEST_F(TipWindow, AnIndexOutsideTheTipsIsTrappedByDisplayCurrentTip) {
  WriteTips("x\r\n");
  ASSERT_TRUE(Start());
  EXPECT_FALSE(Run([&] {
    Tip().mCurrentTip = 2;
    Tip().DisplayCurrentTip();
  }));
  EXPECT_EQ(LastMessage(), "9 - Subscript out of range frmTip DisplayCurrentTip Error.");
  EXPECT_TRUE(ended());
}

TEST_F(TipWindow, OkClosesTheTipAndBringsUpTheMainWindow) {
  WriteTips("x\r\n");
  ASSERT_TRUE(Start());
  ASSERT_TRUE(Run([&] { Get<HeadlessButton>("frmTip", "cmdOK").on_click(); }));
  EXPECT_FALSE(TipForm()->open());
  ASSERT_TRUE(app().main_window_exists());
  EXPECT_TRUE(Window("frmMain")->visible());
  EXPECT_EQ(Window("frmMain")->times_shown(), 1);
  EXPECT_FALSE(ended());
}

TEST_F(TipWindow, UncheckingStoresZeroForTheNextStartOnly) {
  WriteTips("x\r\n");
  ASSERT_TRUE(Start());
  auto& box = Get<HeadlessCheckBox>("frmTip", "chkLoadTipsAtStartup");
  ASSERT_TRUE(Run([&] { box.SetChecked(false); }));
  EXPECT_EQ(setting("Options", "Tip"), "0");
  ASSERT_TRUE(Run([&] { box.SetChecked(true); }));
  EXPECT_EQ(setting("Options", "Tip"), "1");
  ASSERT_TRUE(Run([&] { box.SetChecked(false); }));
  ASSERT_TRUE(Run([&] { Get<HeadlessButton>("frmTip", "cmdOK").on_click(); }));
  // The current run goes on as it began.
  EXPECT_TRUE(Window("frmMain")->visible());
  EXPECT_EQ(Tip().mShowAtStartup, 1);
}

TEST_F(TipWindow, ItsOwnCloseControlAlsoBringsUpTheMainWindow) {
  WriteTips("x\r\n");
  ASSERT_TRUE(Start());
  ASSERT_TRUE(Run([&] { TipForm()->Close(); }));
  EXPECT_FALSE(TipForm()->open());
  ASSERT_TRUE(app().main_window_exists());
  EXPECT_TRUE(Window("frmMain")->visible());
  EXPECT_FALSE(ended());
}

TEST_F(TipWindow, ASecondInstanceEndsSilentlyWhenTheTipIsDismissed) {
  WriteTips("x\r\n");
  headless().instance().SetOtherInstanceRunning(true);
  ASSERT_TRUE(Start());
  EXPECT_TRUE(TipForm()->visible());
  EXPECT_FALSE(Run([&] { Get<HeadlessButton>("frmTip", "cmdOK").on_click(); }));
  EXPECT_TRUE(ended());
  EXPECT_TRUE(messages().empty());
}

}  // namespace
}  // namespace quellwin
