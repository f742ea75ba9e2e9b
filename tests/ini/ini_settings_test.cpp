// The settings file: what the program and the harness store, read back exactly,
// and what a user wrote by hand, never lost by a later write.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/ini/ini_settings_store.h"
#include "platform/ini/ini_text.h"
#include "support/fault_mounts.h"
#include "support/other_user.h"
#include "support/scratch_folder.h"

namespace quellwin {
namespace {

using testing::ScratchFolder;

std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void Spit(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

class IniSettingsTest : public ::testing::Test {
 protected:
  ScratchFolder folder_;
  std::filesystem::path file_ = folder_.path() / "Quellwin.ini";
};

TEST_F(IniSettingsTest, WritesSectionsAndKeysAsTheyAreAtOnce) {
  {
    IniSettingsStore store(file_);
    EXPECT_FALSE(store.Read("Options", "Tip"));
    store.Write("Options", "Tip", "0");
    store.Write("Sound", "Boolean", "True");
    const std::string text = Slurp(file_);
    EXPECT_NE(text.find("[Options]"), std::string::npos) << "written without waiting for the end";
    EXPECT_NE(text.find("Tip=0"), std::string::npos) << text;
  }
  IniSettingsStore again(file_);
  EXPECT_EQ(again.Read("Sound", "Boolean"), "True");
  EXPECT_EQ(again.Read("Options", "Tip"), "0");
}

// Values the program stores come back byte for byte, whatever the bytes.
TEST_F(IniSettingsTest, StoredValuesComeBackByteForByte) {
  const std::string values[] = {
      "40;15;14;",  // an encoded count: ';' is no comment
      "b\xC3\xBC"
      "cher.example.de",                // a non-ASCII domain in UTF-8
      "caf\xE9.example",                // the same in a single-byte encoding
      std::string("a\0b\xFF\x80z", 6),  // NUL and bytes that are no UTF-8
      "  padded  ",                     // blanks at both ends
      "\"quoted\"",                     // quotes of its own
      "two\r\nlines\\n",                // a line break and a backslash
      "",                               // empty
      "@String(x)",                     // looks like another writer's escape
  };
  IniSettingsStore store(file_);
  for (const std::string& value : values) {
    store.Write("txtURL", "URL", value);
    EXPECT_EQ(IniSettingsStore(file_).Read("txtURL", "URL"), value);
  }
}

TEST_F(IniSettingsTest, AHandWrittenFileIsReadAsWrittenAndKeptOnWrite) {
  const std::string hand =
      "; my settings\r\n"
      "[Counter]\r\n"
      "Historical=40;15;14;\r\n"
      "this line has no equals sign\r\n"
      "[Broken section\r\n"
      "Orphan=1\r\n"
      "[Placement]\r\n"
      "X = 1200\r\n"
      "Y=900";
  Spit(file_, hand);
  IniSettingsStore store(file_);
  EXPECT_EQ(store.Read("Counter", "Historical"), "40;15;14;");
  EXPECT_EQ(store.Read("Placement", "X"), "1200");
  EXPECT_FALSE(store.Read("Broken section", "Orphan")) << "a broken header names no section";

  store.Write("Placement", "Y", "950");
  const std::string after = Slurp(file_);
  std::string expected = hand;
  expected.replace(expected.rfind("Y=900"), 5, "Y=950");
  EXPECT_EQ(after, expected) << "one key written, every other line kept";

  store.Write("Sound", "Boolean", "T");
  EXPECT_EQ(Slurp(file_).substr(0, expected.size()), expected);
  EXPECT_EQ(store.Read("Sound", "Boolean"), "T");
  EXPECT_EQ(store.Read("Counter", "Historical"), "40;15;14;");
}

// Files written by the earlier Qt-based store quote values with separators.
TEST_F(IniSettingsTest, QuotedValuesOfTheEarlierWriterAreRead) {
  Spit(file_, "[Counter]\nHistorical=\"40;15;14;\"\n[txtURL]\nURL=\" a,b \\\"q\\\" \\\\ x \"\n");
  IniSettingsStore store(file_);
  EXPECT_EQ(store.Read("Counter", "Historical"), "40;15;14;");
  EXPECT_EQ(store.Read("txtURL", "URL"), " a,b \"q\" \\ x ");
}

TEST_F(IniSettingsTest, NewKeysJoinTheirSectionAndRemovalTakesOneLine) {
  IniSettingsStore store(file_);
  store.Write("Options", "Tip", "1");
  store.Write("Theme", "SWF", "slate.swf");
  store.Write("Options", "Normalize", "True");
  EXPECT_EQ(Slurp(file_), "[Options]\nTip=1\nNormalize=True\n\n[Theme]\nSWF=slate.swf\n");
  store.Remove("Options", "Tip");
  EXPECT_EQ(Slurp(file_), "[Options]\nNormalize=True\n\n[Theme]\nSWF=slate.swf\n");
  const auto entries = store.Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0], (SettingEntry{"Options", "Normalize", "True"}));
}

// A folder that is full or read-only costs no value and no byte of the file:
// the value is kept and read back, said once, and written when space returns.
TEST_F(IniSettingsTest, AFolderThatCannotBeWrittenKeepsTheValuesUntilItCan) {
  for (const auto kind : {test::FaultMount::Kind::Full, test::FaultMount::Kind::ReadOnly}) {
    SCOPED_TRACE(kind == test::FaultMount::Kind::Full ? "full" : "read-only");
    const auto folder = folder_.path() / "settings";
    std::filesystem::create_directories(folder);
    const auto file = folder / "Quellwin.ini";
    const std::string before = "[Options]\nTip=0\n; the user's own note\n";
    Spit(file, before);
    std::vector<std::string> told;
    IniSettingsStore store(file);
    store.on_trouble = [&](const std::string& trouble) { told.push_back(trouble); };
    {
      test::FaultMount mount(folder, kind);
      if (!mount.why_not().empty()) {
        GTEST_SKIP() << mount.why_not();
      }
      store.Write("Counter", "Historical", "40;15;14;");
      store.Write("Placement", "X", "120");
      EXPECT_EQ(store.Read("Counter", "Historical"), "40;15;14;");
      EXPECT_EQ(store.Read("Options", "Tip"), "0");
      EXPECT_TRUE(store.has_unstored());
      EXPECT_EQ(Slurp(file), before) << "never truncated";
      EXPECT_FALSE(std::filesystem::exists(folder / "Quellwin.ini.tmp"));
      ASSERT_EQ(told.size(), 1u) << "said once";
      EXPECT_NE(told[0].find(file.string()), std::string::npos) << told[0];
      if (kind == test::FaultMount::Kind::Full) {
        mount.Free();
        EXPECT_TRUE(store.Flush());
        EXPECT_EQ(store.Read("Counter", "Historical"), "40;15;14;");
        EXPECT_NE(Slurp(file).find("Historical=40;15;14;"), std::string::npos);
        EXPECT_NE(Slurp(file).find("; the user's own note"), std::string::npos);
      }
    }
    if (kind == test::FaultMount::Kind::ReadOnly) {
      store.Write("Placement", "Y", "7");  // writable again: everything goes in
      EXPECT_NE(Slurp(file).find("Historical=40;15;14;"), std::string::npos);
      EXPECT_NE(Slurp(file).find("X=120"), std::string::npos);
    }
    EXPECT_FALSE(store.has_unstored());
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[1], "") << "written again";
    std::filesystem::remove_all(folder);
  }
}

