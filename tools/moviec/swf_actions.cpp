#include "swf_actions.h"

#include <stdexcept>

namespace swf {
namespace {

constexpr std::uint8_t kNextFrame = 0x04;
constexpr std::uint8_t kPreviousFrame = 0x05;
constexpr std::uint8_t kPlay = 0x06;
constexpr std::uint8_t kStop = 0x07;
constexpr std::uint8_t kTrace = 0x26;
constexpr std::uint8_t kGotoFrame = 0x81;
constexpr std::uint8_t kGetUrl = 0x83;
constexpr std::uint8_t kGoToLabel = 0x8C;
constexpr std::uint8_t kPush = 0x96;
constexpr std::uint8_t kGetVariable = 0x1C;
constexpr std::uint8_t kSetVariable = 0x1D;
constexpr std::uint8_t kStringAdd = 0x21;
constexpr std::uint8_t kGotoFrame2 = 0x9F;
constexpr std::uint8_t kPushString = 0;

void AppendString(std::vector<std::uint8_t>& out, const std::string& text) {
  if (text.find('\0') != std::string::npos) {
    throw std::invalid_argument("action string with an embedded null");
  }
  out.insert(out.end(), text.begin(), text.end());
  out.push_back(0);
}

}  // namespace

void ActionList::Simple(std::uint8_t code) {
  bytes_.push_back(code);
}

void ActionList::Long(std::uint8_t code, const std::vector<std::uint8_t>& payload) {
  if (payload.size() > 0xFFFF) {
    throw std::out_of_range("action payload too long");
  }
  bytes_.push_back(code);
  bytes_.push_back(static_cast<std::uint8_t>(payload.size() & 0xFF));
  bytes_.push_back(static_cast<std::uint8_t>(payload.size() >> 8));
  bytes_.insert(bytes_.end(), payload.begin(), payload.end());
}

ActionList& ActionList::PushString(const std::string& text) {
  std::vector<std::uint8_t> payload{kPushString};
  AppendString(payload, text);
  Long(kPush, payload);
  return *this;
}

ActionList& ActionList::GetVariable() {
  Simple(kGetVariable);
  return *this;
}

ActionList& ActionList::SetVariable() {
  Simple(kSetVariable);
  return *this;
}

ActionList& ActionList::StringAdd() {
  Simple(kStringAdd);
  return *this;
}

ActionList& ActionList::GotoFrameOnStack() {
  Long(kGotoFrame2, {0});
  return *this;
}

ActionList& ActionList::NextFrame() {
  Simple(kNextFrame);
  return *this;
}

ActionList& ActionList::PreviousFrame() {
  Simple(kPreviousFrame);
  return *this;
}

ActionList& ActionList::Play() {
  Simple(kPlay);
  return *this;
}

ActionList& ActionList::Stop() {
  Simple(kStop);
  return *this;
}

ActionList& ActionList::GotoFrame(std::uint16_t frame) {
  Long(kGotoFrame,
       {static_cast<std::uint8_t>(frame & 0xFF), static_cast<std::uint8_t>(frame >> 8)});
  return *this;
}

ActionList& ActionList::GoToLabel(const std::string& label) {
  std::vector<std::uint8_t> payload;
  AppendString(payload, label);
  Long(kGoToLabel, payload);
  return *this;
}

ActionList& ActionList::GetUrl(const std::string& url, const std::string& target) {
  std::vector<std::uint8_t> payload;
  AppendString(payload, url);
  AppendString(payload, target);
  Long(kGetUrl, payload);
  return *this;
}

ActionList& ActionList::FsCommand(const std::string& command, const std::string& args) {
  return GetUrl("FSCommand:" + command, args);
}

ActionList& ActionList::TraceText(const std::string& text) {
  std::vector<std::uint8_t> payload{kPushString};
  AppendString(payload, text);
  Long(kPush, payload);
  Simple(kTrace);
  return *this;
}

}  // namespace swf
