// Windows: creation and destruction, the tree, window longs, window text.
#include <algorithm>
#include <cstring>

#include "core/CreateWindow.h"
#include "core/Internal.h"
#include "core/WindowInfo.h"
#include "dlr/System.h"
#include "dlr/common/Cp1252.h"

namespace dlr::user {

// Gives a top-level window its host surface and white backing, both at the size of its rectangle.
// A window that already names a surface is left alone, so a second call does not create another
// one.
void attachSurface(UserState& us, Window& w) {
  host::Host* host = currentHost();
  if (!host || w.surface != host::kNoSurface) return;
  const int width = w.rect.right - w.rect.left;
  const int height = w.rect.bottom - w.rect.top;
  w.surface = host->createSurface(w.kind, host::Rect{w.rect.left, w.rect.top, width, height},
                                  dlr::common::cp1252ToUtf8(w.text));
  // The host lends the pixels' memory at the first present (a dialog is
  // sized to its font before that).
  w.backing = std::make_shared<gdi::Surface>(width, height, 0xFFFFFF);
  w.pixelsAsked = false;
  if (w.style & WS_THICKFRAME) host->setSurfaceResizable(w.surface, true);
  // A window from createWindow arrives here without WS_VISIBLE and stays hidden until ShowWindow.
  // This line matters for a visible child that SetParent moves to the desktop.
  if (w.style & WS_VISIBLE) host->showSurface(w.surface, true);
  (void)us;
}

void resizeBacking(Window& w, int width, int height, std::uint32_t fill) {
  // An unchanged size returns early, so the host is not asked for memory again when nothing has to
  // change.
  if (!w.backing || (width == w.backing->width() && height == w.backing->height())) return;
  host::Host* host = currentHost();
  // Host memory is asked for again only when the backing already uses lent memory and neither side
  // is zero; otherwise resize gets a null pointer for the pixels.
  const bool lend = host && w.backing->lent() && width > 0 && height > 0;
  w.backing->resize(width, height, fill, lend ? host->surfacePixels(w.surface, width, height) : nullptr);
}

// Resetting the surface to kNoSurface makes a repeated call harmless and lets attachSurface give
// the window a new surface later. The backing is shared, so its pixels live on while someone else
// still holds it.
void detachSurface(Window& w) {
  if (host::Host* host = currentHost(); host && w.surface != host::kNoSurface) host->destroySurface(w.surface);
  w.surface = host::kNoSurface;
  w.backing.reset();
}

}  // namespace dlr::user

using namespace dlr;
using namespace dlr::user;

