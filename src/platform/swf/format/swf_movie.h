#pragma once
// A SWF movie as read from its file: header, dictionary of characters and the
// main timeline. Immutable after loading; the player shares it between all
// instances it creates.

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "swf_bitmap.h"
#include "swf_filters.h"
#include "swf_morph.h"
#include "swf_shape.h"
#include "swf_text.h"
#include "swf_types.h"

namespace quellwin::swf {

// The bytes of one action list (DoAction or a button condition).
using ActionBlock = std::shared_ptr<const std::vector<std::uint8_t>>;
using FilterList = std::shared_ptr<const std::vector<Filter>>;

// An onClipEvent handler: the events it answers (ClipEvent bits) and its code.
struct ClipAction {
  std::uint32_t events = 0;
  std::uint8_t key_code = 0;
  ActionBlock actions;
};

enum ClipEvent : std::uint32_t {
  kClipKeyUp = 1u << 31,
  kClipKeyDown = 1u << 30,
  kClipMouseUp = 1u << 29,
  kClipMouseDown = 1u << 28,
  kClipMouseMove = 1u << 27,
  kClipUnload = 1u << 26,
  kClipEnterFrame = 1u << 25,
  kClipLoad = 1u << 24,
  kClipDragOver = 1u << 23,
  kClipRollOut = 1u << 22,
  kClipRollOver = 1u << 21,
  kClipReleaseOutside = 1u << 20,
  kClipRelease = 1u << 19,
  kClipPress = 1u << 18,
  kClipInitialize = 1u << 17,
  kClipData = 1u << 16,
  kClipConstruct = 1u << 10,
  kClipKeyPress = 1u << 9,
  kClipDragOut = 1u << 8,
};

struct PlaceObject {
  std::uint16_t depth = 0;
  bool move = false;
  std::optional<std::uint16_t> character;
  std::optional<Matrix> matrix;
  std::optional<ColorTransform> color_transform;
  std::optional<std::uint16_t> ratio;
  std::optional<std::string> name;
  std::optional<std::uint16_t> clip_depth;
  // PlaceObject3 only.
  std::optional<BlendMode> blend_mode;
  std::optional<FilterList> filters;
  std::optional<bool> cache_as_bitmap;
  std::optional<bool> visible;
  std::optional<Rgba> background;  // opaque background of a cached bitmap
  std::shared_ptr<const std::vector<ClipAction>> clip_actions;
};

struct RemoveObject {
  std::uint16_t depth = 0;
};

struct DoAction {
  ActionBlock actions;
  bool init = false;         // DoInitAction: runs once, before the frame's actions
  std::uint16_t sprite = 0;  // the sprite a DoInitAction belongs to
};

using ControlTag = std::variant<PlaceObject, RemoveObject, DoAction>;

struct TimelineTag {
  ControlTag tag;
  std::uint32_t index = 0;  // position in the timeline's tag order
};

struct Frame {
  std::vector<TimelineTag> tags;
};

struct Timeline {
  std::vector<Frame> frames;                    // frames[0] is frame 1
  std::map<std::string, std::uint32_t> labels;  // lower-cased label -> 1-based frame
  // False when tags follow the last ShowFrame or the End tag is missing: such a
  // timeline stops on its last frame instead of going back to the first.
  bool loops = true;
  std::uint32_t frame_count() const { return static_cast<std::uint32_t>(frames.size()); }
};

struct SpriteDef {
  std::uint16_t id = 0;
  Timeline timeline;
};

// The state transitions of BUTTONCONDACTION, as bits of its 16-bit flag field
// read most significant bit first (bits 7..1 hold the key code).
enum ButtonCondition : std::uint16_t {
  kIdleToOverDown = 1u << 15,
  kOutDownToIdle = 1u << 14,
  kOutDownToOverDown = 1u << 13,
  kOverDownToOutDown = 1u << 12,
  kOverDownToOverUp = 1u << 11,
  kOverUpToOverDown = 1u << 10,
  kOverUpToIdle = 1u << 9,
  kIdleToOverUp = 1u << 8,
  kOverDownToIdle = 1u << 0,
};

struct ButtonRecord {
  std::uint8_t states = 0;  // bit 0 up, 1 over, 2 down, 3 hit
  std::uint16_t character = 0;
  std::uint16_t depth = 0;
  Matrix matrix;
  ColorTransform color_transform;
  BlendMode blend_mode = BlendMode::Normal;
  FilterList filters;  // null: none
};

inline constexpr std::uint8_t kButtonUp = 1, kButtonOver = 2, kButtonDown = 4, kButtonHit = 8;

struct ButtonAction {
  std::uint16_t conditions = 0;  // ButtonCondition bits
  std::uint8_t key_code = 0;
  ActionBlock actions;
};

struct ButtonDef {
  std::uint16_t id = 0;
  bool track_as_menu = false;
  std::vector<ButtonRecord> records;
  std::vector<ButtonAction> actions;
};

// DefineSound: what scripts can learn of an event sound without playing it.
struct SoundDef {
  std::uint16_t id = 0;
  std::uint8_t format = 0;  // 0 raw, 1 ADPCM, 2 MP3, 3 raw little-endian, ...
  double rate_hz = 5512.5;
  bool stereo = false;
  std::uint32_t sample_count = 0;
  std::uint32_t data_bytes = 0;
  double duration_ms() const { return std::round(sample_count / rate_hz * 1000); }
};

using Character =
    std::variant<std::shared_ptr<const ShapeDef>, std::shared_ptr<const SpriteDef>,
                 std::shared_ptr<const ButtonDef>, std::shared_ptr<const StaticTextDef>,
                 std::shared_ptr<const EditTextDef>, std::shared_ptr<const MorphShapeDef>>;

struct SwfMovie {
  int version = 0;
  std::uint32_t file_length = 0;      // as the header declares it
  std::uint32_t stored_length = 0;    // the bytes of the file, compressed or not
  std::uint16_t max_recursion = 256;  // ScriptLimits
  bool use_network = false;           // FileAttributes
  bool compressed = false;
  Rect frame_size;  // twips
  double frame_rate = 12;
  std::uint16_t declared_frame_count = 0;
  Rgba background{255, 255, 255, 255};
  std::unordered_map<std::uint16_t, Character> characters;
  std::unordered_map<std::uint16_t, std::shared_ptr<const FontDef>> fonts;
  std::unordered_map<std::uint16_t, std::shared_ptr<const BitmapDef>> bitmaps;
  std::unordered_map<std::uint16_t, SoundDef> sounds;
  Timeline timeline;
  // ExportAssets names (lower-cased) to character ids, for attachMovie.
  std::map<std::string, std::uint16_t> exports;
  // ImportAssets: characters another file in the movie's folder lends.
  struct Import {
    std::string url;
    std::string name;
    std::uint16_t id = 0;
  };
  std::vector<Import> imports;

  const BitmapDef* FindBitmap(std::uint16_t id) const {
    auto it = bitmaps.find(id);
    return it == bitmaps.end() ? nullptr : it->second.get();
  }
  const FontDef* FindFont(std::uint16_t id) const {
    auto it = fonts.find(id);
    return it == fonts.end() ? nullptr : it->second.get();
  }
  const Character* Find(std::uint16_t id) const {
    auto it = characters.find(id);
    return it == characters.end() ? nullptr : &it->second;
  }
};

struct LoadResult {
  std::shared_ptr<const SwfMovie> movie;  // null when error is set
  std::string error;
  std::vector<std::string> warnings;  // damage the reader skipped over
  // Set when the movie ends early (a truncated file): where reading stopped.
  // The movie still plays what was read before it.
  std::string stopped_early;
  bool ok() const { return movie != nullptr; }
};

}  // namespace quellwin::swf
