// Movies that scripts load into clips and levels (loadMovie, loadMovieNum,
// MovieClipLoader). A loaded movie's root keeps the movie, whose dictionary
// the clips below it place their characters from.

#include <algorithm>
#include <cctype>

#include "avm1_machine.h"
#include "avm1_xml.h"
#include "swf_player.h"
#include "swf_reader.h"

namespace quellwin::swf {
namespace {

// A load is only queued by StartMovieLoad; its finish callback later hands the fetched bytes to
// FinishMovieLoad, which parses them and swaps the target's content through ReplaceContent. The
// last loader event, onLoadInit, waits in load_inits_ until RunLoadInits finds the clip on a
// frame. Targets are kept as a serial or a level number and looked up again after script handlers,
// since a handler can remove or replace the clip. Levels live in levels_, except level 0, which is
// root_. Questions about a clip's movie or address climb its parents to the nearest clip with a
// movie of its own and end at the main movie.
constexpr int kMaxLevel = 0xFFFF;  // a level is a depth below the stage

// A relative address is taken from the folder of the movie's own.
std::string Resolve(const std::string& base, const std::string& url) {
  // A colon marks an address that is already complete.
  if (url.find(':') != std::string::npos || base.empty()) {
    return url;
  }
  std::size_t slash = base.rfind('/');
  // The slash is kept with the folder: base "movies/main.swf" and url "part.swf" give
  // "movies/part.swf". A base without a slash has no folder to add.
  return slash == std::string::npos ? url : base.substr(0, slash + 1) + url;
}

// One shared movie stands for "no content". It has a single blank frame, so an emptied clip still
// has a valid timeline to point at.
std::shared_ptr<const SwfMovie> EmptyMovie() {
  static const auto kEmpty = [] {
    auto movie = std::make_shared<SwfMovie>();
    movie->timeline.frames.resize(1);
    return std::shared_ptr<const SwfMovie>(movie);
  }();
  return kEmpty;
}

}  // namespace

// Letter case is ignored, so "_LEVEL12" gives 12. The caller may use level only when the result is
// true: "_level70000" leaves 70000 in it and returns false.
bool LevelNumber(const std::string& name, int& level) {
  static const char kPrefix[] = "_level";
  // At least one digit and at most six may follow the prefix, so the sum below stays under a
  // million and cannot overflow an int.
  if (name.size() <= 6 || name.size() > 12) {
    return false;
  }
  for (std::size_t i = 0; i < 6; ++i) {
    if (std::tolower(static_cast<unsigned char>(name[i])) != kPrefix[i]) {
      return false;
    }
  }
  level = 0;
  for (std::size_t i = 6; i < name.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) {
      return false;
    }
    level = level * 10 + (name[i] - '0');
  }
  return level <= kMaxLevel;
}

std::string Player::UrlOf(const DisplayObject& object) const {
  for (const DisplayObject* o = &object; o != nullptr; o = o->parent) {
    if (o->kind() == ObjectKind::Clip) {
      if (const auto* clip = static_cast<const MovieClip*>(o); clip->movie) {
        return clip->loaded_url;
      }
    }
  }
  return url_;
}

// Imports are resolved for the main movie alone, and ids are unique only within one movie. Without
// the pointer check, a loaded movie's id could pick up an unrelated import of the main movie.
const Player::ImportedCharacter* Player::FindImport(const SwfMovie& importer,
                                                    std::uint16_t id) const {
  if (&importer != movie_.get()) {
    return nullptr;
  }
  auto it = imports_.find(id);
  return it == imports_.end() ? nullptr : &it->second;
}

