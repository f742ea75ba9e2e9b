#include <gtest/gtest.h>

#include <sys/stat.h>

#include "core/errors.h"
#include "core/lists.h"
#include "core/text_file.h"
#include "core_test.h"
#include "support/fault_mounts.h"

namespace quellwin::testing {
namespace {

using Lines = std::vector<std::string>;

class ListFilesTest : public CoreTest {};

TEST_F(ListFilesTest, ReadsEveryLineEndingAndSkipsEmptyLines) {
  const struct {
    const char* what;
    std::string bytes;
    Lines entries;
  } cases[] = {
      {"CR LF", "a.com\r\nb.com\r\n", {"a.com", "b.com"}},
      {"LF", "a.com\nb.com\n", {"a.com", "b.com"}},
      {"lone CR", "a.com\rb.com\r", {"a.com", "b.com"}},
      {"mixed", "a.com\r\r\nb.com\n\rc.com", {"a.com", "b.com", "c.com"}},
      {"no final line end", "a.com\r\nb.com", {"a.com", "b.com"}},
      {"empty lines", "\r\n\r\na.com\r\n\r\n\r\nb.com\r\n\r\n", {"a.com", "b.com"}},
      {"blank line kept", "  \r\na.com\r\n", {"  ", "a.com"}},
      {"duplicates", "a.com\r\nb.com\r\na.com\r\nb.com\r\n", {"a.com", "b.com"}},
      {"letter case differs", "A.com\r\na.com\r\n", {"A.com", "a.com"}},
      {"bytes from 0x80", "caf\xe9.fr\r\n\xff\x80\r\n", {"caf\xe9.fr", "\xff\x80"}},
      {"empty file", "", {}},
  };
  for (const auto& c : cases) {
    Restart();
    folder().Write(kExceptionListFile, c.bytes);
    folder().Write(kHistoryListFile, c.bytes);
    ASSERT_TRUE(OpenMain()) << c.what;
    EXPECT_EQ(Exceptions().items(), c.entries) << c.what;
    EXPECT_EQ(History().items(), c.entries) << c.what;
    // gExceptionList holds the entries at their indexes, then only copies or blanks.
    const auto& memory = state().gExceptionList;
    ASSERT_GE(memory.size(), std::max<std::size_t>(1, c.entries.size())) << c.what;
    for (std::size_t i = 0; i < c.entries.size(); ++i) {
      EXPECT_EQ(memory[i], c.entries[i]) << c.what;
    }
  }
}

TEST_F(ListFilesTest, VeryLongLineIsOneEntry) {
  const std::string line(100000, 'x');
  folder().Write(kHistoryListFile, line + "\r\n");
  ASSERT_TRUE(OpenMain());
  EXPECT_EQ(History().items(), Lines{line});
  EXPECT_EQ(History().horizontal_extent(), ExtentFor(100000));
}

TEST_F(ListFilesTest, WritesCrLfLinesWithoutLeavingATemporary) {
  const auto file = folder() / "Some.txt";
  WriteTextLines(file, {"a", "caf\xe9", ""});
  EXPECT_EQ(folder().Read("Some.txt"), "a\r\ncaf\xe9\r\n\r\n");
  WriteTextLines(file, {});
  EXPECT_EQ(folder().Read("Some.txt"), "");
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder().path())) {
    ++files;
  }
  EXPECT_EQ(files, 3u);  // the two list files and Some.txt
}

TEST_F(ListFilesTest, FailedWriteKeepsTheOldFileAndReportsAccessError) {
  std::filesystem::create_directories(folder() / "Busy.txt" / "inside");
  try {
    WriteTextLines(folder() / "Busy.txt", {"x"});
    ADD_FAILURE() << "wrote over a folder";
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.number(), ErrorNumber::PathFileAccessError);
  }
  EXPECT_TRUE(std::filesystem::is_directory(folder() / "Busy.txt" / "inside"));
  try {
    WriteTextLines(folder() / "missing-folder" / "x.txt", {"x"});
    ADD_FAILURE() << "wrote into a missing folder";
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.number(), ErrorNumber::PathFileAccessError);
  }
}

// A program folder that cannot be written costs no entry and does not end the
// program: each failure is told, and the files are written at the next save.
TEST_F(ListFilesTest, AFolderThatCannotBeWrittenKeepsTheListsUntilItCan) {
  folder().Write(kExceptionListFile, "a.example\r\n");
  ASSERT_TRUE(OpenMain());
  std::vector<std::string> told;
  app().lists().on_write = [&](const std::filesystem::path& file, const std::string& error) {
    if (!error.empty()) {
      told.push_back(file.string() + ": " + error);
    }
  };
  {
    test::FaultMount mount(folder().path(), test::FaultMount::Kind::ReadOnly);
    if (!mount.why_not().empty()) {
      GTEST_SKIP() << mount.why_not();
    }
    ASSERT_TRUE(Run([&] {
      AddItemToList(app().lists(), *app().lists().history, "http://visited.example/");
      state().gCurrentDomain = "b.example";
      AddCurrentDomain(app().lists());
      app().StoreNow();
    }));
    EXPECT_FALSE(ended());
    EXPECT_EQ(Exceptions().items(), (Lines{"a.example", "b.example"}));
    EXPECT_EQ(state().gExceptionList, (Lines{"a.example", "b.example"}));
    EXPECT_EQ(folder().Read(kExceptionListFile), "a.example\r\n");
    EXPECT_EQ(folder().Read(kHistoryListFile), "");
    ASSERT_FALSE(told.empty());
    EXPECT_NE(told[0].find(kExceptionListFile), std::string::npos) << told[0];
  }
  ASSERT_TRUE(Run([&] { app().StoreNow(); }));
  EXPECT_EQ(folder().Read(kExceptionListFile), "a.example\r\nb.example\r\n");
  EXPECT_EQ(folder().Read(kHistoryListFile), "http://visited.example/\r\n");
  EXPECT_FALSE(app().lists().exception_unsaved || app().lists().history_unsaved);
}

// The History List holds the addresses the user visited: its file is the user's alone.
TEST_F(ListFilesTest, ListFilesAreWrittenOwnerOnly) {
  WriteTextLines(folder() / kHistoryListFile, {"http://visited.example/"});
  struct stat status {};
  ASSERT_EQ(::stat((folder() / kHistoryListFile).c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST_F(ListFilesTest, ReadingNamesWhatIsWrong) {
  try {
    ReadTextLines(folder() / "absent.txt");
    ADD_FAILURE();
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.number(), ErrorNumber::FileNotFound);
    EXPECT_NE(error.description().find("absent.txt"), std::string::npos);
  }
  try {
    ReadTextLines(folder().path());
    ADD_FAILURE();
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.number(), ErrorNumber::PathFileAccessError);
  }
  // A FIFO is refused at once, not waited on.
  ASSERT_EQ(::mkfifo((folder() / "fifo.txt").c_str(), 0600), 0);
  try {
    ReadTextLines(folder() / "fifo.txt");
    ADD_FAILURE();
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.number(), ErrorNumber::PathFileAccessError);
    EXPECT_NE(error.description().find("fifo.txt"), std::string::npos);
  }
}

}  // namespace
}  // namespace quellwin::testing
