#include "source_tokens.h"

#include <cstdlib>

namespace moviec {

std::vector<Token> Tokenize(const std::string& line) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    if (c == '"') {
      Token t{"", true};
      ++i;
      bool closed = false;
      while (i < line.size()) {
        if (line[i] == '\\' && i + 1 < line.size()) {
          t.text += line[i + 1] == 'n' ? '\n' : line[i + 1];
          i += 2;
        } else if (line[i] == '"') {
          ++i;
          closed = true;
          break;
        } else {
          t.text += line[i++];
        }
      }
      if (!closed) {
        throw SourceError("unterminated string");
      }
      tokens.push_back(t);
      continue;
    }
    std::size_t end = i;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r') {
      ++end;
    }
    Token t{line.substr(i, end - i), false};
    // A lone # starts a comment; so does any word beginning with # at the start of a
    // line (colours never stand first).
    if (t.text == "#" || (tokens.empty() && t.text[0] == '#')) {
      break;
    }
    tokens.push_back(t);
    i = end;
  }
  return tokens;
}

const std::string& TokenCursor::Peek() const {
  static const std::string kEmpty;
  return done() ? kEmpty : tokens_[pos_].text;
}

std::string TokenCursor::Word() {
  if (done()) {
    throw SourceError("a word is missing at the end of the line");
  }
  return tokens_[pos_++].text;
}

std::string TokenCursor::Quoted() {
  if (done() || !tokens_[pos_].quoted) {
    throw SourceError("a quoted text is expected" + (done() ? "" : " instead of " + Peek()));
  }
  return tokens_[pos_++].text;
}

bool TokenCursor::NextIsNumber() const {
  if (done() || tokens_[pos_].quoted) {
    return false;
  }
  const std::string& t = tokens_[pos_].text;
  char* end = nullptr;
  std::strtod(t.c_str(), &end);
  return end != t.c_str() && *end == '\0';
}

double TokenCursor::Number() {
  if (!NextIsNumber()) {
    throw SourceError("a number is expected" + (done() ? "" : " instead of " + Peek()));
  }
  return std::strtod(tokens_[pos_++].text.c_str(), nullptr);
}

int TokenCursor::Integer() {
  const std::string word = Peek();
  const double v = Number();
  if (v != static_cast<int>(v)) {
    throw SourceError("a whole number is expected instead of " + word);
  }
  return static_cast<int>(v);
}

bool TokenCursor::NextIsColour() const {
  if (done() || tokens_[pos_].quoted) {
    return false;
  }
  const std::string& t = tokens_[pos_].text;
  return (t[0] == '#' && (t.size() == 7 || t.size() == 9)) || colours_.count(t) != 0;
}

swf::Rgba TokenCursor::Colour() {
  if (!NextIsColour()) {
    throw SourceError("a colour is expected" + (done() ? "" : " instead of " + Peek()));
  }
  const std::string t = tokens_[pos_++].text;
  if (t[0] != '#') {
    return colours_.at(t);
  }
  auto byte = [&](std::size_t at) {
    char* end = nullptr;
    const std::string hex = t.substr(at, 2);
    const long v = std::strtol(hex.c_str(), &end, 16);
    if (*end != '\0') {
      throw SourceError("bad colour " + t);
    }
    return static_cast<std::uint8_t>(v);
  };
  swf::Rgba c{byte(1), byte(3), byte(5), 255};
  if (t.size() == 9) {
    c.a = byte(7);
  }
  return c;
}

}  // namespace moviec
