#pragma once
// Builds a list of SWF 3-5 action records (DoAction bodies and button actions),
// without the end flag.

#include <cstdint>
#include <string>
#include <vector>

namespace swf {

class ActionList {
 public:
  ActionList& NextFrame();
  ActionList& PreviousFrame();
  ActionList& Play();
  ActionList& Stop();
  // Frame index counted from 0.
  ActionList& GotoFrame(std::uint16_t frame);
  ActionList& GoToLabel(const std::string& label);
  ActionList& GetUrl(const std::string& url, const std::string& target);
  // An fscommand as authoring tools write it: url "FSCommand:" + command, target args.
  ActionList& FsCommand(const std::string& command, const std::string& args);
  // Push of one string and Trace.
  ActionList& TraceText(const std::string& text);
  ActionList& PushString(const std::string& text);
  ActionList& GetVariable();
  ActionList& SetVariable();
  ActionList& StringAdd();
  // Goes to the frame or "path:label" on the stack and stops there.
  ActionList& GotoFrameOnStack();

  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  bool empty() const { return bytes_.empty(); }

 private:
  void Simple(std::uint8_t code);
  void Long(std::uint8_t code, const std::vector<std::uint8_t>& payload);

  std::vector<std::uint8_t> bytes_;
};

}  // namespace swf
