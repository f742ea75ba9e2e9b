#pragma once
// A scripted browser for tests and the harness. Windows register with the shell
// and are revoked (every live shell window list connection hears it), each with a
// stable handle, an address, a document with a domain (or no HTML document),
// frames, a history for GoForward, full-screen and bar properties, and a record
// of everything the program writes to it. Scripts raise new-window requests,
// mouse events, navigations, finished documents and downloads; failures can be
// injected per call or for a whole window.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "browser/browser_api.h"

namespace quellwin {

namespace scripted_detail {

// Subscribers to one event source. A subscriber may drop its own or another
// subscription, or add one, while an event is being delivered: delivery goes to
// those subscribed when it started and still subscribed when their turn comes.
template <class Sink>
class SinkList : public std::enable_shared_from_this<SinkList<Sink>> {
 public:
  std::unique_ptr<Connection> Add(Sink& sink) {
    const std::uint64_t id = next_id_++;
    sinks_.emplace(id, &sink);
    return std::make_unique<Subscription>(this->weak_from_this(), id);
  }
  template <class Deliver>
  void ForEach(Deliver&& deliver) {
    auto keep_alive = this->shared_from_this();
    std::vector<std::uint64_t> ids;
    ids.reserve(sinks_.size());
    for (const auto& entry : sinks_) {
      ids.push_back(entry.first);
    }
    for (std::uint64_t id : ids) {
      auto found = sinks_.find(id);
      if (found != sinks_.end()) {
        deliver(*found->second);
      }
    }
  }
  std::size_t size() const { return sinks_.size(); }

 private:
  class Subscription final : public Connection {
   public:
    Subscription(std::weak_ptr<SinkList> list, std::uint64_t id)
        : list_(std::move(list)), id_(id) {}
    ~Subscription() override {
      if (auto list = list_.lock()) {
        list->sinks_.erase(id_);
      }
    }

   private:
    std::weak_ptr<SinkList> list_;
    std::uint64_t id_;
  };

