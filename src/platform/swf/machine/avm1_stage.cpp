// Stage: the movie's size as scripts see it, its alignment, scale mode and
// display state. Setting them only changes what scripts read back (and the
// events they hear); the window itself is the host's.

#include <cctype>

#include "avm1_xml.h"
#include "swf_player.h"

namespace quellwin::swf {
namespace {

// Keeps the stage settings that scripts can change and answers reads of the stage's size from
// them. The state hangs on the Stage object as its host data, and the accessors look it up again
// through the machine on each call, falling back to defaults when it is not there. Setters turn
// their argument into text, compare without regard to case and store one fixed spelling. A changed
// size or display state is stored first and then broadcast to listeners, so a listener that reads
// the stage sees the new value.
struct StageState : HostData {
  std::string align;  // some of "LTRB", in that order
  std::string scale_mode = "showAll";
  bool full_screen = false;
  void Trace(std::vector<Object*>&) const override {}
};

std::string Lower(std::string s) {
  for (char& c : s) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return s;
}

// Without scaling the stage is as large as the window that shows it.
double StageWidth(Machine& m, const StageState& s) {
  // The comparison is exact, which works because the scaleMode setter stores only its own
  // spellings. A window width of zero or less falls back to the movie's width, and the height is
  // checked separately.
  if (s.scale_mode == "noScale" && m.player.viewport_width > 0) {
    return m.player.viewport_width;
  }
  return m.player.stage_width();
}

double StageHeight(Machine& m, const StageState& s) {
  if (s.scale_mode == "noScale" && m.player.viewport_height > 0) {
    return m.player.viewport_height;
  }
  return m.player.stage_height();
}

// The cast gives null when the object has no host data or data of another kind, so callers must
// check the result.
StageState* StateOf(Machine& m) {
  return m.stage_object != nullptr ? dynamic_cast<StageState*>(m.stage_object->host.get())
                                   : nullptr;
}

Value Arg(const std::vector<Value>& args) {
  return args.empty() ? Value::Undefined() : args[0];
}

void InstallSizes(Machine& m, Object* stage) {
  m.Accessor(
      stage, "width",
      [](Machine& mm, const Value&, std::vector<Value>&) {
        StageState* s = StateOf(mm);
        // No setter is passed for width or height; they follow from the scale mode and the window.
        return Value::Number(s != nullptr ? StageWidth(mm, *s) : mm.player.stage_width());
      },
      {}, kDontEnum | kDontDelete);
  m.Accessor(
      stage, "height",
      [](Machine& mm, const Value&, std::vector<Value>&) {
        StageState* s = StateOf(mm);
        return Value::Number(s != nullptr ? StageHeight(mm, *s) : mm.player.stage_height());
      },
      {}, kDontEnum | kDontDelete);
  m.Accessor(
      stage, "scaleMode",
      [](Machine& mm, const Value&, std::vector<Value>&) {
        StageState* s = StateOf(mm);
        return Value::String(s != nullptr ? s->scale_mode : "showAll");
      },
      [](Machine& mm, const Value&, std::vector<Value>& args) {
        StageState* s = StateOf(mm);
        if (s == nullptr) {
          return Value::Undefined();
        }
        // Unknown modes fall back to the default, in any letter case.
        std::string wanted = Lower(mm.ToString(Arg(args)));
        std::string mode = "showAll";
        for (const char* known : {"exactFit", "noBorder", "noScale"}) {
          // Both sides are lowered but the known spelling is kept, so "NOSCALE" is stored as
          // "noScale".
          if (wanted == Lower(known)) {
            mode = known;
          }
        }
        // The size must be measured before the mode changes, or there would be nothing to compare
        // with. For a movie 550 wide in a window 800 wide, going from showAll to noScale changes
        // 550 to 800 and fires onResize; going from exactFit to noBorder changes no size and stays
        // silent.
        double width = StageWidth(mm, *s), height = StageHeight(mm, *s);
        s->scale_mode = mode;
        if (StageWidth(mm, *s) != width || StageHeight(mm, *s) != height) {
          mm.Broadcast(mm.stage_object, "onResize");
        }
        return Value::Undefined();
      },
      kDontEnum | kDontDelete);
}

void InstallLayout(Machine& m, Object* stage) {
  m.Accessor(
      stage, "align",
      [](Machine& mm, const Value&, std::vector<Value>&) {
        StageState* s = StateOf(mm);
        return Value::String(s != nullptr ? s->align : "");
      },
      [](Machine& mm, const Value&, std::vector<Value>& args) {
        StageState* s = StateOf(mm);
        if (s == nullptr) {
          return Value::Undefined();
        }
        // Every edge named anywhere in the text counts, in any letter case.
        std::string text = Lower(mm.ToString(Arg(args)));
        s->align.clear();
        // Walking the edges, not the text, fixes the order and drops repeats. Letters inside words
        // count as well: "bottom" holds a b and a t, so it gives "TB".
        for (char edge : std::string("ltrb")) {
          if (text.find(edge) != std::string::npos) {
            s->align += static_cast<char>(std::toupper(static_cast<unsigned char>(edge)));
          }
        }
        return Value::Undefined();
      },
      kDontEnum | kDontDelete);
  m.Accessor(
      stage, "displayState",
      [](Machine& mm, const Value&, std::vector<Value>&) {
        StageState* s = StateOf(mm);
        return Value::String(s != nullptr && s->full_screen ? "fullScreen" : "normal");
      },
      [](Machine& mm, const Value&, std::vector<Value>& args) {
        StageState* s = StateOf(mm);
        if (s == nullptr) {
          return Value::Undefined();
        }
        std::string wanted = Lower(mm.ToString(Arg(args)));
        // An unknown word leaves the state as it was, unlike scaleMode, which falls back to its
        // default.
        if (wanted != "normal" && wanted != "fullscreen") {
          return Value::Undefined();
        }
        bool full = wanted == "fullscreen";
        // Setting the state it already has tells listeners nothing.
        if (full != s->full_screen) {
          s->full_screen = full;
          mm.Broadcast(mm.stage_object, "onFullScreen", {Value::Bool(full)});
        }
        return Value::Undefined();
      },
      kDontEnum | kDontDelete);
}

}  // namespace

// The state is attached before the accessors are installed, and they capture neither it nor the
// stage, so stage_object has to keep pointing at this object for them to find it.
void InstallStage(Machine& m) {
  m.stage_object = m.NewObject(m.object_proto);
  Object* stage = m.stage_object;
  stage->host = std::make_unique<StageState>();
  m.Define(m.global, "Stage", Value::Obj(stage));
  m.MakeBroadcaster(stage);
  InstallSizes(m, stage);
  InstallLayout(m, stage);
  // showMenu is an ordinary member with no accessor behind it, so writing it triggers nothing
  // here.
  m.Define(stage, "showMenu", Value::Bool(true), kDontEnum);
}

}  // namespace quellwin::swf