namespace {

RECT rectOf(int x, int y, int w, int h) { return RECT{x, y, x + w, y + h}; }

// Frees what a window holds once its last message has gone.
void finalizeWindow(UserState& us, HWND h) {
  // destroyTree may come here for a window that a nested destruction has already finished.
  if (!us.window(h)) return;
  raiseEvent(us, EVENT_OBJECT_DESTROY, h);
  // The event can run other code, so the window is looked up again before its pointer is used.
  Window* w = us.window(h);
  if (!w) return;
  killWindowTimers(us, h);
  destroyCaretOf(us, h);
  releaseWindowDcs(us, h);
  InputState& in = us.input;
  // Input state and clipboard refer to windows by handle. Each reference to this one is dropped
  // here, so none of them outlives the table entry.
  if (in.capture == h) {
    in.capture = nullptr;
    if (host::Host* host = currentHost()) host->setCapture(false);
  }
  if (in.focus == h) in.focus = nullptr;
  if (in.active == h) in.active = nullptr;
  if (in.lastClick.window == h) in.lastClick = ClickRecord{};
  if (us.clipboard.owner == h) us.clipboard.owner = nullptr;
  if (Window* p = us.window(w->parent)) std::erase(p->children, h);
  treeChanged(us);
  // Windows that still name this one as owner lose that link, otherwise GW_OWNER would hand out a
  // dead handle.
  us.windowTable().forEach([h](std::uintptr_t, Window& other) {
    if (other.owner == h) other.owner = nullptr;
  });
  detachSurface(*w);
  // Balances the increment in addToTree.
  --w->cls->liveWindows;
  // The table owns the window, so this comes last: w dangles from here on.
  us.windowTable().remove(h);
}

// WM_DESTROY, then the children, then WM_NCDESTROY, then the window goes.
void destroyTree(UserState& us, HWND h, bool sendDestroy) {
  // From here DestroyWindow on this handle returns at once, the parent's loop passes over it, and
  // neither createWindow nor SetParent accepts it as a parent.
  if (Window* w = us.window(h)) w->destroying = true;
  // A window that refused WM_NCCREATE never saw WM_CREATE, so it gets no WM_DESTROY either; it
  // still gets WM_NCDESTROY below.
  if (sendDestroy) SendMessageA(h, WM_DESTROY, 0, 0);
  // Destroying a child runs handlers that can change the list, so each pass looks the window up
  // and searches from the front again. A destroyed child is marked and not picked twice, which
  // ends the loop; the guard only caps it.
  for (int guard = 0; guard < 100000; ++guard) {
    Window* w = us.window(h);
    if (!w) return;
    // Children that are not already on their way out.
    HWND next = nullptr;
    for (HWND c : w->children) {
      Window* cw = us.window(c);
      if (cw && !cw->destroying) {
        next = c;
        break;
      }
    }
    if (!next) break;
    destroyTree(us, next, true);
  }
  // A handler of a child may have finished this window already.
  if (!us.window(h)) return;
  SendMessageA(h, WM_NCDESTROY, 0, 0);
  // A child still being destroyed further up the stack finishes there.
  if (Window* w = us.window(h)) {
    // Walks a copy, because finalizeWindow erases each child from the list being read.
    for (HWND c : std::vector<HWND>(w->children)) {
      if (us.window(c)) finalizeWindow(us, c);
    }
  }
  finalizeWindow(us, h);
}

// The parent a new window links to (the desktop for a top-level one) and its
// owner; false for a parent that cannot take it.
bool resolveParent(UserState& us, DWORD style, HWND parent, HWND& parentHandle, HWND& owner) {
  parentHandle = us.desktop();
  owner = nullptr;
  // A child needs a live parent other than the desktop, and one that is not being destroyed, since
  // its own teardown would miss a child added late.
  if (style & WS_CHILD) {
    Window* p = us.window(parent);
    if (!p || isDesktop(*p) || p->destroying) return false;
    parentHandle = parent;
  } else if (parent) {
    // Without WS_CHILD the parent argument names the owner. It is raised to its top-level window,
    // so passing a control inside a dialog makes the dialog the owner.
    Window* o = us.window(parent);
    if (!o) return false;
    if (Window* top = topLevelOf(us, o)) owner = top->handle;
  }
  return true;
}

// CW_USEDEFAULT resolved: overlapped windows cascade and take three
// quarters of the screen, others start empty at the origin; all within the
// coordinate range.
RECT placementOf(const UserState& us, bool overlapped, int x, int y, int width, int height) {
  const RECT screen = screenRect();
  // A default x decides y as well, whatever the caller passed for y.
  if (x == CW_USEDEFAULT) {
    if (overlapped) {
      // The new window is not in the desktop's list yet. With three top-level windows k is 3 and
      // both coordinates become 32 + 72 = 104; with eight, k is 0 again and the cascade restarts
      // at 32.
      const int k = static_cast<int>(us.window(us.desktop())->children.size() % 8);
      x = y = 32 + 24 * k;
    } else {
      x = y = 0;
    }
  } else if (y == CW_USEDEFAULT) {
    y = 0;
  }
  // A default width replaces the height too. On a 1024 by 768 screen an overlapped window gets 768
  // by 576.
  if (width == CW_USEDEFAULT) {
    width = overlapped ? (screen.right - screen.left) * 3 / 4 : 0;
    height = overlapped ? (screen.bottom - screen.top) * 3 / 4 : 0;
  } else if (height == CW_USEDEFAULT) {
    height = 0;
  }
  // The clamps come after the defaults are resolved, because they would turn CW_USEDEFAULT into an
  // ordinary number. A negative size becomes 0.
  width = std::clamp(width, 0, kMaxExtent);
  height = std::clamp(height, 0, kMaxExtent);
  x = std::clamp(x, -kMaxCoord, kMaxCoord);
  y = std::clamp(y, -kMaxCoord, kMaxCoord);
  return rectOf(x, y, width, height);
}

// The surface a window gets: the caller's choice, else its class's, else a
// popup for an owned tool window.
host::SurfaceKind surfaceKindOf(const WindowClass& cls, DWORD exStyle, DWORD style, HWND owner,
                                const CreateOptions& options) {
  if (options.surfaceKind) return *options.surfaceKind;
  if (cls.surfaceKind) return *cls.surfaceKind;
  // All three conditions are needed; a WS_POPUP window without an owner or without the tool style
  // is an ordinary top-level surface. The kind also decides whether showing the window may
  // activate it.
  if ((style & WS_POPUP) && owner && (exStyle & WS_EX_TOOLWINDOW)) return host::SurfaceKind::Popup;
  return host::SurfaceKind::TopLevel;
}

// Puts the window in the table and in its parent's list of children.
HWND addToTree(UserState& us, std::unique_ptr<Window> made) {
  // Read before the move below, which leaves made empty.
  const HWND parentHandle = made->parent;
  ++made->cls->liveWindows;
  const HWND h = reinterpret_cast<HWND>(us.windowTable().add(std::move(made)));
  Window* w = us.window(h);
  // The handle is the table's key, so it is known only after the window has been added.
  w->handle = h;
  Window* p = us.window(parentHandle);
  if (parentHandle == us.desktop()) {
    // A new top-level window starts above the others; children go below
    // their older siblings, so that creation order is z order and tab order.
    p->children.insert(p->children.begin(), h);
    attachSurface(us, *w);
  } else {
    p->children.push_back(h);
  }
  // Regions and origins kept for window DCs hold for one tree generation; a changed tree has to be
  // announced so that they are worked out again.
  treeChanged(us);
  return h;
}

// WM_NCCREATE, WM_CREATE, the first WM_SIZE and WM_MOVE, the parent's
// notice and the first show; null when the window refused or went away.
HWND sendCreationMessages(UserState& us, HWND h, CREATESTRUCTA& cs, HWND parentHandle, host::SurfaceKind kind) {
  // The style as the caller asked for it, including the WS_VISIBLE that the window itself does not
  // carry yet. It is read before the hook and the messages, so what they write into cs.style does
  // not change the steps below.
  const auto style = static_cast<DWORD>(cs.style);
  if (us.hooks.windowCreating) {
    // Called through a copy, so the hook may replace or clear itself while it runs.
    auto hook = us.hooks.windowCreating;
    hook(h, cs);
    // The hook and each message can destroy the window. That is why the code keeps the handle and
    // looks it up after each of them instead of holding a pointer.
    if (!us.window(h)) return nullptr;
  }
  // A zero answer refuses the window. It is taken down without WM_DESTROY and without a notice to
  // the parent.
  if (!SendMessageA(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    if (us.window(h)) destroyTree(us, h, false);
    return nullptr;
  }
  if (!us.window(h)) return nullptr;
  // Until now the client area equals the whole window. It is worked out before WM_CREATE, so that
  // a handler placing children there sees the real client size.
  recalcClient(h);
  if (!us.window(h)) return nullptr;
  // Here the window has been through WM_NCCREATE, so the refusal takes the full path of
  // DestroyWindow, with WM_DESTROY.
  if (SendMessageA(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(h);
    return nullptr;
  }
  Window* w = us.window(h);
  if (!w) return nullptr;
  // A copy, since a WM_SIZE handler may resize or destroy the window; WM_MOVE still reports the
  // position from before WM_SIZE.
  const RECT c = w->client;
  SendMessageA(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.right - c.left, c.bottom - c.top));
  SendMessageA(h, WM_MOVE, 0, MAKELPARAM(c.left, c.top));
  w = us.window(h);
  if (!w) return nullptr;
  if ((style & WS_CHILD) && !(cs.dwExStyle & WS_EX_NOPARENTNOTIFY)) {
    // The control ID shares wParam with the message number, so only its low 16 bits reach the
    // parent.
    SendMessageA(parentHandle, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, static_cast<WORD>(w->id)),
                 reinterpret_cast<LPARAM>(h));
  }
  raiseEvent(us, EVENT_OBJECT_CREATE, h);
  if ((style & WS_VISIBLE) && us.window(h)) {
    // Showing comes last, when creation can no longer be refused. Surfaces of other kinds, such as
    // popups, are shown without being activated.
    ShowWindow(h, kind == host::SurfaceKind::TopLevel ? SW_SHOW : SW_SHOWNA);
  }
  return us.window(h) ? h : nullptr;
}

}  // namespace