void Player::LoadImports() {
  imports_.clear();
  if (!movie_ || !callbacks.on_fetch) {
    return;
  }
  constexpr std::size_t kMaxImportFiles = 16;
  std::map<std::string, std::shared_ptr<const SwfMovie>> files;
  for (const SwfMovie::Import& import : movie_->imports) {
    auto file = files.find(import.url);
    if (file == files.end()) {
      // Only new files are refused past the limit. The loop goes on because later imports may name
      // a file that is already in the map.
      if (files.size() >= kMaxImportFiles) {
        continue;
      }
      std::shared_ptr<const SwfMovie> lender;
      if (std::optional<std::string> data = callbacks.on_fetch(import.url)) {
        std::vector<std::uint8_t> bytes(data->begin(), data->end());
        LoadResult read = ReadSwf(bytes);
        lender = read.ok() ? read.movie : nullptr;
      }
      // A failed fetch or parse is stored as null too, so the same file is not asked for again,
      // and it counts towards the limit.
      file = files.emplace(import.url, lender).first;
    }
    if (!file->second) {
      continue;
    }
    std::string name = import.name;
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    auto exported = file->second->exports.find(name);
    if (exported != file->second->exports.end()) {
      // The entry shares ownership of the lending movie, which keeps its dictionary alive after
      // the local map of files is gone.
      imports_[import.id] = {file->second, exported->second, Resolve(url_, import.url)};
    }
  }
}

const SwfMovie* Player::MovieOf(const DisplayObject& object) const {
  for (const DisplayObject* o = &object; o != nullptr; o = o->parent) {
    if (o->kind() == ObjectKind::Clip) {
      if (const auto& movie = static_cast<const MovieClip*>(o)->movie) {
        return movie.get();
      }
    }
  }
  return movie_.get();
}

// Returns null for a level that holds nothing; MakeLevel is the variant that creates it.
MovieClip* Player::Level(int level) const {
  if (level == 0) {
    return root_.get();
  }
  auto it = levels_.find(level);
  return it == levels_.end() ? nullptr : it->second.get();
}

// The new level has no timeline yet, so the caller must give it content, as FinishMovieLoad does
// with ReplaceContent. Null means the number is out of range or the object limit is reached.
MovieClip* Player::MakeLevel(int level) {
  if (MovieClip* existing = Level(level)) {
    return existing;
  }
  if (level < 0 || level > kMaxLevel || object_count_ >= limits.max_objects) {
    return nullptr;
  }
  auto clip = std::make_unique<MovieClip>();
  clip->depth = static_cast<std::uint16_t>(level);
  clip->serial = next_serial_++;
  MovieClip* raw = clip.get();
  levels_[level] = std::move(clip);
  clips_[raw->serial] = raw;
  ++object_count_;
  return raw;
}

// A clip that is not found in levels_ is taken to be the main root, hence 0. Pass only a clip
// without a parent.
int Player::LevelOf(const MovieClip& top) const {
  for (const auto& [level, clip] : levels_) {
    if (clip.get() == &top) {
      return level;
    }
  }
  return 0;
}

MovieClip& Player::LevelRootOf(MovieClip& clip) const {
  // Up through buttons too: a clip inside a button belongs to the button's level.
  MovieClip* top = &clip;
  DisplayObject* up = clip.parent;
  // The guard bounds the climb at 256 parents; past that, the highest clip seen so far is
  // returned.
  for (int guard = 0; up != nullptr && guard < 256; up = up->parent, ++guard) {
    if (MovieClip* c = AsClip(up)) {
      top = c;
    }
  }
  return *top;
}

// Depths are copied first because RemoveChild changes the map that the loop would otherwise be
// walking.
void Player::ClearContent(MovieClip& clip) {
  std::vector<std::int32_t> depths;
  for (const auto& [depth, child] : clip.children) {
    depths.push_back(depth);
  }
  for (std::int32_t depth : depths) {
    RemoveChild(clip.children, depth);
  }
}

