/*
 * Holds the loaded movie and moves it on in steps: ticks, gotos and label calls. Frame scripts
 * wait in four queues that RunQueue drains by priority, and what scripts ask of the host waits in
 * outbox_ until Deliver calls the callbacks. Queued entries name their target by serial, not by
 * pointer, and look it up again before use, because a script may have removed it meanwhile. Until
 * Load has made a root clip, the steps return without doing anything.
 */
#include "swf_player.h"

#include <algorithm>
#include <cctype>

#include "avm1_machine.h"
#include "swf_reader.h"

namespace quellwin::swf {

Player::Player() : avm_(std::make_unique<Machine>(*this)) {}

Player::~Player() {
  Unload();
}

// Returns the player to its empty state. The serial maps hold plain pointers into the trees under
// root_ and levels_, so they must be cleared together with those. next_serial_ is not reset, which
// keeps a serial left over from the old movie from matching an object of the next one.
void Player::Unload() {
  outbox_.clear();
  abandon_reported_ = false;
  ClearQueues();
  pending_removals_.clear();
  intervals.clear();
  pending_loads.clear();
  sockets_.clear();
  channels_.clear();
  channel_messages_.clear();
  init_actions_done_.clear();
  ticks_ = 0;
  instance_count_ = 0;
  root_.reset();
  levels_.clear();
  imports_.clear();
  load_inits_.clear();
  clips_.clear();
  buttons_.clear();
  text_fields_.clear();
  object_count_ = 0;
  movie_.reset();
  avm_->heap.Clear();
  hover_key_.clear();
  track_ = TrackState::Idle;
  focus_ = 0;
  focus_highlight_ = false;
  focus_rolled_over_ = false;
  lost_focus_ = nullptr;
}

void Player::Load(const LoadResult& result) {
  Unload();
  // Stored after Unload, so a failed load leaves an empty player that still knows its error.
  load_error_ = result.error;
  if (!result.ok()) {
    return;
  }
  movie_ = result.movie;
  root_ = std::make_unique<MovieClip>();
  root_->timeline = &movie_->timeline;
  // The root is only registered here. It stays on frame 0 until the first Tick runs frame 1.
  root_->serial = next_serial_++;
  clips_[root_->serial] = root_.get();
  object_count_ = 1;
  // The machine is reset for the movie's version before the root's script object is asked for
  // below.
  avm_->Reset(movie_->version);
  LoadImports();
  // The main timeline holds the player's version as a variable.
  avm_->Put(Value::Obj(avm_->ClipObject(*root_)), "$version", Value::String(VersionString()));
}

std::string Player::VersionString() const {
  return "LNX " + std::to_string(player_version) + ",0,0,0";
}

bool Player::LoadFile(const std::string& path) {
  Load(ReadSwfFile(path));
  return has_movie();
}

double Player::frame_rate() const {
  // Without a movie the rate is 0, so a caller must check before dividing by it.
  return movie_ ? movie_->frame_rate : 0;
}
// A movie loaded into level 0 brings its own stage size.
double Player::stage_width() const {
  const SwfMovie* movie = root_ ? MovieOf(*root_) : nullptr;
  // Sizes are stored in twips, 20 to the pixel: a width of 11000 gives 550.
  return movie ? movie->frame_size.width() / 20.0 : 0;
}
double Player::stage_height() const {
  const SwfMovie* movie = root_ ? MovieOf(*root_) : nullptr;
  return movie ? movie->frame_size.height() / 20.0 : 0;
}

// Moves each clip on by one frame, then handles loads, channel messages and intervals in a fixed
// order.
void Player::Tick() {
  if (!root_) {
    return;
  }
  // Newest clips first, as the first ActionScript machine runs them; clips
  // created during this pass already ran their first frame.
  std::vector<std::uint64_t> order;
  order.reserve(clips_.size());
  // clips_ is ordered by serial and serials only grow, so walking it backwards gives the newest
  // first. The serials are copied because running a frame can add or remove clips, which could
  // break a live iterator.
  for (auto it = clips_.rbegin(); it != clips_.rend(); ++it) {
    order.push_back(it->first);
  }
  // Read before the pass, because RunFrame moves the root off frame 0.
  bool first = root_->current_frame == 0;
  for (std::uint64_t serial : order) {
    if (MovieClip* clip = ClipBySerial(serial); clip != nullptr && !clip->pending_removal) {
      // A clip still on frame 0 has shown nothing yet, so its first tick brings no onEnterFrame.
      if (clip->current_frame > 0) {
        QueueClipEvent(*clip, kClipEnterFrame, "onEnterFrame");
      }
      RunFrame(*clip);
    }
  }
  if (first && root_) {
    QueueClipEvent(*root_, kClipLoad, "onLoad");
  }
  RunLoadInits();
  DeliverChannelMessages();
  RunIntervals();
  RunPendingLoads();
  FinishStep();
  ++ticks_;
  avm_->CollectGarbage();
}

// Judges by playheads alone. A root of 10 frames with looping off needs ticks until it reaches
// frame 10, after which only a playing child clip of several frames keeps the answer true.
bool Player::NeedsTick() const {
  if (!root_) {
    return false;
  }
  if (root_->current_frame == 0) {
    return true;
  }
  for (const auto& [serial, clip] : clips_) {
    if (!clip->playing) {
      continue;
    }
    if (clip == root_.get()) {
      if (clip->current_frame < clip->frame_count() || (loop_ && clip->frame_count() > 1)) {
        return true;
      }
    } else if (clip->frame_count() > 1) {
      return true;
    }
  }
  return false;
}

void Player::GotoFrame(std::int32_t frame_from_0) {
  // Negative numbers are refused before the cast, which would turn them into huge frames that Goto
  // clamps to the last one.
  if (!root_ || frame_from_0 < 0) {
    return;
  }
  // Frames count from 1 inside the player, so an argument of 4 goes to frame 5. The root is
  // stopped even if it is already there.
  GotoAndStop(*root_, static_cast<std::uint32_t>(frame_from_0) + 1);
  FinishStep();
}

void Player::Play() {
  if (root_) {
    root_->playing = true;
  }
}

void Player::Stop() {
  if (root_) {
    root_->playing = false;
  }
}

// Runs the actions of the labelled frame without moving the playhead or touching the display list.
// An unknown target or label does nothing.
void Player::TCallLabel(const std::string& target, const std::string& label) {
  if (!root_) {
    return;
  }
  MovieClip* clip = ResolvePath(*root_, target);
  if (clip == nullptr || clip->timeline == nullptr) {
    return;
  }
  // Labels are looked up in lower case, as LabelFrame does, so "Start" and "START" find the same
  // frame.
  std::string lower = label;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  auto it = clip->timeline->labels.find(lower);
  if (it == clip->timeline->labels.end()) {
    return;
  }
  QueueFrameActions(*clip, it->second);
  FinishStep();
}

void Player::Queue(MovieClip& clip, const ActionBlock& block, Priority priority) {
  // Empty blocks are left out, so they do not use up the limit on blocks per run.
  if (block && !block->empty()) {
    QueueFor(priority).push_back({clip.serial, block});
  }
}

std::deque<Player::QueuedAction>& Player::QueueFor(Priority priority) {
  switch (priority) {
    case Priority::InitAction:
      return init_action_queue_;
    case Priority::Initialize:
      return initialize_queue_;
    case Priority::Construct:
      return construct_queue_;
    case Priority::Normal:
      break;
  }
  return queue_;
}

bool Player::QueueEmpty() const {
  return queue_.empty() && construct_queue_.empty() && initialize_queue_.empty() &&
         init_action_queue_.empty();
}

void Player::ClearQueues() {
  queue_.clear();
  construct_queue_.clear();
  initialize_queue_.clear();
  init_action_queue_.clear();
}

void Player::QueueFrameActions(MovieClip& clip, std::uint32_t frame) {
  if (clip.timeline == nullptr || frame == 0 || frame > clip.timeline->frame_count()) {
    return;
  }
  for (const TimelineTag& tag : clip.timeline->frames[frame - 1].tags) {
    if (const auto* action = std::get_if<DoAction>(&tag.tag)) {
      QueueDoAction(clip, *action);
    }
  }
}

void Player::QueueDoAction(MovieClip& clip, const DoAction& action) {
  if (!action.init) {
    Queue(clip, action.actions);
  } else if (init_actions_done_.insert({MovieOf(clip), action.sprite}).second) {
    Queue(clip, action.actions, Priority::InitAction);  // once, ahead of the frame's actions
  }
}

// Drains the four queues until all are empty, including what the scripts add while it runs.
void Player::RunQueue() {
  if (running_queue_) {
    return;  // the outer run drains what this call queued
  }
  running_queue_ = true;
  std::size_t blocks = 0;
  while (!QueueEmpty()) {
    // The queue is chosen anew for each entry. If a normal block queues a constructor, that
    // constructor runs before the next normal block.
    std::deque<QueuedAction>& from = !init_action_queue_.empty()  ? init_action_queue_
                                     : !initialize_queue_.empty() ? initialize_queue_
                                     : !construct_queue_.empty()  ? construct_queue_
                                                                  : queue_;
    // Taken out before it runs, since the script may push to this queue or clear it.
    QueuedAction next = std::move(from.front());
    from.pop_front();
    // Event calls come with the blocks that made them; only blocks count.
    if (next.method == nullptr && ++blocks > limits.max_blocks_per_run) {
      ClearQueues();  // a goto loop between frames: give up for this run
      break;
    }
    // An object waiting for removal gets nothing more except its unload entries. One that is
    // already gone passes here and is caught by the lookups below.
    if (!next.unload && next.clip != 0) {
      if (DisplayObject* object = ObjectBySerial(next.clip);
          object != nullptr && object->pending_removal) {
        continue;
      }
    }
    if (next.constructor) {
      if (MovieClip* clip = ClipBySerial(next.clip)) {
        avm_->ConstructClip(*clip);
      }
      continue;
    }
    // Serial 0 marks a broadcast to the key or mouse listeners, so no object may ever carry that
    // serial.
    if (next.method != nullptr && next.clip == 0) {
      avm_->Broadcast(next.key_listeners ? avm_->key_object : avm_->mouse_object, next.method,
                      next.args);
      continue;
    }
    if (next.method != nullptr) {
      if (DisplayObject* object = ObjectBySerial(next.clip)) {
        avm_->CallMethodIfAny(Value::Obj(avm_->ScriptObject(*object)), next.method, next.args);
      }
      continue;
    }
    MovieClip* clip = ClipBySerial(next.clip);
    if (clip == nullptr) {
      continue;  // removed before its actions ran
    } else {
      avm_->RunBlock(*clip, next.block);
    }
  }
  // Whatever the blocks left on the stack is dropped once, after the whole run, not between
  // blocks.
  avm_->stack.clear();
  running_queue_ = false;
  SyncTextVariables();
}

void Player::Trace(const std::string& text) {
  std::string line = text;
  // Scripts end lines with a carriage return, while the host gets newlines.
  std::replace(line.begin(), line.end(), '\r', '\n');
  outbox_.push_back({Event::Kind::Trace, std::move(line), {}});
}

// Hands queued events to the host in the order they were made. An event whose callback is not set
// is dropped.
void Player::Deliver() {
  if (delivering_) {
    return;  // a callback called the player; the outer loop delivers the rest
  }
  delivering_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{delivering_};  // a callback may throw to end the program
  while (!outbox_.empty()) {
    // Moved out and popped before the callback, which may load another movie and so clear outbox_
    // under a reference.
    Event event = std::move(outbox_.front());
    outbox_.pop_front();
    switch (event.kind) {
      case Event::Kind::Trace:
        if (callbacks.on_trace) {
          callbacks.on_trace(event.first);
        }
        break;
      case Event::Kind::FsCommand:
        if (callbacks.on_fs_command) {
          callbacks.on_fs_command(event.first, event.second);
        }
        break;
      case Event::Kind::Url:
        if (callbacks.on_get_url) {
          callbacks.on_get_url(event.first, event.second);
        }
        // One Url event can reach both callbacks: on_get_url gets the plain address and target,
        // on_request the full request.
        if (callbacks.on_request && event.request) {
          callbacks.on_request(*event.request);
        }
        break;
      case Event::Kind::Request:
        if (callbacks.on_request && event.request) {
          callbacks.on_request(*event.request);
        }
        break;
      case Event::Kind::SocketConnect:
        if (callbacks.on_socket_connect) {
          callbacks.on_socket_connect(event.socket, event.first, event.port);
        }
        break;
      case Event::Kind::SocketSend:
        if (callbacks.on_socket_send) {
          callbacks.on_socket_send(event.socket, event.first);
        }
        break;
      case Event::Kind::SocketClose:
        if (callbacks.on_socket_close) {
          callbacks.on_socket_close(event.socket);
        }
        break;
      case Event::Kind::ScriptAbandoned:
        if (callbacks.on_script_abandoned) {
          callbacks.on_script_abandoned(event.first);
        }
        break;
    }
  }
}

void Player::ScriptAbandoned(const std::string& why) {
  // Reported once per loaded movie; Unload clears the flag.
  if (!abandon_reported_) {
    abandon_reported_ = true;
    outbox_.push_back({Event::Kind::ScriptAbandoned, why, {}});
  }
}

void Player::NoteFetch(const std::string& url, const std::string& method, const std::string& body) {
  UrlRequest request;
  request.kind = UrlRequest::Kind::Fetch;
  request.url = url;
  request.method = method;
  // Only an exact "POST" carries the body; for other methods it is left out.
  if (method == "POST") {
    request.content_type = "application/x-www-form-urlencoded";
    request.body = body;
  }
  Event event{Event::Kind::Request, {}, {}};
  event.request = std::move(request);
  outbox_.push_back(std::move(event));
}

// Splits commands to the host from real addresses. "FSCommand:quit" with target "now" becomes the
// command "quit" with argument "now", as the prefix is compared without regard to case.
void Player::GetUrl(const std::string& url, const std::string& target, const std::string& method,
                    Object* variables_of) {
  static const std::string kPrefix = "fscommand:";
  bool fs = url.size() >= kPrefix.size() &&
            std::equal(kPrefix.begin(), kPrefix.end(), url.begin(), [](char a, char b) {
              return a == std::tolower(static_cast<unsigned char>(b));
            });
  if (fs) {
    outbox_.push_back({Event::Kind::FsCommand, url.substr(kPrefix.size()), target});
    return;
  }
  std::string lower = target;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // "_BLANK" and "Blank" both become "_blank"; other targets keep their spelling.
  Event event{Event::Kind::Url, url, lower == "_blank" || lower == "blank" ? "_blank" : target};
  UrlRequest request;
  request.url = url;
  request.target = event.second;
  request.method = method;
  if (!method.empty() && variables_of != nullptr) {
    // Values are read and turned to text now, so later changes by the script do not reach the
    // request.
    for (const std::string& name : avm_->EnumerableNames(variables_of)) {
      request.variables.emplace_back(name,
                                     avm_->ToString(avm_->Get(Value::Obj(variables_of), name)));
    }
  }
  event.request = std::move(request);
  outbox_.push_back(std::move(event));
}

// Objects draw their serials from one counter, so at most one of the three maps holds a given one.
// Shapes and static text are in none of them and give null.
DisplayObject* Player::ObjectBySerial(std::uint64_t serial) const {
  if (MovieClip* clip = ClipBySerial(serial)) {
    return clip;
  }
  auto it = buttons_.find(serial);
  if (it != buttons_.end()) {
    return it->second;
  }
  auto field = text_fields_.find(serial);
  return field == text_fields_.end() ? nullptr : field->second;
}

MovieClip* Player::ClipBySerial(std::uint64_t serial) const {
  auto it = clips_.find(serial);
  return it == clips_.end() ? nullptr : it->second;
}

// "/", "_root", "_level0" name the main timeline; "/a/b", "a.b" and "a/b"
// name clips by instance name from the root or from `base`.
MovieClip* Player::ResolvePath(MovieClip& base, const std::string& path) const {
  // Walks the path one part at a time. For "/a/b" the leading slash moves to the level's root,
  // then "a" and "b" are looked up among the children. A part that is not found makes clip null
  // and ends the loop.
  MovieClip* clip = &base;
  std::size_t pos = 0;
  if (path.empty()) {
    return clip;
  }
  if (path[0] == '/') {
    clip = &LevelRootOf(base);
    pos = 1;
  }
  while (clip != nullptr && pos < path.size()) {
    // Tested before the split below, which would otherwise cut ".." at its own dots.
    if (path.compare(pos, 2, "..") == 0 && (pos + 2 == path.size() || path[pos + 2] == '/')) {
      clip = AsClip(clip->parent);  // a slash path's parent, whose dots are not separators
      // Skips the two dots and the slash after them. At the end of the path this passes its
      // length, which also ends the loop.
      pos += 3;
      continue;
    }
    std::size_t end = path.find_first_of("/.:", pos);
    std::string part = path.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    pos = end == std::string::npos ? path.size() : end + 1;
    // Doubled or trailing separators give empty parts, which stay on the same clip.
    if (part.empty() || part == "this") {
      continue;
    }
    if (part == "_root") {
      clip = &LevelRootOf(*clip);
      continue;
    }
    if (int level = 0; LevelNumber(part, level)) {
      clip = Level(level);
      continue;
    }
    if (part == "_parent" || part == "..") {
      clip = AsClip(clip->parent);
      continue;
    }
    MovieClip* found = nullptr;
    for (auto& [depth, child] : clip->children) {
      // Names are compared exactly, and among children of the same name the first in the list
      // wins.
      if (MovieClip* c = AsClip(child.get()); c != nullptr && c->name == part) {
        found = c;
        break;
      }
      ObjectKind kind = child->kind();
      if ((kind == ObjectKind::Shape || kind == ObjectKind::Text) && child->name == part) {
        found = clip;  // a named shape stands for its clip
        break;
      }
    }
    clip = found;
  }
  return clip;
}

// Builds the path from the inside out: a clip "b" inside "a" on level 0 gives "_level0.a.b". The
// guard ends the climb after 256 parents.
std::string Player::PathOf(const MovieClip& clip) const {
  std::string path;
  const DisplayObject* o = &clip;
  for (int guard = 0; o->parent != nullptr && guard < 256; o = o->parent, ++guard) {
    path = "." + o->name + path;  // buttons hold clips too
  }
  // If the climb ended on something other than a clip, level 0 is assumed.
  int level = o->kind() == ObjectKind::Clip ? LevelOf(*static_cast<const MovieClip*>(o)) : 0;
  return "_level" + std::to_string(level) + path;
}

}  // namespace quellwin::swf