namespace dlr::user {

// Checks the class and parent first, so a failure there leaves nothing behind. Then it fills in
// the window, links it into the tree and sends the creation messages; from the linking on, a
// refusal has to go through destruction.
HWND createWindow(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width, int height,
                  HWND parent, HMENU menu, HINSTANCE instance, LPVOID param, const CreateOptions& options) {
  UserState* us = currentUser();
  if (!us || !currentHost()) return nullptr;
  std::shared_ptr<WindowClass> cls = findClass(*us, className);
  if (!cls) return nullptr;
  HWND parentHandle = nullptr;
  HWND owner = nullptr;
  if (!resolveParent(*us, style, parent, parentHandle, owner)) return nullptr;

  // An overlapped window has no style bit of its own and is recognised by the absence of WS_CHILD
  // and WS_POPUP. It gets a caption even when the caller did not ask for one.
  const bool overlapped = !(style & (WS_CHILD | WS_POPUP));
  if (overlapped) style |= WS_CLIPSIBLINGS | WS_CAPTION;
  const RECT placed = placementOf(*us, overlapped, x, y, width, height);

  auto made = std::make_unique<Window>();
  made->cls = cls;
  // Each window has its own copy of the procedure, so replacing it through a window long leaves
  // the class and its other windows alone.
  made->proc = cls->proc;
  // Held back until ShowWindow at the end of creation, so the window does not count as visible
  // while its creation messages run.
  made->style = style & ~WS_VISIBLE;
  made->exStyle = exStyle;
  made->parent = parentHandle;
  made->owner = owner;
  made->id = reinterpret_cast<UINT_PTR>(menu);
  made->instance = instance;
  made->extra.assign(static_cast<std::size_t>(cls->wndExtra), 0);
  made->rect = placed;
  // A placeholder that makes all insets zero until recalcClient asks the window.
  made->client = placed;
  made->kind = surfaceKindOf(*cls, exStyle, style, owner, options);
  const host::SurfaceKind kind = made->kind;
  const HWND h = addToTree(*us, std::move(made));

  CREATESTRUCTA cs{};
  cs.lpCreateParams = param;
  cs.hInstance = instance;
  cs.hMenu = menu;
  // The handle the caller passed: for a top-level window this is the requested owner or null, not
  // the desktop it is linked to.
  cs.hwndParent = parent;
  // The handlers see the resolved size and position, never CW_USEDEFAULT.
  cs.cy = placed.bottom - placed.top;
  cs.cx = placed.right - placed.left;
  cs.y = placed.top;
  cs.x = placed.left;
  cs.style = static_cast<LONG>(style);
  cs.lpszName = windowName;
  cs.lpszClass = className;
  cs.dwExStyle = exStyle;
  return sendCreationMessages(*us, h, cs, parentHandle, kind);
}

bool captionActive(HWND window) {
  UserState* us = currentUser();
  Window* w = us ? us->window(window) : nullptr;
  return w && w->captionActive;
}

// Both rectangles use the same coordinates, so plain differences give the insets. A window at
// 100,100 to 300,250 with its client area at 104,123 to 296,246 has 4 on the left, 23 on top, 4 on
// the right and 4 at the bottom.
Insets windowInsets(HWND window) {
  UserState* us = currentUser();
  Window* w = us ? us->window(window) : nullptr;
  if (!w) return Insets{};
  return Insets{w->client.left - w->rect.left, w->client.top - w->rect.top, w->rect.right - w->client.right,
                w->rect.bottom - w->client.bottom};
}

host::SurfaceId windowSurface(HWND window) {
  UserState* us = currentUser();
  Window* w = us ? us->window(window) : nullptr;
  return w ? w->surface : host::kNoSurface;
}

}  // namespace dlr::user

