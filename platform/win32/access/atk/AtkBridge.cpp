// The bridge module: the program's windows as ATK objects, exported on the
// accessibility bus by at-spi2-atk's bridge. Loaded by the program only
// once an assistive technology asks; every object reads its window afresh
// through the program's calls, so nothing here goes stale but the cache of
// objects, which window events keep.
#include <atk-bridge.h>
#include <atk/atk.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "AtkObjects.h"
#include "dlr/access/Bridge.h"

namespace dlr::access::atk {

namespace {

// ---- Global event listeners ----------------------------------------------
// The bridge hears of ATK signals through the toolkit's listeners
// ("ATK:AtkObject:state-change"): emission hooks on the named signal.

struct Listener {
  guint signal = 0;
  gulong hook = 0;
};

std::map<guint, Listener>& listeners() {
  static std::map<guint, Listener> all;
  return all;
}

guint addGlobalEventListener(GSignalEmissionHook listener, const gchar* eventType) {
  if (!eventType) return 0;
  gchar** parts = g_strsplit(eventType, ":", 4);
  guint id = 0;
  if (parts && parts[0] && parts[1] && parts[2]) {
    GType type = g_type_from_name(parts[1]);
    if (type) {
      gpointer klass = nullptr;
      if (G_TYPE_IS_INTERFACE(type)) {
        klass = g_type_default_interface_ref(type);
      } else {
        klass = g_type_class_ref(type);
      }
      const guint signal = g_signal_lookup(parts[2], type);
      if (signal) {
        static guint next = 1;
        const gulong hook = g_signal_add_emission_hook(signal, 0, listener, g_strdup(eventType), g_free);
        id = next++;
        listeners()[id] = Listener{signal, hook};
      }
      // Types stay registered: the class reference is kept.
      (void)klass;
    }
  }
  g_strfreev(parts);
  return id;
}

void removeGlobalEventListener(guint id) {
  auto it = listeners().find(id);
  if (it == listeners().end()) return;
  g_signal_remove_emission_hook(it->second.signal, it->second.hook);
  listeners().erase(it);
}

AtkObject* rootObject();

AtkObject* getRoot() { return rootObject(); }
const gchar* toolkitName() { return "dialora"; }
const gchar* toolkitVersion() { return "1"; }

// ---- The bridge -----------------------------------------------------------

class AtkProgramBridge;
AtkProgramBridge* theBridge = nullptr;

class AtkProgramBridge final : public Bridge {
 public:
  explicit AtkProgramBridge(const ProgramCalls& calls) : objects_(calls) { theBridge = this; }
  ~AtkProgramBridge() override {
    if (started_) atk_bridge_adaptor_cleanup();
    theBridge = nullptr;
  }
  AtkProgramBridge(const AtkProgramBridge&) = delete;
  AtkProgramBridge& operator=(const AtkProgramBridge&) = delete;

  bool start(std::string* why) {
    AtkUtilClass* util = ATK_UTIL_CLASS(g_type_class_ref(ATK_TYPE_UTIL));
    util->add_global_event_listener = addGlobalEventListener;
    util->remove_global_event_listener = removeGlobalEventListener;
    util->get_root = getRoot;
    util->get_toolkit_name = toolkitName;
    util->get_toolkit_version = toolkitVersion;
    objects_.root();
    if (atk_bridge_adaptor_init(nullptr, nullptr) != 0) {
      if (why) *why = "the accessibility bus did not take the application";
      return false;
    }
    started_ = true;
    return true;
  }

  void windowEvent(DWORD event, HWND window) override { objects_.windowEvent(event, window); }

  Objects& objects() { return objects_; }

 private:
  Objects objects_;
  bool started_ = false;
};

AtkObject* rootObject() { return theBridge ? theBridge->objects().root() : nullptr; }

}  // namespace

}  // namespace dlr::access::atk

extern "C" __attribute__((visibility("default"))) dlr::access::Bridge* dlr_access_start_bridge(
    const dlr::access::ProgramCalls* calls, std::string* why) {
  using dlr::access::atk::AtkProgramBridge;
  if (!calls || dlr::access::atk::theBridge) return nullptr;
  auto* bridge = new AtkProgramBridge(*calls);
  if (!bridge->start(why)) {
    delete bridge;
    return nullptr;
  }
  return bridge;
}
