#pragma once
// Plays a SWF movie: timelines, display list, buttons and the action subset.
// Single-threaded and driven by the host: Tick() runs one frame; host calls and
// pointer events take effect at once (their actions run before they return).
// Callbacks are made after the player has finished its work for the call, so a
// callback may call the player again (GotoFrame on an FSCommand) or replace the
// movie. A stopped movie needs no ticks (NeedsTick() is false) until the pointer or a
// host call changes something.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "avm1_value.h"
#include "display_object.h"
#include "swf_movie.h"

namespace quellwin::swf {

// "_level3" names level 3 (any letter case); false for anything else.
bool LevelNumber(const std::string& name, int& level);

// The script method a button transition calls (onPress ...), or null.
const char* ButtonMethod(std::uint16_t condition);
// The onClipEvent a transition raises on a clip that acts as a button, or 0.
std::uint32_t ButtonClipEvent(std::uint16_t condition);

// A key as the player sees it: the code Key.getCode gives and the character it
// types (0: none).
struct KeyPress {
  int code = 0;
  char32_t ch = 0;
};

enum class MouseButton { Left, Right, Middle };

// Editing commands a host gives the focused text field.
enum class TextCommand {
  None,
  Paste,
  Copy,
  Cut,
  SelectAll,
  MoveLeft,
  MoveRight,
  SelectLeft,
  SelectRight,
  MoveLeftLine,
  MoveRightLine,
  Backspace,
  Delete,
  Enter
};

// A request a movie makes, as a host that logs or forwards requests sees it.
struct UrlRequest {
  enum class Kind { Navigate, Fetch };
  Kind kind = Kind::Navigate;
  std::string url;
  std::string target;  // Navigate: the window, normalised as on_get_url has it
  std::string method;  // "GET", "POST", or empty when the movie sends no variables
  // Navigate: the variables sent; Fetch with POST: the body and its type.
  std::vector<std::pair<std::string, std::string>> variables;
  std::string content_type;
  std::string body;
};

// A file dialog a movie opens (FileReference.browse).
struct FileDialogRequest {
  struct Filter {
    std::string description;
    std::string extension;  // "*.txt;*.text"
    std::string mac_type;
  };
  bool multiple = false;  // FileReferenceList
  std::vector<Filter> filters;
};

struct PlayerCallbacks {
  // A trace line; "\r" already turned into "\n".
  std::function<void(const std::string& text)> on_trace;
  // GetURL to "FSCommand:command" with args as the target.
  std::function<void(const std::string& command, const std::string& args)> on_fs_command;
  // Any other GetURL; "_blank" and "blank" in any letter case read "_blank".
  std::function<void(const std::string& url, const std::string& target)> on_get_url;
  // The bytes behind a URL a script loads (XML.load, LoadVars.load), relative
  // to the movie; nothing when they cannot be had. Unset, every load fails.
  std::function<std::optional<std::string>(const std::string& url)> on_fetch;
  // Every navigation and fetch, when it is asked for, with its method and
  // variables (navigations also reach on_get_url, fetches on_fetch).
  std::function<void(const UrlRequest& request)> on_request;
  // XMLSocket: a movie opens a connection, sends bytes on it, closes it. The
  // host answers through Player::SocketConnected, SocketReceived and
  // SocketClosed. Unset, connections never open.
  std::function<void(int socket, const std::string& host, int port)> on_socket_connect;
  std::function<void(int socket, const std::string& bytes)> on_socket_send;
  std::function<void(int socket)> on_socket_close;
  // The names the user chose in a file dialog, or nothing when cancelled.
  // Unset, every dialog is cancelled.
  std::function<std::optional<std::vector<std::string>>(const FileDialogRequest& request)>
      on_file_dialog;
  // A script went over a limit (its step's work or time, the call depth, the
  // stack) and was abandoned; the movie plays on. Heard once per movie.
  std::function<void(const std::string& why)> on_script_abandoned;
};

struct PlayerLimits {
  int max_nesting = 32;                     // clips inside clips
  std::size_t max_objects = 100'000;        // display objects alive at once
  std::size_t max_blocks_per_run = 10'000;  // action lists run by one tick or event
  std::size_t max_stack = 1'000'000;  // values on the script stack; a push past it ends the run
  // Script work in one step (a tick, a pointer event ...), in the units the
  // machine counts (actions, bytes of strings made, elements copied), and the
  // time it may take; over either, the step's scripts are abandoned and the
  // movie plays on.
  // About 50 ms of a release build's work.
  std::size_t max_work_per_step = 1'000'000;
  int max_step_ms = 1000;
};

class Machine;
class Object;

class Player {
 public:
  Player();
  ~Player();
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  // Replaces the movie; it starts at frame 1 on the next tick and plays. A
  // result with an error leaves an empty stage.
  void Load(const LoadResult& result);
  bool LoadFile(const std::string& path);
  void Unload();
  const std::string& load_error() const { return load_error_; }
  bool has_movie() const { return root_ != nullptr; }
  const SwfMovie* movie() const { return movie_.get(); }
  const std::shared_ptr<const SwfMovie>& shared_movie() const { return movie_; }
  const MovieClip* root() const { return root_.get(); }
  double frame_rate() const;
  // Stage size in pixels; 0 without a movie.
  double stage_width() const;
  double stage_height() const;

