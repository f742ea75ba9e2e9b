#include "xml_parse.h"

#include <cstring>

namespace quellwin::swf {
namespace {

constexpr std::size_t kMaxDepth = 256;  // deeper elements nest no further

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool StartsAt(const std::string& s, std::size_t pos, const char* prefix) {
  return s.compare(pos, std::strlen(prefix), prefix) == 0;
}

std::string DecodeEntities(const std::string& s) {
  static const std::pair<const char*, char> kEntities[] = {
      {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}};
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    bool matched = false;
    if (s[i] == '&') {
      for (const auto& [name, c] : kEntities) {
        if (StartsAt(s, i, name)) {
          out.push_back(c);
          i += std::strlen(name) - 1;
          matched = true;
          break;
        }
      }
    }
    if (!matched) {
      out.push_back(s[i]);
    }
  }
  return out;
}

bool AllBlank(const std::string& s) {
  for (char c : s) {
    if (!IsBlank(c)) {
      return false;
    }
  }
  return true;
}

class Parser {
 public:
  Parser(const std::string& text, bool ignore_white) : s_(text), ignore_white_(ignore_white) {}

  ParsedXml Run() {
    while (pos_ < s_.size() && result_.status == kXmlOk) {
      if (s_[pos_] == '<') {
        Markup();
      } else {
        Text();
      }
    }
    if (result_.status == kXmlOk && !open_.empty()) {
      result_.status = kXmlStartTagUnmatched;
    }
    return std::move(result_);
  }

 private:
  std::vector<std::unique_ptr<ParsedXmlNode>>& Siblings() {
    return open_.empty() ? result_.children : open_.back()->children;
  }

  void AddText(std::string text) {
    auto node = std::make_unique<ParsedXmlNode>();
    node->element = false;
    node->text = std::move(text);
    Siblings().push_back(std::move(node));
  }

  void Text() {
    std::size_t end = s_.find('<', pos_);
    if (end == std::string::npos) {
      end = s_.size();
    }
    std::string raw = s_.substr(pos_, end - pos_);
    pos_ = end;
    if (ignore_white_ && AllBlank(raw)) {
      return;
    }
    AddText(DecodeEntities(raw));
  }

  // Skips to the end of `close`; false (with `status`) when it never comes.
  bool Until(const char* close, int status, std::size_t& body_end) {
    std::size_t end = s_.find(close, pos_);
    if (end == std::string::npos) {
      result_.status = status;
      return false;
    }
    body_end = end;
    pos_ = end + std::strlen(close);
    return true;
  }

  void Markup() {
    std::size_t start = pos_;
    std::size_t body_end = 0;
    if (StartsAt(s_, pos_, "<!--")) {
      pos_ += 4;
      Until("-->", kXmlCommentUnterminated, body_end);
    } else if (StartsAt(s_, pos_, "<![CDATA[")) {
      pos_ += 9;
      std::size_t body = pos_;
      if (Until("]]>", kXmlCdataUnterminated, body_end)) {
        AddText(s_.substr(body, body_end - body));
      }
    } else if (StartsAt(s_, pos_, "<?")) {
      if (Until("?>", kXmlDeclUnterminated, body_end)) {
        result_.xml_decl += s_.substr(start, pos_ - start);
        result_.has_xml_decl = true;
      }
    } else if (StartsAt(s_, pos_, "<!")) {
      if (Until(">", kXmlDoctypeUnterminated, body_end)) {
        result_.doctype = s_.substr(start, pos_ - start);
        result_.has_doctype = true;
      }
    } else if (StartsAt(s_, pos_, "</")) {
      EndTag();
    } else {
      StartTag();
    }
  }

  void EndTag() {
    pos_ += 2;
    std::size_t body_end = 0;
    std::size_t name_start = pos_;
    if (!Until(">", kXmlMalformedElement, body_end)) {
      return;
    }
    std::string name = s_.substr(name_start, body_end - name_start);
    while (!name.empty() && IsBlank(name.back())) {
      name.pop_back();
    }
    if (open_.empty()) {
      result_.status = kXmlEndTagUnmatched;
      return;
    }
    if (open_.back()->name != name) {
      result_.status = kXmlStartTagUnmatched;
      return;
    }
    open_.pop_back();
  }

  void SkipBlanks() {
    while (pos_ < s_.size() && IsBlank(s_[pos_])) {
      ++pos_;
    }
  }

  std::string Name() {
    std::size_t start = pos_;
    while (pos_ < s_.size() && !IsBlank(s_[pos_]) && s_[pos_] != '/' && s_[pos_] != '>' &&
           s_[pos_] != '=') {
      ++pos_;
    }
    return s_.substr(start, pos_ - start);
  }

  void StartTag() {
    ++pos_;
    auto node = std::make_unique<ParsedXmlNode>();
    node->name = Name();
    if (node->name.empty()) {
      result_.status = kXmlMalformedElement;
      return;
    }
    bool closed = false;
    for (;;) {
      SkipBlanks();
      if (pos_ >= s_.size()) {
        result_.status = kXmlMalformedElement;
        return;
      }
      if (s_[pos_] == '>') {
        ++pos_;
        break;
      }
      if (StartsAt(s_, pos_, "/>")) {
        pos_ += 2;
        closed = true;
        break;
      }
      std::string attribute = Name();
      SkipBlanks();
      if (attribute.empty() || pos_ >= s_.size() || s_[pos_] != '=') {
        result_.status = kXmlMalformedElement;
        return;
      }
      ++pos_;
      SkipBlanks();
      if (pos_ >= s_.size() || (s_[pos_] != '"' && s_[pos_] != '\'')) {
        result_.status = kXmlMalformedElement;
        return;
      }
      char quote = s_[pos_++];
      std::size_t end = s_.find(quote, pos_);
      if (end == std::string::npos) {
        result_.status = kXmlAttributeUnterminated;
        return;
      }
      std::string value = DecodeEntities(s_.substr(pos_, end - pos_));
      pos_ = end + 1;
      bool seen = false;
      for (const auto& [name, v] : node->attributes) {
        seen = seen || name == attribute;
      }
      if (!seen) {
        node->attributes.emplace_back(std::move(attribute), std::move(value));
      }
    }
    ParsedXmlNode* raw = node.get();
    Siblings().push_back(std::move(node));
    if (!closed && open_.size() < kMaxDepth) {
      open_.push_back(raw);
    } else if (!closed) {
      result_.status = kXmlMalformedElement;
    }
  }

  const std::string& s_;
  bool ignore_white_;
  std::size_t pos_ = 0;
  std::vector<ParsedXmlNode*> open_;
  ParsedXml result_;
};

}  // namespace

ParsedXml ParseXml(const std::string& text, bool ignore_white) {
  return Parser(text, ignore_white).Run();
}

std::string EscapeXml(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

}  // namespace quellwin::swf
