// The "ComboBox" class in its drop-down form: an edit field (a child "Edit"
// window with ID 1001), a drop button, and a list that opens in a popup
// window of its own ("ComboLBox", ComboBoxList.h) below the box.
#pragma once

#include <memory>
#include <string>

#include <win32/user.h>
#include "controls/combobox/ComboBoxItems.h"
#include "core/Window.h"

namespace dlr::user {

class UserState;

// Registers "ComboBox" and "ComboLBox"; called from installBuiltIns.
void registerComboBoxClasses(UserState& state);

LRESULT CALLBACK comboBoxWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// The state of one combo box, kept with its window.
class ComboBoxControl : public ControlState {
 public:
  static constexpr int kEditId = 1001;

  // `listScrollBar`: the box was made with WS_VSCROLL, which its list takes.
  ComboBoxControl(HWND hwnd, bool listScrollBar);
  ComboBoxControl(const ComboBoxControl&) = delete;
  ComboBoxControl& operator=(const ComboBoxControl&) = delete;

  // The control of a window, or null (also for a stale or destroyed one).
  // Hold the reference while calling it: a notice may destroy the window.
  static std::shared_ptr<ComboBoxControl> of(HWND hwnd);

  LRESULT handle(UINT msg, WPARAM wParam, LPARAM lParam);
  bool destroyed() const { return destroyed_; }

  // ---- What the list popup asks and tells ----
  const ComboBoxItems& items() const { return items_; }
  HFONT font() const { return font_; }
  int itemHeight() const { return itemHeight_; }
  // The item shown highlighted in the open list: the current selection.
  int highlight() const { return dropped_ ? cursel_ : CB_ERR; }
  // The pointer over item `index` of the open list makes it the current
  // selection, without a notice and without changing the field.
  void hover(int index);
  bool dropped() const { return dropped_; }
  // The pointer was released on item `index` of the open list.
  void itemChosen(int index);
  // Accept: Enter, F4. Cancel: Esc, the focus leaving; the selection stays
  // where the list left it. Dismiss: a click outside the list; the
  // selection goes back to where it was when the list opened. Quiet: no
  // notices (CB_SHOWDROPDOWN).
  enum class Close { Accept, Cancel, Dismiss, Quiet };
  // `released`: the pointer was released on the selection, which is
  // reported with CBN_SELCHANGE after the list has closed.
  void closeUp(Close how, bool released = false);
  // Screen rectangle of the drop button and of the whole box.
  RECT buttonOnScreen() const;
  RECT boxOnScreen() const;
  // The button looks pushed while the press that opened the list lasts.
  void setButtonPushed(bool pushed);
  bool buttonPushed() const { return buttonPushed_; }
  HWND window() const { return hwnd_; }
  bool listScrollBar() const { return listScrollBar_; }

 private:
  DWORD style() const;
  void notify(WORD code);
  void create(const CREATESTRUCTA& cs);
  void setFont(HFONT font, bool redraw);
  int fieldHeight() const;
  RECT buttonRect() const;
  void layoutChildren();
  void paint(HDC dc);

  std::string fieldText() const;
  // Puts text in the field without the notices of a user's edit.
  void setFieldText(const std::string& text);
  // Makes `index` the selection and shows its text; CB_ERR clears both.
  void select(int index, bool selectAllText);
  // The field shows the current selection's text, all of it selected.
  void showSelection();
  // The open list scrolls to the selection and shows it.
  void showInList();
  // The open list's selection follows the field: the first item the text
  // begins, none for an empty text.
  void selectPrefixOfField();
  // Moves the selection by `step` items (keys in the closed box or the list).
  void moveSelection(int step, bool toEnd = false);

  void dropDown();
  void placeList();
  int visibleItems() const;
  void toggle();
  void keyDown(int vk);

  // ---- Message handlers (one per message) ----
  LRESULT onCreate(const CREATESTRUCTA* cs);
  LRESULT onDestroy();
  LRESULT onNcDestroy(WPARAM wParam, LPARAM lParam);
  LRESULT onGetDlgCode(const MSG* m) const;
  LRESULT onSetFont(HFONT font, bool redraw);
  LRESULT onSetText(LPCSTR text);
  LRESULT onGetText(UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT onSize();
  LRESULT onEnable(bool enabled);
  LRESULT onPaint();
  LRESULT onSetFocus();
  LRESULT onCommand(WPARAM wParam, LPARAM lParam);
  LRESULT onCtlColor(UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT onKeyDown(int vk);
  LRESULT onSysKeyDown(WPARAM wParam, LPARAM lParam);
  LRESULT onChar(WPARAM wParam, LPARAM lParam);
  LRESULT onMouseWheel(WPARAM wParam);
  LRESULT onLButtonDown(POINT pt);
  LRESULT onAddString(LPCSTR text);
  LRESULT onInsertString(int index, LPCSTR text);
  LRESULT onDeleteString(int index);
  LRESULT onResetContent();
  LRESULT onSetCurSel(int index);
  LRESULT onGetLbText(int index, char* out) const;
  LRESULT onGetLbTextLen(int index) const;
  LRESULT onSelectString(int after, LPCSTR text);
  LRESULT onGetItemData(int index) const;
  LRESULT onSetItemData(int index, LPARAM data);
  LRESULT onGetItemHeight(int index) const;
  LRESULT onShowDropDown(bool show);
  LRESULT onGetDroppedControlRect(RECT* out) const;
  LRESULT onLimitText(WPARAM limit);
  LRESULT onSetEditSel(LPARAM lParam);
  // The field's notices: EN_UPDATE, EN_CHANGE, EN_KILLFOCUS.
  void fieldUpdated();
  void fieldChanged();
  void fieldLostFocus();

  void itemsInserted(int index);
  void itemRemoved(int index);

  HWND hwnd_;
  bool listScrollBar_;
  HWND edit_ = nullptr;
  HWND list_ = nullptr;
  ComboBoxItems items_;
  HFONT font_ = nullptr;
  int itemHeight_ = 13;
  int createdHeight_ = 0;  // the height with the list, as given at creation

  int cursel_ = CB_ERR;
  bool dropped_ = false;
  bool closing_ = false;
  bool buttonPushed_ = false;
  int quiet_ = 0;  // nesting of programmatic field changes
  int selAtOpen_ = CB_ERR;

  bool destroyed_ = false;
};

}  // namespace dlr::user