  void Tick();
  bool NeedsTick() const;

  // Host calls. GotoFrame counts from 0 as the control does (59 shows the 60th
  // frame), unlike current_frame(); the movie stops there.
  void GotoFrame(std::int32_t frame_from_0);
  void Play();
  void Stop();
  // Runs the actions of a labelled frame of the target timeline ("/" is the
  // main one) without moving its playhead.
  void TCallLabel(const std::string& target, const std::string& label);
  void SetLoop(bool loop) { loop_ = loop; }
  // Counts from 1 as the timeline does (60 after GotoFrame(59)); 0 before the
  // first tick.
  std::uint32_t current_frame() const { return root_ ? root_->current_frame : 0; }
  bool playing() const { return root_ && root_->playing; }

  // The host's side of a socket a movie opened (see PlayerCallbacks).
  void SocketConnected(int socket, bool ok);
  void SocketReceived(int socket, const std::string& bytes);
  void SocketClosed(int socket);

  // Pointer in stage pixels.
  void PointerMove(double x, double y);
  void PointerDown(double x, double y);
  void PointerUp(double x, double y);
  bool pointer_over_button() const { return !hover_key_.empty(); }
  // A press or release of a button other than the main one: buttons ignore
  // it, but it may hide the focus highlight.
  void OtherButton(MouseButton button);

  // Keyboard (player_keys.cpp): keys go to the focused object, the listeners
  // of Key and the buttons' key actions; Tab moves the focus; typed text and
  // editing commands go to the focused text field.
  void KeyDown(const KeyPress& key);
  void KeyUp(const KeyPress& key);
  void TextInput(char32_t ch);
  void TextControl(TextCommand command);
  std::string clipboard;  // what Paste inserts and Copy replaces
  // The window lost the keyboard: the focused object loses the focus.
  void WindowFocusLost();
  // The focused button, clip or text field (Selection.getFocus), or null.
  DisplayObject* focus() const;
  // Whether the focused text field has its selection yet (not while the
  // handlers of the focus change run).
  bool focus_selected() const { return focus_selected_; }
  // Where the focus highlight shows (stage twips), while it shows.
  std::optional<Rect> FocusHighlightBounds() const;

  PlayerCallbacks callbacks;
  PlayerLimits limits;
  // The window the stage is shown in, in pixels; 0 takes the movie's size.
  // Scripts see it as the stage's size when the movie does not scale.
  double viewport_width = 0;
  double viewport_height = 0;
  // The Flash Player version scripts see (System.capabilities.version,
  // getVersion, $version); read when a movie loads.
  int player_version = 32;
  // The address of the movie as scripts see it (_url); loads resolve
  // relative addresses against it.
  void SetUrl(const std::string& url) { url_ = url; }
  std::string VersionString() const;

  // A text field made by a script (createTextField), replacing what was at the depth.
  EditTextObject* CreateTextField(MovieClip& parent, const std::string& name, std::int32_t depth,
                                  std::shared_ptr<const EditTextDef> def);

 private:
  friend class Machine;
  using ButtonKey = std::vector<std::uint64_t>;  // depth << 16 | character, from the root down
  enum class TrackState { Idle, OverUp, OverDown, OutDown };

