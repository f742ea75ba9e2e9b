#pragma once
// cIEWindows keeps one sink (cIE) for each window of the shell's window list and
// rebuilds the whole set whenever a window registers or is revoked.

#include <cstddef>
#include <memory>

#include "core/application.h"

namespace quellwin {

class cIEWindows {
 public:
  // Runs the first RefreshWindows.
  explicit cIEWindows(Application& app);
  ~cIEWindows();
  cIEWindows(const cIEWindows&) = delete;
  cIEWindows& operator=(const cIEWindows&) = delete;

  void RefreshWindows();
  // Number of windows tracked now.
  std::size_t size() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace quellwin
