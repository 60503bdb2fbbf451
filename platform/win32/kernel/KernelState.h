// State of the kernel area, owned by the System object: the modules (the
// executable, whose resources are embedded in it, and the resource files
// loaded by LoadLibraryA), their resource handles, icons and cursors, and
// the last error.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include <win32/types.h>
#include "IconResource.h"
#include "ProcessTable.h"
#include "ResFile.h"
#include "dlr/System.h"
#include "dlr/common/HandleTable.h"
#include "dlr/host/Host.h"

namespace dlr::kernel {

struct Module {
  std::string path;                 // host path of the file
  std::vector<std::uint8_t> owned;  // the bytes of a loaded file
  std::span<const std::uint8_t> bytes;
  std::vector<ResEntry> entries;
  int refCount = 1;
  bool executable = false;
  // HRSRC and HGLOBAL of entry i, made on first use; 0 until then.
  std::vector<std::uintptr_t> infoHandles;
  std::vector<std::uintptr_t> dataHandles;
};

// What an HRSRC (loaded false) or an HGLOBAL of LoadResource (loaded true)
// stands for.
struct ResourceRef {
  std::uintptr_t module = 0;
  std::size_t entry = 0;
  bool loaded = false;
};

// The images of one icon or cursor resource. Copies of an icon share them.
struct IconImages {
  std::vector<IconImage> images;  // every image of the group
  // Images made for a requested size, with their host form; std::map keeps
  // the addresses handed out stable.
  struct Sized {
    IconImage image;
    host::Image host;
  };
  std::map<std::pair<int, int>, Sized> sized;
};

// The largest icon or cursor side that is loaded or drawn.
constexpr int kMaxIconSide = 1024;

struct IconObject {
  bool isIcon = true;
  std::optional<host::SystemCursor> systemCursor;  // a cursor the desktop draws
  std::shared_ptr<IconImages> images;              // null for a desktop cursor
  int width = 0;                                   // the size it was loaded at
  int height = 0;
  // Shared icons come from LoadIcon/LoadCursor: destroying one does nothing;
  // those of a module go when the module is freed.
  bool shared = false;
  std::uintptr_t module = 0;
};

class KernelState : public AreaState {
 public:
  // Registers the executable as a module, with the resources linked into it.
  KernelState();
  ~KernelState() override;
  KernelState(const KernelState&) = delete;
  KernelState& operator=(const KernelState&) = delete;

  DWORD lastError() const { return lastError_; }
  void setLastError(DWORD e) { lastError_ = e; }

  // Modules. A null handle stands for the executable.
  HMODULE executable() const { return reinterpret_cast<HMODULE>(executable_); }
  Module* module(HMODULE h);
  HMODULE findModuleByPath(const std::string& path) const;
  HMODULE findModuleByName(const std::string& fileName) const;
  HMODULE addModule(std::unique_ptr<Module> module);
  // Drops one reference; unloads the module, its resource handles and its
  // shared icons at zero. False for a bad handle.
  bool freeModule(HMODULE h);

  // Resource handles of entry `entry` of a module, made once and kept.
  HRSRC resourceInfo(HMODULE h, std::size_t entry);
  HGLOBAL resourceData(HMODULE h, std::size_t entry);
  const ResourceRef* resource(const void* handle) const {
    return resources_.get(reinterpret_cast<std::uintptr_t>(handle));
  }
  // The bytes of a module's entry.
  std::span<const std::uint8_t> entryBytes(const Module& m, std::size_t entry) const;

  // Icons and cursors.
  HICON addIcon(std::unique_ptr<IconObject> icon);
  IconObject* icon(HICON h) const { return icons_.get(h); }
  bool destroyIcon(HICON h);
  // The icon's image at cx x cy (chosen from its group and scaled), made
  // once per size; null for a stale handle or a desktop cursor.
  const IconImages::Sized* sizedIcon(HICON h, int cx, int cy);
  // Shared icons by (module, resource type, entry, width, height).
  using SharedKey = std::tuple<std::uintptr_t, int, std::size_t, int, int>;
  HICON sharedIcon(const SharedKey& key) const;
  void rememberShared(const SharedKey& key, HICON icon);

  // Processes started by CreateProcessA.
  ProcessTable& processes() { return processes_; }

  const std::string& exePath() const { return exePath_; }
  const std::string& windowsDirectory();

 private:
  void dropModuleHandles(Module& m);

  HandleTable<Module> modules_{HandleKind::Module};
  HandleTable<ResourceRef> resources_{HandleKind::Resource};
  HandleTable<IconObject> icons_{HandleKind::Icon};
  std::map<SharedKey, std::uintptr_t> shared_;
  std::uintptr_t executable_ = 0;
  std::string exePath_;
  std::optional<std::string> windowsDirectory_;
  DWORD lastError_ = 0;
  ProcessTable processes_;
};

// The running system's kernel state, or null before start.
KernelState* currentKernel();

}  // namespace dlr::kernel