  // Timeline (player_timeline.cpp).
  void RunFrame(MovieClip& clip);
  void RunFrameTags(MovieClip& clip, std::uint32_t frame, bool display, bool actions);
  void Goto(MovieClip& clip, std::uint32_t frame, bool implicit);
  void GotoAndStop(MovieClip& clip, std::uint32_t frame);
  bool GotoLabel(MovieClip& clip, const std::string& label, bool stop);
  std::uint32_t LabelFrame(const MovieClip& clip, const std::string& label) const;  // 0: none
  bool IsExported(const MovieClip& clip) const;  // a class may be registered for its symbol
  void ApplyPlace(MovieClip& clip, const PlaceObject& place, std::uint32_t frame);
  enum class Origin { Timeline, Script };
  DisplayObject* Instantiate(DisplayObject& parent, ChildList& list, std::uint16_t id,
                             std::int32_t depth, const PlaceObject* place, std::uint32_t frame,
                             Origin origin = Origin::Timeline);
  // The objects a backward goto keeps: `wanted` is what the timeline holds at
  // the target frame.
  void RemoveForRewind(MovieClip& clip, const std::map<std::int32_t, const PlaceObject*>& wanted);

  // The display list (player_display_list.cpp). RemoveChild queues the
  // unload events of a clip and the clips inside it; one that has unload
  // handlers moves below every depth and stays until the step ends, so that
  // they can still reach it. DestroyChild takes the object away at once.
  void RemoveChild(ChildList& list, std::int32_t depth);
  void DestroyChild(ChildList& list, std::int32_t depth);
  void DestroyPendingRemovals();
  void Unregister(DisplayObject& object);
  void QueueFrameActions(MovieClip& clip, std::uint32_t frame);
  void QueueDoAction(MovieClip& clip, const DoAction& action);

  // Buttons (player_buttons.cpp).
  void BuildButtonState(ButtonObject& button, ButtonState state);
  void SyncButtonStates(MovieClip& clip);
  DisplayObject* Pick(MovieClip& clip, Point stage_twips, ButtonKey& key);
  ButtonObject* FindButton(const ButtonKey& key);
  DisplayObject* FindInteractive(const ButtonKey& key);
  void ButtonEvent(const ButtonKey& key, std::uint16_t condition);
  bool CharacterContains(std::uint16_t id, Point local, int nesting) const;
  ButtonState VisualState(const ButtonKey& key) const;
  ButtonKey KeyOf(const DisplayObject& object) const;
  void PointerUpdate(double x, double y);
  // Dragging (player_drag.cpp): the dragged clip follows the pointer, and
  // learns what it is over.
  void StartDrag(MovieClip& clip, bool lock_center, const std::optional<Rect>& bounds);
  void StopDrag();
  void FollowPointer();
  std::string DropTargetOf(const MovieClip& dragged) const;
  void Retrack();
  void FinishStep();

  // Focus and tab order (player_focus.cpp).
  // Moves the focus, running onKillFocus, onSetFocus and the listeners of
  // Selection; a focused button or clip shows as rolled over.
  void SetFocus(DisplayObject* object);
  bool Focusable(DisplayObject& object);
  void TabFocus(bool backwards);
  // A press focuses the selectable text field under the pointer, or nothing.
  void FocusAtPointer();
  void HideFocusHighlight(bool roll_out);
  // A script removing an object takes the focus from it or what it holds first.
  void DropFocusWithin(DisplayObject& object);
  // Tells the listeners of Selection that the focused object has gone.
  void ReportFocusLoss();
  bool ShowsFocusRect(const DisplayObject& object) const;
  // Enter and Space press the focused button or clip while it shows as focused.
  bool PressFocused(const KeyPress& key);
  std::vector<DisplayObject*> TabOrder();
  void CollectTabbable(DisplayObject& object, std::vector<DisplayObject*>& out, int nesting);
  bool Tabbable(DisplayObject& object);
  std::optional<std::int32_t> TabIndexOf(DisplayObject& object);
  // Keyboard (player_keys.cpp).
  void QueueKeyEvent(std::uint32_t event, const char* method);
  bool ButtonKeyPress(const KeyPress& key);
  void QueueButtonKeyPress(DisplayObject& object, int button_key);

