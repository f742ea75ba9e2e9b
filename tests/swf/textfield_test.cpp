// Text fields and text formats as scripts use them: fields made by
// createTextField, their text and a bound variable, and the conversions
// TextFormat's setters make.

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "movie_traces.h"
#include "script_ops.h"
#include "swf_builder.h"

namespace swftest {
namespace {

using namespace ops;

TEST(TextFieldScript, AMadeFieldKeepsItsTextAndFollowsItsVariable) {
  Actions first;
  // createTextField("tf", 1, 10, 20, 100, 30); tf.variable = "v"; v = "bound";
  Push(first, {30, 100, 20, 10, 1, "tf", 6, "_root"}).Op(kGetVariable);
  Push(first, {"createTextField"}).Op(kCallMethod).Op(kPop);
  Push(first, {"tf"}).Op(kGetVariable);
  Push(first, {"text", "héllo"}).Op(kSetMember);
  TraceMember(first, "tf", "text");
  TraceMember(first, "tf", "length");
  TraceMember(first, "tf", "_x");
  Push(first, {"tf"}).Op(kGetVariable);
  Push(first, {"variable", "v"}).Op(kSetMember);
  Push(first, {"v", "bound"}).Op(kSetVariable);
  Actions second;
  TraceMember(second, "tf", "text");
  // Writing the text writes the variable.
  Push(second, {"tf"}).Op(kGetVariable);
  Push(second, {"text", "back"}).Op(kSetMember);
  Push(second, {"v"}).Op(kGetVariable).Op(kTrace);
  EXPECT_EQ(TracesOfFrames({first, second}),
            (std::vector<std::string>{"héllo", "5", "10", "bound", "back"}));
}

TEST(TextFieldScript, AnHtmlFieldCondensesWhiteWhenAskedAndAnEmptyOneHasNoParagraph) {
  Actions first;
  Push(first, {30, 100, 20, 10, 1, "tf", 6, "_root"}).Op(kGetVariable);
  Push(first, {"createTextField"}).Op(kCallMethod).Op(kPop);
  Push(first, {"tf"}).Op(kGetVariable);
  Push(first, {"html", 1}).Op(kSetMember);
  Push(first, {"tf"}).Op(kGetVariable);
  Push(first, {"condenseWhite", 1}).Op(kSetMember);
  for (const char* html : {" \n\t ", "\n a \n\n b  "}) {
    Push(first, {"tf"}).Op(kGetVariable);
    Push(first, {"htmlText", html}).Op(kSetMember);
    Push(first, {"tf"}).Op(kGetVariable);
    Push(first, {"text"}).Op(kGetMember);
    Push(first, {"|"}).Op(0x47).Op(kTrace);  // text + "|", to show a last blank
  }
  Push(first, {"tf"}).Op(kGetVariable);
  Push(first, {"condenseWhite", 0}).Op(kSetMember);
  Push(first, {"tf"}).Op(kGetVariable);
  Push(first, {"htmlText", ""}).Op(kSetMember);
  Push(first, {"tf"}).Op(kGetVariable);
  Push(first, {"htmlText"}).Op(kGetMember);
  Push(first, {"|"}).Op(0x47).Op(kTrace);
  EXPECT_EQ(TracesOfFrames({first, Actions{}}), (std::vector<std::string>{"|", "a b |", "|"}));
}

TEST(TextFieldScript, TextFormatSettersConvertAsThePlayerStores) {
  struct Case {
    const char* field;
    int value;
    const char* read;
  };
  const Case cases[] = {{"size", -3, "-3"},   {"leftMargin", -3, "0"}, {"color", -3, "4294967293"},
                        {"bold", 0, "false"}, {"align", 5, "null"},    {"letterSpacing", -2, "-2"}};
  Actions first;
  Push(first, {"f", 0, "TextFormat"}).Op(kNew).Op(kSetVariable);
  std::vector<std::string> want;
  for (const Case& c : cases) {
    Push(first, {"f"}).Op(kGetVariable);
    Push(first, {c.field, c.value}).Op(kSetMember);
    TraceMember(first, "f", c.field);
    want.push_back(c.read);
  }
  TraceMember(first, "f", "font");
  want.push_back("null");
  EXPECT_EQ(TracesOfFrames({first, Actions{}}), want);
}

}  // namespace
}  // namespace swftest
