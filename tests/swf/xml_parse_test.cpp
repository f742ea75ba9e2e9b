// The XML text reader: status codes, what becomes a node, and that damaged
// or hostile text stays bounded.

#include <gtest/gtest.h>

#include "xml_parse.h"

namespace swftest {
namespace {

using quellwin::swf::ParsedXml;
using quellwin::swf::ParsedXmlNode;
using quellwin::swf::ParseXml;

// A compact picture of the tree: elements as name(children), text as 'text'.
std::string Shape(const std::vector<std::unique_ptr<ParsedXmlNode>>& nodes) {
  std::string out;
  for (const auto& n : nodes) {
    if (!out.empty()) {
      out += ",";
    }
    if (n->element) {
      out += n->name + "(" + Shape(n->children) + ")";
    } else {
      out += "'" + n->text + "'";
    }
  }
  return out;
}

TEST(XmlParse, StatusCodesAndWhatWasReadBeforeTheError) {
  struct Case {
    const char* text;
    int status;
    const char* shape;
  } cases[] = {
      {"<a><b/>t</a>", 0, "a(b(),'t')"},
      {"<a><![CDATA[x", -2, "a()"},
      {"<?xml version='1.0'", -3, ""},
      {"<!DOCTYPE a", -4, ""},
      {"<a><!-- x", -5, "a()"},
      {"<a b>", -6, ""},
      {"<a b='1>", -8, ""},
      {"<a><b></a>", -9, "a(b())"},
      {"<a>", -9, "a()"},
      {"</a>", -10, ""},
  };
  for (const Case& c : cases) {
    ParsedXml parsed = ParseXml(c.text, false);
    EXPECT_EQ(parsed.status, c.status) << c.text;
    EXPECT_EQ(Shape(parsed.children), c.shape) << c.text;
  }
}

TEST(XmlParse, TextCdataCommentsAndWhitespace) {
  ParsedXml parsed = ParseXml("<a> <!--c-->&lt;&amp;&#65;<![CDATA[<raw>]]></a>!", false);
  EXPECT_EQ(Shape(parsed.children), "a(' ','<&A','<raw>'),'!'");
  EXPECT_EQ(Shape(ParseXml("<a>\n\t<b/> </a>", true).children), "a(b())");
}

TEST(XmlParse, CharacterReferencesDecodeOnlyWhenTheyNameACharacter) {
  struct Case {
    const char* text;
    const char* decoded;
  } cases[] = {
      {"it&#39;s", "it's"},
      {"&#x41;&#X62;&#x00e9;", "Ab\xC3\xA9"},
      {"&#x1F600;", "\xF0\x9F\x98\x80"},
      {"&#;&#x;&#0;&#xD800;&#x110000;&#12a;", "&#;&#x;&#0;&#xD800;&#x110000;&#12a;"},
      {"&#&#65;", "&#A"},
      {"&#65", "&#65"},
  };
  for (const Case& c : cases) {
    ParsedXml parsed = ParseXml(std::string("<a v='") + c.text + "'>" + c.text + "</a>", false);
    ASSERT_EQ(parsed.children.size(), 1u) << c.text;
    const ParsedXmlNode& a = *parsed.children[0];
    ASSERT_EQ(a.children.size(), 1u) << c.text;
    EXPECT_EQ(a.children[0]->text, c.decoded) << c.text;
    ASSERT_EQ(a.attributes.size(), 1u) << c.text;
    EXPECT_EQ(a.attributes[0].second, c.decoded) << c.text;
  }
}

TEST(XmlParse, DeclarationsAndAttributes) {
  ParsedXml parsed =
      ParseXml("<?xml version=\"1.0\"?><!DOCTYPE d><e x='&quot;1' y = \"2\" x='3'/>", false);
  EXPECT_EQ(parsed.xml_decl, "<?xml version=\"1.0\"?>");
  EXPECT_EQ(parsed.doctype, "<!DOCTYPE d>");
  ASSERT_EQ(parsed.children.size(), 1u);
  using Attributes = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(parsed.children[0]->attributes, (Attributes{{"x", "\"1"}, {"y", "2"}}));
}

TEST(XmlParse, DeepNestingStopsInsteadOfRecursing) {
  std::string deep;
  for (int i = 0; i < 100'000; ++i) {
    deep += "<a>";
  }
  ParsedXml parsed = ParseXml(deep, false);
  EXPECT_NE(parsed.status, 0);
  int depth = 0;
  for (const auto* level = &parsed.children; !level->empty(); level = &(*level)[0]->children) {
    ++depth;
  }
  EXPECT_LE(depth, 257);
}

}  // namespace
}  // namespace swftest