  std::map<std::uint64_t, Sink*> sinks_;
  std::uint64_t next_id_ = 1;
};

}  // namespace scripted_detail

class ScriptedBrowser;

// One page as a window or frame shows it.
struct ScriptedPage {
  std::string url;
  // The document's domain; nullopt when the page is no HTML document (a folder, a PDF).
  std::optional<std::string> domain;
  // The domains of the page's frames, each frame a document of its own.
  std::vector<std::string> frames;
};

struct ScriptedWindowSpec {
  ScriptedPage page;
  // Later pages in the window's history: GoForward moves to the first.
  std::vector<ScriptedPage> forward;
  // The window's handle; a fresh one when not given (a given one may repeat another's).
  std::optional<std::int32_t> hwnd;
  bool full_screen = false;
  bool menu_bar = true;
  std::int32_t tool_bar = 1;
  bool status_bar = true;
  bool resizable = true;
  // Every call on the window (its document's included) throws BrowserError.
  bool fail_every_call = false;
};

// The calls the program can make on a window or its document, for failure
// injection and call counts.
enum class BrowserCall {
  HWND,
  Document,
  LocationURL,
  FullScreen,
  SetFullScreen,
  MenuBar,
  SetMenuBar,
  ToolBar,
  SetToolBar,
  StatusBar,
  SetStatusBar,
  Resizable,
  SetResizable,
  SetStatusText,
  GoForward,
  ExecWB,
  Connect,
  DocumentDomain,
  DocumentConnect,
};

// One write the program made to a window, in order. what is "StatusText",
// "FullScreen", "MenuBar", "ToolBar", "StatusBar", "Resizable", "GoForward" or
// "ExecWB"; value is the text, "True"/"False", the number, or "30,2" (empty for
// GoForward).
struct BrowserWrite {
  std::string what;
  std::string value;
  bool operator==(const BrowserWrite&) const = default;
};

class ScriptedDocument;

class ScriptedWindow final : public BrowserObject,
                             public std::enable_shared_from_this<ScriptedWindow> {
 public:
  static constexpr int kTop = -1;

  ScriptedWindow(ScriptedBrowser& browser, const ScriptedWindowSpec& spec, std::int32_t hwnd,
                 DispatchId id);
  ~ScriptedWindow() override;

  // BrowserObject, as the program sees it.
  DispatchId dispatch_id() const override { return id_; }
  std::int32_t HWND() override;
  std::shared_ptr<HtmlDocument> Document() override;
  std::string LocationURL() override;
  bool FullScreen() override;
  void SetFullScreen(bool value) override;
  bool MenuBar() override;
  void SetMenuBar(bool value) override;
  std::int32_t ToolBar() override;
  void SetToolBar(std::int32_t value) override;
  bool StatusBar() override;
  void SetStatusBar(bool value) override;
  bool Resizable() override;
  void SetResizable(bool value) override;
  void SetStatusText(const std::string& text) override;
  void GoForward() override;
  void ExecWB(std::int32_t command, std::int32_t option) override;
  std::unique_ptr<Connection> Connect(BrowserEvents& sink) override;

  // Scripts. A new-window request returns whether the program cancelled it; one
  // that was not cancelled opens open_as as a registered window (see last_opened).
  bool RequestNewWindow();
  bool RequestNewWindow(const ScriptedWindowSpec& open_as);
  // A request the browser itself saw no user gesture for (its blocker stopped it).
  bool RequestNewWindowWithoutGesture();
  void MouseDown();
  void MouseMove();
  // Moves to page without events: a new document, the old one goes stale; the
  // current page joins the back history and the forward history is dropped.
  void Navigate(const ScriptedPage& page);
  // NavigateComplete2 or DocumentComplete for the top page (kTop) or frame i.
  void FireNavigateComplete(int frame = kTop);
  void FireDocumentComplete(int frame = kTop);
  // A whole load: Navigate, NavigateComplete2 of the top page, then each frame's
  // NavigateComplete2 and DocumentComplete, then the top page's DocumentComplete.
  void LoadPage(const ScriptedPage& page);
  void FireDownloadBegin();

  // Failure injection.
  void SetFailing(BrowserCall call, bool failing);
  void SetFailEveryCall(bool failing) { fail_every_call_ = failing; }

  // What the harness and tests read back (never failing, never counted).
  std::int32_t hwnd() const { return hwnd_; }
  bool is_open() const { return open_; }
  const ScriptedPage& page() const { return page_; }
  const std::vector<ScriptedPage>& forward_pages() const { return forward_; }
  const std::vector<ScriptedPage>& back_pages() const { return back_; }
  DispatchId frame_id(int frame) const;
  bool full_screen() const { return full_screen_; }
  bool menu_bar() const { return menu_bar_; }
  std::int32_t tool_bar() const { return tool_bar_; }
  bool status_bar() const { return status_bar_; }
  bool resizable() const { return resizable_; }
  const std::vector<BrowserWrite>& writes() const { return writes_; }
  std::vector<std::string> status_texts() const;
  // The status text written last; empty when none was.
  std::string status_text() const;
  // How often the program made that call (failed calls included).
  int calls(BrowserCall call) const;
  // Subscriptions to this window's events and to its current document's.
  std::size_t event_sinks() const;
  std::size_t document_sinks() const;
  // The cancel flag of each new-window request, in order.
  const std::vector<bool>& requests() const { return requests_; }
  ScriptedWindow* last_opened() const { return last_opened_; }
  std::shared_ptr<ScriptedDocument> current_document() const { return document_; }
  void ClearWrites() { writes_.clear(); }

 private:
  friend class ScriptedBrowser;
  friend class ScriptedDocument;
  struct Frame {
    DispatchId id = 0;
    std::shared_ptr<ScriptedDocument> document;
  };

  // Counts the call and throws when it fails.
  void Check(BrowserCall call);
  bool Failing(BrowserCall call) const;
  void Show(const ScriptedPage& page);
  void Record(std::string what, std::string value);
  void Close();

  ScriptedBrowser& browser_;
  std::int32_t hwnd_;
  DispatchId id_;
  bool open_ = true;
  bool fail_every_call_;
  ScriptedPage page_;
  std::vector<ScriptedPage> back_;
  std::vector<ScriptedPage> forward_;
  std::shared_ptr<ScriptedDocument> document_;
  std::vector<Frame> frames_;
  bool full_screen_;
  bool menu_bar_;
  std::int32_t tool_bar_;
  bool status_bar_;
  bool resizable_;
  std::vector<BrowserWrite> writes_;
  std::vector<bool> requests_;
  std::map<BrowserCall, int> calls_;
  std::map<BrowserCall, bool> failing_;
  // Frames of each page get fresh ids derived from the window's own.
  DispatchId next_frame_id_;
  ScriptedWindow* last_opened_ = nullptr;
  std::shared_ptr<scripted_detail::SinkList<BrowserEvents>> sinks_;
};

// The document of one page or frame. It goes stale when its window moves on to
// another page: every call then throws and scripts no longer fire its events.
// Calls on the document of a closed window throw too.
class ScriptedDocument final : public HtmlDocument {
 public:
  ScriptedDocument(ScriptedWindow& window, std::string domain);
  ~ScriptedDocument() override;
  std::string domain() override;
  std::unique_ptr<Connection> Connect(DocumentEvents& sink) override;