HWND WINAPI CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int X, int Y,
                            int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance,
                            LPVOID lpParam) {
  return createWindow(dwExStyle, lpClassName, lpWindowName, dwStyle, X, Y, nWidth, nHeight, hWndParent, hMenu,
                      hInstance, lpParam, CreateOptions{});
}

BOOL WINAPI DestroyWindow(HWND hWnd) {
  UserState* us = currentUser();
  if (!us) return FALSE;
  Window* w = us->window(hWnd);
  if (!w || isDesktop(*w)) return FALSE;
  // Already on its way out (a call from its own WM_DESTROY, say).
  if (w->destroying) return TRUE;
  // Set before the owned windows go, so that a handler calling back for this window, or owners
  // that form a ring, cannot start the destruction again.
  w->destroying = true;

  // Owned windows go first.
  std::vector<HWND> owned;
  // The handles are collected first, because destroying a window removes entries from the table
  // being walked.
  us->windowTable().forEach([&](std::uintptr_t value, Window& other) {
    if (other.owner == hWnd) owned.push_back(reinterpret_cast<HWND>(value));
  });
  for (HWND o : owned) DestroyWindow(o);

  w = us->window(hWnd);
  if (!w) return TRUE;
  // What the later steps need is read now: the visibility before WS_VISIBLE is cleared, the rest
  // before a message can free the window.
  const bool wasVisible = isVisible(*us, *w);
  const bool topLevel = isTopLevel(*us, *w);
  const HWND parent = w->parent;
  const RECT rect = w->rect;
  const DWORD exStyle = w->exStyle;
  const bool child = (w->style & WS_CHILD) != 0;
  const UINT_PTR id = w->id;
  w->style &= ~WS_VISIBLE;
  treeChanged(*us);
  if (topLevel) {
    if (host::Host* host = currentHost(); host && w->surface != host::kNoSurface) {
      // The surface is only hidden here. finalizeWindow destroys it, so it still exists while
      // WM_DESTROY and WM_NCDESTROY are handled.
      host->showSurface(w->surface, false);
    }
  } else if (wasVisible) {
    invalidateUncovered(*us, parent, rect);
  }
  // A capture held in the tree ends silently when its window goes: no
  // WM_CAPTURECHANGED, and the window still holds it in WM_DESTROY.
  leaveScreen(*us, hWnd, false);
  // Only the window named in the call tells its parent; the children that destroyTree takes down
  // with it send no such notice.
  if (child && !(exStyle & WS_EX_NOPARENTNOTIFY) && us->window(parent)) {
    SendMessageA(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, static_cast<WORD>(id)),
                 reinterpret_cast<LPARAM>(hWnd));
  }
  if (us->window(hWnd)) destroyTree(*us, hWnd, true);
  return TRUE;
}

