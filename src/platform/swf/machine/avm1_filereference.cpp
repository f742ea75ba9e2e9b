// flash.net.FileReference and FileReferenceList: browse() asks the host for
// files through a dialog (PlayerCallbacks::on_file_dialog), answered after
// the frame's actions; the listeners hear onSelect or onCancel.

#include "avm1_machine.h"
#include "avm1_xml.h"
#include "swf_player.h"

namespace quellwin::swf {
namespace {

// Gives scripts two file classes that share a constructor and a browse() method and differ in
// whether several files may be picked. browse() checks the filters, marks the dialog open, queues
// a pending load and returns at once. When the queue runs that entry, it asks the host, stores the
// chosen names on the object and tells the listeners. The DialogState that the constructor
// attaches links the two halves, and browse() on an object without one returns false.
constexpr std::size_t kMaxFilters = 256;

struct DialogState : HostData {
  bool open = false;  // one dialog at a time
  void Trace(std::vector<Object*>&) const override {}
};

// Null for a value that is no object, an object without host data, and one whose host data is of
// another class.
DialogState* DialogOf(const Value& self) {
  return self.is_object() ? dynamic_cast<DialogState*>(self.object->host.get()) : nullptr;
}

// An own field of a filter as text; a getter that throws counts as no field,
// while a value whose conversion throws passes the throw on.
bool FilterField(Machine& m, Object* filter, const std::string& name, std::string& out) {
  if (filter->Find(m.Key(name)) == nullptr) {
    return false;
  }
  Value v;
  try {
    v = m.Get(Value::Obj(filter), name);
  } catch (const ScriptThrow&) {
    return false;
  }
  if (v.is_undefined()) {
    return false;
  }
  // Stays outside the try block, so a throw from the conversion leaves browse() before the dialog
  // is marked open.
  out = m.ToString(v);
  return true;
}

// The filters browse() was given; false when they are not usable.
bool ReadFilters(Machine& m, const std::vector<Value>& args, FileDialogRequest& request) {
  // No argument means no filters, which is fine. An explicit undefined is not an array and is
  // refused below.
  if (args.empty()) {
    return true;
  }
  if (!args[0].is_object() || args[0].object->cls != ObjectClass::Array) {
    return false;
  }
  std::vector<Value> items = m.ArrayItems(args[0].object);
  // An empty list is refused, 256 filters are accepted and 257 are not.
  if (items.empty() || items.size() > kMaxFilters) {
    return false;
  }
  for (const Value& item : items) {
    if (!item.is_object()) {
      return false;
    }
    FileDialogRequest::Filter filter;
    // Both texts must be there and not empty. One bad filter refuses the list, and the caller then
    // drops the half-filled request.
    if (!FilterField(m, item.object, "description", filter.description) ||
        !FilterField(m, item.object, "extension", filter.extension) || filter.description.empty() ||
        filter.extension.empty()) {
      return false;
    }
    // Optional, so the result is ignored and the text stays empty when the field is missing.
    FilterField(m, item.object, "macType", filter.mac_type);
    request.filters.push_back(std::move(filter));
  }
  return true;
}

// Looks the class up in the global object at the time of the call, so a class that a script has
// put in its place is used.
Object* NewFileReference(Machine& m, const std::string& name) {
  Value package = m.Get(m.Get(Value::Obj(m.global), "flash"), "net");
  Value file = m.Construct(m.Get(package, "FileReference"), {});
  if (file.is_object()) {
    m.Put(file, "name", Value::String(name));
    std::size_t dot = name.rfind('.');
    // The type keeps its dot and starts at the last one: "a.tar.gz" gives ".gz". A name without a
    // dot gives undefined.
    m.Put(file, "type",
          dot == std::string::npos ? Value::Undefined() : Value::String(name.substr(dot)));
  }
  // If the class cannot be constructed, a plain object without name or type takes its place, so
  // the list stays as long as the choice.
  return file.is_object() ? file.object : m.NewObject(m.object_proto);
}

void InstallBrowse(Machine& m, Object* proto, bool multiple) {
  m.Native(proto, "browse", [multiple](Machine& mm, const Value& self, std::vector<Value>& args) {
    DialogState* dialog = DialogOf(self);
    if (dialog == nullptr) {
      return Value::Bool(false);
    }
    // The filters are read even while a dialog is open.
    FileDialogRequest request;
    request.multiple = multiple;
    if (!ReadFilters(mm, args, request) || dialog->open) {
      return Value::Bool(false);
    }
    // Set before queueing, so a second browse() returns false until the answer has run.
    dialog->open = true;
    Player::PendingLoad answer;
    answer.target = self;
    answer.fetch = false;
    // The request is captured by copy, because the local one is gone when this runs.
    answer.finish = [request, multiple](Machine& m2, const Value& who,
                                        const std::optional<std::string>&) {
      // Cleared before the host and the listeners are called, so a listener may call browse()
      // again.
      if (DialogState* d = DialogOf(who)) {
        d->open = false;
      }
      std::optional<std::vector<std::string>> chosen;
      if (m2.player.callbacks.on_file_dialog) {
        chosen = m2.player.callbacks.on_file_dialog(request);
      }
      // No callback, no answer and an empty choice all count as cancelling, and the object keeps
      // its earlier name or fileList.
      if (!chosen || chosen->empty()) {
        m2.CallMethodIfAny(who, "broadcastMessage", {Value::String("onCancel"), who});
        return;
      }
      if (multiple) {
        Object* list = m2.NewArray();
        for (const std::string& name : *chosen) {
          m2.ArrayPush(list, Value::Obj(NewFileReference(m2, name)));
        }
        // Stored before the broadcast, so listeners can already read it in onSelect.
        m2.Put(who, "fileList", Value::Obj(list));
      } else {
        const std::string& name = chosen->front();
        m2.Put(who, "name", Value::String(name));
        std::size_t dot = name.rfind('.');
        m2.Put(who, "type",
               dot == std::string::npos ? Value::Undefined() : Value::String(name.substr(dot)));
      }
      m2.CallMethodIfAny(who, "broadcastMessage", {Value::String("onSelect"), who});
    };
    mm.player.pending_loads.push_back(std::move(answer));
    return Value::Bool(true);
  });
}

Object* InstallFileClass(Machine& m, Object* package, const char* name, bool multiple) {
  Object* proto = m.NewObject(m.object_proto);
  Object* ctor = m.NewFunction([](Machine& mm, const Value& self, std::vector<Value>&) {
    // Running the constructor again on the same object keeps its state and its listeners.
    if (self.is_object() && self.object->host == nullptr) {
      self.object->host = std::make_unique<DialogState>();
      mm.Define(self.object, "_listeners", Value::Obj(mm.NewArray()));
    }
    return Value::Undefined();
  });
  m.Define(proto, "constructor", Value::Obj(ctor));
  m.Define(ctor, "prototype", Value::Obj(proto));
  m.Define(package, name, Value::Obj(ctor));
  // The methods are copied from AsBroadcaster, which therefore has to be installed before this
  // runs. They work on the _listeners array made by the constructor.
  Value broadcaster = m.Get(Value::Obj(m.global), "AsBroadcaster");
  for (const char* method : {"addListener", "removeListener", "broadcastMessage"}) {
    m.Define(proto, method, m.Get(broadcaster, method));
  }
  InstallBrowse(m, proto, multiple);
  return proto;
}

}  // namespace

void InstallFileReference(Machine& m, Object* package) {
  Object* single = InstallFileClass(m, package, "FileReference", false);
  // Transfers need a server; none answers here.
  for (const char* name : {"upload", "download"}) {
    m.Native(single, name,
             [](Machine&, const Value&, std::vector<Value>&) { return Value::Bool(false); });
  }
  m.Native(single, "cancel",
           [](Machine&, const Value&, std::vector<Value>&) { return Value::Undefined(); });
  InstallFileClass(m, package, "FileReferenceList", true);
}

}  // namespace quellwin::swf
