#pragma once
// Pieces for writing action lists by hand: a Push of strings and integers, and
// the codes of the actions the tests use.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "swf_builder.h"

namespace swftest::ops {

using Item = std::variant<std::string, int>;

// Pushes strings and integers in order.
inline Actions& Push(Actions& a, const std::vector<Item>& items) {
  Bytes payload;
  for (const Item& item : items) {
    if (const auto* s = std::get_if<std::string>(&item)) {
      payload.push_back(0);
      payload.insert(payload.end(), s->begin(), s->end());
      payload.push_back(0);
    } else {
      auto v = static_cast<std::uint32_t>(std::get<int>(item));
      payload.insert(payload.end(),
                     {7, static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                      static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)});
    }
  }
  return a.Raw(0x96, payload);
}

constexpr std::uint8_t kGetVariable = 0x1C, kSetVariable = 0x1D, kGetMember = 0x4E,
                       kSetMember = 0x4F, kCallMethod = 0x52, kCallFunction = 0x3D, kNew = 0x40,
                       kTrace = 0x26, kPop = 0x17, kDelete = 0x3A, kReturn = 0x3E, kThrow = 0x2A,
                       kAdd2 = 0x47, kIncrement = 0x50;

// object.name(args...): the arguments as pushed, last first.
inline Actions& CallMethod(Actions& a, const std::string& object, const std::string& name,
                           const std::vector<Item>& args_last_first) {
  Push(a, args_last_first);
  Push(a, {static_cast<int>(args_last_first.size()), object}).Op(kGetVariable);
  return Push(a, {name}).Op(kCallMethod);
}

// trace(variable) and trace(object.member).
inline Actions& TraceVariable(Actions& a, const std::string& name) {
  return Push(a, {name}).Op(kGetVariable).Op(kTrace);
}
inline Actions& TraceMember(Actions& a, const std::string& object, const std::string& name) {
  Push(a, {object}).Op(kGetVariable);
  return Push(a, {name}).Op(kGetMember).Op(kTrace);
}
// object.name = value.
inline Actions& SetMember(Actions& a, const std::string& object, const std::string& name,
                          const Item& value) {
  Push(a, {object}).Op(kGetVariable);
  return Push(a, {name, value}).Op(kSetMember);
}

}  // namespace swftest::ops
