#include "browser/window_tracker.h"

#include <stdexcept>
#include <utility>

#include "browser/skip_step.h"
#include "browser/window_sink.h"

namespace quellwin {

struct cIEWindows::Impl final : ShellWindowsEvents {
  Impl(BrowserSystem& browser_system, PopupWatch& popup_watch)
      : browsers(browser_system), watch(popup_watch) {}
  ~Impl() override {
    mWindows.clear();
    winShellEvents.reset();
    winShell.reset();
  }

  void WindowRegistered(std::int32_t) override { Refresh(); }
  void WindowRevoked(std::int32_t) override { Refresh(); }

  cIE* Find(const std::string& key) {
    for (auto& [window_key, sink] : mWindows) {
      if (window_key == key) {
        return sink.get();
      }
    }
    return nullptr;
  }

  cIE& AddBrowser(std::shared_ptr<BrowserObject> IE) {
    auto sink = std::make_unique<cIE>(watch);
    sink->IEctl(std::move(IE));
    std::string key = std::to_string(sink->IEHandle());
    if (Find(key) != nullptr) {
      throw std::invalid_argument(
          "This key is already associated with an element of this collection");
    }
    mWindows.emplace_back(std::move(key), std::move(sink));
    return *mWindows.back().second;
  }

  void Refresh() {
    // Every old sink detaches before the new ones attach.
    {
      auto old = std::move(mWindows);
      mWindows.clear();
    }
    std::unique_ptr<ShellWindows> fresh;
    SkipFailing([&] { fresh = browsers.CreateShellWindows(); });
    if (!fresh) {
      // Without a new list the old one goes on reporting openings and closings,
      // so the next change still rebuilds.
      return;
    }
    std::vector<std::shared_ptr<BrowserObject>> items;
    SkipFailing([&] { items = fresh->Items(); });
    for (auto& item : items) {
      if (item) {
        SkipFailing([&] { AddBrowser(std::move(item)); });
      }
    }
    std::unique_ptr<Connection> events;
    SkipFailing([&] { events = fresh->Connect(*this); });
    if (!events) {
      return;
    }
    // This may run inside an event of the list being replaced; the platform
    // tolerates a subscription dropped during its own delivery.
    winShellEvents = std::move(events);
    winShell = std::move(fresh);
  }

  BrowserSystem& browsers;
  PopupWatch& watch;
  std::vector<std::pair<std::string, std::unique_ptr<cIE>>> mWindows;
  std::unique_ptr<ShellWindows> winShell;
  std::unique_ptr<Connection> winShellEvents;
};

cIEWindows::cIEWindows(BrowserSystem& browsers, PopupWatch& watch)
    : impl_(std::make_unique<Impl>(browsers, watch)) {
  RefreshWindows();
}

cIEWindows::~cIEWindows() = default;

void cIEWindows::RefreshWindows() {
  impl_->Refresh();
}

cIE& cIEWindows::AddBrowser(std::shared_ptr<BrowserObject> IE) {
  return impl_->AddBrowser(std::move(IE));
}

std::size_t cIEWindows::size() const {
  return impl_->mWindows.size();
}

std::vector<std::string> cIEWindows::keys() const {
  std::vector<std::string> result;
  result.reserve(impl_->mWindows.size());
  for (const auto& entry : impl_->mWindows) {
    result.push_back(entry.first);
  }
  return result;
}

}  // namespace quellwin
