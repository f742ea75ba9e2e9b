#pragma once
// The first ActionScript machine (SWF 4 to 8): one per player, holding the
// heap, the global object with its classes, and the execution of action
// lists and functions. Action lists run to their end, a Return, or an uncaught
// Throw; every step of the player is bounded in work and time, and every run
// in call depth, the native stack it takes and the values it pushes.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "avm1_object.h"
#include "avm1_value.h"
#include "swf_bytes.h"
#include "swf_types.h"

namespace quellwin::swf {

class Player;
class DisplayObject;

// A drag's bounds from pixels (left, top, right, bottom) to twips.
Rect DragBounds(double left, double top, double right, double bottom);

// Matrices as the player keeps them: translations in whole twips, every
// product and inverse rounded again.
Matrix WholeTwips(Matrix m);
Matrix StageMatrixOf(const DisplayObject& object);
Matrix StageInverseOf(const DisplayObject& object);
// From the space of `parent` (the stage when null) to that of `target` (the
// stage when null).
Matrix ToSpaceOf(const DisplayObject* target, const DisplayObject* parent);
class MovieClip;
class DisplayObject;
class EditTextObject;
enum class TextCommand;

using CodePtr = std::shared_ptr<const std::vector<std::uint8_t>>;

// A Throw travelling to the nearest Try.
struct ScriptThrow {
  Value value;
};
// The run went over a limit; the whole action list is abandoned.
struct ScriptAbort {
  const char* why = "went over a limit";
};

struct Activation {
  CodePtr code;
  std::vector<Object*> scope;  // global first, innermost last
  std::size_t target_scope = 1;
  Object* locals = nullptr;  // where DefineLocal puts variables
  Value self;                // `this`
  std::vector<Value> registers;
  std::shared_ptr<const std::vector<std::string>> pool;
  std::uint64_t base = 0;    // clip whose code this is
  std::uint64_t target = 0;  // SetTarget may point elsewhere
  bool target_valid = true;
  Object* callee = nullptr;
  Object* home = nullptr;      // prototype a method was found on, for super
  bool suppress_this = false;  // DefineFunction2: `this` then names the timeline
  bool returned = false;
  Value result;
  // An action list of a clip's timeline or events stops once a call takes
  // that clip away.
  bool guard_base = false;
  bool base_was_removed = false;  // an unload handler runs on a removed clip
  bool base_gone_target = false;  // SetTarget failed because the clip was removed
  // A jump left the range a nested With/Try body runs; the outer loop resumes.
  bool jumped_out = false;
  std::size_t resume = 0;
};

class Machine {
 public:
  explicit Machine(Player& player);
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  Player& player;
  Heap heap;
  // The version of the code running now: each action list and function runs
  // with the version of the movie it came from. Property names keep the
  // rules of the first movie's version (`names_version`) so that the names
  // of every movie meet in one heap.
  int version = 8;
  int names_version = 8;
  int VersionOf(const MovieClip& clip) const;
  Object* global = nullptr;
  Object* object_proto = nullptr;
  Object* function_proto = nullptr;
  Object* array_proto = nullptr;
  Object* string_proto = nullptr;
  Object* number_proto = nullptr;
  Object* boolean_proto = nullptr;
  Object* clip_proto = nullptr;
  Object* date_proto = nullptr;
  Object* error_proto = nullptr;
  Object* button_proto = nullptr;
  Object* textfield_proto = nullptr;
  Object* textformat_proto = nullptr;
  Object* key_object = nullptr;
  Object* mouse_object = nullptr;
  Object* stage_object = nullptr;
  Object* selection_object = nullptr;
  bool focus_rect = true;  // _focusrect: the focused object shows as focused
  std::set<int> keys_down;
  // Each press of a key (and of the mouse button, code 1) flips its toggle.
  std::set<int> keys_toggled;
  void ToggleKey(int code) {
    if (!keys_toggled.erase(code)) {
      keys_toggled.insert(code);
    }
  }
  int last_key_code = 0;
  int last_key_ascii = 0;
  std::vector<Value> stack;
  // Object.registerClass: lower-cased symbol name to constructor.
  std::map<std::string, Object*> registered_classes;
  Object* pending_init_object = nullptr;  // for the clip being made
  // getBounds of an empty clip ends in .4 rather than .35 from the first call
  // by a movie of version 8 on, or from the start under such a root movie.
  bool empty_bounds_rounded = false;
  // The version of the movie whose code is running (the root's outside code).
  int CallerVersion();

