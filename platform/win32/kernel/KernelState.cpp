/*
 * Keeps one table each for modules, resource handles and icons, and hands out table handles as the
 * HMODULE, HRSRC, HGLOBAL and HICON values of the interface. The constructor registers the running
 * program as the first module, and later modules come in through addModule with their entries
 * already parsed. Resource handles and scaled icon images are made on first request and then kept,
 * so a repeated request gives the same one. Freeing a module's last reference also takes its
 * resource handles and shared icons out of their tables.
 */
#include "KernelState.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "EmbeddedResources.h"
#include "dlr/System.h"
#include "dlr/common/Assert.h"
#include "dlr/kernel/Kernel.h"
#include "dlr/kernel/ModulePath.h"

namespace dlr::kernel {

namespace {

std::string readExePath() {
  std::string buf(4096, '\0');
  // readlink writes no terminator and returns the count, so the buffer is cut to it afterwards. An
  // error or an empty result gives an empty path.
  ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return {};
  buf.resize(static_cast<std::size_t>(n));
  return buf;
}

std::string lowerAscii(std::string s) {
  // Only A to Z change ('A', 65, becomes 97, 'a'); other bytes, such as those of UTF-8 names, stay
  // as they are.
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return s;
}

std::string baseName(const std::string& path) {
  auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

KernelState* currentKernel() { return currentState<KernelState>(Area::Kernel); }

std::unique_ptr<AreaState> makeState() { return std::make_unique<KernelState>(); }

KernelState::KernelState() : exePath_(readExePath()) {
  auto exe = std::make_unique<Module>();
  exe->path = exePath_;
  exe->executable = true;
  // The address is tested, not the result: a program linked without embedded resources has a null
  // symbol here, and calling it would crash.
  if (&dlr_embedded_resources != nullptr) {
    std::span<const std::uint8_t> bytes = dlr_embedded_resources();
    ResFile file = parseResFile(bytes);
    // Broken embedded resources leave the program with none rather than
    // with half of them.
    if (file.ok()) {
      exe->bytes = bytes;
      exe->entries = std::move(file.entries);
    }
  }
  executable_ = reinterpret_cast<std::uintptr_t>(addModule(std::move(exe)));
}

KernelState::~KernelState() = default;

Module* KernelState::module(HMODULE h) {
  if (!h) return modules_.get(executable_);
  return modules_.get(h);
}

HMODULE KernelState::findModuleByPath(const std::string& path) const {
  HMODULE found = nullptr;
  modules_.forEach([&](std::uintptr_t h, const Module& m) {
    // The executable is passed over, so callers compare with exePath themselves, as LoadLibraryA
    // and GetModuleHandleA do.
    if (!found && !m.executable && m.path == path) found = reinterpret_cast<HMODULE>(h);
  });
  return found;
}

HMODULE KernelState::findModuleByName(const std::string& fileName) const {
  const std::string wanted = lowerAscii(fileName);
  HMODULE found = nullptr;
  modules_.forEach([&](std::uintptr_t h, const Module& m) {
    // Only the last path part counts, and the executable can match too. With several matches the
    // first one visited wins.
    if (!found && lowerAscii(baseName(m.path)) == wanted) found = reinterpret_cast<HMODULE>(h);
  });
  return found;
}

HMODULE KernelState::addModule(std::unique_ptr<Module> module) {
  // One slot per entry, 0 meaning no handle yet. The entries must be final before this call, since
  // resourceInfo and resourceData index these vectors by entry.
  module->infoHandles.assign(module->entries.size(), 0);
  module->dataHandles.assign(module->entries.size(), 0);
  return reinterpret_cast<HMODULE>(modules_.add(std::move(module)));
}

void KernelState::dropModuleHandles(Module& m) {
  for (std::uintptr_t h : m.infoHandles) {
    if (h) resources_.remove(h);
  }
  for (std::uintptr_t h : m.dataHandles) {
    if (h) resources_.remove(h);
  }
}

bool KernelState::freeModule(HMODULE h) {
  Module* m = modules_.get(h);
  if (!m) return false;
  if (m->executable) return true;  // the program itself stays
  DLR_ASSERT(m->refCount > 0);     // a module at zero is gone already
  if (--m->refCount > 0) return true;
  // Must run before modules_.remove, which ends the life of the module that m points to.
  dropModuleHandles(*m);
  const auto value = reinterpret_cast<std::uintptr_t>(h);
  for (auto it = shared_.begin(); it != shared_.end();) {
    // The first part of a shared key is the module handle. erase returns the next position, so the
    // loop steps forward itself only when nothing was erased.
    if (std::get<0>(it->first) == value) {
      icons_.remove(it->second);
      it = shared_.erase(it);
    } else {
      ++it;
    }
  }
  modules_.remove(h);
  return true;
}

HRSRC KernelState::resourceInfo(HMODULE h, std::size_t entry) {
  Module* m = module(h);
  if (!m || entry >= m->entries.size()) return nullptr;
  DLR_ASSERT(m->infoHandles.size() == m->entries.size());  // sized by addModule
  if (!m->infoHandles[entry]) {
    auto ref = std::make_unique<ResourceRef>();
    // A null h is stored as the executable's real handle, because infoRef compares this field with
    // the handle its caller passes.
    ref->module = reinterpret_cast<std::uintptr_t>(h ? h : executable());
    ref->entry = entry;
    m->infoHandles[entry] = resources_.add(std::move(ref));
  }
  return reinterpret_cast<HRSRC>(m->infoHandles[entry]);
}

HGLOBAL KernelState::resourceData(HMODULE h, std::size_t entry) {
  Module* m = module(h);
  if (!m || entry >= m->entries.size()) return nullptr;
  DLR_ASSERT(m->dataHandles.size() == m->entries.size());
  if (!m->dataHandles[entry]) {
    auto ref = std::make_unique<ResourceRef>();
    ref->module = reinterpret_cast<std::uintptr_t>(h ? h : executable());
    ref->entry = entry;
    // HRSRC and HGLOBAL values live in the same table; this flag lets LockResource accept only the
    // latter and infoRef only the former.
    ref->loaded = true;
    m->dataHandles[entry] = resources_.add(std::move(ref));
  }
  return reinterpret_cast<HGLOBAL>(m->dataHandles[entry]);
}

std::span<const std::uint8_t> KernelState::entryBytes(const Module& m, std::size_t entry) const {
  if (entry >= m.entries.size()) return {};
  const ResEntry& e = m.entries[entry];
  // The parser keeps every entry inside the file's bytes.
  DLR_ASSERT(e.dataOffset <= m.bytes.size() && e.dataSize <= m.bytes.size() - e.dataOffset);
  return m.bytes.subspan(e.dataOffset, e.dataSize);
}

HICON KernelState::addIcon(std::unique_ptr<IconObject> icon) {
  return reinterpret_cast<HICON>(icons_.add(std::move(icon)));
}

bool KernelState::destroyIcon(HICON h) {
  IconObject* icon = icons_.get(h);
  if (!icon) return false;
  // Reports success but keeps the icon, since shared_ still hands out its handle; freeModule
  // removes it.
  if (icon->shared) return true;
  icons_.remove(h);
  return true;
}

namespace {
host::Image hostImage(const IconImage& img) {
  host::Image out;
  out.width = img.width;
  out.height = img.height;
  out.hotX = img.hotX;
  out.hotY = img.hotY;
  out.argb.resize(img.color.size());
  for (std::size_t i = 0; i < img.color.size(); ++i) {
    std::uint32_t c = img.color[i];
    if (img.hasAlpha) {
      out.argb[i] = c;
    } else if (!img.mask[i]) {
      // Mask 0 covers the screen, so the pixel becomes opaque: 0x00FF0000 turns into 0xFFFF0000.
      out.argb[i] = 0xFF000000u | c;
    } else {
      // Transparent, or a pixel that inverts the screen, which an image
      // cannot express: shown black.
      out.argb[i] = (c & 0xFFFFFF) ? 0xFF000000u : 0;
    }
  }
  return out;
}
}  // namespace

const IconImages::Sized* KernelState::sizedIcon(HICON h, int cx, int cy) {
  IconObject* icon = icons_.get(h);
  if (!icon || !icon->images || icon->images->images.empty() || cx <= 0 || cy <= 0) return nullptr;
  // Icons are small; a size beyond any sensible icon is refused.
  if (cx > kMaxIconSide || cy > kMaxIconSide) return nullptr;
  IconImages& set = *icon->images;
  auto it = set.sized.find({cx, cy});
  if (it != set.sized.end()) return &it->second;
  std::vector<ImageShape> shapes;
  for (const IconImage& img : set.images) shapes.push_back({img.width, img.height, img.bitCount});
  // shapes follows the order of set.images, so the index fits both. The empty check above rules
  // out -1.
  int best = chooseIconImage(shapes, cx, cy);
  IconImages::Sized sized;
  sized.image = scaleIconImage(set.images[static_cast<std::size_t>(best)], cx, cy);
  sized.host = hostImage(sized.image);
  // The pointer stays valid while other sizes are added, and ends with the last icon that shares
  // this set.
  return &set.sized.emplace(std::make_pair(cx, cy), std::move(sized)).first->second;
}

HICON KernelState::sharedIcon(const SharedKey& key) const {
  auto it = shared_.find(key);
  return it == shared_.end() ? nullptr : reinterpret_cast<HICON>(it->second);
}

void KernelState::rememberShared(const SharedKey& key, HICON icon) {
  shared_[key] = reinterpret_cast<std::uintptr_t>(icon);
}

const std::string& KernelState::windowsDirectory() {
  // Looked up once; later changes to the environment variable have no effect.
  if (!windowsDirectory_) {
    windowsDirectory_ = findWindowsDirectory(exePath_, std::getenv("DIALORA_WINDIR"), [](const std::string& p) {
      struct stat st {};
      return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    });
  }
  return *windowsDirectory_;
}

}  // namespace dlr::kernel
