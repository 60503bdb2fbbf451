// The "Edit" class: single-line boxes (typing, selection by keys and
// pointer, the clipboard, horizontal scrolling) and multi-line boxes that wrap
// their text and scroll with their own vertical scroll bar.
#pragma once

#include <memory>
#include <vector>

#include <win32/user.h>
#include "controls/edit/EditLayout.h"
#include "controls/edit/EditModel.h"
#include "controls/scrollbar/ScrollBar.h"
#include "core/Window.h"

namespace dlr::user {

class UserState;

// Registers the class; called from installBuiltIns.
ATOM registerEditClass(UserState& state);

LRESULT CALLBACK editWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// The state of one edit window, from WM_NCCREATE to WM_NCDESTROY (or until
// the window goes with the system).
class EditControl : public ControlState {
 public:
  // Timer IDs of the control's own timers.
  static constexpr UINT_PTR kDragTimer = 0xED01;
  static constexpr UINT_PTR kScrollTimer = 0xED02;

  EditControl(HWND hwnd, const CREATESTRUCTA& cs);
  ~EditControl() override;
  EditControl(const EditControl&) = delete;
  EditControl& operator=(const EditControl&) = delete;

  // The control of a window, or null (also for a stale handle).
  static std::shared_ptr<EditControl> of(HWND hwnd);

  LRESULT handle(UINT msg, WPARAM wParam, LPARAM lParam);

  // Set when WM_NCDESTROY arrives: the handle is dead, nothing more is done.
  bool destroyed() const { return destroyed_; }

 private:
  DWORD style() const;
  bool readOnly() const { return (style() & ES_READONLY) != 0; }
  bool multiLine() const { return model_.multiLine(); }

  // ---- Layout ----
  void setFont(HFONT font);
  RECT formatRect() const;
  int viewWidth() const;
  int visibleLines() const;
  void relayout();
  int caretLine() const;
  // Pixel position of a character in client coordinates.
  POINT posToPoint(int pos) const;
  int pointToPos(POINT pt) const;
  void scrollToCaret();
  void updateCaret();
  void invalidate();
  void setTopLine(int line, bool notify);

  // ---- Changes ----
  void notify(WORD code);
  // EN_UPDATE and EN_CHANGE; false when the window went away meanwhile.
  bool notifyChange();
  void afterTextChange();
  // Inserts as typing, paste or EM_REPLACESEL do; `user` beeps on refusal.
  void insert(std::string_view text, bool canUndo, bool user);
  void selectionChanged();
  void copy();
  void cut();
  void paste();
  void clear();

  // ---- Input ----
  bool keyDown(int vk);
  // The keys keyDown handles; true when the key was used.
  bool horizontalKey(bool left, bool shift, bool ctrl);
  bool homeOrEndKey(bool home, bool shift, bool ctrl);
  bool upOrDownKey(int vk, bool shift);
  bool pageKey(int vk, bool shift);
  bool comboKey(int vk);
  bool deleteKey(bool shift, bool ctrl);
  bool insertKey(bool shift, bool ctrl);
  void charTyped(unsigned char ch);
  void mouseDown(POINT pt, bool doubleClick);
  void mouseMove(POINT pt);
  void endMouseTracking();
  void dragTimer();
  void verticalMove(int lines, bool extend);

  // ---- Scroll bar of a multi-line box ----
  bool hasScrollBar() const;
  RECT scrollBarInWindow() const;
  RECT scrollBarOnScreen() const;
  ScrollRange scrollRange() const;
  void paintNonClient();
  void paintScrollBar();
  void scrollBarDown(POINT screenPt);
  void scrollBarMove(POINT screenPt);
  void scrollBarAct();
  void scrollBarUp();

  // ---- Message handlers (one per message) ----
  LRESULT onCreate(const CREATESTRUCTA* cs);
  LRESULT onNcDestroy(WPARAM wParam, LPARAM lParam);
  LRESULT onGetDlgCode(const MSG* m) const;
  LRESULT onSetFont(HFONT font, bool redraw);
  LRESULT onSetText(WPARAM wParam, LPARAM lParam);
  LRESULT onGetText(std::size_t room, char* out) const;
  LRESULT onSize();
  LRESULT onEnable();
  LRESULT onPaint();
  LRESULT onNcPaint();
  LRESULT onSetCursor(WPARAM wParam, LPARAM lParam);
  LRESULT onSetFocus();
  LRESULT onKillFocus();
  LRESULT onKeyDown(WPARAM wParam, LPARAM lParam);
  LRESULT onSysKeyDown(WPARAM wParam, LPARAM lParam);
  LRESULT onChar(WPARAM wParam);
  LRESULT onLButtonDown(POINT pt, bool doubleClick);
  LRESULT onMouseMove(POINT pt);
  LRESULT onLButtonUp();
  LRESULT onCaptureChanged(HWND newCapture);
  LRESULT onNcLButtonDown(UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT onTimer(WPARAM wParam, LPARAM lParam);
  LRESULT onMouseWheel(WPARAM wParam, LPARAM lParam);
  LRESULT onVScroll(WPARAM wParam);
  LRESULT onClipboardCommand(void (EditControl::*command)());
  LRESULT onUndo();
  LRESULT onGetSel(DWORD* startOut, DWORD* endOut) const;
  LRESULT onSetSel(WPARAM wParam, LPARAM lParam);
  LRESULT onReplaceSel(bool canUndo, LPCSTR text);
  LRESULT onLimitText(WPARAM limit);
  LRESULT onSetReadOnly(bool readOnly);
  LRESULT onSetModify(bool modified);
  LRESULT onScrollCaret();
  LRESULT onGetRect(RECT* out) const;
  LRESULT onGetFirstVisibleLine() const;
  LRESULT onLineIndex(int line) const;
  LRESULT onLineFromChar(int pos) const;
  LRESULT onLineLength(int pos) const;
  LRESULT onGetLine(int index, char* out) const;
  LRESULT onLineScroll(int lines);
  LRESULT onScroll(int action);

  void paint(HDC dc);
  void paintLine(HDC dc, std::string_view text, int textStart, int x, int y, const RECT& clip);
  bool forwardToCombo(UINT msg, WPARAM wParam, LPARAM lParam);

  HWND hwnd_;
  EditModel model_;
  HFONT font_ = nullptr;
  CharWidths widths_{};
  int lineHeight_ = 1;

  std::vector<int> prefix_;      // single-line: widths of the text's prefixes
  std::vector<EditLine> lines_;  // multi-line: the wrapped lines
  int scrollX_ = 0;              // single-line: first visible pixel column
  int topLine_ = 0;              // multi-line: first visible line
  int goalX_ = -1;               // multi-line: column kept by Up and Down

  bool focused_ = false;
  bool inCombo_ = false;
  bool tracking_ = false;  // selecting with the left button held
  POINT lastMouse_{0, 0};

  bool sbTracking_ = false;
  ScrollPart sbPart_ = ScrollPart::None;
  bool sbOver_ = false;  // the pointer is over the pressed part
  int sbGrab_ = 0;       // pointer offset from the thumb's top while dragging it

  bool destroyed_ = false;
};

}  // namespace dlr::user
