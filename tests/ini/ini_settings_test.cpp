// The settings file: what the program and the harness store, read back exactly,
// and what a user wrote by hand, never lost by a later write.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/ini/ini_settings_store.h"
#include "platform/ini/ini_text.h"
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

TEST_F(IniSettingsTest, AFileThatCannotBeWrittenIsAnError) {
  std::filesystem::create_directories(file_);  // a folder where the file should be
  IniSettingsStore store(file_);
  EXPECT_THROW(store.Write("Options", "Tip", "1"), std::runtime_error);
}

}  // namespace
}  // namespace quellwin
