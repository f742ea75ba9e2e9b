#include "scourling/scourling.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct MatchCase {
  const char* name;
  const char* pattern;
  bool matches;
};

TEST(MatchesPattern, FollowsWildcardsWithoutRegardToCase) {
  const MatchCase cases[] = {
      {"HistoryList.txt", "*.txt", true},
      {"TIPOFDAY.TXT", "*.txt", true},
      {"main.SwF", "*.swf", true},
      {".dat", "*.dat", true},
      {"a.b.dat", "*.dat", true},
      {"notes.txt.bak", "*.txt", false},
      {"txt", "*.txt", false},
      {"file.tx", "*.txt", false},
      {"quellwin", "*.swf", false},
      {"datfile", "*.dat", false},
      {"abc", "a?c", true},
      {"ac", "a?c", false},
      {"", "*", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(scourling::MatchesPattern(c.name, c.pattern), c.matches)
        << c.name << " against " << c.pattern;
  }
}

class ScratchFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string base = (fs::temp_directory_path() / "scourling-XXXXXX").string();
    ASSERT_NE(mkdtemp(base.data()), nullptr);
    folder_ = base;
  }
  void TearDown() override {
    std::error_code error;
    fs::remove_all(folder_, error);
  }
  void Touch(const fs::path& relative) {
    fs::create_directories((folder_ / relative).parent_path());
    std::ofstream(folder_ / relative) << "x\r\n";
  }
  std::set<std::string> Remaining() const {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder_)) {
      names.insert(entry.path().lexically_relative(folder_).generic_string());
    }
    return names;
  }
  // Runs the built program from inside the folder, as the uninstall step does.
  int RunCopy() {
    const fs::path copy = folder_ / "scourling";
    fs::copy_file(SCOURLING_PROGRAM, copy);
    // Built by appending: "literal" + temporary string trips a false -Wrestrict in GCC 12.
    std::string command = "'";
    command.append(copy.string()).append("' > '");
    command.append((folder_ / "out.log").string()).append("' 2>&1");
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path folder_;
};

TEST_F(ScratchFolder, DeletesTheThreeKindsOnlyDirectlyInTheFolder) {
  for (const char* name :
       {"ExceptionList.txt", "HistoryList.txt", "TIPOFDAY.TXT", "main.swf", "Theme.SWF",
        "state.dat", "user notes.txt", "quellwin", "readme.md", "help/keywords.txt",
        "help/questions.txt", "help/tandrel_quellwin_help.swf"}) {
    Touch(name);
  }
  fs::create_directory(folder_ / "folder.txt");
  scourling::RemoveDataFiles(folder_, {});
  EXPECT_EQ(Remaining(), (std::set<std::string>{"quellwin", "readme.md", "help", "folder.txt",
                                                "help/keywords.txt", "help/questions.txt",
                                                "help/tandrel_quellwin_help.swf"}));
}

TEST_F(ScratchFolder, LeavesALinkAndWhatItPointsAt) {
  Touch("help/keywords.txt");
  fs::create_symlink(folder_ / "help/keywords.txt", folder_ / "link.txt");
  scourling::RemoveDataFiles(folder_, {});
  EXPECT_EQ(Remaining(), (std::set<std::string>{"help", "help/keywords.txt", "link.txt"}));
}

TEST_F(ScratchFolder, AFileThatCannotBeDeletedDoesNotStopTheRest) {
  for (const char* name : {"a.dat", "b.dat", "a.txt", "stuck.txt", "z.txt", "m.swf"}) {
    Touch(name);
  }
  std::vector<std::string> attempts;
  const scourling::FileRemover failing_once = [&](const fs::path& file) {
    attempts.push_back(file.filename().string());
    return file.filename() == "stuck.txt" ? false : scourling::RemoveQuietly(file);
  };
  scourling::RemoveDataFiles(folder_, {}, failing_once);
  EXPECT_EQ(Remaining(), (std::set<std::string>{"stuck.txt"}));
  ASSERT_EQ(attempts.size(), 6u);
  // The patterns run in their order: both .dat files first, the .swf last.
  EXPECT_EQ(std::set<std::string>(attempts.begin(), attempts.begin() + 2),
            (std::set<std::string>{"a.dat", "b.dat"}));
  EXPECT_EQ(attempts.back(), "m.swf");
}

TEST_F(ScratchFolder, AFolderThatCannotBeListedIsNoError) {
  scourling::RemoveDataFiles(folder_ / "missing", {});
  SUCCEED();
}

TEST_F(ScratchFolder, KeepsTheFileItIsToldToKeep) {
  Touch("scourling.dat");
  Touch("other.dat");
  scourling::RemoveDataFiles(folder_, folder_ / "scourling.dat");
  EXPECT_EQ(Remaining(), (std::set<std::string>{"scourling.dat"}));
}

TEST_F(ScratchFolder, ProgramClearsItsOwnFolderQuietly) {
  for (const char* name : {"ExceptionList.txt", "TIPOFDAY.TXT", "main.swf", "x.DAT", "quellwin",
                           "help/keywords.txt"}) {
    Touch(name);
  }
  ASSERT_EQ(RunCopy(), 0);
  // out.log was created by the shell before the run and matches nothing.
  EXPECT_EQ(Remaining(), (std::set<std::string>{"scourling", "quellwin", "out.log", "help",
                                                "help/keywords.txt"}));
  EXPECT_EQ(fs::file_size(folder_ / "out.log"), 0u);
}

TEST_F(ScratchFolder, ProgramInAnEmptyFolderEndsWithNothingToDo) {
  ASSERT_EQ(RunCopy(), 0);
  EXPECT_EQ(Remaining(), (std::set<std::string>{"scourling", "out.log"}));
  EXPECT_EQ(fs::file_size(folder_ / "out.log"), 0u);
}

}  // namespace