  const std::string& domain_text() const { return domain_; }
  bool stale() const { return stale_; }
  std::size_t sinks() const { return sinks_->size(); }
  void FireMouseDown();
  void FireMouseMove();

 private:
  friend class ScriptedWindow;
  void Check(BrowserCall call);

  ScriptedWindow* window_;
  std::string domain_;
  bool stale_ = false;
  std::shared_ptr<scripted_detail::SinkList<DocumentEvents>> sinks_;
};

class ScriptedBrowser final : public BrowserSystem {
 public:
  ScriptedBrowser();
  ~ScriptedBrowser() override;
  ScriptedBrowser(const ScriptedBrowser&) = delete;
  ScriptedBrowser& operator=(const ScriptedBrowser&) = delete;

  std::unique_ptr<ShellWindows> CreateShellWindows() override;

  // Opens a window; it registers with the shell at once.
  ScriptedWindow& OpenWindow(const ScriptedWindowSpec& spec = {});
  // Closes a window; it is revoked from the shell at once. The object stays
  // readable and scriptable (its events reach whoever still subscribes) and
  // fails every call the program makes.
  void CloseWindow(ScriptedWindow& window);
  // The open window with that handle (the first, should two share it).
  ScriptedWindow* FindWindow(std::int32_t hwnd) const;
  // Open windows in the order of the shell window list.
  std::vector<ScriptedWindow*> windows() const;

  // Failure injection for the shell window list.
  void SetFailCreate(bool failing) { fail_create_ = failing; }
  void SetFailItems(bool failing) { fail_items_ = failing; }
  void SetFailConnect(bool failing) { fail_connect_ = failing; }
  // Items of the shell window list that are no browser (listed first).
  void SetNonBrowserItems(int count) { non_browser_items_ = count; }

  // Live subscriptions to the shell's window list events, and lists created.
  std::size_t shell_sinks() const { return shell_sinks_->size(); }
  int shell_lists_created() const { return lists_created_; }

 private:
  friend class ScriptedWindow;
  class List;
  DispatchId NextDispatchId() { return next_dispatch_id_++; }
  void NotifyRegistered();
  void NotifyRevoked();

  std::vector<std::shared_ptr<ScriptedWindow>> open_;
  std::vector<std::shared_ptr<ScriptedWindow>> closed_;
  std::shared_ptr<scripted_detail::SinkList<ShellWindowsEvents>> shell_sinks_;
  std::int32_t next_hwnd_ = 0x000A0010;
  DispatchId next_dispatch_id_ = 1;
  std::int32_t next_cookie_ = 1;
  int lists_created_ = 0;
  int non_browser_items_ = 0;
  bool fail_create_ = false;
  bool fail_items_ = false;
  bool fail_connect_ = false;
};

}  // namespace quellwin
