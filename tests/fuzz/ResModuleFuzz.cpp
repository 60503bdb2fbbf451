// Arbitrary bytes as a module file: loaded with LoadLibraryA, then every
// resource read the way programs read them (icons, cursors, bitmaps,
// strings, raw data). Covers the lookups between the decoders.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <windows.h>
#include "dlr/System.h"
#include "dlr/host/HeadlessHost.h"
#include "dlr/kernel/Icons.h"

namespace {
// The file each input is written to; removed when the run ends.
struct ModuleFile {
  std::string path =
      (std::filesystem::temp_directory_path() / ("dlr_res_module_fuzz_" + std::to_string(::getpid()) + ".dll"))
          .string();
  ~ModuleFile() { std::remove(path.c_str()); }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const ModuleFile file;
  const std::string& path = file.path;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  dlr::System::start(std::make_unique<dlr::host::HeadlessHost>());
  if (HMODULE m = LoadLibraryA(path.c_str())) {
    for (WORD id : {1, 2, 3, 100, 101, 102, 106, 128, 134}) {
      LPCSTR name = MAKEINTRESOURCEA(id);
      if (HICON icon = LoadIconA(m, name)) {
        dlr::kernel::iconImageForSize(icon, 16, 16);
        DestroyIcon(CopyIcon(icon));
      }
      if (HCURSOR cursor = LoadCursorA(m, name)) dlr::kernel::iconImage(cursor);
      if (HBITMAP bitmap = LoadBitmapA(m, name)) DeleteObject(bitmap);
      char text[64];
      LoadStringA(m, id, text, sizeof text);
      if (HRSRC info = FindResourceA(m, name, RT_RCDATA)) {
        const auto* p = static_cast<const std::uint8_t*>(LockResource(LoadResource(m, info)));
        DWORD n = SizeofResource(m, info);
        volatile std::uint8_t sink = 0;
        for (DWORD i = 0; p && i < n; ++i) sink = sink ^ p[i];
      }
    }
    FreeLibrary(m);
  }
  dlr::System::stop();
  return 0;
}
