/*
 * Walks a movie's tag stream and files what each tag holds in the movie's maps or in the current
 * frame. ReadTimeline cuts the stream into length-bounded bodies and closes a frame at each
 * ShowFrame; ReadTag decodes one body, and ReadSprite goes back into ReadTimeline for a nested
 * stream. The tag, edge and bitmap pixel counts are members, so they run on across the whole file.
 * A SwfFormatError inside a tag ends that tag with a warning, while a cut-off header or body ends
 * the timeline and is noted in stop_.
 */
#include "swf_tag_reader.h"

#include <algorithm>
#include <cctype>

#include "swf_bitmap.h"
#include "swf_filters.h"
#include "swf_geometry.h"
#include "swf_records.h"
#include "swf_shape_reader.h"
#include "swf_text_reader.h"

namespace quellwin::swf {
namespace {

// These are the codes as they stand in the upper ten bits of a tag header. A code not listed here
// ends in ReadTag's default case and is ignored.
enum TagCode : std::uint16_t {
  kEnd = 0,
  kShowFrame = 1,
  kDefineShape = 2,
  kPlaceObject = 4,
  kRemoveObject = 5,
  kDefineButton = 7,
  kSetBackgroundColor = 9,
  kDoAction = 12,
  kDefineSound = 14,
  kDefineShape2 = 22,
  kPlaceObject2 = 26,
  kRemoveObject2 = 28,
  kDefineShape3 = 32,
  kDefineButton2 = 34,
  kDefineSprite = 39,
  kFrameLabel = 43,
  kExportAssets = 56,
  kScriptLimits = 65,
  kFileAttributes = 69,
  kImportAssets = 57,
  kImportAssets2 = 71,
  kDoInitAction = 59,
  kPlaceObject3 = 70,
  kDefineShape4 = 83,
  kDefineFont = 10,
  kDefineText = 11,
  kDefineFontInfo = 13,
  kDefineText2 = 33,
  kDefineEditText = 37,
  kCsmTextSettings = 74,
  kDefineFont2 = 48,
  kDefineFontInfo2 = 62,
  kDefineFont3 = 75,
  kDefineBits = 6,
  kJpegTables = 8,
  kDefineBitsLossless = 20,
  kDefineBitsJpeg2 = 21,
  kDefineBitsJpeg3 = 35,
  kDefineBitsLossless2 = 36,
  kDefineBitsJpeg4 = 90,
  kDefineMorphShape = 46,
  kDefineMorphShape2 = 84,
};

// Copies the bytes into a shared block, so tags and buttons can hold the actions without depending
// on the lifetime of the reader's data.
ActionBlock CopyActions(std::span<const std::uint8_t> bytes) {
  return std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end());
}

std::string Lower(std::string text) {
  // std::tolower is undefined for negative values, which bytes above 0x7F give where char is
  // signed; hence the unsigned char parameter. Labels and export names are stored lowered, so a
  // lookup matches them with a lowered key.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

void TagReader::Warn(std::string text) {
  // Further warnings are dropped without a trace, which keeps a badly damaged file from growing
  // the list without end.
  if (warnings_.size() < 100) {
    warnings_.push_back(std::move(text));
  }
}

void TagReader::NoteStop(const std::string& what, std::size_t offset, const Timeline& timeline,
                         bool main) {
  // The first break noted is kept, so one inside a sprite is not overwritten by a later one in the
  // main timeline.
  if (!stop_.empty()) {
    return;
  }
  // `frames` holds finished frames, so the one being read is the next: with 3 finished, the
  // message says frame 4.
  std::string frame = std::to_string(timeline.frames.size() + 1);
  // Offsets count from behind the file header, whose 8 bytes are added back: offset 100 is
  // reported as byte 108.
  stop_ = main ? "the file breaks off in " + what + " at byte " +
                     std::to_string(offset + kMovieHeaderBytes) + ", in frame " + frame +
                     "; what came before plays"
               : "a sprite breaks off in " + what + ", in its frame " + frame +
                     "; what came before plays";
}

void TagReader::ReadMainTimeline(ByteReader& in) {
  ReadTimeline(in, movie_.timeline, true);
}

void TagReader::ReadTimeline(ByteReader& in, Timeline& timeline, bool main) {
  Frame frame;
  std::uint32_t index = 0;
  bool pending = false;  // tags after the last ShowFrame
  bool ended = false;
  while (!in.at_end()) {
    // Once the limit is passed inside a sprite, the enclosing timeline stops as well at its next
    // tag, because the count is not reset.
    if (++tag_count_ > limits_.max_tags) {
      Warn("too many tags; the rest of the file is ignored");
      break;
    }
    std::uint16_t code = 0;
    std::size_t length = 0;
    std::size_t tag_start = in.position();
    try {
      std::uint16_t header = in.U16();
      // The header packs the code above a 6-bit length: 0x0085 is tag 2 with 5 bytes. A length of
      // 0x3F is an escape for the 32-bit length that follows.
      code = header >> 6;
      length = header & 0x3F;
      if (length == 0x3F) {
        length = in.U32();
      }
    } catch (const SwfFormatError&) {
      Warn("tag header cut off at the end of the data");
      NoteStop("a tag header", tag_start, timeline, main);
      break;
    }
    // Checked before Sub, so a truncated tag ends the timeline with a note for the user instead of
    // being skipped like a malformed one; there is no next tag to go on to.
    if (length > in.remaining()) {
      Warn("tag " + std::to_string(code) + " runs past the end of the data");
      NoteStop("tag " + std::to_string(code), tag_start, timeline, main);
      break;
    }
    // Each tag gets a reader of its own, so a tag that reads too little or throws still leaves
    // `in` at the next header.
    ByteReader body = in.Sub(length);
    if (code == kEnd) {
      ended = true;
      break;
    }
    if (code == kShowFrame) {
      if (timeline.frames.size() >= limits_.max_frames) {
        // Returning skips the code after the loop, so the frame being read is dropped and `loops`
        // is left as it was.
        Warn("too many frames; the rest of the timeline is ignored");
        return;
      }
      timeline.frames.push_back(std::move(frame));
      // A moved-from frame is in an unspecified state, so it is reset before it collects the next
      // frame's tags.
      frame = Frame{};
      pending = false;
      continue;
    }
    try {
      // ReadTag appends a tag after decoding it whole, so a throw leaves no half-read tag in the
      // frame. The numbering runs through the timeline, not per frame: after three tags in frame
      // 1, the first of frame 2 gets index 3.
      std::size_t before = frame.tags.size();
      ReadTag(code, body, timeline, frame, main);
      for (std::size_t i = before; i < frame.tags.size(); ++i) {
        frame.tags[i].index = index++;
      }
      pending = pending || frame.tags.size() > before;
    } catch (const SwfFormatError& e) {
      Warn("tag " + std::to_string(code) + " skipped: " + e.what());
    }
  }
  // Tags behind the last ShowFrame get a frame of their own, and a timeline without frames gets an
  // empty one, so one that reaches this point has at least one frame.
  if (pending || timeline.frames.empty()) {
    timeline.frames.push_back(std::move(frame));
  }
  // A timeline loops if it reached its End tag with no tags left over after the last ShowFrame;
  // one that was cut off does not.
  timeline.loops = ended && !pending;
}

// The first switch holds the tags taken on any timeline, the second those taken from the main one.
// A case need not use up `body`: what it leaves unread is dropped with the reader.
void TagReader::ReadTag(std::uint16_t code, ByteReader& body, Timeline& timeline, Frame& frame,
                        bool main) {
  switch (code) {
    case kPlaceObject: {
      PlaceObject place;
      place.character = body.U16();
      place.depth = body.U16();
      place.matrix = ReadMatrix(body);
      // No flag announces the colour transform here; bytes left over after the matrix show that it
      // is present.
      if (!body.at_end()) {
        place.color_transform = ReadColorTransform(body, false);
      }
      frame.tags.push_back({place});
      return;
    }
    case kPlaceObject2:
    case kPlaceObject3:
      frame.tags.push_back({ReadPlaceObject2(body, code == kPlaceObject3)});
      return;
    case kRemoveObject:
      // RemoveObject keeps the depth alone, so the id is read just to get past it.
      body.U16();  // character id
      frame.tags.push_back({RemoveObject{body.U16()}});
      return;
    case kRemoveObject2:
      frame.tags.push_back({RemoveObject{body.U16()}});
      return;
    case kDoAction:
      frame.tags.push_back({DoAction{CopyActions(body.Bytes(body.remaining()))}});
      return;
    case kDoInitAction: {
      std::uint16_t sprite = body.U16();
      frame.tags.push_back({DoAction{CopyActions(body.Bytes(body.remaining())), true, sprite}});
      return;
    }
    case kFrameLabel: {
      std::string label = Lower(body.String());
      // The label names the frame that the next ShowFrame ends; the first label wins.
      timeline.labels.emplace(label, static_cast<std::uint32_t>(timeline.frames.size() + 1));
      return;
    }
    default:
      break;
  }
  if (!main) {
    return;  // definitions and other tags are not read inside sprites
  }
  switch (code) {
    case kSetBackgroundColor:
      if (!background_set_) {  // later ones do not change the stage
        movie_.background = ReadRgb(body);
        background_set_ = true;
      }
      return;
    case kDefineShape:
    case kDefineShape2:
    case kDefineShape3:
    case kDefineShape4: {
      int version = code == kDefineShape    ? 1
                    : code == kDefineShape2 ? 2
                    : code == kDefineShape3 ? 3
                                            : 4;
      auto shape = std::make_shared<ShapeDef>(ReadShape(body, version));
      // The total is raised before the check and not lowered when it fails, so once it is over the
      // limit each later shape is dropped too, however small.
      for (const auto& layer : shape->layers) {
        edge_count_ += layer.edges.size();
      }
      if (edge_count_ > limits_.max_edges) {
        throw SwfFormatError("too many edges in the file");
      }
      FinishShape(*shape);
      // The id is copied out first: function arguments have no fixed evaluation order, so reading
      // it beside the std::move could meet an emptied pointer.
      std::uint16_t id = shape->id;
      Define(id, std::shared_ptr<const ShapeDef>(std::move(shape)));
      return;
    }
    case kDefineSprite:
      ReadSprite(body);
      return;
    case kDefineFont:
    case kDefineFont2:
    case kDefineFont3: {
      auto font = std::make_shared<FontDef>(ReadFont(body, code == kDefineFont    ? 1
                                                           : code == kDefineFont2 ? 2
                                                                                  : 3));
      std::uint16_t id = font->id;
      // Fonts have a map of their own and do not go through Define, so a second font with the same
      // id is ignored without a warning.
      movie_.fonts.emplace(id, std::move(font));
      return;
    }
    case kDefineFontInfo:
    case kDefineFontInfo2: {
      std::uint16_t id = body.U16();
      auto it = movie_.fonts.find(id);
      if (it != movie_.fonts.end()) {
        // The info goes into a copy that then replaces the stored font, so a throw from
        // ReadFontInfo leaves the old one whole. Info for a font not read yet is ignored.
        auto font = std::make_shared<FontDef>(*it->second);
        ReadFontInfo(body, code == kDefineFontInfo2, *font);
        it->second = std::move(font);
      }
      return;
    }
    case kDefineText:
    case kDefineText2: {
      auto text =
          std::make_shared<const StaticTextDef>(ReadStaticText(body, code == kDefineText ? 1 : 2));
      Define(text->id, text);
      return;
    }
    case kJpegTables: {
      auto tables = body.Bytes(body.remaining());
      // Bitmaps are read as their tags are met, so the tables serve the ones that come later, and
      // a second tables tag replaces the first.
      jpeg_tables_.assign(tables.begin(), tables.end());
      return;
    }
    case kDefineBits:
    case kDefineBitsJpeg2:
    case kDefineBitsJpeg3:
    case kDefineBitsJpeg4:
    case kDefineBitsLossless:
    case kDefineBitsLossless2: {
      std::uint16_t id = body.U16();
      BitmapDef bitmap = code == kDefineBitsLossless || code == kDefineBitsLossless2
                             ? ReadLosslessBitmap(body, code == kDefineBitsLossless2)
                             : ReadJpegBitmap(body,
                                              code == kDefineBits        ? 1
                                              : code == kDefineBitsJpeg2 ? 2
                                              : code == kDefineBitsJpeg3 ? 3
                                                                         : 4,
                                              jpeg_tables_);
      bitmap.id = id;
      // Encoded bytes weigh a quarter of a pixel entry, so 4,000 of them count as 1,000. As with
      // edges, a failed check does not lower the total.
      bitmap_pixels_ += bitmap.pixels.size() + bitmap.encoded.size() / 4;
      if (bitmap_pixels_ > kMaxFileBitmapPixels) {
        throw SwfFormatError("too many bitmap pixels in the file");
      }
      movie_.bitmaps.emplace(id, std::make_shared<const BitmapDef>(std::move(bitmap)));
      return;
    }
    case kDefineMorphShape:
    case kDefineMorphShape2: {
      auto morph =
          std::make_shared<MorphShapeDef>(ReadMorphShape(body, code == kDefineMorphShape ? 1 : 2));
      // A morph shape is charged its start edges times kMaxRatios, against the same limit as plain
      // shapes.
      edge_count_ += morph->start_edges.size() * MorphShapeDef::kMaxRatios;
      if (edge_count_ > limits_.max_edges) {
        throw SwfFormatError("too many edges in the file");
      }
      std::uint16_t id = morph->id;
      Define(id, std::shared_ptr<const MorphShapeDef>(std::move(morph)));
      return;
    }
    case kDefineEditText: {
      auto edit = std::make_shared<const EditTextDef>(ReadEditText(body));
      Define(edit->id, edit);
      return;
    }
    case kCsmTextSettings: {
      // How a field's text is smoothed: the field already read takes it.
      std::uint16_t id = body.U16();
      std::uint8_t bits = body.U8();
      float thickness = body.F32();
      float sharpness = body.F32();
      // The settings reach a character that is already defined; for an unknown id they do nothing.
      // The definition is shared as const, so a changed copy takes its place in the map through
      // the pointer that get_if returns.
      auto it = movie_.characters.find(id);
      auto* edit = it == movie_.characters.end()
                       ? nullptr
                       : std::get_if<std::shared_ptr<const EditTextDef>>(&it->second);
      if (edit != nullptr && *edit) {
        auto copy = std::make_shared<EditTextDef>(**edit);
        // The top two bits are the mode, with 1 for advanced, and the next three the grid fit:
        // 0x48 is advanced with grid fit 1.
        copy->advanced_anti_alias = (bits >> 6) == 1;
        copy->grid_fit = static_cast<std::uint8_t>(bits >> 3 & 7);
        copy->thickness = thickness;
        copy->sharpness = sharpness;
        *edit = std::move(copy);
      }
      // Static text set for advanced anti-aliasing is hit-tested by its box.
      auto* text = it == movie_.characters.end()
                       ? nullptr
                       : std::get_if<std::shared_ptr<const StaticTextDef>>(&it->second);
      if (text != nullptr && *text && (bits >> 6) == 1) {
        auto marked = std::make_shared<StaticTextDef>(**text);
        marked->advanced = true;
        *text = std::move(marked);
      }
      return;
    }
    case kImportAssets:
    case kImportAssets2: {
      std::string url = body.String();
      if (code == kImportAssets2) {
        body.U16();  // reserved
      }
      std::uint16_t count = body.U16();
      // The at_end test ends the loop quietly when the count promises more entries than the body
      // holds.
      for (std::uint16_t i = 0; i < count && !body.at_end(); ++i) {
        // The id precedes the name in the data but comes last in the record built below, so it has
        // to be read first.
        std::uint16_t id = body.U16();
        movie_.imports.push_back({url, body.String(), id});
      }
      return;
    }
    case kFileAttributes:
      movie_.use_network = (body.U8() & 0x01) != 0;
      return;
    case kScriptLimits:
      movie_.max_recursion = body.U16();
      return;
    case kDefineSound: {
      SoundDef sound;
      sound.id = body.U16();
      std::uint8_t flags = body.U8();
      // The flags byte holds the format in its top four bits, the rate index in bits 2 and 3 and
      // stereo in bit 0: 0x2F is format 2 at 44100 Hz in stereo.
      sound.format = flags >> 4;
      static constexpr double kRates[] = {5512.5, 11025, 22050, 44100};
      sound.rate_hz = kRates[(flags >> 2) & 3];
      sound.stereo = (flags & 1) != 0;
      sound.sample_count = body.U32();
      // Just the length of the sound data is recorded, not its bytes. The assignment below lets a
      // later sound with the same id replace the earlier one, unlike Define.
      sound.data_bytes = static_cast<std::uint32_t>(body.remaining());
      movie_.sounds[sound.id] = sound;
      return;
    }
    case kExportAssets: {
      std::uint16_t count = body.U16();
      for (std::uint16_t i = 0; i < count && !body.at_end(); ++i) {
        std::uint16_t id = body.U16();
        // emplace keeps the first id exported under a name; names differing just in case count as
        // the same.
        movie_.exports.emplace(Lower(body.String()), id);
      }
      return;
    }
    case kDefineButton:
      ReadButton1(body);
      return;
    case kDefineButton2:
      ReadButton2(body);
      return;
    default:
      return;  // outside the subset: skipped by its length
  }
}

// Shapes, morph shapes, sprites, texts, edit fields and buttons share this one id space, whereas
// fonts, bitmaps and sounds have maps of their own.
void TagReader::Define(std::uint16_t id, Character character) {
  if (!movie_.characters.emplace(id, std::move(character)).second) {
    Warn("character " + std::to_string(id) + " defined twice; the first stays");
  }
}

// The nested timeline is read with `main` false, which keeps definitions out, so a sprite cannot
// contain another sprite definition and the recursion is one level deep.
void TagReader::ReadSprite(ByteReader& body) {
  auto sprite = std::make_shared<SpriteDef>();
  sprite->id = body.U16();
  body.U16();  // declared frame count; the ShowFrame tags decide
  ReadTimeline(body, sprite->timeline, false);
  std::uint16_t id = sprite->id;
  Define(id, std::shared_ptr<const SpriteDef>(std::move(sprite)));
}

// The flag bytes tell which optional fields follow. The order of the reads is the order in the
// data and not that of the bits: clip actions have the top bit of the first byte yet come last,
// behind the version 3 fields.
PlaceObject TagReader::ReadPlaceObject2(ByteReader& body, bool version3) {
  PlaceObject place;
  std::uint8_t flags = body.U8();
  // Zero for PlaceObject2, so the flags3 tests below fail without asking for the version again.
  std::uint8_t flags3 = version3 ? body.U8() : 0;
  place.depth = body.U16();
  place.move = (flags & 0x01) != 0;
  // The name is present when bit 0x08 is set, or when bit 0x10 is set and a character follows. It
  // has to be read to reach the next field.
  if (version3 && ((flags3 & 0x08) != 0 || ((flags3 & 0x10) != 0 && (flags & 0x02) != 0))) {
    body.String();  // class name
  }
  if (flags & 0x02) {
    place.character = body.U16();
  }
  if (flags & 0x04) {
    place.matrix = ReadMatrix(body);
  }
  if (flags & 0x08) {
    place.color_transform = ReadColorTransform(body, true);
  }
  if (flags & 0x10) {
    place.ratio = body.U16();
  }
  if (flags & 0x20) {
    place.name = body.String();
  }
  if (flags & 0x40) {
    place.clip_depth = body.U16();
  }
  if (flags3 & 0x01) {
    place.filters = std::make_shared<const std::vector<Filter>>(ReadFilterList(body));
  }
  if (flags3 & 0x02) {
    place.blend_mode = ToBlendMode(body.U8());
  }
  if (flags3 & 0x04) {
    // Writers leave the byte out when it would be the tag's last.
    place.cache_as_bitmap = body.at_end() || body.U8() != 0;
  }
  if (flags3 & 0x20) {
    place.visible = body.U8() != 0;
  }
  if (flags3 & 0x40) {
    place.background = ReadRgba(body);
  }
  if ((flags & 0x80) != 0) {
    place.clip_actions = ReadClipActions(body);
  }
  return place;
}

namespace {

enum class ButtonVersion { One, Two };

// The character records up to the end flag; DefineButton2 adds a colour
// transform to each and may carry filters and a blend mode.
std::vector<ButtonRecord> ReadButtonRecords(ByteReader& body, ButtonVersion version) {
  std::vector<ButtonRecord> records;
  for (;;) {
    std::uint8_t flags = body.U8();
    if (flags == 0) {
      return records;
    }
    ButtonRecord record;
    // The low four bits are the states; 0x10 and 0x20 announce the filters and the blend mode read
    // below for version Two.
    record.states = flags & 0x0F;
    record.character = body.U16();
    record.depth = body.U16();
    record.matrix = ReadMatrix(body);
    if (version == ButtonVersion::Two) {
      record.color_transform = ReadColorTransform(body, true);
      if (flags & 0x10) {
        record.filters = std::make_shared<const std::vector<Filter>>(ReadFilterList(body));
      }
      if (flags & 0x20) {
        record.blend_mode = ToBlendMode(body.U8());
      }
    }
    records.push_back(record);
  }
}

}  // namespace

void TagReader::ReadButton2(ByteReader& body) {
  auto button = std::make_shared<ButtonDef>();
  button->id = body.U16();
  button->track_as_menu = (body.U8() & 0x01) != 0;
  // The action offset counts from its own field, so that position is saved before the read: a
  // field at 3 holding 20 puts the actions at 23. Zero means there are none.
  std::size_t offset_field = body.position();
  std::uint16_t action_offset = body.U16();
  button->records = ReadButtonRecords(body, ButtonVersion::Two);
  if (action_offset != 0) {
    body.Seek(offset_field + action_offset);
    for (;;) {
      std::size_t start = body.position();
      std::uint16_t size = body.U16();
      ButtonAction action;
      // UB takes the high bits first, so the first byte lands in the upper half. Bits 1 to 7 are
      // the key code and the rest conditions: 0x011A gives condition 0x0100 and key 13.
      std::uint32_t flags = body.UB(16);
      action.conditions = static_cast<std::uint16_t>(flags & 0xFF01);
      action.key_code = static_cast<std::uint8_t>((flags >> 1) & 0x7F);
      // The size counts from its own first byte: at start 40, size 14 ends at 54 and leaves 10
      // bytes of actions after the two 16-bit fields. Zero marks the last entry, which runs to the
      // end of the body.
      std::size_t end = size == 0 ? body.size() : start + size;
      // A size of 1 to 3 would end inside the entry's own fields; without this test the unsigned
      // subtraction below would wrap to a huge length.
      if (end < body.position() || end > body.size()) {
        throw SwfFormatError("button condition size out of range");
      }
      action.actions = CopyActions(body.Bytes(end - body.position()));
      button->actions.push_back(std::move(action));
      if (size == 0) {
        break;
      }
    }
  }
  std::uint16_t id = button->id;
  Define(id, std::shared_ptr<const ButtonDef>(std::move(button)));
}

// This form has no menu flag and no action offset: what follows the records is one block of
// actions.
void TagReader::ReadButton1(ByteReader& body) {
  auto button = std::make_shared<ButtonDef>();
  button->id = body.U16();
  button->records = ReadButtonRecords(body, ButtonVersion::One);
  // The actions of a DefineButton run on release.
  button->actions.push_back({kOverDownToOverUp, 0, CopyActions(body.Bytes(body.remaining()))});
  std::uint16_t id = button->id;
  Define(id, std::shared_ptr<const ButtonDef>(std::move(button)));
}

namespace {

// An event field: 16 bits before version 6, 32 after; first byte highest.
std::uint32_t ReadClipEvents(ByteReader& body, int version) {
  // The shorter field fills the upper half, so an event has the same bit in both forms: the bytes
  // 02 00 become 0x02000000.
  std::uint32_t events = static_cast<std::uint32_t>(body.U8()) << 24;
  events |= static_cast<std::uint32_t>(body.U8()) << 16;
  if (version >= 6) {
    events |= static_cast<std::uint32_t>(body.U8()) << 8;
    events |= body.U8();
  }
  return events;
}

}  // namespace

std::shared_ptr<const std::vector<ClipAction>> TagReader::ReadClipActions(ByteReader& body) {
  auto actions = std::make_shared<std::vector<ClipAction>>();
  body.U16();  // reserved
  // The player answers only the events this field names, whatever the
  // handlers below say.
  std::uint32_t answered = ReadClipEvents(body, movie_.version);
  // Some files end the list with a shorter zero than the events field.
  const std::size_t field = movie_.version >= 6 ? 4 : 2;
  while (body.remaining() >= field) {
    std::uint32_t events = ReadClipEvents(body, movie_.version);
    if (events == 0) {
      break;
    }
    std::uint32_t size = body.U32();
    // The size is clamped to what is left, so an oversized last record takes the rest of the body.
    // A throw here would cost the whole placement, not just its handlers.
    ByteReader record = body.Sub(std::min<std::size_t>(size, body.remaining()));
    ClipAction action;
    action.events = events & answered;
    // Tests the events as stored, not the masked ones: the key byte is in the data even if
    // `answered` leaves key presses out, and would otherwise be taken for the first action byte.
    if ((events & kClipKeyPress) != 0 && !record.at_end()) {
      action.key_code = record.U8();
    }
    action.actions = CopyActions(record.Bytes(record.remaining()));
    actions->push_back(std::move(action));
  }
  return actions;
}

}  // namespace quellwin::swf