// Keeps the clip object and its place in the parent but gives it a new movie, or the blank one
// when movie is null. Any serial taken before this call is stale afterwards, so callers must read
// clip.serial again.
void Player::ReplaceContent(MovieClip& clip, std::shared_ptr<const SwfMovie> movie) {
  ClearContent(clip);
  clip.movie = movie ? std::move(movie) : EmptyMovie();
  // The timeline is a bare pointer into the movie, so it must be set again whenever clip.movie
  // changes.
  clip.timeline = &clip.movie->timeline;
  clip.sprite.reset();
  clip.clip_actions.clear();
  // Zero means that no frame has run yet; RunLoadInits relies on this to hold back onLoadInit.
  clip.current_frame = 0;
  clip.playing = true;
  // The loaded movie is a new clip to scripts: it runs after the clips
  // already there, and keeps none of the old clip's variables.
  clips_.erase(clip.serial);
  clip.serial = next_serial_++;
  clips_[clip.serial] = &clip;
  if (clip.script != nullptr) {
    // The script object survives the swap, so references to it keep working; it has to be pointed
    // at the new serial to find the clip.
    clip.script->clip = clip.serial;
    clip.script->ClearProperties();
  }
}

// Level 0 is emptied and stopped but never removed, while other levels are taken out of the map
// and destroyed. The onUnload handler is called first, while the content is still there.
void Player::UnloadLevel(int level) {
  if (level == 0) {
    if (root_) {
      avm_->CallMethodIfAny(Value::Obj(avm_->ClipObject(*root_)), "onUnload", {});
      ClearContent(*root_);
      root_->playing = false;
    }
    return;
  }
  auto it = levels_.find(level);
  if (it == levels_.end()) {
    return;
  }
  avm_->CallMethodIfAny(Value::Obj(avm_->ClipObject(*it->second)), "onUnload", {});
  it = levels_.find(level);  // the handler may have unloaded it itself
  if (it == levels_.end()) {
    return;
  }
  // Ownership moves to a local, so the level can no longer be found by number while Unregister
  // works on it; the clip is destroyed on return.
  std::unique_ptr<MovieClip> clip = std::move(it->second);
  levels_.erase(it);
  Unregister(*clip);
}

void Player::UnloadClip(MovieClip& clip) {
  if (clip.parent == nullptr) {
    UnloadLevel(LevelOf(clip));
    return;
  }
  std::uint64_t serial = clip.serial;
  avm_->CallMethodIfAny(Value::Obj(avm_->ClipObject(clip)), "onUnload", {});
  // The handler may have removed the clip or loaded over it. In both cases the old serial no
  // longer leads here, and the clip must be left alone.
  if (ClipBySerial(serial) == &clip) {
    ReplaceContent(clip, nullptr);
  }
}

// A negative target.level means that the target is a clip, named by serial. The serial is looked
// up only when the load finishes, so a clip removed in the meantime is noticed.
void Player::StartMovieLoad(const std::string& url, const MovieLoadTarget& target,
                            const Value& loader) {
  if (url.empty() && target.level < 0) {
    // Loading nothing into a clip empties it at once.
    if (MovieClip* clip = ClipBySerial(target.clip)) {
      UnloadClip(*clip);
    }
    return;
  }
  PendingLoad load;
  load.target = loader;
  load.url = url;
  if (url.empty()) {
    // A level goes once the actions that asked for it have run.
    load.finish = [this, target](Machine&, const Value&, const std::optional<std::string>&) {
      UnloadLevel(target.level);
    };
    // Nothing is to be fetched, so on_fetch is not called with an empty address.
    load.fetch = false;
  } else {
    load.finish = [this, target, url](Machine& m, const Value& who,
                                      const std::optional<std::string>& data) {
      FinishMovieLoad(m, target, url, who, data);
    };
  }
  pending_loads.push_back(std::move(load));
}

