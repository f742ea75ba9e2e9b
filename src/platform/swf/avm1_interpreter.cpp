#include "avm1_interpreter.h"

#include <cmath>

#include "swf_player.h"

namespace quellwin::swf {
namespace {

enum ActionCode : std::uint8_t {
  kNextFrame = 0x04,
  kPreviousFrame = 0x05,
  kPlay = 0x06,
  kStop = 0x07,
  kPop = 0x17,
  kGetVariable = 0x1C,
  kSetVariable = 0x1D,
  kTrace = 0x26,
  kAdd2 = 0x47,
  kGetMember = 0x4E,
  kGotoFrame = 0x81,
  kGetUrl = 0x83,
  kConstantPool = 0x88,
  kSetTarget = 0x8B,
  kGoToLabel = 0x8C,
  kPush = 0x96,
  kGetUrl2 = 0x9A,
  kGotoFrame2 = 0x9F,
};

}  // namespace

Avm1::Avm1(Player& player, MovieClip& clip)
    : player_(player), base_(clip.serial), target_(clip.serial) {}

int Avm1::version() const {
  return player_.movie_ ? player_.movie_->version : 0;
}

MovieClip* Avm1::Target() const {
  return target_valid_ ? player_.ClipBySerial(target_) : nullptr;
}

void Avm1::Run(const std::vector<std::uint8_t>& code) {
  ByteReader in(code);
  try {
    while (!in.at_end()) {
      std::uint8_t action = in.U8();
      if (action == 0) {
        return;
      }
      ByteReader payload;
      if (action >= 0x80) {
        payload = in.Sub(in.U16());
      }
      Execute(action, payload);
      if (player_.ClipBySerial(base_) == nullptr || !player_.root_) {
        return;  // the clip running these actions is gone
      }
    }
  } catch (const SwfFormatError&) {
    // A damaged action ends its list; what ran before stays done.
  }
}

void Avm1::PushValue(Value v) {
  if (player_.stack_.size() < player_.limits.max_stack) {
    player_.stack_.push_back(std::move(v));
  }
}

Value Avm1::Pop() {
  if (player_.stack_.empty()) {
    return Value::Undefined();
  }
  Value v = std::move(player_.stack_.back());
  player_.stack_.pop_back();
  return v;
}

void Avm1::Push(ByteReader& payload) {
  while (!payload.at_end()) {
    std::uint8_t type = payload.U8();
    switch (type) {
      case 0:
        PushValue(Value::String(payload.String()));
        break;
      case 1:
        PushValue(Value::Number(payload.F32()));
        break;
      case 2:
        PushValue(Value::Null());
        break;
      case 3:
        PushValue(Value::Undefined());
        break;
      case 4:
        payload.U8();  // registers are never set by the subset
        PushValue(Value::Undefined());
        break;
      case 5:
        PushValue(Value::Bool(payload.U8() != 0));
        break;
      case 6:
        PushValue(Value::Number(payload.F64Swapped()));
        break;
      case 7:
        PushValue(Value::Number(payload.S32()));
        break;
      case 8:
      case 9: {
        std::size_t index = type == 8 ? payload.U8() : payload.U16();
        const auto& pool = player_.constant_pool_;
        PushValue(index < pool.size() ? Value::String(pool[index]) : Value::Undefined());
        break;
      }
      default:
        return;  // unknown type: the rest of the record cannot be read
    }
  }
}

Value Avm1::GetVariable(const std::string& name) {
  MovieClip* target = Target();
  if (name == "_root" || name == "_level0") {
    return Value::ClipRef(player_.root_->serial, "_level0");
  }
  if (target == nullptr) {
    return Value::Undefined();
  }
  if (name == "this") {
    return Value::ClipRef(target->serial, player_.PathOf(*target));
  }
  auto it = target->variables.find(name);
  if (it != target->variables.end()) {
    return it->second;
  }
  return GetMember(Value::ClipRef(target->serial, player_.PathOf(*target)), name);
}

Value Avm1::GetMember(const Value& object, const std::string& name) {
  if (object.type != Value::Type::Clip) {
    return Value::Undefined();
  }
  MovieClip* clip = player_.ClipBySerial(object.clip);
  if (clip == nullptr) {
    return Value::Undefined();
  }
  if (name == "_xmouse" || name == "_ymouse") {
    Matrix inverse;
    Point local = clip->GlobalMatrix().Invert(inverse) ? inverse.Apply(player_.pointer_) : Point{};
    return Value::Number(std::round((name == "_xmouse" ? local.x : local.y) / 20.0));
  }
  if (name == "_currentframe") {
    return Value::Number(clip->current_frame);
  }
  if (name == "_totalframes") {
    return Value::Number(clip->frame_count());
  }
  if (name == "_name") {
    return Value::String(clip->name);
  }
  auto it = clip->variables.find(name);
  if (it != clip->variables.end()) {
    return it->second;
  }
  if (MovieClip* child = player_.ResolvePath(*clip, name); child != nullptr && child != clip) {
    return Value::ClipRef(child->serial, player_.PathOf(*child));
  }
  return Value::Undefined();
}

void Avm1::Execute(std::uint8_t code, ByteReader& payload) {
  MovieClip* target = Target();
  switch (code) {
    case kNextFrame:
      if (target != nullptr && target->current_frame < target->frame_count()) {
        player_.GotoAndStop(*target, target->current_frame + 1);
      }
      return;
    case kPreviousFrame:
      if (target != nullptr && target->current_frame > 1) {
        player_.GotoAndStop(*target, target->current_frame - 1);
      }
      return;
    case kPlay:
      if (target != nullptr) {
        target->playing = true;
      }
      return;
    case kStop:
      if (target != nullptr) {
        target->playing = false;
      }
      return;
    case kPop:
      Pop();
      return;
    case kTrace: {
      Value v = Pop();
      player_.Trace(v.type == Value::Type::Undefined ? "undefined" : ToString(v, version()));
      return;
    }
    case kGetVariable:
      PushValue(GetVariable(ToString(Pop(), version())));
      return;
    case kSetVariable: {
      Value value = Pop();
      std::string name = ToString(Pop(), version());
      if (target != nullptr) {
        target->variables[name] = std::move(value);
      }
      return;
    }
    case kAdd2: {
      Value b = Pop();
      Value a = Pop();
      bool text = a.type == Value::Type::String || b.type == Value::Type::String ||
                  a.type == Value::Type::Clip || b.type == Value::Type::Clip;
      PushValue(text ? Value::String(ToString(a, version()) + ToString(b, version()))
                     : Value::Number(ToNumber(a, version()) + ToNumber(b, version())));
      return;
    }
    case kGetMember: {
      std::string name = ToString(Pop(), version());
      PushValue(GetMember(Pop(), name));
      return;
    }
    case kGotoFrame: {
      std::uint16_t frame = payload.U16();
      if (target != nullptr) {
        player_.GotoAndStop(*target, frame + 1u);
      }
      return;
    }
    case kGetUrl: {
      std::string url = payload.String();
      std::string window = payload.String();
      player_.GetUrl(url, window);
      return;
    }
    case kConstantPool: {
      std::uint16_t count = payload.U16();
      std::vector<std::string> pool;
      for (std::uint16_t i = 0; i < count && !payload.at_end(); ++i) {
        pool.push_back(payload.String());
      }
      player_.constant_pool_ = std::move(pool);
      return;
    }
    case kSetTarget: {
      std::string path = payload.String();
      MovieClip* base = player_.ClipBySerial(base_);
      MovieClip* found = base == nullptr ? nullptr : player_.ResolvePath(*base, path);
      target_valid_ = found != nullptr;
      target_ = found != nullptr ? found->serial : 0;
      return;
    }
    case kGoToLabel: {
      std::string label = payload.String();
      if (target != nullptr) {
        player_.GotoLabel(*target, label, true);
      }
      return;
    }
    case kPush:
      Push(payload);
      return;
    case kGetUrl2: {
      payload.U8();  // method and load flags: the request is only reported
      std::string window = ToString(Pop(), version());
      std::string url = ToString(Pop(), version());
      player_.GetUrl(url, window);
      return;
    }
    case kGotoFrame2: {
      std::uint8_t flags = payload.U8();
      std::uint32_t bias = (flags & 0x02) != 0 ? payload.U16() : 0;
      bool play = (flags & 0x01) != 0;
      Value frame = Pop();
      if (target == nullptr) {
        return;
      }
      if (frame.type == Value::Type::String) {
        if (!player_.GotoLabel(*target, frame.text, !play)) {
          double n = ToNumber(frame, version());
          if (std::isfinite(n) && n >= 1 && n <= 65535) {
            target->playing = play;
            player_.Goto(*target, static_cast<std::uint32_t>(n) + bias, false);
          }
        }
        return;
      }
      double n = ToNumber(frame, version());
      if (std::isfinite(n) && n >= 1 && n <= 65535) {
        target->playing = play;
        player_.Goto(*target, static_cast<std::uint32_t>(n) + bias, false);
      }
      return;
    }
    default:
      return;  // outside the subset
  }
}

}  // namespace quellwin::swf
