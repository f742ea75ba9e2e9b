#include "xml_parse.h"

#include <cstdint>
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

// A character reference, &#N; or &#xH;, as UTF-8; false when it names no
// character, and the text then keeps it as it stands.
bool DecodeReference(const std::string& s, std::size_t pos, std::size_t end, std::string& out) {
  bool hex = pos + 2 < end && (s[pos + 2] == 'x' || s[pos + 2] == 'X');
  std::size_t digits = pos + (hex ? 3 : 2);
  if (digits >= end || end - digits > 8) {
    return false;
  }
  std::uint32_t code = 0;
  for (std::size_t i = digits; i < end; ++i) {
    char c = s[i];
    int d = c >= '0' && c <= '9'          ? c - '0'
            : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
            : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                          : -1;
    if (d < 0) {
      return false;
    }
    code = code * (hex ? 16 : 10) + static_cast<std::uint32_t>(d);
  }
  if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    return false;
  }
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0 | code >> 6));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | code >> 12));
    out.push_back(static_cast<char>(0x80 | (code >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | code >> 18));
    out.push_back(static_cast<char>(0x80 | (code >> 12 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
  return true;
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
      std::size_t end = s.find_first_of(";&", i + 1);
      if (!matched && StartsAt(s, i, "&#") && end != std::string::npos && s[end] == ';' &&
          DecodeReference(s, i, end, out)) {
        i = end;
        matched = true;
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
