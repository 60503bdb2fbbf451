// Icons, cursors, bitmaps and strings of modules: the kernel keeps the
// modules and their resources (see dlr/kernel/Kernel.h).
#include <win32/user.h>
#include "dlr/kernel/Kernel.h"

// Each call forwards to the kernel function of the same name and returns its answer untouched. No
// handle, name or buffer is inspected on the way, so what the caller passed is what the kernel
// sees.
HICON WINAPI LoadIconA(HINSTANCE hInstance, LPCSTR lpIconName) { return dlr::kernel::loadIconA(hInstance, lpIconName); }

// The name may be an ordinal packed into the pointer, as MAKEINTRESOURCE makes it, so it must not
// be read as text here.
HCURSOR WINAPI LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName) {
  return dlr::kernel::loadCursorA(hInstance, lpCursorName);
}

HICON WINAPI CopyIcon(HICON hIcon) { return dlr::kernel::copyIcon(hIcon); }

BOOL WINAPI DestroyIcon(HICON hIcon) { return dlr::kernel::destroyIcon(hIcon); }

BOOL WINAPI DestroyCursor(HCURSOR hCursor) { return dlr::kernel::destroyCursor(hCursor); }

BOOL WINAPI GetIconInfo(HICON hIcon, PICONINFO piconinfo) { return dlr::kernel::getIconInfo(hIcon, piconinfo); }

HBITMAP WINAPI LoadBitmapA(HINSTANCE hInstance, LPCSTR lpBitmapName) {
  return dlr::kernel::loadBitmapA(hInstance, lpBitmapName);
}

int WINAPI LoadStringA(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int cchBufferMax) {
  return dlr::kernel::loadStringA(hInstance, uID, lpBuffer, cchBufferMax);
}

// The type argument decides whether the result is a bitmap, icon or cursor handle.
HANDLE WINAPI LoadImageA(HINSTANCE hInst, LPCSTR name, UINT type, int cx, int cy, UINT fuLoad) {
  return dlr::kernel::loadImageA(hInst, name, type, cx, cy, fuLoad);
}