  // Actions (swf_player.cpp, player_script.cpp, the avm1_* files). What a new
  // clip's placement queues runs ahead of everything else: DoInitAction first,
  // then onClipEvent(initialize), then the constructors.
  enum class Priority { Normal, Construct, Initialize, InitAction };
  void Queue(MovieClip& clip, const ActionBlock& block, Priority priority = Priority::Normal);
  // Queues the clip's onClipEvent handlers for `event` and its `method`.
  void QueueClipEvent(MovieClip& clip, std::uint32_t event, const char* method);
  // A pointer event for onClipEvent(mouseDown ...), onMouseDown and the
  // listeners of Mouse.
  void QueueMouseEvent(std::uint32_t event, const char* method);
  // Construct and initialize handlers of a clip a script made run at once.
  void RunClipEventNow(MovieClip& clip, std::uint32_t event);
  // A clip made by a script (attachMovie, duplicateMovieClip ...).
  DisplayObject* InstantiateScripted(MovieClip& parent, std::uint16_t id, std::int32_t depth,
                                     const PlaceObject* place);
  MovieClip* CreateEmptyClip(MovieClip& parent, const std::string& name, std::int32_t depth);
  void CallFrame(MovieClip& clip, const Value& frame);
  double MillisecondsSinceStart() const;
  const std::string& url() const { return url_; }
  // The address a clip's movie came from (_url).
  std::string UrlOf(const DisplayObject& object) const;
  void AddScriptRoots(std::vector<Object*>& roots) const;
  void RunIntervals();
  void RunPendingLoads();
  void RunQueue();
  void Trace(const std::string& text);
  // A run ended by a limit of the machine; the host hears it once per movie.
  void ScriptAbandoned(const std::string& why);
  void GetUrl(const std::string& url, const std::string& target, const std::string& method = {},
              Object* variables_of = nullptr);

  void Deliver();
  MovieClip* ClipBySerial(std::uint64_t serial) const;
  MovieClip* ResolvePath(MovieClip& base, const std::string& path) const;
  std::string PathOf(const MovieClip& clip) const;

 public:
  // Loaded movies and levels (player_movies.cpp).
  struct MovieLoadTarget {
    std::uint64_t clip = 0;  // the clip a movie loads into, or
    int level = -1;          // the level it loads into
  };
  // ImportAssets: a character another movie lends, by the importer's id.
  struct ImportedCharacter {
    std::shared_ptr<const SwfMovie> movie;
    std::uint16_t id = 0;  // in the lending movie
    std::string url;
  };
  const ImportedCharacter* FindImport(const SwfMovie& importer, std::uint16_t id) const;
  // Reads the movies the main movie imports from, through on_fetch.
  void LoadImports();
  // The movie whose dictionary the object's characters come from.
  const SwfMovie* MovieOf(const DisplayObject& object) const;
  MovieClip* Level(int level) const;
  MovieClip* MakeLevel(int level);
  int LevelOf(const MovieClip& top) const;
  MovieClip& LevelRootOf(MovieClip& clip) const;
  void ClearContent(MovieClip& clip);
  void ReplaceContent(MovieClip& clip, std::shared_ptr<const SwfMovie> movie);
  void UnloadLevel(int level);
  void UnloadClip(MovieClip& clip);
  // An empty url unloads the target at once; `loader` (a MovieClipLoader, or
  // undefined) hears of the load's progress.
  void StartMovieLoad(const std::string& url, const MovieLoadTarget& target, const Value& loader);
  void FinishMovieLoad(Machine& m, const MovieLoadTarget& target, const std::string& url,
                       const Value& loader, const std::optional<std::string>& data);
  // onLoadInit for the loaded movies whose first frame has run.
  void RunLoadInits();

  // A fetch the movie asks for, told to on_request in order with its traces.
  void NoteFetch(const std::string& url, const std::string& method, const std::string& body);

  // LocalConnection channels (player_sockets.cpp), by full name.
  struct ChannelMessage {
    Value sender;
    std::string channel;
    std::string method;
    std::vector<Value> args;
  };
  bool ConnectChannel(const std::string& name, Object* receiver);
  void CloseChannel(const std::string& name);
  void SendOnChannel(ChannelMessage message);
  // Delivers what was sent during the frame to the channels' holders.
  void DeliverChannelMessages();

  // Sockets (player_sockets.cpp): the script object of each open socket.
  int OpenSocket(Object* owner, const std::string& host, int port);
  void SendOnSocket(int socket, const std::string& bytes);
  void CloseSocket(int socket);