  // Entry points for the player.
  void Reset(int swf_version);
  void RunBlock(MovieClip& clip, const CodePtr& code);
  Object* ClipObject(MovieClip& clip);
  Object* ScriptObject(DisplayObject& object);
  // The value of a text field's variable ("name", "path:name", "a.b"),
  // looked up from the clip that holds the field.
  bool ReadTextVariable(MovieClip& owner, const std::string& variable, Value& out);
  // A clip with onPress, onRelease, onRollOver ... takes pointer events.
  bool ActsAsButton(MovieClip& clip);
  // A button or clip whose trackAsMenu is set takes a pointer held down elsewhere.
  bool TracksAsMenu(DisplayObject& object);
  bool HitTestShape(const DisplayObject& object, Point stage_twips);
  // The display object behind a clip or button object, if it is still there.
  DisplayObject* DisplayOf(Object* o);
  std::string DisplayPath(const DisplayObject& object);
  // A clip of an exported symbol with a registered class takes the class;
  // a clip the timeline placed runs the constructor later, from the queue.
  enum class ClassConstructor { Now, Later };
  void OnClipCreated(MovieClip& clip, ClassConstructor when);
  void ConstructClip(MovieClip& clip);
  Value RegisteredClass(const MovieClip& clip);
  // A text field bound to a variable takes its value, or gives it its text.
  void OnTextFieldCreated(EditTextObject& field);
  // Text fields' editing (avm1_text_edit.cpp): the text takes what is typed
  // or pasted, as far as restrict and maxChars let it.
  bool InsertTyped(EditTextObject& field, const std::u32string& typed);
  bool EditField(EditTextObject& field, TextCommand command);
  void ReplaceSelection(EditTextObject& field, const std::u16string& text);
  void FieldChanged(EditTextObject& field);
  // Sets the text as scripts do (the bound variable and the size follow).
  void SetFieldText(EditTextObject& field, std::string text);
  // Bound fields show their variables' values (once a frame).
  void SyncTextFields();
  MovieClip* ClipAtPath(MovieClip& base, const std::string& path);
  // Calls obj[name](args) when it is a function; false when there is none.
  bool CallMethodIfAny(const Value& obj, const std::string& name, std::vector<Value> args);
  void CollectGarbage();
  // The work of one step of the player (a tick, a pointer event ...): each
  // action is a unit, and so is native work a file can make long (a sorted
  // item, a copied element, an eighth of an enumerated name, 64 bytes of a
  // string made, 1024 copied onto the stack).
  // Over the step's work or time the running list is abandoned, and so is
  // every list after it until the step ends; the next one starts afresh.
  void ChargeActions(std::size_t n);
  void ChargeBytes(std::size_t bytes) { ChargeActions(1 + bytes / 64); }
  void NewStep();
  std::size_t work_done() const { return work_; }
  // What the Trace action prints for a value.
  void TraceValue(const Value& v);

  // Property names: case-insensitive before version 7.
  std::string Key(const std::string& name) const;

  // Conversions (may run script code for objects).
  std::string ToString(const Value& v);
  double ToNumber(const Value& v);
  bool ToBoolean(const Value& v) { return ToBooleanPrimitive(v, version); }
  Value ToPrimitive(const Value& v, bool prefer_string = false);
  Object* ToObject(const Value& v);
  std::string TypeOf(const Value& v);
  double ArgNumber(const std::vector<Value>& args, std::size_t i, double fallback = 0);
  std::string ArgString(const std::vector<Value>& args, std::size_t i);

  // Properties, with prototypes, getters and clips' own members.
  Value Get(const Value& object, const std::string& name);
  bool Lookup(Object* object, const std::string& name, Value& out, Object** found_in = nullptr);
  void Put(const Value& object, const std::string& name, Value v);
  bool HasProperty(Object* object, const std::string& name);
  bool Delete(Object* object, const std::string& name);
  void SetFlags(Object* object, const std::string& name, std::uint16_t set, std::uint16_t clear);
  // Enumerable names, own and inherited, newest first.
  std::vector<std::string> EnumerableNames(Object* object);

  Value Call(const Value& fn, const Value& self, std::vector<Value> args, Object* home = nullptr);
  Value CallMethod(const Value& obj, const std::string& name, std::vector<Value> args);
  Value Construct(const Value& fn, std::vector<Value> args);
  bool InstanceOf(const Value& v, Object* ctor);

  // Builders for the global classes.
  Object* NewObject(Object* proto = nullptr);
  Object* NewArray(const std::vector<Value>& items = {});
  Object* NewFunction(NativeFn fn, NativeFn construct = {});
  Object* NewError(const std::string& message);
  void Native(Object* on, const std::string& name, NativeFn fn);
  // A property read (and written, when `set` is given) through native functions.
  void Accessor(Object* on, const std::string& name, NativeFn get, NativeFn set,
                std::uint16_t flags);
  void Define(Object* on, const std::string& name, Value v, std::uint16_t flags = kDontEnum);
  Object* Class(const std::string& name, Object* proto, NativeFn fn, NativeFn construct = {});
  // Arrays.
  std::uint32_t ArrayLength(Object* a);
  void SetArrayLength(Object* a, std::uint32_t n);
  Value ArrayGet(Object* a, std::uint32_t i);
  void ArraySet(Object* a, std::uint32_t i, Value v);
  void ArrayPush(Object* a, Value v);
  std::vector<Value> ArrayItems(Object* a);

