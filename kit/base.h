// The widget model's core: WSCbase with typed properties, the det/vis rules,
// procedures, triggers and the function list. Knows no device and no FLTK.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kit/text.h"

class WSCbase;
using WSCprocFn = void (*)(WSCbase*);

// Triggers.
enum : long {
  WSEV_NONE = -1,           // runs only by procedure name (menu items)
  WSEV_INITIALIZE = 0,      // once, in the initialisation pass
  WSEV_VALUE_CH = 3,        // a field's text changed
  WSEV_MOUSE_RELEASE = 14,  // a mouse button released over the widget
};

// One binding: procedure name, function name, function, trigger.
class WSCprocedure {
 public:
  WSCprocedure(const char* proc_name, const char* func_name, WSCprocFn fn, long trigger);
  const char* getName() const { return name_.c_str(); }
  const char* getFunctionName() const { return func_name_.c_str(); }
  long getTrigger() const { return trigger_; }
  // The binding's own function, else the first function-list entry whose
  // name equals the function name; null when there is none.
  WSCprocFn getProc() const;

 private:
  std::string name_, func_name_;
  WSCprocFn fn_;
  long trigger_;
};

// Enters a function into the function list under a name for its lifetime;
// an existing entry of that name takes the new function. The destructor
// removes the entry unless a later registration has taken it over.
class WSCfunctionRegister {
 public:
  WSCfunctionRegister(const char* name, void* function);
  ~WSCfunctionRegister();
  WSCfunctionRegister(const WSCfunctionRegister&) = delete;
  WSCfunctionRegister& operator=(const WSCfunctionRegister&) = delete;

 private:
  std::string name_;
  void* fn_;
};

class WSCfunctionList {
 public:
  static void* lookup(const char* name);    // null when absent
  static std::vector<std::string> names();  // every registered name
};

class WSCbase {
 public:
  WSCbase(WSCbase* parent, const char* instance_name);
  // Deletes no child: the children are left without a parent.
  virtual ~WSCbase();
  WSCbase(const WSCbase&) = delete;
  WSCbase& operator=(const WSCbase&) = delete;

  virtual const char* getClassName() const { return "WSCbase"; }
  // Sets the class defaults; the window definition calls it right after
  // construction, before any property.
  virtual void initialize();

  // Both set a property; a text property set to the text it has already
  // changes nothing. Side effects (value-change procedures, the exit of the
  // main window) happen inside the call.
  void setPropertyV(const char* name, const WSCvariant& value);
  void setProperty(const char* name, const WSCvariant& value);
  WSCvariant getProperty(const char* name) const;
  bool hasProperty(const char* name) const;

  void addProcedureV(const char* proc_name, const char* func_name, WSCprocFn fn, long trigger);
  const std::vector<WSCprocedure>& getProcedures() const { return procs_; }
  // Runs every procedure bound with this trigger, in binding order.
  void execProcedure(long trigger);
  // Runs every procedure whose procedure name equals name; false when none.
  bool execProcedureByName(const char* name);

  void setVisible(bool on) { setProperty("vis", static_cast<unsigned char>(on ? 1 : 0)); }
  // Own flags.
  bool ownVisible() const;
  bool ownSensitive() const;
  // Effective state: shown only while it and every ancestor are shown (and a
  // tab form shows its page); takes input only while its own det and that of
  // every ancestor are 1.
  virtual bool isShown() const;
  bool isSensitive() const;
  // Whether this widget lets the given direct child be shown (a tab form
  // shows only the children of its selected page).
  virtual bool showsChild(const WSCbase* /*child*/) const { return true; }

  WSCbase* getParent() const { return parent_; }
  const std::vector<WSCbase*>& getChildren() const { return children_; }
  const char* getInstanceName() const { return instance_name_.c_str(); }
  // Every widget created so far, in creation order.
  static const std::vector<WSCbase*>& all();
  static WSCbase* find(const char* instance_name);

  // The user's acts, as a device reports them; each is ignored unless the
  // widget is shown and sensitive.
  virtual void userMouseRelease();

  // Slot for the device's own data (the FLTK widget, say).
  void* device_data = nullptr;

  // Tells the current device about this widget (Device::created), once per
  // device; initialize() and the first property change do it by themselves.
  void announce();

 protected:
  // Class behaviour of a property about to be set: may adjust the value
  // (cut a text, clamp a number). Return false to refuse the set.
  virtual bool filterProperty(const std::string& name, WSCvariant& value);
  // Runs after a property changed (the value differs from before).
  virtual void propertyChanged(const std::string& name);
  // The class defaults, base class first (a later entry of the same name
  // wins); what getProperty gives for a property never set.
  using Defaults = std::vector<std::pair<std::string, WSCvariant>>;
  virtual void classDefaults(Defaults& out) const;
  // Stores a value as it is and tells the device, with no other effect.
  void storeAndNotify(const char* name, const WSCvariant& value);

 private:
  WSCbase* parent_;
  std::string instance_name_;
  std::vector<WSCbase*> children_;
  std::map<std::string, WSCvariant> props_;
  std::vector<WSCprocedure> procs_;
  unsigned long announced_to_ = 0;  // generation of the device told of this widget
};