 private:
  std::shared_ptr<const SwfMovie> movie_;
  std::unique_ptr<MovieClip> root_;
  std::map<int, std::unique_ptr<MovieClip>> levels_;  // _level1 and above
  struct LoadInit {
    std::uint64_t clip = 0;
    Value loader;
  };
  std::vector<LoadInit> load_inits_;
  std::map<std::uint16_t, ImportedCharacter> imports_;  // of the main movie
  std::string load_error_;
  bool loop_ = true;
  std::uint64_t next_serial_ = 1;
  std::uint32_t instance_count_ = 0;  // for the default names of unnamed instances
  std::size_t object_count_ = 0;
  std::map<std::uint64_t, MovieClip*> clips_;             // every clip alive, by creation order
  std::map<std::uint64_t, ButtonObject*> buttons_;        // every button alive
  std::map<std::uint64_t, EditTextObject*> text_fields_;  // every text field alive
  // Fields bound to a variable show its value after each step.
  void SyncTextVariables();
  DisplayObject* ObjectBySerial(std::uint64_t serial) const;

  struct QueuedAction {
    std::uint64_t clip = 0;
    ActionBlock block;
    const char* method = nullptr;  // instead of a block: calls clip[method]()
    bool key_listeners = false;    // with clip 0: the method goes to Key's listeners
    std::vector<Value> args = {};  // for `method`
    bool constructor = false;      // instead of a block: the clip's class constructor
    bool unload = false;           // runs even though its clip was removed
  };
  std::deque<QueuedAction>& QueueFor(Priority priority);
  bool QueueEmpty() const;
  void ClearQueues();
  std::deque<QueuedAction> queue_;  // Priority::Normal
  std::deque<QueuedAction> construct_queue_;
  std::deque<QueuedAction> initialize_queue_;
  std::deque<QueuedAction> init_action_queue_;
  std::vector<std::uint64_t> pending_removals_;  // removed objects waiting for their unload
  bool running_queue_ = false;
  std::unique_ptr<Machine> avm_;
  // Sprites whose DoInitAction ran, by the movie that defines them.
  std::set<std::pair<const SwfMovie*, std::uint16_t>> init_actions_done_;
  std::uint64_t ticks_ = 0;
  std::string url_;

 public:
  // setInterval timers, run from Tick().
  struct Interval {
    int id = 0;
    double period_ms = 0;
    double next_ms = 0;
    Value object;  // function, or object with `method`
    std::string method;
    std::vector<Value> args;
    bool once = false;  // setTimeout
  };
  std::map<int, Interval> intervals;
  int next_interval_id = 1;
  // Loads scripts started; each finishes after the actions of the frame that
  // asked for it, with the fetched text or nothing.
  struct PendingLoad {
    Value target;
    std::string url;
    std::function<void(Machine&, const Value& target, const std::optional<std::string>& data)>
        finish;
    bool fetch = true;  // false: nothing to fetch, only the finish to run in turn
  };
  std::vector<PendingLoad> pending_loads;

 private:
  struct Event {
    enum class Kind {
      Trace,
      FsCommand,
      Url,
      Request,
      SocketConnect,
      SocketSend,
      SocketClose,
      ScriptAbandoned
    };
    Kind kind;  // Request: only `request`
    std::string first;
    std::string second;
    int socket = 0;
    int port = 0;
    std::optional<UrlRequest> request{};
  };
  struct Socket {
    Value owner;  // the XMLSocket
    bool connected = false;
    std::string pending;  // received bytes after the last NUL
  };
  std::map<int, Socket> sockets_;
  std::map<std::string, Value> channels_;
  std::vector<ChannelMessage> channel_messages_;
  int next_socket_ = 1;
  std::deque<Event> outbox_;
  bool delivering_ = false;
  bool abandon_reported_ = false;

  Point pointer_{};  // stage twips
  bool pointer_seen_ = false;
  bool pointer_down_ = false;
  struct Drag {
    std::uint64_t clip = 0;  // 0: nothing is dragged
    Point offset;            // the clip's place less the pointer's, parent twips
    std::optional<Rect> bounds;
  };
  Drag drag_;
  ButtonKey hover_key_;  // the tracked button (hovered, or captured while down)
  TrackState track_ = TrackState::Idle;
  bool track_as_menu_ = false;

  std::uint64_t focus_ = 0;  // serial of the focused object
  // The focus was set by a script or a key and the pointer has not moved
  // since: the focused object shows as focused and takes keys.
  bool focus_highlight_ = false;
  // The highlight rolled the focused object over.
  bool focus_rolled_over_ = false;
  int focus_event_depth_ = 0;  // focus handlers running
  bool focus_selected_ = true;
  bool focus_rect_shown_ = false;
  // The focused object, removed: yet to be reported.
  Object* lost_focus_ = nullptr;
  bool key_taken_by_button_ = false;  // the key held last ran a button's keyPress
};

}  // namespace quellwin::swf
