#include "platform/ini/ini_text.h"

namespace quellwin::ini {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string Trim(const std::string& text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && IsBlank(text[begin])) {
    ++begin;
  }
  while (end > begin && IsBlank(text[end - 1])) {
    --end;
  }
  return text.substr(begin, end - begin);
}

// "[name]" with blanks around; nullopt for anything else.
std::optional<std::string> HeaderName(const std::string& line) {
  const std::string t = Trim(line);
  if (t.size() < 2 || t.front() != '[' || t.back() != ']') {
    return std::nullopt;
  }
  return t.substr(1, t.size() - 2);
}

bool LooksLikeHeader(const std::string& line) {
  const std::string t = Trim(line);
  return !t.empty() && t.front() == '[';
}

bool IsComment(const std::string& line) {
  const std::string t = Trim(line);
  return !t.empty() && (t.front() == ';' || t.front() == '#');
}

// key and value of a "key=value" line.
bool SplitKey(const std::string& line, std::string& key, std::string& value) {
  if (IsComment(line) || LooksLikeHeader(line)) {
    return false;
  }
  const auto equals = line.find('=');
  if (equals == std::string::npos) {
    return false;
  }
  key = Trim(line.substr(0, equals));
  value = line.substr(equals + 1);
  return !key.empty();
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

}  // namespace

std::string EncodeValue(const std::string& value) {
  const bool plain = value.find_first_of("\r\n") == std::string::npos &&
                     (value.empty() ||
                      (!IsBlank(value.front()) && !IsBlank(value.back()) && value.front() != '"'));
  if (plain) {
    return value;
  }
  std::string out = "\"";
  for (char c : value) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      default:
        out += c;
    }
  }
  return out + "\"";
}

std::string DecodeValue(const std::string& text) {
  const std::string t = Trim(text);
  if (t.size() < 2 || t.front() != '"' || t.back() != '"') {
    return t;
  }
  std::string out;
  for (std::size_t i = 1; i + 1 < t.size(); ++i) {
    char c = t[i];
    if (c != '\\' || i + 2 >= t.size()) {
      out += c;
      continue;
    }
    const char next = t[++i];
    switch (next) {
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case 'x': {
        int value = 0, digits = 0;
        while (digits < 2 && i + 2 < t.size() && HexDigit(t[i + 1]) >= 0) {
          value = value * 16 + HexDigit(t[++i]);
          ++digits;
        }
        if (digits == 0) {
          out += "\\x";
        } else {
          out += static_cast<char>(value);
        }
        break;
      }
      default:
        out += next;  // \" \\ and any other escaped byte stand for themselves
    }
  }
  return out;
}

IniText::IniText(const std::string& bytes) {
  std::size_t start = 0;
  while (start < bytes.size()) {
    const auto newline = bytes.find('\n', start);
    Line line;
    if (newline == std::string::npos) {
      line.text = bytes.substr(start);
      start = bytes.size();
    } else {
      line.text = bytes.substr(start, newline - start);
      line.end = End::Lf;
      start = newline + 1;
    }
    if (line.end == End::Lf && !line.text.empty() && line.text.back() == '\r') {
      line.text.pop_back();
      line.end = End::CrLf;
    }
    lines_.push_back(std::move(line));
  }
}

std::vector<std::optional<std::string>> IniText::SectionsOfLines() const {
  std::vector<std::optional<std::string>> sections;
  std::optional<std::string> current = std::string();
  for (const Line& line : lines_) {
    if (LooksLikeHeader(line.text)) {
      current = HeaderName(line.text);
    }
    sections.push_back(current);
  }
  return sections;
}

long IniText::Find(const std::string& section, const std::string& key) const {
  const auto sections = SectionsOfLines();
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    std::string k, v;
    if (sections[i] && *sections[i] == section && SplitKey(lines_[i].text, k, v) && k == key) {
      return static_cast<long>(i);
    }
  }
  return -1;
}

std::optional<std::string> IniText::Read(const std::string& section, const std::string& key) const {
  const long index = Find(section, key);
  if (index < 0) {
    return std::nullopt;
  }
  std::string k, v;
  SplitKey(lines_[static_cast<std::size_t>(index)].text, k, v);
  return DecodeValue(v);
}

void IniText::Write(const std::string& section, const std::string& key, const std::string& value) {
  const std::string text = key + "=" + EncodeValue(value);
  const long index = Find(section, key);
  if (index >= 0) {
    lines_[static_cast<std::size_t>(index)].text = text;
    return;
  }
  // New keys go to the end of their section's last block, or a new section.
  // New lines end as the file's first line does.
  const End end = lines_.empty() || lines_.front().end == End::None ? End::Lf : lines_.front().end;
  if (!lines_.empty() && lines_.back().end == End::None) {
    lines_.back().end = end;
  }
  const auto sections = SectionsOfLines();
  long last = -1;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    std::string k, v;
    const bool header_here =
        LooksLikeHeader(lines_[i].text) && HeaderName(lines_[i].text) == section;
    if (sections[i] && *sections[i] == section && (header_here || SplitKey(lines_[i].text, k, v))) {
      last = static_cast<long>(i);
    }
  }
  if (last >= 0 || section.empty()) {
    lines_.insert(lines_.begin() + (last + 1), Line{text, end});
    return;
  }
  if (!lines_.empty() && !Trim(lines_.back().text).empty()) {
    lines_.push_back(Line{"", end});
  }
  lines_.push_back(Line{"[" + section + "]", end});
  lines_.push_back(Line{text, end});
}

void IniText::Remove(const std::string& section, const std::string& key) {
  const long index = Find(section, key);
  if (index >= 0) {
    lines_.erase(lines_.begin() + index);
  }
}

std::vector<IniText::Entry> IniText::Entries() const {
  std::vector<Entry> entries;
  const auto sections = SectionsOfLines();
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    std::string k, v;
    if (sections[i] && SplitKey(lines_[i].text, k, v) &&
        Find(*sections[i], k) == static_cast<long>(i)) {
      entries.push_back({*sections[i], k, DecodeValue(v)});
    }
  }
  return entries;
}

std::string IniText::bytes() const {
  std::string out;
  for (const Line& line : lines_) {
    out += line.text;
    if (line.end == End::CrLf) {
      out += '\r';
    }
    if (line.end != End::None) {
      out += '\n';
    }
  }
  return out;
}

}  // namespace quellwin::ini
