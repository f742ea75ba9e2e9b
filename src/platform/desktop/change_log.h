#pragma once
// `quellwin --log`: one line on standard error for each change a user or a
// test watching from outside cares about: the counters, each History List entry
// added or removed (told by the lists as it happens, so that no event costs
// the list's length), status texts written into pages, each popup decided, the
// browser's life.

#include <QString>
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "platform/chromium/devtools_protocol.h"
#include "program/application.h"

namespace quellwin::desktop {

class ChangeLog {
 public:
  ChangeLog(Application& app, chromium::DevToolsProtocol& protocol, std::ostream& out);
  ~ChangeLog();
  ChangeLog(const ChangeLog&) = delete;
  ChangeLog& operator=(const ChangeLog&) = delete;

  // From now on the History List's changes are logged.
  void Watch();
  // After every event: what changed since the last call.
  void Report();
  void Popup(const chromium::PopupDecision& decision);
  void Line(const std::string& text);

 private:
  void Value(const std::string& name, const std::string& value);

  Application& app_;
  chromium::DevToolsProtocol& protocol_;
  std::ostream& out_;
  std::map<std::string, std::string> values_;
  bool watching_ = false;
  bool history_told_ = false;
  // The History List's changes since the last report, as lines.
  std::vector<std::string> history_changes_;
  std::map<std::int32_t, int> statuses_;
};

}  // namespace quellwin::desktop
