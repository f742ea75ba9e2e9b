#pragma once
// The XML text parser behind XML.parseXML: a forgiving reader with the status
// codes scripts see, before any script object exists.

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace quellwin::swf {

enum XmlStatus {
  kXmlOk = 0,
  kXmlCdataUnterminated = -2,
  kXmlDeclUnterminated = -3,
  kXmlDoctypeUnterminated = -4,
  kXmlCommentUnterminated = -5,
  kXmlMalformedElement = -6,
  kXmlAttributeUnterminated = -8,
  kXmlStartTagUnmatched = -9,
  kXmlEndTagUnmatched = -10,
};

struct ParsedXmlNode {
  bool element = true;                                          // otherwise a text node
  std::string name;                                             // elements
  std::string text;                                             // text nodes, entities decoded
  std::vector<std::pair<std::string, std::string>> attributes;  // in source order
  std::vector<std::unique_ptr<ParsedXmlNode>> children;
};

struct ParsedXml {
  int status = kXmlOk;
  // What was read before an error stays, as the reference keeps it.
  std::vector<std::unique_ptr<ParsedXmlNode>> children;
  std::string xml_decl;  // every <?...?> in order, concatenated
  std::string doctype;   // the last <!...> declaration
  bool has_xml_decl = false;
  bool has_doctype = false;
};

ParsedXml ParseXml(const std::string& text, bool ignore_white);
// &, <, >, " and ' as entities.
std::string EscapeXml(const std::string& text);

}  // namespace quellwin::swf
