// The widget model's core: properties with class defaults, det/vis, procedures
// and the function list. Draws nothing: changes go to the current device.
#include "kit/base.h"

#include <algorithm>
#include <string_view>

#include "kit/device.h"

namespace {

// The function list, in registration order. Built on first use so that
// registrations made by static initialisers of other translation units find
// it; never destroyed, so that registrations removed at exit still find it.
std::vector<std::pair<std::string, void*>>& function_list() {
  static auto* list = new std::vector<std::pair<std::string, void*>>;
  return *list;
}

std::vector<WSCbase*>& widget_list() {
  static auto* list = new std::vector<WSCbase*>;
  return *list;
}

// A value set over the one a property has: unchanged when equal; a property
// never set reads as the empty text, so "" over it changes nothing either.
bool unchanged(const WSCvariant& old_value, const WSCvariant& new_value) {
  if (old_value.isEmpty())
    return new_value.isEmpty() || (new_value.isText() && new_value.getString().empty());
  return old_value == new_value;
}

}  // namespace

// --- procedures and the function list ---

WSCprocedure::WSCprocedure(const char* proc_name, const char* func_name, WSCprocFn fn, long trigger)
    : name_(proc_name ? proc_name : ""), func_name_(func_name ? func_name : ""), fn_(fn), trigger_(trigger) {}

WSCprocFn WSCprocedure::getProc() const {
  if (fn_) return fn_;
  return reinterpret_cast<WSCprocFn>(WSCfunctionList::lookup(func_name_.c_str()));
}

WSCfunctionRegister::WSCfunctionRegister(const char* name, void* function)
    : name_(name ? name : ""), fn_(function) {
  auto& list = function_list();
  for (auto& entry : list) {
    if (entry.first == name_) {
      entry.second = function;
      return;
    }
  }
  list.emplace_back(name_, function);
}

WSCfunctionRegister::~WSCfunctionRegister() {
  // An entry that a later registration of the same name took over is that
  // registration's now, and stays.
  auto& list = function_list();
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.first == name_; });
  if (it != list.end() && it->second == fn_) list.erase(it);
}

void* WSCfunctionList::lookup(const char* name) {
  if (!name) return nullptr;
  for (const auto& entry : function_list())
    if (entry.first == name) return entry.second;
  return nullptr;
}

std::vector<std::string> WSCfunctionList::names() {
  std::vector<std::string> out;
  for (const auto& entry : function_list()) out.push_back(entry.first);
  return out;
}

// --- widgets ---

WSCbase::WSCbase(WSCbase* parent, const char* instance_name)
    : parent_(parent), instance_name_(instance_name ? instance_name : "") {
  if (parent_) parent_->children_.push_back(this);
  widget_list().push_back(this);
}

WSCbase::~WSCbase() {
  if (kit::Device* d = kit::device(); d && announced_to_ == kit::deviceGeneration()) d->destroyed(this);
  for (WSCbase* child : children_) child->parent_ = nullptr;
  if (parent_) std::erase(parent_->children_, this);
  std::erase(widget_list(), this);
}

const std::vector<WSCbase*>& WSCbase::all() { return widget_list(); }

WSCbase* WSCbase::find(const char* instance_name) {
  if (!instance_name) return nullptr;
  for (WSCbase* w : widget_list())
    if (w->instance_name_ == instance_name) return w;
  return nullptr;
}

void WSCbase::classDefaults(Defaults& out) const {
  out.emplace_back("vis", static_cast<unsigned char>(0));
  out.emplace_back("det", static_cast<unsigned char>(1));
  out.emplace_back("width", static_cast<unsigned short>(100));
  out.emplace_back("height", static_cast<unsigned short>(30));
}

void WSCbase::initialize() {
  Defaults defaults;
  classDefaults(defaults);
  // A property already set keeps its value.
  for (auto& [name, value] : defaults) props_.try_emplace(name, value);
  announce();
}

void WSCbase::announce() {
  kit::Device* d = kit::device();
  if (!d || announced_to_ == kit::deviceGeneration()) return;
  announced_to_ = kit::deviceGeneration();
  d->created(this);
}

void WSCbase::setPropertyV(const char* name, const WSCvariant& value) { setProperty(name, value); }

void WSCbase::setProperty(const char* name, const WSCvariant& value) {
  if (!name) return;
  const std::string key(name);
  WSCvariant v = value;
  if (!filterProperty(key, v)) return;
  if (unchanged(getProperty(name), v)) return;
  props_[key] = v;
  announce();
  if (kit::Device* d = kit::device()) d->changed(this, name);
  propertyChanged(key);
}

WSCvariant WSCbase::getProperty(const char* name) const {
  if (!name) return WSCvariant();
  if (auto it = props_.find(name); it != props_.end()) return it->second;
  Defaults defaults;
  classDefaults(defaults);
  for (auto it = defaults.rbegin(); it != defaults.rend(); ++it)
    if (it->first == name) return it->second;
  return WSCvariant();
}

bool WSCbase::hasProperty(const char* name) const { return name && !getProperty(name).isEmpty(); }

void WSCbase::storeAndNotify(const char* name, const WSCvariant& value) {
  if (!name) return;
  props_[name] = value;
  announce();
  if (kit::Device* d = kit::device()) d->changed(this, name);
}

bool WSCbase::filterProperty(const std::string&, WSCvariant&) { return true; }
void WSCbase::propertyChanged(const std::string&) {}

void WSCbase::addProcedureV(const char* proc_name, const char* func_name, WSCprocFn fn, long trigger) {
  procs_.emplace_back(proc_name, func_name, fn, trigger);
}

void WSCbase::execProcedure(long trigger) {
  // A procedure may bind further procedures; this run keeps to those bound now.
  const std::vector<WSCprocedure> procs = procs_;
  for (const WSCprocedure& p : procs)
    if (p.getTrigger() == trigger)
      if (WSCprocFn fn = p.getProc()) fn(this);
}

bool WSCbase::execProcedureByName(const char* name) {
  if (!name) return false;
  const std::vector<WSCprocedure> procs = procs_;
  bool any = false;
  for (const WSCprocedure& p : procs) {
    if (std::string_view(p.getName()) != name) continue;
    any = true;
    if (WSCprocFn fn = p.getProc()) fn(this);
  }
  return any;
}

bool WSCbase::ownVisible() const { return getProperty("vis").getNumber() != 0; }
bool WSCbase::ownSensitive() const { return getProperty("det").getNumber() != 0; }

bool WSCbase::isShown() const {
  if (!ownVisible()) return false;
  if (!parent_) return true;
  return parent_->showsChild(this) && parent_->isShown();
}

bool WSCbase::isSensitive() const {
  for (const WSCbase* w = this; w; w = w->parent_)
    if (!w->ownSensitive()) return false;
  return true;
}

void WSCbase::userMouseRelease() {
  if (isShown() && isSensitive()) execProcedure(WSEV_MOUSE_RELEASE);
}
