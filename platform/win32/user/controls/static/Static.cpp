// The "Static" class: text, filled rectangles and frames, etched lines,
// pictures (bitmaps and icons) named by the template.
#include <cstdlib>

#include "controls/PaintHandler.h"
#include "core/SystemClasses.h"
#include "dialogs/DialogControls.h"

namespace dlr::user {

namespace {

constexpr int kFontOffset = 0;
constexpr int kImageOffset = static_cast<int>(sizeof(LONG_PTR));
constexpr int kFlagsOffset = 2 * static_cast<int>(sizeof(LONG_PTR));
constexpr int kExtraBytes = 3 * static_cast<int>(sizeof(LONG_PTR));

constexpr LONG_PTR kOwnsImage = 0x1;  // loaded from the template: ours to free

DWORD styleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)); }
DWORD typeOf(HWND hwnd) { return styleOf(hwnd) & SS_TYPEMASK; }
bool isTextType(DWORD type) {
  return type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT || type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP;
}

void notifyParent(HWND hwnd, WORD code) {
  HWND parent = GetParent(hwnd);
  if (!parent) return;
  SendMessageA(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(hwnd)), code),
               reinterpret_cast<LPARAM>(hwnd));
}

// The resource a picture static names: "#134", a decimal ordinal, or a name.
LPCSTR resourceName(const std::string& text, std::string& storage) {
  if (text.empty()) return nullptr;
  const char* digits = text[0] == '#' ? text.c_str() + 1 : text.c_str();
  char* end = nullptr;
  long value = std::strtol(digits, &end, 10);
  if (*digits && end && *end == 0 && value > 0 && value <= 0xFFFF) return MAKEINTRESOURCEA(value);
  storage = text;
  return storage.c_str();
}

void freeOwnedImage(HWND hwnd) {
  LONG_PTR flags = GetWindowLongPtrA(hwnd, kFlagsOffset);
  if (!(flags & kOwnsImage)) return;
  auto image = reinterpret_cast<HGDIOBJ>(GetWindowLongPtrA(hwnd, kImageOffset));
  if (typeOf(hwnd) == SS_BITMAP) {
    DeleteObject(image);
  } else {
    DestroyIcon(static_cast<HICON>(image));
  }
  SetWindowLongPtrA(hwnd, kFlagsOffset, flags & ~kOwnsImage);
}

SIZE imageSize(HWND hwnd, HANDLE image) {
  SIZE size{0, 0};
  if (!image) return size;
  if (typeOf(hwnd) == SS_BITMAP) {
    BITMAP bm{};
    if (GetObjectA(image, sizeof(bm), &bm)) size = SIZE{bm.bmWidth, bm.bmHeight};
  } else {
    ICONINFO info{};
    if (GetIconInfo(static_cast<HICON>(image), &info)) {
      BITMAP bm{};
      HBITMAP shape = info.hbmColor ? info.hbmColor : info.hbmMask;
      if (shape && GetObjectA(shape, sizeof(bm), &bm)) {
        size = SIZE{bm.bmWidth, info.hbmColor ? bm.bmHeight : bm.bmHeight / 2};
      }
      if (info.hbmColor) DeleteObject(info.hbmColor);
      if (info.hbmMask) DeleteObject(info.hbmMask);
    }
    if (size.cx == 0) size = SIZE{GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)};
  }
  return size;
}

