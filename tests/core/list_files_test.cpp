#include <gtest/gtest.h>

#include "core/errors.h"
#include "core/text_file.h"
#include "core_test.h"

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
}

}  // namespace
}  // namespace quellwin::testing
