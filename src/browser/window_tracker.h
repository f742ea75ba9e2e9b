#pragma once
// cIEWindows keeps one sink (cIE) for each window of the shell's window list and
// rebuilds the whole set whenever a window registers or is revoked.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "browser/browser_api.h"
#include "browser/verdict.h"

namespace quellwin {

class cIE;

class cIEWindows {
 public:
  // Runs the first RefreshWindows.
  cIEWindows(BrowserSystem& browsers, PopupWatch& watch);
  // Releases the sinks, then the shell window list.
  ~cIEWindows();
  cIEWindows(const cIEWindows&) = delete;
  cIEWindows& operator=(const cIEWindows&) = delete;

  // Drops every sink and attaches a new one to each window of a new shell window
  // list; a window that cannot be attached stays untracked until the next rebuild.
  void RefreshWindows();
  // A new sink attached to IE, kept under its handle's key. Throws when the
  // window cannot be attached or its key is already taken; nothing is kept then.
  cIE& AddBrowser(std::shared_ptr<BrowserObject> IE);
  // Number of windows tracked now.
  std::size_t size() const;
  // The keys of the tracked windows (their handles in signed decimal), in the
  // order they were added.
  std::vector<std::string> keys() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace quellwin
