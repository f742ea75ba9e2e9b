// System (capabilities, security, IME, Product) and Accessibility: what a
// desktop player on Linux reports, with nothing behind the settings dialogs.

#include "avm1_xml.h"
#include "swf_player.h"

namespace quellwin::swf {
namespace {

// Shared handler for calls that scripts may make but that have no effect here; the arguments are
// ignored.
Value Nothing(Machine&, const Value&, std::vector<Value>&) {
  return Value::Undefined();
}

// The values are settled once, when this runs, and are not computed again when a script reads
// them.
void InstallCapabilities(Machine& m, Object* system) {
  Object* capabilities = m.NewObject(m.object_proto);
  m.Define(system, "capabilities", Value::Obj(capabilities));
  struct Capability {
    const char* name;
    Value value;
  };
  // serverString repeats many of these entries in short form, so the two must be changed together:
  // 1280 and 1024 appear there as R=1280x1024, 72 as DP=72, and false for hasAccessibility as
  // ACC=f. The version entry is the one value here asked of the player.
  const Capability list[] = {
      {"avHardwareDisable", Value::Bool(false)},
      {"hasAccessibility", Value::Bool(false)},
      {"hasAudio", Value::Bool(true)},
      {"hasAudioEncoder", Value::Bool(true)},
      {"hasEmbeddedVideo", Value::Bool(true)},
      {"hasIME", Value::Bool(false)},
      {"hasMP3", Value::Bool(true)},
      {"hasPrinting", Value::Bool(true)},
      {"hasScreenBroadcast", Value::Bool(false)},
      {"hasScreenPlayback", Value::Bool(false)},
      {"hasStreamingAudio", Value::Bool(true)},
      {"hasStreamingVideo", Value::Bool(true)},
      {"hasTLS", Value::Bool(true)},
      {"hasVideoEncoder", Value::Bool(true)},
      {"isDebugger", Value::Bool(false)},
      {"language", Value::String("en")},
      {"localFileReadDisable", Value::Bool(false)},
      {"manufacturer", Value::String("Adobe Linux")},
      {"os", Value::String("Linux")},
      {"pixelAspectRatio", Value::Number(1)},
      {"playerType", Value::String("StandAlone")},
      {"screenColor", Value::String("color")},
      {"screenDPI", Value::Number(72)},
      {"screenResolutionX", Value::Number(1280)},
      {"screenResolutionY", Value::Number(1024)},
      {"serverString", Value::String("A=t&SA=t&SV=t&EV=t&MP3=t&AE=t&VE=t&ACC=f&PR=t&SP=f&SB=f&DEB="
                                     "f&V=LNX%2032%2C0%2C0%2C0&M=Adobe%20Linux&R=1280x1024&DP=72&"
                                     "COL=color&AR=1.0&OS=Linux&L=en&PT=StandAlone&AVD=f&LFD=f&WD=f"
                                     "&TLS=t")},
      {"version", Value::String(m.player.VersionString())},
      {"windowlessDisable", Value::Bool(false)},
  };
  for (const Capability& c : list) {
    // Every entry gets the same three flags, which hide it from enumeration and keep scripts from
    // deleting or overwriting it.
    m.Define(capabilities, c.name, c.value, kDontEnum | kDontDelete | kReadOnly);
  }
}

void InstallSecurity(Machine& m, Object* system) {
  Object* security = m.NewObject(m.object_proto);
  m.Define(system, "security", Value::Obj(security));
  // The null test must come before use_network is read. Without a movie the sandbox is
  // localWithFile, and because the name is stored as a plain string, a movie set afterwards does
  // not alter it.
  bool network = m.player.movie() != nullptr && m.player.movie()->use_network;
  m.Define(security, "sandboxType", Value::String(network ? "localWithNetwork" : "localWithFile"));
  // Any domain is accepted; only a call without one is refused.
  for (const char* name : {"allowDomain", "allowInsecureDomain"}) {
    m.Native(security, name, [](Machine&, const Value&, std::vector<Value>& args) {
      return Value::Bool(!args.empty());
    });
  }
  m.Native(security, "loadPolicyFile", Nothing);
}

// Constructor and prototype are tied to each other as for a script class, so an object made with
// new finds the methods through the prototype. None of those methods reads the name that the
// constructor stores.
void InstallProduct(Machine& m, Object* system) {
  Object* proto = m.NewObject(m.object_proto);
  Object* ctor = m.NewFunction([](Machine& mm, const Value& self, std::vector<Value>& args) {
    // Called without an object as its self, the constructor has nowhere to keep the name and does
    // nothing.
    if (self.is_object()) {
      // With no argument the name is still written, as undefined, so the property exists on every
      // product.
      mm.Put(self, "name", args.empty() ? Value::Undefined() : args[0]);
    }
    return Value::Undefined();
  });
  m.Define(proto, "constructor", Value::Obj(ctor));
  m.Define(ctor, "prototype", Value::Obj(proto));
  m.Define(system, "Product", Value::Obj(ctor));
  // Nothing is ever installed or launched.
  for (const char* name : {"isInstalled", "isRunning", "launch", "download", "installedVersion"}) {
    m.Native(proto, name,
             [](Machine&, const Value&, std::vector<Value>&) { return Value::Bool(false); });
  }
}

}  // namespace

// Needs the global object, object_proto and the movie version in place, since all of them are read
// here. The System object is made first because each of the helpers hangs its own part on it.
void InstallSystem(Machine& m) {
  Object* system = m.NewObject(m.object_proto);
  m.Define(m.global, "System", Value::Obj(system));
  InstallCapabilities(m, system);
  InstallSecurity(m, system);
  InstallProduct(m, system);
  Object* ime = m.NewObject(m.object_proto);
  m.Define(system, "IME", Value::Obj(ime));
  m.MakeBroadcaster(ime);
  for (const char* name : {"setClipboard", "showSettings"}) {
    m.Native(system, name, Nothing);
  }
  m.Define(system, "useCodepage", Value::Bool(false));
  // The property depends on the movie's version: below 6 it is absent, in 6 it is false, and from
  // 7 on it is true.
  if (m.version >= 6) {
    m.Define(system, "exactSettings", Value::Bool(m.version >= 7));
  }
  // Gives scripts something to call before they assign a handler of their own.
  m.Native(system, "onStatus", Nothing);

  Object* accessibility = m.NewObject(m.object_proto);
  m.Define(m.global, "Accessibility", Value::Obj(accessibility));
  // No screen reader is ever attached.
  m.Native(accessibility, "isActive",
           [](Machine&, const Value&, std::vector<Value>&) { return Value::Bool(false); });
  m.Native(accessibility, "sendEvent", Nothing);
  m.Native(accessibility, "updateProperties", Nothing);

  // Every level's timeline names the player's version as $version.
  if (const MovieClip* root = m.player.root()) {
    // The player hands out its root as const, but ClipObject takes a clip it may change, hence the
    // cast.
    Object* timeline = m.ClipObject(const_cast<MovieClip&>(*root));
    m.Put(Value::Obj(timeline), "$version", Value::String(m.player.VersionString()));
  }
}

}  // namespace quellwin::swf
