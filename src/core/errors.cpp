#include "core/errors.h"

namespace quellwin {

std::string DescribeError(ErrorNumber number) {
  switch (number) {
    case ErrorNumber::InvalidProcedureCall:
      return "Invalid procedure call or argument";
    case ErrorNumber::Overflow:
      return "Overflow";
    case ErrorNumber::SubscriptOutOfRange:
      return "Subscript out of range";
    case ErrorNumber::TypeMismatch:
      return "Type mismatch";
    case ErrorNumber::FileNotFound:
      return "File not found";
    case ErrorNumber::InputPastEndOfFile:
      return "Input past end of file";
    case ErrorNumber::PathFileAccessError:
      return "Path/File access error";
    case ErrorNumber::ObjectRequired:
      return "Object required";
  }
  return "Application-defined or object-defined error";
}

RuntimeError::RuntimeError(ErrorNumber number, std::string description)
    : std::runtime_error(std::to_string(static_cast<std::int32_t>(number)) + " - " + description),
      number_(number),
      description_(std::move(description)) {}

RuntimeError::RuntimeError(ErrorNumber number) : RuntimeError(number, DescribeError(number)) {}

}  // namespace quellwin
