#pragma once
// Run-time errors of the program's own kind: a number and a description, as the
// message boxes of the error traps show them ("13 - Type mismatch ...").

#include <cstdint>
#include <stdexcept>
#include <string>

namespace quellwin {

enum class ErrorNumber : std::int32_t {
  InvalidProcedureCall = 5,
  Overflow = 6,
  SubscriptOutOfRange = 9,
  TypeMismatch = 13,
  FileNotFound = 53,
  InputPastEndOfFile = 62,
  PathFileAccessError = 75,
  ObjectRequired = 424,
};

// Describes an error number the way the message boxes word it.
std::string DescribeError(ErrorNumber number);

class RuntimeError : public std::runtime_error {
 public:
  RuntimeError(ErrorNumber number, std::string description);
  explicit RuntimeError(ErrorNumber number);

  ErrorNumber number() const { return number_; }
  const std::string& description() const { return description_; }

 private:
  ErrorNumber number_;
  std::string description_;
};

// Thrown to unwind out of the core once the program has ended (an error trap
// fired or the explicit exit ran). The platform's event boundary catches it and
// stops delivering events; nothing after the end point runs.
class ProgramEnded {
 public:
  explicit ProgramEnded(int exit_code = 0) : exit_code_(exit_code) {}
  int exit_code() const { return exit_code_; }

 private:
  int exit_code_;
};

}  // namespace quellwin
