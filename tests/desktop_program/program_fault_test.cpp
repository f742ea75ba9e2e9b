// The real program against what a user's machine throws at it: a full or
// read-only folder, something other than a file where a file should be,
// another user in the shared temporary folder.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "pipe_fixture.h"
#include "platform/ini/ini_settings_store.h"
#include "program_run.h"
#include "support/fault_mounts.h"
#include "support/other_user.h"

namespace quellwin::program_test {
namespace {
namespace fs = std::filesystem;

constexpr const char* kStoredFive = "5;48;";

std::string Slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool HasTemporary(const fs::path& folder) {
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().string().find(".tmp") != std::string::npos) {
      return true;
    }
  }
  return false;
}

unsigned ModeOf(const fs::path& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// A full or read-only folder at the end: the program still ends as it should,
// says what it could not write, and leaves every file as it was.
TEST(ProgramFaults, AFolderThatCannotBeWrittenAtTheEndCostsNeitherTheEndNorTheFiles) {
  using Kind = test::FaultMount::Kind;
  const struct {
    const char* what;
    bool settings_folder;  // else the program folder
    Kind kind;
  } cases[] = {
      {"settings folder full", true, Kind::Full},
      {"settings folder read-only", true, Kind::ReadOnly},
      {"program folder read-only", false, Kind::ReadOnly},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramHome home;
    const fs::path settings = home.home() / "settings" / "Quellwin.ini";
    IniSettingsStore store(settings);
    store.Write("Options", "Tip", "0");
    store.Write("Counter", "Historical", kStoredFive);
    home.Write("HistoryList.txt", "http://opener.example/\r\n");
    const std::string ini = Slurp(settings);
    const fs::path folder = c.settings_folder ? settings.parent_path() : home.folder();
    test::FaultMount mount(folder, c.kind);
    if (!mount.why_not().empty()) {
      GTEST_SKIP() << mount.why_not();
    }
    ProgramRun run(home, {"--settings", QString::fromStdString(settings.string())});
    ASSERT_TRUE(run.WaitForLine("historical Historical: 5")) << run.log();
    run.Signal(SIGTERM);
    EXPECT_EQ(run.WaitForEnd(), 0) << run.log();
    EXPECT_NE(run.log().find("cannot write"), std::string::npos) << run.log();
    if (c.settings_folder) {
      EXPECT_EQ(Slurp(settings), ini);
    } else {
      EXPECT_NE(IniSettingsStore(settings).Read("Counter", "Historical"), kStoredFive)
          << "what can be stored is";
    }
    EXPECT_EQ(home.Read("HistoryList.txt"), "http://opener.example/\r\n");
    EXPECT_FALSE(HasTemporary(folder));
  }
}

// Something that is not a file in a list's or the settings' place is refused
// with a message naming it, at once: nothing waits on a FIFO, and the end of
// the session is heard.
TEST(ProgramFaults, WhatIsNotAFileInAFilesPlaceIsRefusedWithoutWaiting) {
  const struct {
    const char* name;
    bool list;
  } files[] = {{"ExceptionList.txt", true}, {"HistoryList.txt", true}, {"Quellwin.ini", false}};
  const struct {
    const char* kind;
    void (*make)(const fs::path&);
    bool (*is)(const fs::path&);
  } kinds[] = {
      {"FIFO", [](const fs::path& p) { ::mkfifo(p.c_str(), 0600); },
       [](const fs::path& p) { return fs::is_fifo(p); }},
      {"folder", [](const fs::path& p) { fs::create_directory(p); },
       [](const fs::path& p) { return fs::is_directory(p); }},
  };
  for (const auto& file : files) {
    for (const auto& kind : kinds) {
      SCOPED_TRACE(std::string(file.name) + " as a " + kind.kind);
      ProgramHome home;
      home.Set("Options", "Tip", "0");
      const fs::path path = file.list ? home.folder() / file.name : home.settings_file();
      fs::remove(path);
      kind.make(path);
      ProgramRun run(home);
      ASSERT_TRUE(run.WaitForLine("message ", 15000, true)) << run.log();
      EXPECT_NE(run.log().find(path.string()), std::string::npos) << run.log();
      run.Signal(SIGTERM);
      EXPECT_EQ(run.WaitForEnd(10000), 0) << run.log();
      EXPECT_TRUE(kind.is(path)) << "left as it was";
    }
  }
}

// A FIFO as the panel's movie holds nothing: the start goes on without its
// movie, and the end of the session is heard as always.
TEST(ProgramFaults, AFifoAsTheMovieDoesNotHoldTheStart) {
  ProgramHome home;
  home.Set("Options", "Tip", "0");
  fs::remove(home.folder() / "main.swf");
  ASSERT_EQ(::mkfifo((home.folder() / "main.swf").c_str(), 0600), 0);
  ProgramRun run(home);
  ASSERT_TRUE(run.WaitForLine("tray shown")) << run.log();
  run.Signal(SIGTERM);
  EXPECT_EQ(run.WaitForEnd(10000), 0) << run.log();
  EXPECT_TRUE(fs::is_fifo(home.folder() / "main.swf")) << "left as it was";
}

// What the program makes is its user's alone; a settings folder that is there
// keeps the mode its user gave it.
TEST(ProgramFaults, TheFilesItMakesAreOwnerOnly) {
  {
    ProgramHome home;
    ProgramRun run(home);
    // No settings: the tip window comes; its OK brings the main window.
    const std::string tip = WindowNamed("Tandrel Quellwin - Tip of the Day");
    ASSERT_FALSE(tip.empty()) << run.log();
    Xdotool({"mousemove", "--window", QString::fromStdString(tip), "312", "21", "click", "1"});
    ASSERT_TRUE(run.WaitForLine("window shown")) << run.log();
    EXPECT_EQ(ModeOf(home.home() / "run" / "quellwin.lock"), 0600u);
    run.Signal(SIGTERM);
    ASSERT_EQ(run.WaitForEnd(), 0) << run.log();
    EXPECT_EQ(ModeOf(home.settings_file().parent_path()), 0700u);
    EXPECT_EQ(ModeOf(home.settings_file()), 0600u);
    EXPECT_EQ(ModeOf(home.folder() / "HistoryList.txt"), 0600u);
  }
  {
    ProgramHome home;
    fs::create_directories(home.settings_file().parent_path());
    fs::permissions(home.settings_file().parent_path(),
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    home.Set("Options", "Tip", "0");
    ProgramRun run(home);
    ASSERT_TRUE(run.WaitForLine("tray shown")) << run.log();
    run.Signal(SIGTERM);
    ASSERT_EQ(run.WaitForEnd(), 0) << run.log();
    EXPECT_EQ(ModeOf(home.settings_file().parent_path()), 0750u);
    EXPECT_EQ(ModeOf(home.settings_file()), 0600u);
  }
}

// Without a runtime folder, another user who got to the shared temporary
// folder first (a folder of the program's name, a socket where the program's
// was) neither keeps Quellwin from running nor receives the addresses handed
// to it.
TEST(ProgramFaults, WithoutARuntimeFolderAnotherUserGetsNeitherTheLockNorTheAddresses) {
  if (const std::string missing = test::OtherUserListener::Missing(); !missing.empty()) {
    GTEST_SKIP() << missing;
  }
  test::SharedTemporaryFolder shared;
  const std::string uid = std::to_string(::getuid());
  const fs::path hostile = shared.path() / ("quellwin-" + uid);
  test::OtherUserListener other(
      shared.path() / ("quellwin-" + uid + ".socket"), shared.path() / "received",
      {hostile, shared.path() / "runtime-root", shared.path() / ("runtime-" + uid)});
  ASSERT_TRUE(other.listening());
  // The hostile folder holds a socket of the other user's too.
  ProgramHome home;
  home.Set("Options", "Tip", "0");
  home.SetEnvironment("XDG_RUNTIME_DIR", "");
  home.SetEnvironment("TMPDIR", QString::fromStdString(shared.path().string()));
  QStringList switches;
  for (const QString& s : chromium::testing::TestBrowserSwitches()) {
    switches << "--browser-switch" << s;
  }
  ProgramRun first(home, switches);
  ASSERT_TRUE(first.WaitForLine("tray shown")) << first.log();
  ProgramRun second(home, {"http://handed.example/"});
  EXPECT_EQ(second.WaitForEnd(), 0) << second.log();
  EXPECT_TRUE(first.WaitForLine("open http://handed.example/")) << first.log();
  EXPECT_EQ(other.received(), "");
  EXPECT_TRUE(fs::is_empty(hostile)) << "nothing of ours in the other user's folder";
}

}  // namespace
}  // namespace quellwin::program_test
