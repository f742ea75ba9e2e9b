#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/wildcard.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/headless_services.h"
#include "platform/headless/settings_stores.h"

namespace quellwin {
namespace {

namespace fs = std::filesystem;

fs::path FreshFolder(const std::string& name) {
  fs::path folder =
      fs::temp_directory_path() / ("quellwin-headless-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

TEST(WildcardMatch, IgnoresLetterCase) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {{"*.swf", "main.swf", true},
               {"*.swf", "MAIN.SWF", true},
               {"*.swf", "main.swfx", false},
               {"*.txt", "TIPOFDAY.TXT", true},
               {"a?c", "abc", true},
               {"a?c", "ac", false},
               {"*", "", true},
               {"*.dat", ".dat", true}};
  for (const auto& c : cases) {
    EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
  }
}

TEST(FolderSearch, ListsFilesAndDirectoriesOfOneFolderSortedByName) {
  fs::path folder = FreshFolder("search");
  std::ofstream(folder / "main.swf").put('x');
  std::ofstream(folder / "Blue.SWF").put('x');
  fs::create_directories(folder / "odd.swf");
  fs::create_directories(folder / "help");
  std::ofstream(folder / "help" / "inner.swf").put('x');
  HeadlessFolderSearch search;
  auto found = search.Find(folder, "*.swf");
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].name, "Blue.SWF");
  EXPECT_EQ(found[1].name, "main.swf");
  EXPECT_EQ(found[2].name, "odd.swf");
  EXPECT_TRUE(found[2].is_directory);
  EXPECT_FALSE(found[1].is_directory);
  EXPECT_TRUE(search.Find(folder / "missing", "*").empty());
  fs::remove_all(folder);
}

TEST(IniSettingsStore, ASecondStoreOnTheFileReadsWhatTheFirstWrote) {
  fs::path folder = FreshFolder("ini");
  const std::string awkward = "62;-14;-13;, \"q\" @x \xE9\xFF";
  {
    IniSettingsStore first(folder / "Quellwin.ini");
    first.Write("Counter", "Historical", awkward);
    first.Write("txtURL", "URL", "");
    first.Write("Options", "Tip", "1");
  }
  IniSettingsStore second(folder / "Quellwin.ini");
  EXPECT_EQ(second.Read("Counter", "Historical"), awkward);
  EXPECT_EQ(second.Read("txtURL", "URL"), "");
  EXPECT_EQ(second.Read("Sound", "Boolean"), std::nullopt);
  auto entries = second.Entries();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0], (SettingEntry{"Counter", "Historical", awkward}));
  EXPECT_EQ(entries[1], (SettingEntry{"Options", "Tip", "1"}));
  second.Remove("Options", "Tip");
  EXPECT_EQ(IniSettingsStore(folder / "Quellwin.ini").Read("Options", "Tip"), std::nullopt);
  fs::remove_all(folder);
}

TEST(RandomSource, QueuedValuesComeFirstThenTheSeededSequence) {
  HeadlessRandomSource a(7);
  HeadlessRandomSource b(7);
  a.Queue(0.25);
  EXPECT_EQ(a.Next(), 0.25);
  for (int i = 0; i < 100; ++i) {
    double value = a.Next();
    EXPECT_EQ(value, b.Next());
    EXPECT_GE(value, 0.0);
    EXPECT_LT(value, 1.0);
  }
}

TEST(HeadlessPlatform, TheProgramEndsWhenItsLastWindowCloses) {
  HeadlessPlatform headless(fs::temp_directory_path());
  auto tip = headless.toolkit().CreateWindow(WindowKind::Tip, "frmTip", "");
  headless.MarkStarted();
  std::unique_ptr<Window> main;
  EXPECT_TRUE(headless.Deliver([&] {
    tip->Close();
    main = headless.toolkit().CreateWindow(WindowKind::Main, "frmMain", "");
  }));
  EXPECT_FALSE(headless.ended());
  EXPECT_FALSE(headless.Deliver([&] { main->Close(); }));
  EXPECT_TRUE(headless.ended());
  EXPECT_EQ(headless.exit_code(), 0);
}

TEST(HeadlessPlatform, AnEndInsideTheCoreIsRecordedAndStopsDelivery) {
  HeadlessPlatform headless(fs::temp_directory_path());
  int runs = 0;
  EXPECT_FALSE(headless.Deliver([&] {
    ++runs;
    headless.platform().program.End(1);
  }));
  EXPECT_TRUE(headless.program().ended());
  EXPECT_EQ(headless.exit_code(), 1);
  EXPECT_FALSE(headless.Deliver([&] { ++runs; }));
  EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace quellwin
