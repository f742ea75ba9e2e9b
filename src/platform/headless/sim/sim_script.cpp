#include "platform/headless/sim/sim_script.h"

#include <cctype>
#include <cstdio>

namespace quellwin::sim {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  return -1;
}

bool IsOptionKey(const std::string& key) {
  if (key.empty()) {
    return false;
  }
  for (char c : key) {
    if (!std::islower(static_cast<unsigned char>(c)) && c != '-') {
      return false;
    }
  }
  return true;
}

}  // namespace

std::vector<Word> SplitWords(const std::string& line) {
  std::vector<Word> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) {
      ++i;
    }
    if (i >= line.size() || line[i] == '#') {
      break;
    }
    Word word;
    bool quoted_yet = false;
    std::size_t equals_at = std::string::npos;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
      if (line[i] != '"') {
        if (line[i] == '=' && !quoted_yet && equals_at == std::string::npos) {
          equals_at = word.text.size();
        }
        word.text += line[i++];
        continue;
      }
      quoted_yet = true;
      ++i;
      while (true) {
        if (i >= line.size()) {
          throw ScriptError("unterminated quoted text");
        }
        char c = line[i++];
        if (c == '"') {
          break;
        }
        if (c != '\\') {
          word.text += c;
          continue;
        }
        if (i >= line.size()) {
          throw ScriptError("unterminated quoted text");
        }
        char e = line[i++];
        switch (e) {
          case 'r':
            word.text += '\r';
            break;
          case 'n':
            word.text += '\n';
            break;
          case 't':
            word.text += '\t';
            break;
          case 'x': {
            int high = i < line.size() ? HexDigit(line[i]) : -1;
            int low = i + 1 < line.size() ? HexDigit(line[i + 1]) : -1;
            if (high < 0 || low < 0) {
              throw ScriptError("\\x needs two hexadecimal digits");
            }
            word.text += static_cast<char>(high * 16 + low);
            i += 2;
            break;
          }
          case '\\':
          case '"':
            word.text += e;
            break;
          default:
            throw ScriptError(std::string("unknown escape \\") + e);
        }
      }
    }
    if (equals_at != std::string::npos && IsOptionKey(word.text.substr(0, equals_at))) {
      word.is_option = true;
      word.key = word.text.substr(0, equals_at);
      word.value = word.text.substr(equals_at + 1);
    }
    words.push_back(std::move(word));
  }
  return words;
}

Command::Command(int line_number, std::string line, const std::vector<Word>& words)
    : line_number_(line_number), line_(std::move(line)) {
  if (words.empty()) {
    throw ScriptError("empty command");
  }
  name_ = words.front().text;
  for (std::size_t i = 1; i < words.size(); ++i) {
    if (words[i].is_option) {
      options_[words[i].key] = words[i].value;
    } else {
      args_.push_back(words[i].text);
    }
  }
}

const std::string& Command::arg(std::size_t i) const {
  if (i >= args_.size()) {
    throw ScriptError(name_ + ": argument " + std::to_string(i + 1) + " is missing");
  }
  return args_[i];
}

std::optional<std::string> Command::option(const std::string& key) const {
  auto it = options_.find(key);
  if (it == options_.end()) {
    return std::nullopt;
  }
  return it->second;
}

void Command::Expect(std::size_t min_args, std::size_t max_args,
                     const std::vector<std::string>& allowed) const {
  if (args_.size() < min_args) {
    throw ScriptError(name_ + ": needs at least " + std::to_string(min_args) + " argument(s)");
  }
  if (args_.size() > max_args) {
    throw ScriptError(name_ + ": takes at most " + std::to_string(max_args) + " argument(s)");
  }
  for (const auto& [key, value] : options_) {
    bool known = false;
    for (const auto& name : allowed) {
      known = known || name == key;
    }
    if (!known) {
      throw ScriptError(name_ + ": unknown option " + key + "=");
    }
  }
}

std::int64_t ParseInteger(const std::string& text) {
  std::size_t used = 0;
  std::int64_t value = 0;
  try {
    value = std::stoll(text, &used, 0);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != text.size()) {
    throw ScriptError("not a whole number: " + text);
  }
  return value;
}

double ParseNumber(const std::string& text) {
  std::size_t used = 0;
  double value = 0;
  try {
    value = std::stod(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != text.size()) {
    throw ScriptError("not a number: " + text);
  }
  return value;
}

bool ParseYesNo(const std::string& text) {
  if (text == "yes" || text == "on" || text == "true" || text == "down") {
    return true;
  }
  if (text == "no" || text == "off" || text == "false" || text == "up") {
    return false;
  }
  throw ScriptError("expected yes or no: " + text);
}

std::string Quote(const std::string& bytes) {
  std::string out = "\"";
  for (unsigned char c : bytes) {
    switch (c) {
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      default:
        if (c >= 32 && c < 127) {
          out += static_cast<char>(c);
        } else {
          char hex[5];
          std::snprintf(hex, sizeof hex, "\\x%02X", c);
          out += hex;
        }
    }
  }
  return out + "\"";
}

}  // namespace quellwin::sim
