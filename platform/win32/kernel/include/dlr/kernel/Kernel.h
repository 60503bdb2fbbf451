// What the other areas of the layer reach of the kernel: its state, and the
// loading of a module's resources behind the window system's calls
// (LoadIconA, LoadStringA, ...).
#pragma once

#include <memory>
#include <optional>

#include <win32/kernel.h>
#include <win32/user.h>
#include "dlr/System.h"
#include "dlr/gdi/Gdi.h"

namespace dlr::kernel {

std::unique_ptr<AreaState> makeState();

// Resource loading, with the semantics of the calls of the same names.
HICON loadIconA(HINSTANCE hInstance, LPCSTR lpIconName);
HCURSOR loadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName);
HICON copyIcon(HICON hIcon);
BOOL destroyIcon(HICON hIcon);
BOOL destroyCursor(HCURSOR hCursor);
BOOL getIconInfo(HICON hIcon, PICONINFO piconinfo);
HBITMAP loadBitmapA(HINSTANCE hInstance, LPCSTR lpBitmapName);
int loadStringA(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int cchBufferMax);
HANDLE loadImageA(HINSTANCE hInst, LPCSTR name, UINT type, int cx, int cy, UINT fuLoad);

// An icon's kind and the size it was loaded at; nothing for a stale handle.
struct IconSize {
  bool isIcon = true;
  int width = 0;
  int height = 0;
};
std::optional<IconSize> iconSize(HICON icon);
// The icon's image at cx x cy (chosen from its group and scaled), kept as
// long as the icon; nothing for a stale handle or a desktop cursor.
std::optional<gdi::IconBits> iconBits(HICON icon, int cx, int cy);

}  // namespace dlr::kernel
