#pragma once
// Splits one source line into words and quoted strings and reads typed values.

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "swf_records.h"

namespace moviec {

class SourceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Token {
  std::string text;
  bool quoted = false;
};

// Words split at blanks; "..." with \" and \\ escapes is one token; a lone # starts a
// comment. Throws SourceError on an unterminated string.
std::vector<Token> Tokenize(const std::string& line);

class TokenCursor {
 public:
  TokenCursor(std::vector<Token> tokens, const std::map<std::string, swf::Rgba>& colours)
      : tokens_(std::move(tokens)), colours_(colours) {}

  bool done() const { return pos_ >= tokens_.size(); }
  const std::string& Peek() const;
  std::string Word();
  std::string Quoted();
  double Number();
  int Integer();
  // #rrggbb, #rrggbbaa or the name of a declared colour.
  swf::Rgba Colour();
  bool NextIsNumber() const;
  bool NextIsColour() const;

 private:
  std::vector<Token> tokens_;
  std::size_t pos_ = 0;
  const std::map<std::string, swf::Rgba>& colours_;
};

}  // namespace moviec