HWND WINAPI SetParent(HWND hWndChild, HWND hWndNewParent) {
  UserState* us = currentUser();
  if (!us) return nullptr;
  Window* w = us->window(hWndChild);
  if (!w || isDesktop(*w) || w->destroying) return nullptr;
  if (!hWndNewParent) hWndNewParent = us->desktop();
  Window* np = us->window(hWndNewParent);
  // A window cannot move into itself or its own descendants, which would cut the branch off from
  // the desktop and close it into a ring.
  if (!np || np->destroying || isInSubtree(*us, hWndChild, hWndNewParent)) return nullptr;
  const HWND old = w->parent;
  if (old == hWndNewParent) return old;
  // Visibility is taken before the move, while the window still hangs under its old parent.
  const bool wasVisible = isVisible(*us, *w);
  const RECT rect = w->rect;
  if (wasVisible && old != us->desktop()) invalidateUncovered(*us, old, rect);
  if (Window* op = us->window(old)) std::erase(op->children, hWndChild);
  // The window lands in front of its new siblings, unlike a newly created child, which goes behind
  // them. For a dialog this also makes it first in tab order.
  np->children.insert(np->children.begin(), hWndChild);
  w->parent = hWndNewParent;
  treeChanged(*us);
  // The coordinates keep their numbers in the new parent's client area.
  if (hWndNewParent == us->desktop()) {
    if (old != us->desktop()) {
      // WS_CHILD stays in the style of a child moved to the desktop. Code that must tell the two
      // apart therefore asks isTopLevel as well as the style.
      w->kind = host::SurfaceKind::TopLevel;
      attachSurface(*us, *w);
    }
  } else if (old == us->desktop()) {
    // Activation passes to another window before the surface goes. That can run handlers, hence
    // the new lookup on the next line.
    if (us->input.active == hWndChild) activateAnother(*us, hWndChild);
    if ((w = us->window(hWndChild)) != nullptr) detachSurface(*w);
  }
  if ((w = us->window(hWndChild)) != nullptr && isVisible(*us, *w)) {
    RedrawWindow(hWndChild, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  }
  return old;
}

HWND WINAPI GetWindow(HWND hWnd, UINT uCmd) {
  UserState* us = currentUser();
  Window* w = us ? us->window(hWnd) : nullptr;
  if (!w) return nullptr;
  // Children and owner are answered before the parent is needed, so GW_CHILD works for the desktop
  // too. The sibling queries give null there.
  if (uCmd == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  if (uCmd == GW_OWNER) return w->owner;
  Window* p = us->window(w->parent);
  if (!p) return nullptr;
  const std::vector<HWND>& list = p->children;
  auto it = std::find(list.begin(), list.end(), hWnd);
  if (it == list.end()) return nullptr;
  switch (uCmd) {
    case GW_HWNDFIRST:
      return list.front();
    case GW_HWNDLAST:
      return list.back();
    // The list runs from the top of the z order down, so next means the sibling below. For the
    // second of three siblings next is the third and previous the first; past either end the
    // answer is null.
    case GW_HWNDNEXT:
      return it + 1 == list.end() ? nullptr : *(it + 1);
    case GW_HWNDPREV:
      return it == list.begin() ? nullptr : *(it - 1);
    default:
      return nullptr;
  }
}

HWND WINAPI GetTopWindow(HWND hWnd) {
  UserState* us = currentUser();
  if (!us) return nullptr;
  Window* w = us->window(hWnd ? hWnd : us->desktop());
  if (!w || w->children.empty()) return nullptr;
  return w->children.front();
}

HWND WINAPI GetDesktopWindow(void) {
  UserState* us = currentUser();
  return us ? us->desktop() : nullptr;
}

HWND WINAPI WindowFromPoint(POINT Point) {
  UserState* us = currentUser();
  if (!us) return nullptr;
  int hit = HTNOWHERE;
  return windowAtPoint(*us, Point, hit, nullptr);
}

HWND WINAPI ChildWindowFromPoint(HWND hWndParent, POINT Point) {
  UserState* us = currentUser();
  Window* w = us ? us->window(hWndParent) : nullptr;
  if (!w) return nullptr;
  // The point is in the parent's client coordinates; hidden, disabled and
  // transparent children count.
  const POINT origin{w->client.left - w->rect.left, w->client.top - w->rect.top};
  // The whole window in its own client coordinates, frame included. For a 200 by 100 window whose
  // client area starts at 4,23 this is -4,-23 to 196,77, so a point on the caption still counts
  // and usually yields the parent itself.
  const RECT whole{-origin.x, -origin.y, w->rect.right - w->rect.left - origin.x,
                   w->rect.bottom - w->rect.top - origin.y};
  if (Point.x < whole.left || Point.x >= whole.right || Point.y < whole.top || Point.y >= whole.bottom) {
    return nullptr;
  }
  // Front first, so the topmost of overlapping children wins. Only direct children are tested.
  for (HWND c : w->children) {
    const Window* cw = us->window(c);
    if (cw && Point.x >= cw->rect.left && Point.x < cw->rect.right && Point.y >= cw->rect.top &&
        Point.y < cw->rect.bottom) {
      return c;
    }
  }
  return hWndParent;
}

// ---- Window longs ----

namespace {

// With the top bit of the low half set the result is negative; widenHandle compares as unsigned
// 32-bit values, so the handle is still found.
LONG narrowHandle(HWND h) { return static_cast<LONG>(reinterpret_cast<std::uintptr_t>(h) & 0xFFFFFFFFu); }

// The live window whose handle's low 32 bits are `value` (what a 32-bit
// window long can hold of it).
HWND widenHandle(UserState& us, LONG_PTR value, bool narrow) {
  if (value == 0) return nullptr;
  // A full-width value is a handle already and only has to name a live window.
  if (!narrow) return us.window(reinterpret_cast<HWND>(value)) ? reinterpret_cast<HWND>(value) : nullptr;
  HWND found = nullptr;
  const auto low = static_cast<std::uint32_t>(value);
  us.windowTable().forEach([&](std::uintptr_t h, Window&) {
    if (static_cast<std::uint32_t>(h) == low) found = reinterpret_cast<HWND>(h);
  });
  return found;
}

bool dialogSlot(const Window& w, int index, LONG_PTR*& slot) {
  // Other classes have no such slots; for them the same indices fall through to the extra bytes.
  if (!w.cls->dialog) return false;
  Window& m = const_cast<Window&>(w);
  switch (index) {
    case DWL_MSGRESULT:
      slot = &m.dlgResult;
      return true;
    case DWL_DLGPROC:
      slot = &m.dlgProc;
      return true;
    case DWL_USER:
      slot = &m.dlgUser;
      return true;
    default:
      return false;
  }
}

// One reader for both widths: narrow serves GetWindowLongA, where procedures and handles have to
// fit in 32 bits. A result of 0 can mean a stored zero as well as a bad handle or index.
LONG_PTR getLong(HWND hWnd, int index, bool narrow) {
  UserState* us = currentUser();
  Window* w = us ? us->window(hWnd) : nullptr;
  if (!w) return 0;
  switch (index) {
    case GWL_WNDPROC:
      // A procedure address may not fit in a LONG, so the narrow form returns a value from
      // procedureValue, the counterpart of procedureOf in setWindowProc.
      return narrow ? procedureValue(*us, w->proc) : reinterpret_cast<LONG_PTR>(w->proc);
    case GWL_HINSTANCE:
      return reinterpret_cast<LONG_PTR>(w->instance);
    case GWL_HWNDPARENT: {
      // A child reports its parent, a top-level window its owner. A WS_CHILD window that SetParent
      // moved to the desktop counts as top-level here.
      HWND p = (w->style & WS_CHILD) && !isTopLevel(*us, *w) ? w->parent : w->owner;
      return narrow ? narrowHandle(p) : reinterpret_cast<LONG_PTR>(p);
    }
    case GWL_STYLE:
      return static_cast<LONG>(w->style);
    case GWL_EXSTYLE:
      return static_cast<LONG>(w->exStyle);
    case GWL_ID:
      return static_cast<LONG_PTR>(w->id);
    case GWL_USERDATA:
      return w->userData;
    default:
      break;
  }
  // Has to come before the range check below. Cast to an unsigned size, -1 plus 4 wraps round to 3
  // and would pass as a valid offset.
  if (index < 0) return 0;
  LONG_PTR* slot = nullptr;
  if (dialogSlot(*w, index, slot)) {
    if (narrow && index == DWL_DLGPROC) return procedureValue(*us, reinterpret_cast<WNDPROC>(*slot));
    return *slot;
  }
  const std::size_t size = narrow ? sizeof(LONG) : sizeof(LONG_PTR);
  // The whole value must fit. With 8 extra bytes a LONG at index 4 ends exactly at 8 and is read;
  // at index 5 it would end at 9, so the answer is 0.
  if (static_cast<std::size_t>(index) + size > w->extra.size()) return 0;
  if (narrow) {
    LONG v = 0;
    // Copied bytewise, since the index need not be aligned for the type.
    std::memcpy(&v, w->extra.data() + index, sizeof v);
    return v;
  }
  LONG_PTR v = 0;
  std::memcpy(&v, w->extra.data() + index, sizeof v);
  return v;
}

LONG_PTR setWindowProc(UserState& us, Window& w, LONG_PTR value, bool narrow) {
  WNDPROC proc = procedureOf(us, value, narrow);
  // A value that gives no procedure changes nothing, so the window keeps a procedure it can be
  // called with.
  if (!proc) return 0;
  const LONG_PTR old = narrow ? procedureValue(us, w.proc) : reinterpret_cast<LONG_PTR>(w.proc);
  w.proc = proc;
  return old;
}

// Sets the owner of a top-level window; a child keeps its parent.
LONG_PTR setOwner(UserState& us, HWND hWnd, Window& w, LONG_PTR value, bool narrow) {
  if (!isTopLevel(us, w)) return 0;
  HWND owner = widenHandle(us, value, narrow);
  // Zero clears the owner, but a value that names no live window is refused and the old owner
  // stays.
  if (value != 0 && !owner) return 0;
  if (owner) {
    // As at creation, the owner is raised to its top-level window; if that is the window itself,
    // the change is refused.
    Window* o = topLevelOf(us, us.window(owner));
    owner = o ? o->handle : nullptr;
    if (owner == hWnd) return 0;
  }
  const LONG_PTR old = narrow ? narrowHandle(w.owner) : reinterpret_cast<LONG_PTR>(w.owner);
  w.owner = owner;
  return old;
}

LONG_PTR setDialogSlot(UserState& us, int index, LONG_PTR& slot, LONG_PTR value, bool narrow) {
  LONG_PTR old = slot;
  // The result and user slots hold plain values. Only the dialog procedure needs converting
  // between its narrow form and a pointer.
  if (index != DWL_DLGPROC) {
    slot = value;
    return old;
  }
  WNDPROC proc = procedureOf(us, value, narrow);
  // Zero is let through, so a dialog procedure can be taken away; another value that gives no
  // procedure leaves the slot as it was.
  if (value != 0 && !proc) return 0;
  if (narrow) old = procedureValue(us, reinterpret_cast<WNDPROC>(slot));
  slot = reinterpret_cast<LONG_PTR>(proc);
  return old;
}

// The class's extra bytes at `index`, a LONG wide when narrow; 0 out of range.
LONG_PTR setExtraBytes(Window& w, int index, LONG_PTR value, bool narrow) {
  const std::size_t size = narrow ? sizeof(LONG) : sizeof(LONG_PTR);
  // The same range rule as in getLong. The index must not be negative, which setLong checks before
  // calling.
  if (static_cast<std::size_t>(index) + size > w.extra.size()) return 0;
  if (narrow) {
    LONG o = 0;
    const auto v = static_cast<LONG>(value);
    std::memcpy(&o, w.extra.data() + index, sizeof o);
    std::memcpy(w.extra.data() + index, &v, sizeof v);
    return o;
  }
  LONG_PTR old = 0;
  std::memcpy(&old, w.extra.data() + index, sizeof old);
  std::memcpy(w.extra.data() + index, &value, sizeof value);
  return old;
}

LONG_PTR setLong(HWND hWnd, int index, LONG_PTR value, bool narrow) {
  UserState* us = currentUser();
  Window* w = us ? us->window(hWnd) : nullptr;
  // The desktop's values can be read through getLong but not changed.
  if (!w || isDesktop(*w)) return 0;
  LONG_PTR old = 0;
  switch (index) {
    case GWL_WNDPROC:
      return setWindowProc(*us, *w, value, narrow);
    case GWL_HINSTANCE:
      old = reinterpret_cast<LONG_PTR>(w->instance);
      w->instance = reinterpret_cast<HINSTANCE>(value);
      return old;
    case GWL_HWNDPARENT:
      return setOwner(*us, hWnd, *w, value, narrow);
    case GWL_STYLE:
      // Whether a window is a child is fixed at creation.
      old = static_cast<LONG>(w->style);
      // The child bit comes from the old style and the rest from the caller: writing WS_POPUP to a
      // WS_CHILD window stores both bits.
      w->style = (static_cast<DWORD>(value) & ~static_cast<DWORD>(WS_CHILD)) | (w->style & WS_CHILD);
      // The new style can change what is visible, so regions kept for the old one must not be used
      // again.
      treeChanged(*us);
      // The exclusive or leaves the bits that changed, so the host hears about resizing only when
      // WS_THICKFRAME was switched.
      if (((static_cast<DWORD>(old) ^ w->style) & WS_THICKFRAME) && w->surface != host::kNoSurface) {
        if (host::Host* host = currentHost()) host->setSurfaceResizable(w->surface, (w->style & WS_THICKFRAME) != 0);
      }
      return old;
    case GWL_EXSTYLE:
      old = static_cast<LONG>(w->exStyle);
      w->exStyle = static_cast<DWORD>(value);
      return old;
    case GWL_ID:
      old = static_cast<LONG_PTR>(w->id);
      w->id = static_cast<UINT_PTR>(value);
      return old;
    case GWL_USERDATA:
      old = w->userData;
      w->userData = value;
      return old;
    default:
      break;
  }
  if (index < 0) return 0;
  LONG_PTR* slot = nullptr;
  // In a dialog class these slots come first and hide any extra bytes at the same indices.
  if (dialogSlot(*w, index, slot)) return setDialogSlot(*us, index, *slot, value, narrow);
  return setExtraBytes(*w, index, value, narrow);
}

}  // namespace

LONG WINAPI GetWindowLongA(HWND hWnd, int nIndex) { return static_cast<LONG>(getLong(hWnd, nIndex, true)); }

LONG WINAPI SetWindowLongA(HWND hWnd, int nIndex, LONG dwNewLong) {
  // The LONG is sign-extended on its way into setLong; widenHandle cuts it back to 32 bits before
  // comparing.
  return static_cast<LONG>(setLong(hWnd, nIndex, dwNewLong, true));
}

LONG_PTR WINAPI GetWindowLongPtrA(HWND hWnd, int nIndex) { return getLong(hWnd, nIndex, false); }

LONG_PTR WINAPI SetWindowLongPtrA(HWND hWnd, int nIndex, LONG_PTR dwNewLong) {
  return setLong(hWnd, nIndex, dwNewLong, false);
}

int WINAPI GetDlgCtrlID(HWND hWnd) {
  UserState* us = currentUser();
  Window* w = us ? us->window(hWnd) : nullptr;
  // For a top-level window the id field holds the menu, which must not be reported as a control
  // ID.
  if (!w || !(w->style & WS_CHILD) || isTopLevel(*us, *w)) return 0;
  return static_cast<int>(w->id);
}

// ---- Window text ----

// A send to no window answers 0: each of these needs no check of its own.
BOOL WINAPI SetWindowTextA(HWND hWnd, LPCSTR lpString) {
  // A pointer that isTextPointer rejects is replaced by an empty text, so the handler always
  // receives a string.
  return SendMessageA(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(isTextPointer(lpString) ? lpString : "")) ? TRUE
                                                                                                              : FALSE;
}

int WINAPI GetWindowTextA(HWND hWnd, LPSTR lpString, int nMaxCount) {
  if (!lpString || nMaxCount <= 0) return 0;
  // Terminated first, so the caller gets an empty string even when no handler fills the buffer.
  lpString[0] = '\0';
  return static_cast<int>(
      SendMessageA(hWnd, WM_GETTEXT, static_cast<WPARAM>(nMaxCount), reinterpret_cast<LPARAM>(lpString)));
}

int WINAPI GetWindowTextLengthA(HWND hWnd) { return static_cast<int>(SendMessageA(hWnd, WM_GETTEXTLENGTH, 0, 0)); }
