// Window classes: registration, lookup by name or atom, class queries.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>

#include "core/Internal.h"
#include "core/SystemClasses.h"

namespace dlr::user {

namespace {

// Keeps the window classes in one list in UserState and answers lookups on it. Registration checks
// its input, then adds a shared WindowClass under the next atom; unregistering and class queries
// go through findClass, so they take a name or an atom in the same pointer argument. Application
// and system classes share the list and are told apart by the system flag, which decides who hides
// whom and what may be removed. A window reaches its class through its own pointer, so asking for
// a window's class name needs no lookup.
constexpr std::size_t kMaxClassName = 255;

// The sizes are compared first, so std::equal cannot run past the end of b. The casts matter
// because std::tolower is undefined for negative values, which a plain char above 0x7F can be.
bool equalNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The atoms of the standard control classes, as dialog templates give them.
std::string_view builtinAtomName(UINT_PTR atom) {
  switch (atom) {
    case 0x80:
      return "Button";
    case 0x81:
      return "Edit";
    case 0x82:
      return "Static";
    case 0x83:
      return "ListBox";
    case 0x84:
      return "ScrollBar";
    case 0x85:
      return "ComboBox";
    default:
      return {};
  }
}

// Two passes make the result independent of the order of registration: an application's "button"
// added after the system's "Button" is still the one found.
std::shared_ptr<WindowClass> findByName(UserState& us, std::string_view name) {
  // An application class hides a system class of the same name.
  for (const auto& c : us.classes) {
    if (!c->system && equalNoCase(c->name, name)) return c;
  }
  for (const auto& c : us.classes) {
    if (c->system && equalNoCase(c->name, name)) return c;
  }
  return nullptr;
}

// The test for a number in pointer form comes before the first read, since such a value is no
// address. The length scan stops at 256 characters: 255 pass, 256 fail, and a longer string is not
// read to its end.
bool validName(LPCSTR name) {
  return name && !IS_INTRESOURCE(name) && name[0] != '\0' && strnlen(name, kMaxClassName + 1) <= kMaxClassName;
}

}  // namespace

std::shared_ptr<WindowClass> findClass(UserState& us, LPCSTR name) {
  if (!name) return nullptr;
  if (IS_INTRESOURCE(name)) {
    const auto atom = reinterpret_cast<UINT_PTR>(name);
    std::string_view builtin = builtinAtomName(atom);
    // A control atom is turned into a name first, so 0x80 also finds an application's own "Button"
    // before the system one.
    if (!builtin.empty()) return findByName(us, builtin);
    for (const auto& c : us.classes) {
      if (c->atom == atom) return c;
    }
    return nullptr;
  }
  if (strnlen(name, kMaxClassName + 1) > kMaxClassName) return nullptr;
  return findByName(us, name);
}

ATOM registerSystemClass(UserState& us, const char* name, WNDPROC proc, UINT style, HCURSOR cursor, HBRUSH background,
                         int extraBytes, const SystemClassOptions& options) {
  if (!validName(name) || !proc || extraBytes < 0 || extraBytes > kMaxExtraBytes) return 0;
  auto c = std::make_shared<WindowClass>();
  c->name = name;
  c->style = style | options.extraStyle;
  c->proc = proc;
  c->wndExtra = extraBytes;
  c->cursor = cursor;
  c->background = background;
  c->icon = options.icon;
  c->system = true;
  c->surfaceKind = options.surfaceKind;
  c->dialog = options.dialog;
  for (auto& existing : us.classes) {
    if (existing->system && equalNoCase(existing->name, name)) {
      // Windows made before keep the class they were made with.
      c->atom = existing->atom;
      existing = c;
      return c->atom;
    }
  }
  if (us.nextAtom == 0) return 0;
  c->atom = us.nextAtom++;
  us.classes.push_back(c);
  return c->atom;
}

ATOM registerSystemClass(const char* name, WNDPROC proc, UINT style, HCURSOR cursor, HBRUSH background, int extraBytes,
                         const SystemClassOptions& options) {
  UserState* us = currentUser();
  return us ? registerSystemClass(*us, name, proc, style, cursor, background, extraBytes, options) : 0;
}

}  // namespace dlr::user

using namespace dlr::user;

ATOM WINAPI RegisterClassA(const WNDCLASSA* wc) {
  UserState* us = currentUser();
  if (!us || !wc || !validName(wc->lpszClassName) || !wc->lpfnWndProc) return 0;
  if (wc->cbWndExtra < 0 || wc->cbWndExtra > kMaxExtraBytes || wc->cbClsExtra < 0 || wc->cbClsExtra > kMaxExtraBytes) {
    return 0;
  }
  for (const auto& c : us->classes) {
    if (!c->system && equalNoCase(c->name, wc->lpszClassName)) return 0;
  }
  if (us->nextAtom == 0) return 0;
  auto c = std::make_shared<WindowClass>();
  c->name = wc->lpszClassName;
  c->style = wc->style;
  c->proc = wc->lpfnWndProc;
  c->clsExtra = wc->cbClsExtra;
  c->wndExtra = wc->cbWndExtra;
  c->instance = wc->hInstance;
  c->icon = wc->hIcon;
  c->cursor = wc->hCursor;
  c->background = wc->hbrBackground;
  if (wc->lpszMenuName && !IS_INTRESOURCE(wc->lpszMenuName)) c->menuName = wc->lpszMenuName;
  c->atom = us->nextAtom++;
  us->classes.push_back(c);
  return c->atom;
}

BOOL WINAPI UnregisterClassA(LPCSTR lpClassName, HINSTANCE) {
  UserState* us = currentUser();
  if (!us) return FALSE;
  std::shared_ptr<WindowClass> c = findClass(*us, lpClassName);
  // A class with live windows stays registered. As findClass prefers application classes, removing
  // a program's own "Edit" brings the system's back into view.
  if (!c || c->system || c->liveWindows > 0) return FALSE;
  std::erase(us->classes, c);
  return TRUE;
}

BOOL WINAPI GetClassInfoA(HINSTANCE, LPCSTR lpClassName, LPWNDCLASSA lpWndClass) {
  UserState* us = currentUser();
  if (!us || !lpWndClass) return FALSE;
  std::shared_ptr<WindowClass> c = findClass(*us, lpClassName);
  if (!c) return FALSE;
  lpWndClass->style = c->style;
  lpWndClass->lpfnWndProc = c->proc;
  lpWndClass->cbClsExtra = c->clsExtra;
  lpWndClass->cbWndExtra = c->wndExtra;
  lpWndClass->hInstance = c->instance;
  lpWndClass->hIcon = c->icon;
  lpWndClass->hCursor = c->cursor;
  lpWndClass->hbrBackground = c->background;
  lpWndClass->lpszMenuName = c->menuName.empty() ? nullptr : c->menuName.c_str();
  // Stays valid while the class is registered.
  lpWndClass->lpszClassName = c->name.c_str();
  return TRUE;
}

int WINAPI GetClassNameA(HWND hWnd, LPSTR lpClassName, int nMaxCount) {
  UserState* us = currentUser();
  if (!us || !lpClassName || nMaxCount <= 0) return 0;
  Window* w = us->window(hWnd);
  if (!w) {
    lpClassName[0] = '\0';
    return 0;
  }
  // nMaxCount includes the terminator: "Button" with room for 4 gives "But" and returns 3.
  const std::size_t n = std::min<std::size_t>(w->cls->name.size(), static_cast<std::size_t>(nMaxCount - 1));
  std::memcpy(lpClassName, w->cls->name.data(), n);
  lpClassName[n] = '\0';
  return static_cast<int>(n);
}