// What stands in the file's place and cannot be read: the defaults apply at
// once (no wait on a FIFO), the reason names the file, and nothing is written
// over it until it can be read.
TEST_F(IniSettingsTest, AFileThatCannotBeReadIsNeverWrittenOver) {
  const struct {
    const char* kind;
    void (*make)(const std::filesystem::path&);
  } kinds[] = {
      {"FIFO", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
      {"folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.kind);
    kind.make(file_);
    std::string told;
    IniSettingsStore store(file_);
    store.on_trouble = [&](const std::string& trouble) { told = trouble; };
    EXPECT_FALSE(store.Read("Options", "Tip"));
    EXPECT_NE(told.find(file_.string()), std::string::npos) << told;
    store.Write("Options", "Tip", "1");
    EXPECT_EQ(store.Read("Options", "Tip"), "1");
    EXPECT_FALSE(std::filesystem::is_regular_file(file_)) << "left as it was";
    std::filesystem::remove_all(file_);
    Spit(file_, "[Options]\nNormalize=True\n");
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(Slurp(file_), "[Options]\nNormalize=True\nTip=1\n");
    EXPECT_EQ(told, "");
    std::filesystem::remove(file_);
  }
}

// A file of the user's that the user may not read (chmod 000): never replaced
// by one holding the defaults. Root reads every file, so the check runs as
// another user when the test runs as root.
TEST_F(IniSettingsTest, AFileWithoutReadPermissionIsNeverWrittenOver) {
  const bool as_root = ::geteuid() == 0;
  if (as_root && !test::OtherUserListener::Missing().empty()) {
    GTEST_SKIP() << test::OtherUserListener::Missing();
  }
  Spit(file_, "[Options]\nTip=0\nNormalize=True\n");
  if (as_root) {
    std::filesystem::permissions(folder_.path(), std::filesystem::perms::all);
    ASSERT_EQ(::chown(folder_.path().c_str(), test::kNobody, test::kNobody), 0);
    ASSERT_EQ(::chown(file_.c_str(), test::kNobody, test::kNobody), 0);
  }
  std::filesystem::permissions(file_, std::filesystem::perms::none);
  const pid_t child = ::fork();
  if (child == 0) {
    if (as_root && (::setgid(test::kNobody) != 0 || ::setuid(test::kNobody) != 0)) {
      ::_exit(2);
    }
    IniSettingsStore store(file_);
    bool told = false;
    store.on_trouble = [&](const std::string& trouble) { told = told || !trouble.empty(); };
    const bool defaults = !store.Read("Options", "Tip");
    store.Write("Options", "Tip", "1");
    ::_exit(defaults && told && store.Read("Options", "Tip") == "1" ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  std::filesystem::permissions(file_, std::filesystem::perms::owner_read);
  EXPECT_EQ(Slurp(file_), "[Options]\nTip=0\nNormalize=True\n");
}

// The file and a folder the store makes are the user's alone; a folder that is
// there keeps its mode.
TEST_F(IniSettingsTest, WhatTheStoreMakesIsOwnerOnly) {
  namespace fs = std::filesystem;
  const auto made = folder_.path() / "made" / "Quellwin" / "Quellwin.ini";
  IniSettingsStore(made).Write("Options", "Tip", "0");
  EXPECT_EQ(fs::status(made).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(fs::status(made.parent_path()).permissions(), fs::perms::owner_all);
  const auto kept = folder_.path() / "kept" / "Quellwin.ini";
  fs::create_directories(kept.parent_path());
  fs::permissions(kept.parent_path(),
                  fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  IniSettingsStore(kept).Write("Options", "Tip", "0");
  EXPECT_EQ(fs::status(kept.parent_path()).permissions(),
            fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
}

}  // namespace
}  // namespace quellwin
