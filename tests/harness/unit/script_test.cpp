#include <gtest/gtest.h>

#include <sstream>

#include "platform/headless/sim/sim_commands.h"
#include "platform/headless/sim/sim_script.h"

namespace quellwin::sim {
namespace {

TEST(SplitWords, QuotesEscapesOptionsAndComments) {
  auto words =
      SplitWords(R"(  type frmMain.txtURL "a b\r\n\x41\"\\" url="x=y z" k=v "q=1" # rest)");
  ASSERT_EQ(words.size(), 6u);
  EXPECT_EQ(words[0].text, "type");
  EXPECT_EQ(words[2].text, "a b\r\nA\"\\");
  EXPECT_FALSE(words[2].is_option);
  EXPECT_TRUE(words[3].is_option);
  EXPECT_EQ(words[3].key, "url");
  EXPECT_EQ(words[3].value, "x=y z");
  EXPECT_TRUE(words[4].is_option);
  EXPECT_FALSE(words[5].is_option);  // quoted before the '='
  EXPECT_TRUE(SplitWords("   # only a comment").empty());
  EXPECT_TRUE(SplitWords("").empty());
}

TEST(SplitWords, RejectsBrokenQuotes) {
  for (const char* line : {"file a \"open", "file a \"\\q\"", "file a \"\\x4\"", "x \"\\"}) {
    EXPECT_THROW(SplitWords(line), ScriptError) << line;
  }
}

TEST(Command, ChecksArgumentsAndOptions) {
  Command command(3, "select frmMain.lstSWF text=main.swf",
                  SplitWords("select frmMain.lstSWF text=main.swf"));
  EXPECT_EQ(command.name(), "select");
  EXPECT_EQ(command.arg(0), "frmMain.lstSWF");
  EXPECT_EQ(command.option("text"), "main.swf");
  EXPECT_NO_THROW(command.Expect(1, 2, {"text"}));
  EXPECT_THROW(command.Expect(1, 2), ScriptError);
  EXPECT_THROW(command.Expect(2, 2, {"text"}), ScriptError);
  EXPECT_THROW(command.arg(1), ScriptError);
}

TEST(Quote, EscapesAllButPrintableAscii) {
  EXPECT_EQ(Quote("a\"b\\c\r\n\t\xE9\x01"), R"("a\"b\\c\r\n\t\xE9\x01")");
}

TEST(ParseInteger, WholeTextOnly) {
  EXPECT_EQ(ParseInteger("-15"), -15);
  EXPECT_EQ(ParseInteger("0x10"), 16);
  EXPECT_THROW(ParseInteger("12ms"), ScriptError);
  EXPECT_THROW(ParseInteger(""), ScriptError);
}

// Script mistakes end the run with a script error (2), never as an escaped
// exception (3).
TEST(Interpreter, AFileWhereAFolderShouldBeIsAScriptError) {
  const struct {
    const char* script;
    int exit_code;
  } cases[] = {
      {"folder empty\nfile a.txt x\nfile a.txt/b.txt y\n", 2},
      {"folder empty\nfile ../outside x\n", 2},
      {"folder empty\nfile sub/a.txt x\n", 0},
  };
  for (const auto& c : cases) {
    std::ostringstream out;
    SimWorld world(SimOptions{}, out);
    Interpreter interpreter(world);
    std::istringstream script(c.script);
    EXPECT_EQ(interpreter.Run(script), c.exit_code) << c.script << out.str();
  }
}

}  // namespace
}  // namespace quellwin::sim