// A picture static takes its image's size unless it centres the image.
void fitToImage(HWND hwnd) {
  if (styleOf(hwnd) & (SS_CENTERIMAGE | SS_REALSIZEIMAGE)) return;
  SIZE size = imageSize(hwnd, reinterpret_cast<HANDLE>(GetWindowLongPtrA(hwnd, kImageOffset)));
  if (size.cx <= 0 || size.cy <= 0) return;
  RECT window, client;
  GetWindowRect(hwnd, &window);
  GetClientRect(hwnd, &client);
  int frameX = (window.right - window.left) - client.right;
  int frameY = (window.bottom - window.top) - client.bottom;
  SetWindowPos(hwnd, nullptr, 0, 0, size.cx + frameX, size.cy + frameY, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Replaces the image; returns the one before. An image the caller gives is
// the caller's; the one loaded from the template goes back to the caller too.
HANDLE setImage(HWND hwnd, HANDLE image, bool owned) {
  auto old = reinterpret_cast<HANDLE>(GetWindowLongPtrA(hwnd, kImageOffset));
  LONG_PTR flags = GetWindowLongPtrA(hwnd, kFlagsOffset) & ~kOwnsImage;
  SetWindowLongPtrA(hwnd, kImageOffset, reinterpret_cast<LONG_PTR>(image));
  SetWindowLongPtrA(hwnd, kFlagsOffset, owned ? (flags | kOwnsImage) : flags);
  fitToImage(hwnd);
  InvalidateRect(hwnd, nullptr, TRUE);
  return old;
}

void loadTemplateImage(HWND hwnd, const CREATESTRUCTA& cs) {
  DWORD type = static_cast<DWORD>(cs.style) & SS_TYPEMASK;
  if (type != SS_BITMAP && type != SS_ICON) return;
  std::string storage;
  std::string text = cs.lpszName ? cs.lpszName : "";
  LPCSTR name = resourceName(text, storage);
  if (!name) return;
  HANDLE image = nullptr;
  if (type == SS_BITMAP) {
    image = LoadBitmapA(cs.hInstance, name);
  } else {
    image = LoadIconA(cs.hInstance, name);
  }
  // Icons from LoadIconA are shared: never destroyed by us.
  if (image) setImage(hwnd, image, type == SS_BITMAP);
}

void paintImage(HWND hwnd, HDC dc, const RECT& client, HBRUSH background) {
  auto image = reinterpret_cast<HANDLE>(GetWindowLongPtrA(hwnd, kImageOffset));
  SIZE size = imageSize(hwnd, image);
  bool centre = (styleOf(hwnd) & SS_CENTERIMAGE) != 0;
  int x = centre ? (client.right - size.cx) / 2 : 0;
  int y = centre ? (client.bottom - size.cy) / 2 : 0;
  if (typeOf(hwnd) == SS_BITMAP) {
    if (!image) {
      FillRect(dc, &client, background);
      return;
    }
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, image);
    if (centre) {
      // The space around a centred bitmap takes its top-left pixel's colour.
      HBRUSH fill = CreateSolidBrush(GetPixel(mem, 0, 0));
      FillRect(dc, &client, fill);
      DeleteObject(fill);
    }
    BitBlt(dc, x, y, size.cx, size.cy, mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
  } else {
    FillRect(dc, &client, background);
    if (image) DrawIconEx(dc, x, y, static_cast<HICON>(image), size.cx, size.cy, 0, nullptr, DI_NORMAL);
  }
}

void paintText(HWND hwnd, HDC dc, RECT rect, HBRUSH background) {
  DWORD style = styleOf(hwnd);
  DWORD type = style & SS_TYPEMASK;
  FillRect(dc, &rect, background);
  UINT format = DT_EXPANDTABS;
  switch (type) {
    case SS_CENTER:
      format |= DT_CENTER | DT_WORDBREAK;
      break;
    case SS_RIGHT:
      format |= DT_RIGHT | DT_WORDBREAK;
      break;
    case SS_SIMPLE:
      format |= DT_LEFT | DT_SINGLELINE;
      break;
    case SS_LEFTNOWORDWRAP:
      format |= DT_LEFT;
      break;
    default:
      format |= DT_LEFT | DT_WORDBREAK;
      break;
  }
  if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
  if (style & SS_CENTERIMAGE) format = (format & ~static_cast<UINT>(DT_WORDBREAK)) | DT_SINGLELINE | DT_VCENTER;
  if (style & SS_ENDELLIPSIS) format |= DT_END_ELLIPSIS;
  HFONT old =
      static_cast<HFONT>(SelectObject(dc, controlFont(reinterpret_cast<HFONT>(GetWindowLongPtrA(hwnd, kFontOffset)))));
  drawControlText(dc, windowText(hwnd), rect, format, IsWindowEnabled(hwnd) != FALSE);
  SelectObject(dc, old);
}

bool isHollow(HBRUSH brush) {
  LOGBRUSH lb{};
  return GetObjectA(brush, sizeof lb, &lb) == sizeof lb && lb.lbStyle == BS_NULL;
}

// Text drawn transparently over what the last paint left would pile up
// (antialiased edges darken), so the parent paints its background into the
// control's area first, through the control's own DC moved to the parent's
// coordinates. A parent that erases nothing gets the dialog face colour.
void paintParentBackground(HWND hwnd, HDC dc, const RECT& client) {
  HWND parent = GetParent(hwnd);
  int saved = SaveDC(dc);
  if (!saved) return;
  bool erased = false;
  if (parent) {
    POINT origin{0, 0};
    MapWindowPoints(hwnd, parent, &origin, 1);
    OffsetViewportOrgEx(dc, -origin.x, -origin.y, nullptr);
    erased = SendMessageA(parent, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) != 0;
  }
  // The parent's answer may have changed colours and origin: all come back.
  RestoreDC(dc, saved);
  if (!erased) FillRect(dc, &client, GetSysColorBrush(COLOR_3DFACE));
}

void paint(HWND hwnd, HDC dc) {
  RECT client;
  GetClientRect(hwnd, &client);
  DWORD style = styleOf(hwnd);
  DWORD type = style & SS_TYPEMASK;
  // Text and pictures ask the parent for their background first; with a
  // hollow brush what lies behind must be painted before them.
  HBRUSH background = nullptr;
  if (type == SS_BITMAP || type == SS_ICON || isTextType(type)) {
    background = parentColorBrush(hwnd, dc, WM_CTLCOLORSTATIC, COLOR_BTNFACE);
    if (isHollow(background)) paintParentBackground(hwnd, dc, client);
  }
  RECT inner = client;
  if (style & SS_SUNKEN) {
    // A one-pixel sunken edge: shadow above and left, highlight below and right.
    RECT edge = client;
    DrawEdge(dc, &edge, BDR_SUNKENOUTER, BF_RECT);
    InflateRect(&inner, -1, -1);
  }
  switch (type) {
    case SS_BLACKRECT:
      FillRect(dc, &inner, GetSysColorBrush(COLOR_3DDKSHADOW));
      return;
    case SS_GRAYRECT:
      FillRect(dc, &inner, GetSysColorBrush(COLOR_BTNSHADOW));
      return;
    case SS_WHITERECT:
      FillRect(dc, &inner, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
      return;
    case SS_BLACKFRAME:
      FrameRect(dc, &inner, GetSysColorBrush(COLOR_3DDKSHADOW));
      return;
    case SS_GRAYFRAME:
      FrameRect(dc, &inner, GetSysColorBrush(COLOR_BTNSHADOW));
      return;
    case SS_WHITEFRAME:
      FrameRect(dc, &inner, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
      return;
    case SS_ETCHEDHORZ:
      DrawEdge(dc, &inner, EDGE_ETCHED, BF_TOP);
      return;
    case SS_ETCHEDVERT:
      DrawEdge(dc, &inner, EDGE_ETCHED, BF_LEFT);
      return;
    case SS_ETCHEDFRAME:
      DrawEdge(dc, &inner, EDGE_ETCHED, BF_RECT);
      return;
    case SS_OWNERDRAW:
      return;
    default:
      break;
  }
  if (type == SS_BITMAP || type == SS_ICON) {
    paintImage(hwnd, dc, inner, background);
  } else if (isTextType(type)) {
    paintText(hwnd, dc, inner, background);
  }
}

// ---- Message handlers ----

LRESULT onCreate(HWND hwnd, const CREATESTRUCTA& cs) {
  loadTemplateImage(hwnd, cs);
  return 0;
}

LRESULT onNcDestroy(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  freeOwnedImage(hwnd);
  return DefWindowProcA(hwnd, WM_NCDESTROY, wParam, lParam);
}

LRESULT onNcHitTest(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  // Without SS_NOTIFY the pointer passes through to what lies below.
  if (!(styleOf(hwnd) & SS_NOTIFY)) return HTTRANSPARENT;
  return DefWindowProcA(hwnd, WM_NCHITTEST, wParam, lParam);
}

LRESULT onClick(HWND hwnd, WORD code) {
  if (styleOf(hwnd) & SS_NOTIFY) notifyParent(hwnd, code);
  return 0;
}

LRESULT onSetText(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  if (!isTextType(typeOf(hwnd)) || !IsWindowVisible(hwnd)) {
    return fontOrTextMessage(hwnd, WM_SETTEXT, wParam, lParam, kFontOffset);
  }
  // A shown text repaints before the call returns, through a DC of its
  // own: the parent's WM_CTLCOLORSTATIC comes inside SetWindowText.
  LRESULT r = DefWindowProcA(hwnd, WM_SETTEXT, wParam, lParam);
  if (HDC dc = GetDC(hwnd)) {
    paint(hwnd, dc);
    ReleaseDC(hwnd, dc);
  }
  return r;
}

LRESULT onEnable(HWND hwnd, bool enabled) {
  InvalidateRect(hwnd, nullptr, TRUE);
  if (styleOf(hwnd) & SS_NOTIFY) notifyParent(hwnd, enabled ? STN_ENABLE : STN_DISABLE);
  return 0;
}

// An image of `kind` (IMAGE_BITMAP, IMAGE_ICON, IMAGE_CURSOR) suits the
// static's type.
bool imageFits(HWND hwnd, WPARAM kind) {
  DWORD type = typeOf(hwnd);
  return (kind == IMAGE_BITMAP && type == SS_BITMAP) ||
         ((kind == IMAGE_ICON || kind == IMAGE_CURSOR) && type == SS_ICON);
}

LRESULT onSetImage(HWND hwnd, WPARAM kind, HANDLE image) {
  if (!imageFits(hwnd, kind)) return 0;
  return reinterpret_cast<LRESULT>(setImage(hwnd, image, false));
}

LRESULT onGetImage(HWND hwnd, WPARAM kind) { return imageFits(hwnd, kind) ? GetWindowLongPtrA(hwnd, kImageOffset) : 0; }

LRESULT onSetIcon(HWND hwnd, HANDLE icon) {
  if (typeOf(hwnd) != SS_ICON) return 0;
  return reinterpret_cast<LRESULT>(setImage(hwnd, icon, false));
}

LRESULT onGetIcon(HWND hwnd) { return typeOf(hwnd) == SS_ICON ? GetWindowLongPtrA(hwnd, kImageOffset) : 0; }

LRESULT onPaint(HWND hwnd) {
  return paintThrough(hwnd, [hwnd](HDC dc) { paint(hwnd, dc); });
}

}  // namespace

LRESULT CALLBACK staticWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE:
      return onCreate(hwnd, *reinterpret_cast<const CREATESTRUCTA*>(lParam));
    case WM_NCDESTROY:
      return onNcDestroy(hwnd, wParam, lParam);
    case WM_NCHITTEST:
      return onNcHitTest(hwnd, wParam, lParam);
    case WM_LBUTTONDOWN:
      return onClick(hwnd, STN_CLICKED);
    case WM_LBUTTONDBLCLK:
      return onClick(hwnd, STN_DBLCLK);
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_SETTEXT:
      return onSetText(hwnd, wParam, lParam);
    case WM_SETFONT:
    case WM_GETFONT:
      return fontOrTextMessage(hwnd, msg, wParam, lParam, kFontOffset);
    case WM_ENABLE:
      return onEnable(hwnd, wParam != 0);
    case STM_SETIMAGE:
      return onSetImage(hwnd, wParam, reinterpret_cast<HANDLE>(lParam));
    case STM_GETIMAGE:
      return onGetImage(hwnd, wParam);
    case STM_SETICON:
      return onSetIcon(hwnd, reinterpret_cast<HANDLE>(wParam));
    case STM_GETICON:
      return onGetIcon(hwnd);
    case WM_ERASEBKGND:
      return 1;  // painting covers what it must; frames stay see-through
    case WM_PAINT:
      return onPaint(hwnd);
    default:
      return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

void registerStaticClass(UserState& state) {
  registerSystemClass(state, "Static", staticWindowProc, CS_DBLCLKS | CS_GLOBALCLASS, nullptr, nullptr, kExtraBytes);
}

}  // namespace dlr::user
