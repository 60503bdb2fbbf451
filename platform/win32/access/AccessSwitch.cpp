// Switching accessibility on: once a window shows, and only where the
// desktop runs an accessibility bus and a session bus, the program asks the
// bus, without waiting for it, whether an assistive technology wants the
// applications' objects (org.a11y.Status), and follows the answer. Only
// then is the bridge module loaded. GLib's main context, which carries the
// question and then the bridge, is served from the program's own loop.
#include <dlfcn.h>
#include <gio/gio.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <windows.h>
#include "dlr/access/Access.h"
#include "dlr/access/Bridge.h"
#include "dlr/user/WindowObserver.h"

namespace dlr::access {

namespace {

constexpr char kBusName[] = "org.a11y.Bus";
constexpr char kBusPath[] = "/org/a11y/bus";
constexpr char kStatusInterface[] = "org.a11y.Status";
constexpr char kProperties[] = "org.freedesktop.DBus.Properties";

// A type string as GLib's type; G_VARIANT_TYPE would need a call of GLib's.
const GVariantType* variantType(const char* type) { return reinterpret_cast<const GVariantType*>(type); }

// The GLib and GIO calls of the question and of serving the main context,
// with GLib's own prototypes; loaded by soname, never linked.
struct GlibCalls {
  decltype(&g_main_context_default) contextDefault = nullptr;
  decltype(&g_main_context_acquire) contextAcquire = nullptr;
  decltype(&g_main_context_prepare) contextPrepare = nullptr;
  decltype(&g_main_context_query) contextQuery = nullptr;
  decltype(&g_main_context_check) contextCheck = nullptr;
  decltype(&g_main_context_dispatch) contextDispatch = nullptr;
  decltype(&g_bus_get) busGet = nullptr;
  decltype(&g_bus_get_finish) busGetFinish = nullptr;
  decltype(&g_dbus_connection_call) call = nullptr;
  decltype(&g_dbus_connection_call_finish) callFinish = nullptr;
  decltype(&g_dbus_connection_signal_subscribe) subscribe = nullptr;
  decltype(&g_variant_new) variantNew = nullptr;
  decltype(&g_variant_get_child_value) childValue = nullptr;
  decltype(&g_variant_get_variant) getVariant = nullptr;
  decltype(&g_variant_lookup_value) lookupValue = nullptr;
  decltype(&g_variant_is_of_type) isOfType = nullptr;
  decltype(&g_variant_get_boolean) getBoolean = nullptr;
  decltype(&g_variant_unref) variantUnref = nullptr;
  decltype(&g_error_free) errorFree = nullptr;
  decltype(&g_object_unref) objectUnref = nullptr;
};

template <typename Fn>
bool resolve(const std::vector<void*>& handles, const char* name, Fn& out) {
  for (void* h : handles) {
    if (void* symbol = ::dlsym(h, name)) {
      out = reinterpret_cast<Fn>(symbol);
      return true;
    }
  }
  return false;
}

bool loadGlib(GlibCalls& c) {
  std::vector<void*> handles;
  for (const char* soname : {"libglib-2.0.so.0", "libgobject-2.0.so.0", "libgio-2.0.so.0"}) {
    void* h = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!h) return false;  // GLib stays loaded once it was: it cannot go
    handles.push_back(h);
  }
  return resolve(handles, "g_main_context_default", c.contextDefault) &&
         resolve(handles, "g_main_context_acquire", c.contextAcquire) &&
         resolve(handles, "g_main_context_prepare", c.contextPrepare) &&
         resolve(handles, "g_main_context_query", c.contextQuery) &&
         resolve(handles, "g_main_context_check", c.contextCheck) &&
         resolve(handles, "g_main_context_dispatch", c.contextDispatch) && resolve(handles, "g_bus_get", c.busGet) &&
         resolve(handles, "g_bus_get_finish", c.busGetFinish) && resolve(handles, "g_dbus_connection_call", c.call) &&
         resolve(handles, "g_dbus_connection_call_finish", c.callFinish) &&
         resolve(handles, "g_dbus_connection_signal_subscribe", c.subscribe) &&
         resolve(handles, "g_variant_new", c.variantNew) &&
         resolve(handles, "g_variant_get_child_value", c.childValue) &&
         resolve(handles, "g_variant_get_variant", c.getVariant) &&
         resolve(handles, "g_variant_lookup_value", c.lookupValue) &&
         resolve(handles, "g_variant_is_of_type", c.isOfType) &&
         resolve(handles, "g_variant_get_boolean", c.getBoolean) &&
         resolve(handles, "g_variant_unref", c.variantUnref) && resolve(handles, "g_error_free", c.errorFree) &&
         resolve(handles, "g_object_unref", c.objectUnref);
}

// The running executable's path; empty when it cannot be read.
std::string executablePath() {
  std::string path(PATH_MAX, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
  path.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return path;
}

std::string executableFolder() {
  const std::string path = executablePath();
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The module beside the executable (a build tree), in lib/dialora/modules
// of its prefix (an install: a folder of its own, which the loader's
// cache has no business with), else wherever the loader finds its soname.
void* openBridgeModule() {
  const std::string folder = executableFolder();
  if (!folder.empty()) {
    for (const std::string& dir : {folder, folder + "/../lib/dialora/modules"}) {
      if (void* h = ::dlopen((dir + "/" + kBridgeSoname).c_str(), RTLD_NOW | RTLD_LOCAL)) return h;
    }
  }
  return ::dlopen(kBridgeSoname, RTLD_NOW | RTLD_LOCAL);
}

class AccessSwitch final : public user::WindowObserver {
 public:
  explicit AccessSwitch(host::Host& host) : host_(host) {}
  ~AccessSwitch() override {
    // The bridge goes; GLib, the bus connection and what GLib still holds
    // for our calls (the link, cut here) stay with the process.
    bridge_.reset();
    if (link_) link_->owner = nullptr;
  }
  AccessSwitch(const AccessSwitch&) = delete;
  AccessSwitch& operator=(const AccessSwitch&) = delete;

  void windowEvent(DWORD event, HWND window, LONG idObject, LONG) override {
    if (idObject != OBJID_CLIENT) return;
    if (bridge_) {
      bridge_->windowEvent(event, window);
      return;
    }
    // Asked once the loop next waits, so the first frame is out first.
    if (phase_ == Phase::Idle && event == EVENT_OBJECT_SHOW && !(GetWindowLongA(window, GWL_STYLE) & WS_CHILD)) {
      phase_ = Phase::Shown;
    }
  }

  void prepareWait(std::vector<pollfd>& fds, std::int64_t& timeoutMs) override {
    if (phase_ == Phase::Shown) startAsking();
    if (!serving_) return;
    GMainContext* context = glib_.contextDefault();
    glib_.contextPrepare(context, &priority_);
    gint timeout = -1;
    gint n = glib_.contextQuery(context, priority_, &timeout, gfds_.data(), static_cast<gint>(gfds_.size()));
    if (n > static_cast<gint>(gfds_.size())) {
      gfds_.resize(static_cast<std::size_t>(n));
      n = glib_.contextQuery(context, priority_, &timeout, gfds_.data(), static_cast<gint>(gfds_.size()));
    }
    gfdCount_ = std::max(0, std::min(n, static_cast<gint>(gfds_.size())));
    first_ = fds.size();
    for (int i = 0; i < gfdCount_; ++i) {
      const GPollFD& g = gfds_[static_cast<std::size_t>(i)];
      fds.push_back(pollfd{g.fd, static_cast<short>(g.events), 0});
    }
    if (timeout >= 0 && (timeoutMs < 0 || timeout < timeoutMs)) timeoutMs = timeout;
  }

  void finishWait(std::span<const pollfd> fds) override {
    if (!serving_) return;
    for (int i = 0; i < gfdCount_; ++i) {
      const std::size_t at = first_ + static_cast<std::size_t>(i);
      gfds_[static_cast<std::size_t>(i)].revents =
          at < fds.size() ? static_cast<gushort>(fds[at].revents) : static_cast<gushort>(0);
    }
    GMainContext* context = glib_.contextDefault();
    if (glib_.contextCheck(context, priority_, gfds_.data(), gfdCount_)) glib_.contextDispatch(context);
  }

 private:
  enum class Phase { Idle, Shown, Asking, Off };

  // What GLib's callbacks hold: it outlives the switch, which cuts it.
  struct Link {
    AccessSwitch* owner = nullptr;
  };
  static AccessSwitch* ownerOf(gpointer data) { return static_cast<Link*>(data)->owner; }

  void startAsking() {
    phase_ = Phase::Off;
    // The desktop's switch for every toolkit that uses this bridge.
    if (const char* off = std::getenv("NO_AT_BRIDGE"); off && std::string(off) == "1") return;
    // A plain X server, or no session bus: no one can be listening.
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!bus || !*bus || !host_.accessibilityBusRunning()) return;
    if (!loadGlib(glib_)) return;
    GMainContext* context = glib_.contextDefault();
    if (!glib_.contextAcquire(context)) return;
    serving_ = true;
    phase_ = Phase::Asking;
    link_ = new Link{this};
    glib_.busGet(G_BUS_TYPE_SESSION, nullptr, &AccessSwitch::onBus, link_);
  }

  static void onBus(GObject*, GAsyncResult* result, gpointer data) {
    AccessSwitch* self = ownerOf(data);
    if (!self) return;
    GError* error = nullptr;
    GDBusConnection* bus = self->glib_.busGetFinish(result, &error);
    if (error) self->glib_.errorFree(error);
    if (!bus) return;
    self->bus_ = bus;
    // A screen reader that starts later says so by this signal.
    self->glib_.subscribe(bus, kBusName, kProperties, "PropertiesChanged", kBusPath, kStatusInterface,
                          G_DBUS_SIGNAL_FLAGS_NONE, &AccessSwitch::onChanged, data, nullptr);
    for (const char* property : {"IsEnabled", "ScreenReaderEnabled"}) {
      self->glib_.call(bus, kBusName, kBusPath, kProperties, "Get",
                       self->glib_.variantNew("(ss)", kStatusInterface, property), variantType("(v)"),
                       G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &AccessSwitch::onProperty, data);
    }
  }

  static void onProperty(GObject* source, GAsyncResult* result, gpointer data) {
    AccessSwitch* self = ownerOf(data);
    if (!self) return;
    GError* error = nullptr;
    GVariant* reply = self->glib_.callFinish(reinterpret_cast<GDBusConnection*>(source), result, &error);
    if (error) self->glib_.errorFree(error);
    if (!reply) return;
    GVariant* boxed = self->glib_.childValue(reply, 0);
    GVariant* value = self->glib_.getVariant(boxed);
    const bool on = self->glib_.isOfType(value, G_VARIANT_TYPE_BOOLEAN) && self->glib_.getBoolean(value);
    self->glib_.variantUnref(value);
    self->glib_.variantUnref(boxed);
    self->glib_.variantUnref(reply);
    if (on) self->switchOn();
  }

  static void onChanged(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                        gpointer data) {
    AccessSwitch* self = ownerOf(data);
    if (!self || !self->glib_.isOfType(parameters, variantType("(sa{sv}as)"))) return;
    GVariant* changed = self->glib_.childValue(parameters, 1);
    bool on = false;
    for (const char* property : {"IsEnabled", "ScreenReaderEnabled"}) {
      if (GVariant* v = self->glib_.lookupValue(changed, property, G_VARIANT_TYPE_BOOLEAN)) {
        on = on || self->glib_.getBoolean(v);
        self->glib_.variantUnref(v);
      }
    }
    self->glib_.variantUnref(changed);
    if (on) self->switchOn();
  }

  void switchOn() {
    if (bridge_ || triedModule_) return;
    triedModule_ = true;
    void* module = openBridgeModule();
    if (!module) return;
    auto start = reinterpret_cast<StartBridge>(::dlsym(module, kStartBridgeSymbol));
    std::string why;
    Bridge* bridge = start ? start(&programCalls(), &why) : nullptr;
    // The module stays: what it registered with GLib's types cannot go.
    bridge_.reset(bridge);
  }

  host::Host& host_;
  Phase phase_ = Phase::Idle;
  Link* link_ = nullptr;
  bool serving_ = false;
  bool triedModule_ = false;
  GlibCalls glib_;
  GDBusConnection* bus_ = nullptr;
  gint priority_ = 0;
  std::vector<GPollFD> gfds_ = std::vector<GPollFD>(8);
  int gfdCount_ = 0;
  std::size_t first_ = 0;
  std::unique_ptr<Bridge> bridge_;
};

class AccessState final : public AreaState {
 public:
  explicit AccessState(System& system) : system_(system), observer_(system.host()) {
    user::setWindowObserver(system_, &observer_);
  }
  ~AccessState() override { user::setWindowObserver(system_, nullptr); }
  AccessState(const AccessState&) = delete;
  AccessState& operator=(const AccessState&) = delete;

 private:
  System& system_;
  AccessSwitch observer_;
};

}  // namespace

const ProgramCalls& programCalls() {
  static const ProgramCalls calls = [] {
    ProgramCalls c;
    c.describe = describe;
    c.childrenOf = childrenOf;
    c.parentOf = parentOf;
    c.doAction = doAction;
    c.setValue = setValue;
    c.setText = setText;
    c.grabFocus = grabFocus;
    c.setSelection = setSelection;
    const std::string exe = executablePath();
    const std::size_t slash = exe.rfind('/');
    c.applicationName = slash == std::string::npos ? exe : exe.substr(slash + 1);
    return c;
  }();
  return calls;
}

std::unique_ptr<AreaState> makeState(System& system) { return std::make_unique<AccessState>(system); }

}  // namespace dlr::access
