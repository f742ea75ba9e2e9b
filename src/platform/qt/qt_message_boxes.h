#pragma once
// Every message box of the program goes through here: a modal box with only
// OK under the given title. A test answers boxes before they come and reads
// back what they said.

#include <string>
#include <vector>

#include "core/services.h"

namespace quellwin::qt {

struct ShownMessage {
  std::string text;
  std::string title;
};

class QtMessageBoxes final : public MessageBoxes {
 public:
  void ShowOk(const std::string& text, const std::string& title) override;

  // The next count boxes are answered OK at once, without being shown.
  void AnswerNext(int count = 1) { answers_ += count; }
  const std::vector<ShownMessage>& shown() const { return shown_; }

 private:
  int answers_ = 0;
  std::vector<ShownMessage> shown_;
};

}  // namespace quellwin::qt