void Player::FinishMovieLoad(Machine& m, const MovieLoadTarget& target, const std::string& url,
                             const Value& loader, const std::optional<std::string>& data) {
  // Each event runs the queue as well, so scripts can remove or replace the clip during it. Don't
  // use a clip pointer after notify without looking it up again.
  auto notify = [&](MovieClip& clip, const char* event, std::vector<Value> extra) {
    if (!loader.is_object()) {
      return;
    }
    std::vector<Value> args{Value::String(event), Value::Obj(m.ClipObject(clip))};
    args.insert(args.end(), extra.begin(), extra.end());
    m.CallMethodIfAny(loader, "broadcastMessage", std::move(args));
    RunQueue();
  };
  MovieClip* clip = target.level >= 0 ? nullptr : ClipBySerial(target.clip);
  if (!data) {
    // A clip that vanished while the load was pending gets no error event. A level that doesn't
    // exist yet still does, with undefined in the clip's place.
    if (clip != nullptr || target.level >= 0) {
      MovieClip* shown = clip != nullptr ? clip : Level(target.level);
      if (shown != nullptr) {
        notify(*shown, "onLoadError", {Value::String("URLNotFound"), Value::Number(0)});
      } else if (loader.is_object()) {
        std::vector<Value> args{Value::String("onLoadError"), Value::Undefined(),
                                Value::String("URLNotFound"), Value::Number(0)};
        m.CallMethodIfAny(loader, "broadcastMessage", std::move(args));
        RunQueue();
      }
    }
    return;
  }
  if (target.level >= 0) {
    // The level is created only once data has arrived, so a failed fetch leaves no empty level
    // behind.
    clip = MakeLevel(target.level);
  }
  if (clip == nullptr) {
    return;
  }
  std::vector<std::uint8_t> bytes(data->begin(), data->end());
  LoadResult read = ReadSwf(bytes);
  // Data that is not a readable movie still replaces the old content, with the blank movie and
  // zero loaded bytes, and the loader events below still follow.
  ReplaceContent(*clip, read.ok() ? read.movie : nullptr);
  clip->loaded_url = Resolve(url_, url.substr(0, url.find('?')));
  clip->loaded_bytes = read.ok() ? static_cast<std::uint32_t>(data->size()) : 0;
  // The address's query names variables of the loaded movie's root.
  if (std::size_t query = url.find('?'); query != std::string::npos) {
    // This must come after ReplaceContent, which clears the clip's variables. For
    // "game.swf?lives=3" the stored address ends in "game.swf" and the clip gets lives.
    DecodeVariables(m, Value::Obj(m.ClipObject(*clip)), url.substr(query + 1));
  }
  // Read after ReplaceContent, which gave the clip a new serial.
  std::uint64_t serial = clip->serial;
  auto size = static_cast<double>(clip->loaded_bytes);
  notify(*clip, "onLoadStart", {});
  if ((clip = ClipBySerial(serial)) != nullptr) {
    // The data arrives in one piece, so a single progress event reports loaded and total as the
    // same size.
    notify(*clip, "onLoadProgress", {Value::Number(size), Value::Number(size)});
  }
  if ((clip = ClipBySerial(serial)) != nullptr) {
    notify(*clip, "onLoadComplete", {Value::Number(0)});
  }
  if (loader.is_object() && ClipBySerial(serial) != nullptr) {
    load_inits_.push_back({serial, loader});
  }
}

void Player::RunLoadInits() {
  if (load_inits_.empty()) {
    return;
  }
  RunQueue();  // the loaded movies' first frames run before they are reported
  // Newest first, as the clips run.
  std::vector<LoadInit> due;
  std::vector<LoadInit> waiting;
  for (LoadInit& init : load_inits_) {
    MovieClip* clip = ClipBySerial(init.clip);
    if (clip == nullptr) {
      continue;
    }
    (clip->current_frame > 0 ? due : waiting).push_back(std::move(init));
  }
  load_inits_ = std::move(waiting);
  std::sort(due.begin(), due.end(),
            [](const LoadInit& a, const LoadInit& b) { return a.clip > b.clip; });
  for (const LoadInit& init : due) {
    // Looked up again because an earlier handler in this loop may have removed the clip.
    if (MovieClip* clip = ClipBySerial(init.clip)) {
      std::vector<Value> args{Value::String("onLoadInit"), Value::Obj(avm_->ClipObject(*clip))};
      avm_->CallMethodIfAny(init.loader, "broadcastMessage", std::move(args));
      RunQueue();
    }
  }
}

}  // namespace quellwin::swf
