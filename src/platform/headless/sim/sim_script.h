#pragma once
// The script language of quellwin-sim: one command a line, words separated by
// blanks, "quoted text" with C escapes, key=value options, # comments.

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace quellwin::sim {

class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One word of a command. A word whose unquoted start is "name=" is an option.
struct Word {
  std::string text;
  bool is_option = false;
  std::string key;
  std::string value;
};

// Splits a line into words; an empty result for a blank or comment line.
// Escapes inside quotes: \\ \" \r \n \t \xHH.
std::vector<Word> SplitWords(const std::string& line);

// The words of one command: its positional arguments and its options.
class Command {
 public:
  Command(int line_number, std::string line, const std::vector<Word>& words);

  int line_number() const { return line_number_; }
  const std::string& line() const { return line_; }
  const std::string& name() const { return name_; }
  std::size_t count() const { return args_.size(); }
  // Positional argument i (after the command name); throws ScriptError when missing.
  const std::string& arg(std::size_t i) const;
  std::optional<std::string> option(const std::string& key) const;
  bool has_option(const std::string& key) const { return options_.count(key) > 0; }
  // Throws ScriptError naming any option not in allowed, or too many arguments.
  void Expect(std::size_t min_args, std::size_t max_args,
              const std::vector<std::string>& allowed = {}) const;

 private:
  int line_number_;
  std::string line_;
  std::string name_;
  std::vector<std::string> args_;
  std::map<std::string, std::string> options_;
};

// Whole numbers and yes/no words, with errors naming what was expected.
std::int64_t ParseInteger(const std::string& text);
double ParseNumber(const std::string& text);
bool ParseYesNo(const std::string& text);

// Text as output shows it: in double quotes, printable ASCII as is, the rest
// escaped (\r \n \t \" \\ \xHH).
std::string Quote(const std::string& bytes);

}  // namespace quellwin::sim
