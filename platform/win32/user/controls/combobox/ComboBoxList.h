// The open list of a drop-down combo box: a popup window ("ComboLBox") on
// a host popup surface, so it may reach beyond the dialog. It shows the
// combo box's items, highlights the one under the pointer, scrolls with its
// own scroll bar and the wheel, and holds the pointer capture while open so a
// click anywhere else closes it.
#pragma once

#include <memory>

#include <win32/user.h>
#include "controls/scrollbar/ScrollBar.h"
#include "core/Window.h"

namespace dlr::user {

class ComboBoxControl;

inline constexpr const char* kComboListClassName = "ComboLBox";

LRESULT CALLBACK comboListWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Creates the (hidden) list of a combo box; null on failure.
HWND createComboList(HWND combo);

class ComboBoxList : public ControlState {
 public:
  static constexpr UINT_PTR kScrollTimer = 0xCB01;

  ComboBoxList(HWND hwnd, HWND combo) : hwnd_(hwnd), combo_(combo) {}
  static std::shared_ptr<ComboBoxList> of(HWND hwnd);

  LRESULT handle(UINT msg, WPARAM wParam, LPARAM lParam);

  int topIndex() const { return top_; }
  void setTopIndex(int index);
  void ensureVisible(int index);
  // The list was just shown: a press on the drop button may still be held.
  void opened(bool fromButton);
  void closed();
  // Items that fit in the list as it is sized now.
  int visibleCount() const;

 private:
  // The combo box, held while it is called: its notices may destroy it.
  std::shared_ptr<ComboBoxControl> combo() const;
  RECT itemArea() const;
  bool hasScrollBar() const;
  RECT scrollBarRect() const;
  ScrollRange scrollRange() const;
  int itemAt(POINT pt) const;  // CB_ERR outside the items
  // ---- Message handlers ----
  LRESULT onNcDestroy(WPARAM wParam, LPARAM lParam);
  LRESULT onPaint();
  LRESULT onLButtonDown(POINT pt);
  LRESULT onOtherButtonDown(POINT pt);
  LRESULT onMouseMove(POINT pt);
  LRESULT onLButtonUp(POINT pt);
  LRESULT onMouseWheel(WPARAM wParam);
  LRESULT onTimer(WPARAM id, LPARAM lParam);
  LRESULT onCaptureChanged(HWND newCapture);
  void paint(HDC dc);
  void mouseDown(POINT pt);
  void mouseMove(POINT pt);
  void mouseUp(POINT pt);
  void scrollAct();

  HWND hwnd_;
  HWND combo_;
  int top_ = 0;
  bool tracking_ = false;  // the button went down in the items (or on the drop button)
  bool sbTracking_ = false;
  ScrollPart sbPart_ = ScrollPart::None;
  bool sbOver_ = false;
  int sbGrab_ = 0;
  bool destroyed_ = false;
};

}  // namespace dlr::user
