#include "swf_tags.h"

#include <stdexcept>

namespace swf {

void WriteTag(BitWriter& out, const Tag& tag) {
  const auto code = static_cast<std::uint32_t>(tag.code);
  if (code > 0x3FF) {
    throw std::out_of_range("tag code " + std::to_string(code));
  }
  const std::size_t length = tag.body.size();
  if (length > 0xFFFFFFFFu) {
    throw std::out_of_range("tag body too long");
  }
  if (length < 0x3F) {
    out.U16((code << 6) | static_cast<std::uint32_t>(length));
  } else {
    out.U16((code << 6) | 0x3F);
    out.U32(static_cast<std::uint32_t>(length));
  }
  out.Bytes(tag.body);
}

namespace {

Tag Make(TagCode code, BitWriter& body) {
  return Tag{code, body.bytes()};
}

}  // namespace

Tag End() {
  return Tag{TagCode::End, {}};
}

Tag ShowFrame() {
  return Tag{TagCode::ShowFrame, {}};
}

Tag SetBackgroundColor(const Rgba& colour) {
  BitWriter body;
  WriteRgb(body, colour);
  return Make(TagCode::SetBackgroundColor, body);
}

Tag FileAttributes(bool use_network) {
  BitWriter body;
  body.U32(use_network ? 0x01 : 0x00);
  return Make(TagCode::FileAttributes, body);
}

Tag FrameLabel(const std::string& label) {
  BitWriter body;
  body.String(label);
  return Make(TagCode::FrameLabel, body);
}

Tag DoAction(const std::vector<std::uint8_t>& actions) {
  BitWriter body;
  body.Bytes(actions);
  body.U8(0);
  return Make(TagCode::DoAction, body);
}

Tag DefineShape(const ShapeDefinition& d, int version) {
  static constexpr TagCode kCodes[] = {TagCode::DefineShape, TagCode::DefineShape2,
                                       TagCode::DefineShape3, TagCode::DefineShape4};
  if (version < 1 || version > 4) {
    throw std::invalid_argument("DefineShape version " + std::to_string(version));
  }
  BitWriter body;
  body.U16(d.id);
  WriteRect(body, d.bounds);
  if (version == 4) {
    WriteRect(body, d.edge_bounds);
    body.Ub(0, 5);
    body.Ub(d.uses_fill_winding_rule ? 1 : 0, 1);
    body.Ub(d.uses_non_scaling_strokes ? 1 : 0, 1);
    body.Ub(d.uses_scaling_strokes ? 1 : 0, 1);
  }
  WriteShapeWithStyle(body, d.shape, version);
  return Make(kCodes[version - 1], body);
}

Tag DefineButton2(const ButtonDefinition& button) {
  BitWriter records;
  for (const ButtonRecord& r : button.records) {
    if (!r.state_up && !r.state_over && !r.state_down && !r.state_hit) {
      throw std::invalid_argument("button record in no state would read as the end flag");
    }
    records.Ub(0, 4);  // reserved, no blend mode, no filter list
    records.Ub(r.state_hit ? 1 : 0, 1);
    records.Ub(r.state_down ? 1 : 0, 1);
    records.Ub(r.state_over ? 1 : 0, 1);
    records.Ub(r.state_up ? 1 : 0, 1);
    records.U16(r.character_id);
    records.U16(r.depth);
    WriteMatrix(records, r.matrix);
    WriteColorTransformWithAlpha(records, r.colour_transform);
  }
  records.U8(0);  // CharacterEndFlag

  BitWriter body;
  body.U16(button.id);
  body.Ub(0, 7);
  body.Ub(button.track_as_menu ? 1 : 0, 1);
  // ActionOffset counts from its own first byte to the first condition action.
  body.U16(button.actions.empty() ? 0 : static_cast<std::uint32_t>(2 + records.size()));
  body.Bytes(records.bytes());
  for (std::size_t i = 0; i < button.actions.size(); ++i) {
    const ButtonCondAction& a = button.actions[i];
    const std::size_t size = 2 + 2 + a.actions.size() + 1;
    const bool last = i + 1 == button.actions.size();
    body.U16(last ? 0 : static_cast<std::uint32_t>(size));
    body.U8(a.conditions >> 8);
    body.U8(a.conditions & 0xFF);
    body.Bytes(a.actions);
    body.U8(0);
  }
  return Make(TagCode::DefineButton2, body);
}

Tag PlaceObject2(const PlaceObject& p) {
  BitWriter body;
  body.Ub(0, 1);  // no clip actions
  body.Ub(p.clip_depth ? 1 : 0, 1);
  body.Ub(p.name ? 1 : 0, 1);
  body.Ub(p.ratio ? 1 : 0, 1);
  body.Ub(p.colour_transform ? 1 : 0, 1);
  body.Ub(p.matrix ? 1 : 0, 1);
  body.Ub(p.character_id ? 1 : 0, 1);
  body.Ub(p.move ? 1 : 0, 1);
  body.U16(p.depth);
  if (p.character_id) {
    body.U16(*p.character_id);
  }
  if (p.matrix) {
    WriteMatrix(body, *p.matrix);
  }
  if (p.colour_transform) {
    WriteColorTransformWithAlpha(body, *p.colour_transform);
  }
  if (p.ratio) {
    body.U16(*p.ratio);
  }
  if (p.name) {
    body.String(*p.name);
  }
  if (p.clip_depth) {
    body.U16(*p.clip_depth);
  }
  return Make(TagCode::PlaceObject2, body);
}

Tag RemoveObject2(std::uint16_t depth) {
  BitWriter body;
  body.U16(depth);
  return Make(TagCode::RemoveObject2, body);
}

Tag DefineSprite(std::uint16_t id, std::uint16_t frame_count, const std::vector<Tag>& tags) {
  BitWriter body;
  body.U16(id);
  body.U16(frame_count);
  for (const Tag& tag : tags) {
    switch (tag.code) {
      case TagCode::ShowFrame:
      case TagCode::PlaceObject2:
      case TagCode::RemoveObject2:
      case TagCode::FrameLabel:
      case TagCode::DoAction:
        break;
      default:
        throw std::invalid_argument("tag " + std::to_string(static_cast<int>(tag.code)) +
                                    " is not allowed inside a sprite");
    }
    WriteTag(body, tag);
  }
  WriteTag(body, End());
  return Make(TagCode::DefineSprite, body);
}

}  // namespace swf
