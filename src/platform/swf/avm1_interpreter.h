#pragma once
// Runs one action list against a movie clip: the subset (Stop, Play, the gotos,
// GetURL/GetURL2, Push, ConstantPool, Pop, Trace, SetTarget) and a few stack
// actions that button scripts use (GetVariable, SetVariable, GetMember, Add2).
// Unknown actions are skipped by their length. The list has no jumps, so it
// runs straight through and ends.

#include <cstdint>
#include <string>
#include <vector>

#include "avm1_value.h"
#include "swf_bytes.h"

namespace quellwin::swf {

class Player;
class MovieClip;

class Avm1 {
 public:
  Avm1(Player& player, MovieClip& clip);
  void Run(const std::vector<std::uint8_t>& code);

 private:
  void Execute(std::uint8_t code, ByteReader& payload);
  void Push(ByteReader& payload);
  Value Pop();
  void PushValue(Value v);
  MovieClip* Target() const;
  Value GetVariable(const std::string& name);
  Value GetMember(const Value& object, const std::string& name);
  int version() const;

  Player& player_;
  std::uint64_t base_;    // the clip whose actions these are
  std::uint64_t target_;  // SetTarget may point elsewhere
  bool target_valid_ = true;
};

}  // namespace quellwin::swf
