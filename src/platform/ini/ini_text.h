#pragma once
// An INI file as the lines it has. Reading finds sections and keys; writing one
// key changes that key's line alone, so every other line (comments, lines the
// program does not understand, a broken section header) stays byte for byte.
//
// A value is the bytes after '=' with the blanks around them dropped. It is
// taken as it stands: ';' and '#' start a comment only at the start of a line.
// A value in double quotes is read with \" \\ \r \n \t and \xHH escapes, the form
// Qt's INI writer uses for values with separators; the store writes that form
// only for values that would not survive plainly (blanks at either end, a
// leading quote, a line break). Any other byte, NUL included, is kept as it is.

#include <optional>
#include <string>
#include <vector>

namespace quellwin::ini {

class IniText {
 public:
  explicit IniText(const std::string& bytes);

  std::optional<std::string> Read(const std::string& section, const std::string& key) const;
  void Write(const std::string& section, const std::string& key, const std::string& value);
  void Remove(const std::string& section, const std::string& key);

  struct Entry {
    std::string section;
    std::string key;
    std::string value;
  };
  // The first value of each key, in file order.
  std::vector<Entry> Entries() const;

  std::string bytes() const;

 private:
  enum class End { None, Lf, CrLf };  // None: a last line without a line end
  struct Line {
    std::string text;  // without its line end
    End end = End::None;
  };
  // The line index of key in section, or -1.
  long Find(const std::string& section, const std::string& key) const;
  // The section a line belongs to; nullopt below a header that does not parse.
  std::vector<std::optional<std::string>> SectionsOfLines() const;

  std::vector<Line> lines_;
};

// The form a value takes in the file.
std::string EncodeValue(const std::string& value);
std::string DecodeValue(const std::string& text);

}  // namespace quellwin::ini
