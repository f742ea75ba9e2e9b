#pragma once
// Every message box of the program goes through here: a modal box with only
// OK under the given title. A test answers boxes before they come and reads
// back what they said.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/services.h"

class QMessageBox;

namespace quellwin::qt {

struct ShownMessage {
  std::string text;
  std::string title;
};

class QtMessageBoxes final : public MessageBoxes {
 public:
  void ShowOk(const std::string& text, const std::string& title) override;
  // A box about something that may happen again while it is open: while it is,
  // it says how many times (text_for(times)) instead of a second box coming.
  void ShowOkRepeating(const std::string& kind, const std::function<std::string(int)>& text_for,
                       const std::string& title);
  // Told the text of each box as it comes (the change log).
  std::function<void(const std::string& text)> on_show;

  // The next count boxes are answered OK at once, without being shown.
  void AnswerNext(int count = 1) { answers_ += count; }
  const std::vector<ShownMessage>& shown() const { return shown_; }

 private:
  void Show(const std::string& text, const std::string& title, QMessageBox** open);

  int answers_ = 0;
  std::vector<ShownMessage> shown_;
  struct Repeating {
    QMessageBox* box = nullptr;
    int times = 0;
  };
  std::map<std::string, Repeating> repeating_;
};

}  // namespace quellwin::qt