  // Bounds of an object and its children in the space `to_space` maps its
  // parent's space to, in twips.
  Rect BoundsIn(const DisplayObject& object, const Matrix& to_space);
  // In the object's own space; false when it shows nothing.
  bool LocalBoundsOf(const DisplayObject& object, Rect& box);
  void MakeBroadcaster(Object* o);
  // Calls `message` on every listener of an AsBroadcaster source.
  void Broadcast(Object* source, const std::string& message, std::vector<Value> args = {});
  MovieClip* ClipOf(const Value& v);
  MovieClip* ClipOf(Object* o);
  std::string ClipPath(const MovieClip& clip);
  Object* current_target_object();
  MovieClip* current_target_clip();

 private:
  friend struct ActionContext;
  // avm1_machine.cpp
  void Execute(Activation& act, std::size_t start, std::size_t end, int depth);
  void Step(Activation& act, std::uint8_t code, ByteReader& payload, std::size_t& pc,
            std::size_t end, int depth);
  void PushValue(Value v);
  Value Pop();
  void DoPush(Activation& act, ByteReader& payload);
  Value* Register(Activation& act, std::uint8_t r);
  Object* DefineFunction(Activation& act, ByteReader& payload, std::size_t body_start, bool v2,
                         std::size_t& body_length);
  Value CallFunction(const Value& fn, const Value& self, std::vector<Value> args, Object* home);
  Value CallScript(Object* fn, const Value& self, std::vector<Value>& args, Object* home);
  void DoTry(Activation& act, ByteReader& payload, std::size_t& pc, int depth);
  void DoWith(Activation& act, ByteReader& payload, std::size_t& pc, int depth);
  // avm1_ops.cpp
  bool ArithmeticOp(Activation& act, std::uint8_t code);
  Value Add2(const Value& a, const Value& b);
  Value Equals2(const Value& a, const Value& b);
  bool StrictEquals(const Value& a, const Value& b);
  Value Less2(const Value& a, const Value& b);
  // avm1_names.cpp
  Value GetVariable(Activation& act, const std::string& name);
  void SetVariable(Activation& act, const std::string& name, Value v);
  bool ResolvePath(Activation& act, const std::string& path, Value& out);
  bool ResolveDotted(Activation& act, const std::string& path, Value& out);
  // The clip GetProperty and SetProperty act on: "" is the current target.
  MovieClip* PropertyTarget(Activation& act, const Value& where, MovieClip* target);
  Value FindVariable(Activation& act, const std::string& name, bool& found);
  MovieClip* TargetClip(Activation& act);
  void SetTarget(Activation& act, const Value& where);
  // avm1_clip_props.cpp
  bool GetClipProperty(DisplayObject& clip, const std::string& name, Value& out);
  bool SetClipProperty(DisplayObject& clip, const std::string& name, const Value& v);
  Value GetPropertyByIndex(DisplayObject& clip, int index);
  void SetPropertyByIndex(DisplayObject& clip, int index, const Value& v);
  void ExtendBounds(const DisplayObject& object, const Matrix& to_space, Rect& box, bool& any,
                    int depth);
  // avm1_timeline_ops.cpp
  void GotoFrameValue(MovieClip& clip, const Value& frame, bool play, std::uint32_t bias);
  MovieClip* CloneClip(MovieClip& clip, const std::string& name, std::int64_t depth);
  // duplicateMovieClip on a field from the file: a fresh field of its
  // definition, placed where the field is.
  DisplayObject* CloneTextField(EditTextObject& field, const std::string& name, int depth);
  void RemoveClip(DisplayObject& object);
  // Global classes, one installer per file.
  void InstallObject();
  void InstallFunction();
  void InstallGlobals();
  void InstallArray();
  void InstallString();
  void InstallNumberBoolean();
  void InstallMath();
  void InstallMovieClip();
  void InstallDrawing();  // avm1_drawing.cpp
  void InstallInput();
  void InstallColor();
  void InstallTextField();   // avm1_textfield.cpp
  void InstallTextFormat();  // avm1_textformat.cpp
  void InstallStubs();
  void InstallSelection();    // avm1_selection.cpp
  void InstallContextMenu();  // avm1_context_menu.cpp
  void InstallDate();
  void InstallError();

  // Calls and nested action lists (the Call action) go through here, and so
  // do With and Try bodies, which take native stack without being levels of
  // the call depth: over the depth, or near the end of the native stack, the
  // run is abandoned.
  struct Nesting {
    enum Kind { Level, Body };
    explicit Nesting(Machine& m, Kind kind = Level);
    ~Nesting() { machine.call_depth_ -= counted; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;
    Machine& machine;
    int counted = 0;
  };
  void CheckClock();
  // A top-level run ended by a limit: the player hears it once per movie.
  void Abandoned(const ScriptAbort& abort);

  std::vector<Activation*> running_;  // for the collector and call depth
  std::vector<std::shared_ptr<const std::vector<std::string>>> pools_;
  int call_depth_ = 0;
  std::size_t work_ = 0;
  std::size_t next_clock_check_ = 0;
  bool step_timed_ = false;  // the clock of the step runs from its first work
  std::int64_t step_deadline_ns_ = 0;
  std::size_t stack_base_ = 0;  // pops below it read undefined
                                // The constant pool declared last; action lists start with it.
  std::shared_ptr<const std::vector<std::string>> last_pool_;
};

}  // namespace quellwin::swf
