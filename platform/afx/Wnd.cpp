#include <afx/Wnd.h>

#include <memory>

#include <afx/Afx.h>
#include <afx/DC.h>
#include <afx/DataExchange.h>
#include <afx/Font.h>
#include <afx/Menu.h>
#include <afx/Rgn.h>
#include <afx/WinApp.h>
#include "FrameworkState.h"

using dlr::afx::FrameworkState;
using dlr::afx::MessageArgs;
using dlr::afx::state;

namespace dlr::afx {
CWnd* wndFromHandle(HWND hWnd) { return CWnd::FromHandle(hWnd); }
}  // namespace dlr::afx

namespace {

// The colour messages are numbered without gaps, so one range test covers them. The distance from
// the first also gives the kind of control, from 0 for a message box to 6 for a static.
bool isCtlColor(UINT message) { return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC; }

WNDPROC procOf(LONG_PTR value) { return reinterpret_cast<WNDPROC>(value); }

LONG_PTR valueOf(WNDPROC proc) { return reinterpret_cast<LONG_PTR>(proc); }

}  // namespace

// What no map takes goes to the window's own procedure.
BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
ON_WM_HELPINFO()
END_MESSAGE_MAP()

CWnd::CWnd() : m_hWnd(NULL), m_pfnSuper(NULL), m_nFlags(0), m_nModalResult(0) {}

CWnd::~CWnd() {
  FrameworkState* st = m_hWnd != NULL ? state() : nullptr;
  // A temporary object carries a handle too but doesn't own the window, so its end must leave the
  // window alone.
  if (st != nullptr && st->windows().permanent(m_hWnd) == this) {
    // Only this class's part is left: the window's last messages reach
    // CWnd's own handling.
    CWnd::DestroyWindow();
  }
  // Still set for a temporary object, or where destroying the window did not detach this one.
  if (m_hWnd != NULL) Detach();
  CWinApp* pApp = AfxGetApp();
  // Otherwise AfxGetMainWnd would go on handing out a dead object.
  if (pApp != nullptr && pApp->m_pMainWnd == this) pApp->m_pMainWnd = NULL;
}

// ---- Handles and objects --------------------------------------------------

CWnd* PASCAL CWnd::FromHandle(HWND hWnd) {
  if (hWnd == NULL) return NULL;
  FrameworkState* st = state();
  if (st == nullptr) return NULL;
  // Gives the object already known for the handle, or makes a temporary one at the current nesting
  // depth. Idle passes delete temporary objects, so callers must not store the pointer.
  return st->windows().fromHandle(hWnd, st->depth(), [hWnd] {
    auto wnd = std::make_unique<CWnd>();
    wnd->m_hWnd = hWnd;
    return wnd;
  });
}

// Unlike FromHandle this makes nothing: NULL means that no attached object stands for the window.
CWnd* PASCAL CWnd::FromHandlePermanent(HWND hWnd) {
  FrameworkState* st = state();
  return st != nullptr && hWnd != NULL ? st->windows().permanent(hWnd) : NULL;
}

void PASCAL CWnd::DeleteTempMap() {
  if (FrameworkState* st = state()) st->windows().deleteTemporaries(-1);
}

// Enters the object in the map but leaves the window's procedure alone, so messages don't reach it
// through this call; SubclassWindow adds that. The handle is stored last, once the map has
// accepted it, so a refusal leaves the object unchanged.
BOOL CWnd::Attach(HWND hWndNew) {
  if (hWndNew == NULL || m_hWnd != NULL) return FALSE;
  FrameworkState* st = state();
  if (st == nullptr || !::IsWindow(hWndNew)) return FALSE;
  if (!st->windows().setPermanent(hWndNew, this)) return FALSE;
  m_hWnd = hWndNew;
  return TRUE;
}

// Breaks the tie but doesn't put the old window procedure back. AfxWndProc may therefore still be
// called for a window without an object; UnsubclassWindow restores the procedure first.
HWND CWnd::Detach() {
  HWND hWnd = m_hWnd;
  if (hWnd != NULL) {
    if (FrameworkState* st = state()) st->windows().removePermanent(hWnd, this);
  }
  m_hWnd = NULL;
  m_pfnSuper = NULL;
  return hWnd;
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
  if (!Attach(hWnd)) return FALSE;
  // Runs with the handle set but before messages are routed. An override can use the window here,
  // and may even detach or destroy it, so everything is checked again afterwards.
  PreSubclassWindow();
  FrameworkState* st = state();
  if (st == nullptr || m_hWnd != hWnd || !::IsWindow(hWnd)) {
    // PreSubclassWindow let go of the window or destroyed it.
    if (m_hWnd == hWnd) Detach();
    return FALSE;
  }
  // The exchange returns the procedure that was in force, to which unhandled messages will go.
  WNDPROC old = procOf(::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, valueOf(AfxWndProc)));
  if (old == NULL) {
    Detach();
    return FALSE;
  }
  if (old == AfxWndProc) {
    // Routed already: an earlier object let go without giving it back.
    old = st->superProc(hWnd);
    if (old == NULL) old = ::DefWindowProcA;
  }
  // Kept in two places: the object's copy serves DefWindowProc, and the one stored under the
  // handle serves AfxWndProc once the object has let go.
  m_pfnSuper = old;
  st->setSuperProc(hWnd, old);
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
  if (pParent == NULL || pParent->m_hWnd == NULL) return FALSE;
  HWND hWndControl = ::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID));
  return hWndControl != NULL ? SubclassWindow(hWndControl) : FALSE;
}

HWND CWnd::UnsubclassWindow() {
  if (m_hWnd == NULL) return NULL;
  FrameworkState* st = state();
  WNDPROC old = m_pfnSuper;
  // An object that was only attached has no procedure of its own on record; the one stored under
  // the handle still lets the window be restored.
  if (old == NULL && st != nullptr) old = st->superProc(m_hWnd);
  // Only when no one subclassed the window after the framework: their
  // procedure still reaches the old one through the framework's.
  if (old != NULL && procOf(::GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC)) == AfxWndProc) {
    ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, valueOf(old));
    if (st != nullptr) st->forgetSuperProc(m_hWnd);
  }
  return Detach();
}

void CWnd::PreSubclassWindow() {}

void CWnd::PostNcDestroy() {}

// ---- Creation and destruction ----------------------------------------------

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam) {
  if (m_hWnd != NULL) return FALSE;
  // Messages sent while the window is being made go to its class's
  // procedure alone; the map sees everything after.
  HWND hWnd = ::CreateWindowExA(dwExStyle, lpszClassName, lpszWindowName, dwStyle, x, y, nWidth, nHeight, hWndParent,
                                nIDorHMenu, AfxGetInstanceHandle(), lpParam);
  if (hWnd == NULL) return FALSE;
  // A window that could not be tied to this object would be left with nobody to manage it, so it
  // is destroyed again.
  if (!SubclassWindow(hWnd)) {
    ::DestroyWindow(hWnd);
    return FALSE;
  }
  return TRUE;
}

BOOL CWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID) {
  // The rectangle's edges become a size: left 10 and right 110 give a width of 100. For a child
  // window the menu argument carries the control's id.
  return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, pParentWnd != NULL ? pParentWnd->m_hWnd : NULL,
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)));
}

BOOL CWnd::DestroyWindow() {
  if (m_hWnd == NULL) return FALSE;
  HWND hWnd = m_hWnd;
  FrameworkState* st = state();
  // Asked beforehand, because the object may be deleted while the system destroys the window.
  bool permanent = st != nullptr && st->windows().permanent(hWnd) == this;
  BOOL result = ::DestroyWindow(hWnd);
  // A subclassed window was let go at its WM_NCDESTROY (and the object may
  // be gone since). One that was only attached sent it elsewhere.
  st = state();
  // Until the map confirms that the object is still registered, "this" is only compared, not
  // followed. The state is fetched anew for the same reason: the handlers that ran may have
  // changed it.
  if (permanent && st != nullptr && st->windows().permanent(hWnd) == this && !::IsWindow(hWnd)) Detach();
  return result;
}

// ---- Message handling -------------------------------------------------------

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Only attached objects get messages here; a temporary one for the same window is passed over.
  FrameworkState* st = state();
  CWnd* pWnd = st != nullptr ? st->windows().permanent(hWnd) : nullptr;
  if (pWnd == nullptr) {
    // Its object let go of the window without giving its procedure back.
    WNDPROC super = st != nullptr ? st->superProc(hWnd) : nullptr;
    if (message == WM_NCDESTROY && st != nullptr) st->forgetSuperProc(hWnd);
    // Calling AfxWndProc as its own predecessor would recurse without end, so that case falls to
    // the system's default. The stored procedure was read before WM_NCDESTROY dropped it, so this
    // last message still reaches it.
    if (super != NULL && super != AfxWndProc) return ::CallWindowProcA(super, hWnd, message, wParam, lParam);
    return ::DefWindowProcA(hWnd, message, wParam, lParam);
  }
  MSG msg{};
  msg.hwnd = hWnd;
  msg.message = message;
  msg.wParam = wParam;
  msg.lParam = lParam;
  // Records the message as the current one while it is being handled, which is what Default reads.
  dlr::afx::DispatchScope scope(st, msg);
  LRESULT result = pWnd->WindowProc(message, wParam, lParam);
  // Done after the handlers have returned, because it may delete the object. It gets the handle
  // and looks the object up again, since a handler may already have deleted or detached pWnd.
  if (message == WM_NCDESTROY) CWnd::finishNcDestroy(hWnd);
  return result;
}

WNDPROC AFXAPI AfxGetAfxWndProc() { return AfxWndProc; }

// The order matters: the main window is recognised while the object is still in the map, Detach
// then clears the tie, and PostNcDestroy comes last because nothing may touch the object after it.
void CWnd::finishNcDestroy(HWND hWnd) {
  FrameworkState* st = state();
  if (st == nullptr) return;
  st->forgetSuperProc(hWnd);
  CWnd* pWnd = st->windows().permanent(hWnd);
  if (pWnd == nullptr) return;
  // The application's main window is gone: so is the application.
  CWinApp* pApp = AfxGetApp();
  if (pApp != nullptr && pApp->m_pMainWnd == pWnd) {
    pApp->m_pMainWnd = NULL;
    ::PostQuitMessage(0);
  }
  pWnd->Detach();
  pWnd->PostNcDestroy();  // may delete the object
}

BOOL CWnd::PreTranslateMessage(MSG* /*pMsg*/) { return FALSE; }

// The result of OnWndMsg counts only when it returns TRUE; otherwise the earlier procedure both
// handles the message and supplies the answer.
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT lResult = 0;
  if (!OnWndMsg(message, wParam, lParam, &lResult)) lResult = DefWindowProc(message, wParam, lParam);
  return lResult;
}

// Sorts messages by how they find their handler: commands and colour requests may go to the child
// control first, reflected ones go to this window's own reflection entries, and the rest are
// looked up by number. FALSE leaves *pResult untouched and sends the message on to DefWindowProc.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  LRESULT lResult = 0;
  if (message == WM_COMMAND) {
    if (!OnCommand(wParam, lParam)) return FALSE;
    // A command that was taken answers 1, whatever its handler did.
    lResult = 1;
  } else if (isCtlColor(message)) {
    if (!handleCtlColor(message, wParam, lParam, &lResult)) return FALSE;
  } else if (message >= WM_REFLECT_BASE &&
             (message == WM_REFLECT_BASE + WM_COMMAND || isCtlColor(message - WM_REFLECT_BASE))) {
    // A reflected message sent to the control itself.
    if (!ReflectChildNotify(message - WM_REFLECT_BASE, wParam, lParam, &lResult)) return FALSE;
  } else {
    MessageArgs args;
    args.message = message;
    args.wParam = wParam;
    args.lParam = lParam;
    if (!dlr::afx::dispatchToMap(*this, message, 0, 0, args)) return FALSE;
    lResult = args.result;
  }
  if (pResult != NULL) *pResult = lResult;
  return TRUE;
}

// Splits wParam into id and notification code: 0x000103E9 is code 1 from control 1001. Returns
// TRUE when the control or a command handler took it.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  UINT nID = LOWORD(wParam);
  HWND hWndCtrl = reinterpret_cast<HWND>(lParam);
  int nCode = HIWORD(wParam);
  if (hWndCtrl == NULL) {
    // An accelerator puts 1 in the high word, which would otherwise be looked up as a control's
    // notification code.
    nCode = CN_COMMAND;  // a menu item or an accelerator
  } else if (hWndCtrl != m_hWnd) {
    // The control's own map has the first go at its notification.
    if (CWnd* pChild = FromHandlePermanent(hWndCtrl)) {
      LRESULT lResult = 0;
      if (pChild->OnChildNotify(WM_COMMAND, wParam, lParam, &lResult)) return TRUE;
    }
  }
  return OnCmdMsg(nID, nCode, NULL, NULL);
}

// Merges the separate colour messages into one WM_CTLCOLOR entry, with the kind in ctlColor. The
// child may choose its own brush first. On FALSE the original message, with its own number, goes
// to the default procedure.
BOOL CWnd::handleCtlColor(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  HWND hWndChild = reinterpret_cast<HWND>(lParam);
  if (hWndChild != NULL && hWndChild != m_hWnd) {
    if (CWnd* pChild = FromHandlePermanent(hWndChild)) {
      if (pChild->OnChildNotify(message, wParam, lParam, pResult)) return TRUE;
    }
  }
  MessageArgs args;
  args.message = WM_CTLCOLOR;
  args.wParam = wParam;
  args.lParam = lParam;
  args.ctlColor = message - WM_CTLCOLORMSGBOX;
  if (!dlr::afx::dispatchToMap(*this, WM_CTLCOLOR, 0, 0, args)) return FALSE;
  *pResult = args.result;
  return TRUE;
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  return ReflectChildNotify(message, wParam, lParam, pResult);
}

// Adds WM_REFLECT_BASE, so that a control's handlers for its own notifications can't be confused
// with those for messages from its children. Messages other than commands and colour requests are
// refused, and *pResult changes only when a handler was found.
BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  MessageArgs args;
  args.wParam = wParam;
  args.lParam = lParam;
  if (message == WM_COMMAND) {
    args.message = WM_REFLECT_BASE + WM_COMMAND;
    // The notification code picks the entry; the id is passed as 0, as the control is asked about
    // itself.
    if (!dlr::afx::dispatchToMap(*this, WM_REFLECT_BASE + WM_COMMAND, HIWORD(wParam), 0, args)) return FALSE;
  } else if (isCtlColor(message)) {
    args.message = WM_REFLECT_BASE + WM_CTLCOLOR;
    args.ctlColor = message - WM_CTLCOLORMSGBOX;
    if (!dlr::afx::dispatchToMap(*this, WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0, args)) return FALSE;
  } else {
    return FALSE;
  }
  if (pResult != NULL) *pResult = args.result;
  return TRUE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The earlier procedure has to be called through CallWindowProc, since the value may be a handle
  // and not a plain function address. It is NULL for an object that did not subclass its window.
  if (m_pfnSuper != NULL) return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
  return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default() {
  FrameworkState* st = state();
  if (st == nullptr) return 0;
  const MSG& msg = st->currentMessage();
  return DefWindowProc(msg.message, msg.wParam, msg.lParam);
}

// Offers a message to its target window and then to each parent in turn, until one takes it.
// Windows without an attached object are skipped.
BOOL PASCAL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg) {
  if (pMsg == NULL) return FALSE;
  for (HWND hWnd = pMsg->hwnd; hWnd != NULL; hWnd = ::GetParent(hWnd)) {
    CWnd* pWnd = FromHandlePermanent(hWnd);
    if (pWnd != NULL && pWnd->PreTranslateMessage(pMsg)) return TRUE;
    // Tested after the call, so the stopping window still gets its turn. If it isn't on the way
    // up, the walk goes on to the top.
    if (hWnd == hWndStop) break;
  }
  return FALSE;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::SendMessageA(m_hWnd, message, wParam, lParam);
}

// The calls below whose null window means something else (the thread's
// queue, the screen, every window, the focus) fail for an object without
// a window instead.

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return m_hWnd != NULL && ::PostMessageA(m_hWnd, message, wParam, lParam);
}

// ---- Data exchange and modal loops ------------------------------------------

void CWnd::DoDataExchange(CDataExchange* /*pDX*/) {}

// bSaveAndValidate sets the direction, and one DoDataExchange serves both. FALSE means that the
// exchange was marked as failed.
BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
  CDataExchange dx(this, bSaveAndValidate);
  DoDataExchange(&dx);
  return !dx.HasFailed();
}

// Handles messages for the whole thread until EndModalLoop is called, the window goes away or the
// program quits. It returns the value given to EndModalLoop, or -1 when it could not start.
int CWnd::RunModalLoop(DWORD dwFlags) {
  FrameworkState* st = state();
  if (st == nullptr || m_hWnd == NULL) return -1;
  // Temporary objects made by the code that runs this loop outlive it.
  const int loopDepth = st->depth();
  // Showing is put off until the queue is first empty, so the messages already waiting are handled
  // before the window appears. A window that is visible already is left as it is.
  bool showOnIdle = (dwFlags & MLF_SHOWONIDLE) != 0 && (GetStyle() & WS_VISIBLE) == 0;
  bool idleDone = false;
  m_nFlags |= WF_MODALLOOP | WF_CONTINUEMODAL;
  MSG msg{};
  while (ContinueModal()) {
    BOOL got = FALSE;
    // While idle work is still due the queue is only peeked at, as a blocking call would delay
    // that work. Once it is done, GetMessage waits.
    if (!idleDone) {
      // A message that is there is taken at once, as the get below would.
      got = ::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE);
      if (!got) {
        // The queue has gone idle.
        if (showOnIdle) {
          ShowWindow(SW_SHOWNORMAL);
          UpdateWindow();
          showOnIdle = false;
        }
        // The state is fetched again because handlers have run since the loop began.
        if (FrameworkState* current = state()) current->deleteTemporaries(loopDepth);
        idleDone = true;
        continue;
      }
      // PeekMessage reports WM_QUIT as a message like any other, while GetMessage returns 0 for
      // it; this makes both paths look alike.
      if (msg.message == WM_QUIT) got = 0;
    } else {
      got = ::GetMessageA(&msg, NULL, 0, 0);
    }
    if (got == -1) break;  // nothing can arrive any more
    if (got == 0) {
      // The program is ending: the loops outside this one must see it too.
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    {
      dlr::afx::NestingScope nesting(state());
      if (!WalkPreTranslateTree(m_hWnd, &msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
      }
    }
    // Each handled message makes idle work due again the next time the queue runs empty.
    idleDone = false;
  }
  m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
  return m_nModalResult;
}

// Also ends the loop when the window was destroyed without a call to EndModalLoop, because
// detaching clears the handle.
BOOL CWnd::ContinueModal() { return (m_nFlags & WF_CONTINUEMODAL) != 0 && m_hWnd != NULL; }

// The result is stored before the flag is cleared. A second call still changes the result but
// posts nothing, since the loop has already been told to stop.
void CWnd::EndModalLoop(int nResult) {
  m_nModalResult = nResult;
  if (m_nFlags & WF_CONTINUEMODAL) {
    m_nFlags &= ~WF_CONTINUEMODAL;
    PostMessage(WM_NULL);  // wakes a loop that waits for a message
  }
}

// ---- Window state and geometry -----------------------------------------------

DWORD CWnd::GetStyle() const { return static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_STYLE)); }

DWORD CWnd::GetExStyle() const { return static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_EXSTYLE)); }

// Returns FALSE when the style would stay the same. Bits are removed before others are added, so a
// bit named in both ends up set.
BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  DWORD dwStyle = GetStyle();
  DWORD dwNewStyle = (dwStyle & ~dwRemove) | dwAdd;
  if (dwStyle == dwNewStyle) return FALSE;
  ::SetWindowLongA(m_hWnd, GWL_STYLE, static_cast<LONG>(dwNewStyle));
  // Some style changes, such as those to the frame, show only after SetWindowPos is told of them;
  // nFlags asks for that without moving, sizing or reordering the window.
  if (nFlags != 0) {
    ::SetWindowPos(m_hWnd, NULL, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
  }
  return TRUE;
}

// The result may be a temporary object, as with the other lookups here that go through FromHandle.
CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }

CWnd* CWnd::GetOwner() const { return FromHandle(::GetWindow(m_hWnd, GW_OWNER)); }

int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }

CWnd* CWnd::GetDlgItem(int nID) const { return FromHandle(::GetDlgItem(m_hWnd, nID)); }

void CWnd::SetWindowText(LPCSTR lpszString) { ::SetWindowTextA(m_hWnd, lpszString); }

int CWnd::GetWindowText(LPSTR lpszStringBuf, int nMaxCount) const {
  return ::GetWindowTextA(m_hWnd, lpszStringBuf, nMaxCount);
}

// The buffer holds nLength characters and a NUL, which is why the call may be given nLength + 1.
// ReleaseBuffer then cuts the string at the NUL actually written, as the text may be shorter than
// the length reported.
void CWnd::GetWindowText(CString& rString) const {
  int nLength = ::GetWindowTextLengthA(m_hWnd);
  if (nLength < 0) nLength = 0;
  ::GetWindowTextA(m_hWnd, rString.GetBuffer(nLength), nLength + 1);
  rString.ReleaseBuffer();
}

int CWnd::GetWindowTextLength() const { return ::GetWindowTextLengthA(m_hWnd); }

BOOL CWnd::EnableWindow(BOOL bEnable) { return ::EnableWindow(m_hWnd, bEnable); }

BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }

BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }

BOOL CWnd::IsIconic() const { return ::IsIconic(m_hWnd); }

BOOL CWnd::ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }

void CWnd::GetClientRect(LPRECT lpRect) const { ::GetClientRect(m_hWnd, lpRect); }

void CWnd::GetWindowRect(LPRECT lpRect) const { ::GetWindowRect(m_hWnd, lpRect); }

void CWnd::ScreenToClient(LPPOINT lpPoint) const { ::ScreenToClient(m_hWnd, lpPoint); }

// A rectangle is laid out as two points, so both corners are converted in one call with a count of
// 2.
void CWnd::ScreenToClient(LPRECT lpRect) const {
  if (lpRect == NULL) return;
  ::MapWindowPoints(NULL, m_hWnd, reinterpret_cast<LPPOINT>(lpRect), 2);
}

void CWnd::ClientToScreen(LPPOINT lpPoint) const { ::ClientToScreen(m_hWnd, lpPoint); }

void CWnd::ClientToScreen(LPRECT lpRect) const {
  if (lpRect == NULL) return;
  ::MapWindowPoints(m_hWnd, NULL, reinterpret_cast<LPPOINT>(lpRect), 2);
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
  // A null object gives a null handle, which is HWND_TOP: the window goes to the top of the order
  // unless nFlags holds SWP_NOZORDER.
  return ::SetWindowPos(m_hWnd, pWndInsertAfter != NULL ? pWndInsertAfter->m_hWnd : NULL, x, y, cx, cy, nFlags);
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint) {
  ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
}

void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint) {
  if (lpRect == NULL) return;
  MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, bRepaint);
}

// Centres a child in its parent and any other window over its owner or the screen; pAlternateOwner
// counts only for the latter. In a width of 800, a window 301 wide starts at 249, leaving 250 on
// the right.
void CWnd::CenterWindow(CWnd* pAlternateOwner) {
  if (m_hWnd == NULL) return;
  CRect rcArea;
  CRect rcCenter;
  CRect rcWindow;
  GetWindowRect(&rcWindow);
  if (GetStyle() & WS_CHILD) {
    // In the parent's client area, in its client coordinates.
    HWND hWndParent = ::GetParent(m_hWnd);
    ::GetClientRect(hWndParent, &rcArea);
    rcCenter = rcArea;
    ::MapWindowPoints(NULL, hWndParent, reinterpret_cast<LPPOINT>(&rcWindow), 2);
  } else {
    // Over the owner while it shows, else over the screen.
    rcArea.SetRect(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
    // Covers both the given window and the system's owner; a hidden or minimised one has no useful
    // place to centre on.
    HWND hWndCenter = pAlternateOwner != NULL ? pAlternateOwner->m_hWnd : ::GetWindow(m_hWnd, GW_OWNER);
    if (hWndCenter != NULL && ::IsWindowVisible(hWndCenter) && !::IsIconic(hWndCenter)) {
      ::GetWindowRect(hWndCenter, &rcCenter);
    } else {
      rcCenter = rcArea;
    }
  }
  // An odd leftover pixel goes to the right and bottom, as the dialog
  // manager places its dialogs.
  int x = rcCenter.left + (rcCenter.Width() - rcWindow.Width()) / 2;
  int y = rcCenter.top + (rcCenter.Height() - rcWindow.Height()) / 2;
  // Kept inside the area where that fits.
  if (x + rcWindow.Width() > rcArea.right) x = rcArea.right - rcWindow.Width();
  // Tested after the right edge, so a window too wide for the area keeps its left side in view:
  // 700 in an area of 640 is first moved to -60, then to 0. The vertical tests follow the same
  // order.
  if (x < rcArea.left) x = rcArea.left;
  if (y + rcWindow.Height() > rcArea.bottom) y = rcArea.bottom - rcWindow.Height();
  if (y < rcArea.top) y = rcArea.top;
  ::SetWindowPos(m_hWnd, NULL, x, y, -1, -1, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---- Painting ------------------------------------------------------------------

CDC* CWnd::GetDC() { return m_hWnd != NULL ? CDC::FromHandle(::GetDC(m_hWnd)) : NULL; }

CDC* CWnd::GetWindowDC() { return m_hWnd != NULL ? CDC::FromHandle(::GetWindowDC(m_hWnd)) : NULL; }

// Gives the DC back to the window it came from, so it must be called on the object that GetDC or
// GetWindowDC was called on. The CDC object itself is not deleted here.
int CWnd::ReleaseDC(CDC* pDC) { return m_hWnd != NULL && pDC != NULL ? ::ReleaseDC(m_hWnd, pDC->m_hDC) : 0; }

void CWnd::Invalidate(BOOL bErase) {
  if (m_hWnd != NULL) ::InvalidateRect(m_hWnd, NULL, bErase);
}

void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase) {
  if (m_hWnd != NULL) ::InvalidateRect(m_hWnd, lpRect, bErase);
}

void CWnd::ValidateRect(LPCRECT lpRect) {
  if (m_hWnd != NULL) ::ValidateRect(m_hWnd, lpRect);
}

void CWnd::UpdateWindow() {
  if (m_hWnd != NULL) ::UpdateWindow(m_hWnd);
}

BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, CRgn* prgnUpdate, UINT flags) {
  if (m_hWnd == NULL) return FALSE;
  // A null region leaves the choice to the rectangle; with both null the whole client area is
  // meant.
  HRGN hRgn = prgnUpdate != NULL ? static_cast<HRGN>(prgnUpdate->GetSafeHandle()) : NULL;
  return ::RedrawWindow(m_hWnd, lpRectUpdate, hRgn, flags);
}

// ---- Input -------------------------------------------------------------------------

CWnd* CWnd::SetCapture() { return m_hWnd != NULL ? FromHandle(::SetCapture(m_hWnd)) : NULL; }

CWnd* PASCAL CWnd::GetCapture() { return FromHandle(::GetCapture()); }

// Returns the window that had the focus before, or NULL if there was none.
CWnd* CWnd::SetFocus() { return m_hWnd != NULL ? FromHandle(::SetFocus(m_hWnd)) : NULL; }

CWnd* PASCAL CWnd::GetFocus() { return FromHandle(::GetFocus()); }

CWnd* CWnd::SetActiveWindow() { return m_hWnd != NULL ? FromHandle(::SetActiveWindow(m_hWnd)) : NULL; }

CWnd* PASCAL CWnd::GetActiveWindow() { return FromHandle(::GetActiveWindow()); }

// ---- Menus, icons, fonts -------------------------------------------------------------

CMenu* CWnd::GetSystemMenu(BOOL bRevert) const { return CMenu::FromHandle(::GetSystemMenu(m_hWnd, bRevert)); }

// Returns the icon that was set before for the same size.
HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon) {
  return reinterpret_cast<HICON>(
      SendMessage(WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(hIcon)));
}

HICON CWnd::GetIcon(BOOL bBigIcon) const {
  return reinterpret_cast<HICON>(::SendMessageA(m_hWnd, WM_GETICON, bBigIcon ? ICON_BIG : ICON_SMALL, 0));
}

// The window keeps just the handle, so the font has to live as long as the window uses it. A null
// font asks for the system's default.
void CWnd::SetFont(CFont* pFont, BOOL bRedraw) {
  HGDIOBJ hFont = pFont != NULL ? pFont->GetSafeHandle() : NULL;
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(hFont), bRedraw);
}

CFont* CWnd::GetFont() const {
  return CFont::FromHandle(reinterpret_cast<HFONT>(::SendMessageA(m_hWnd, WM_GETFONT, 0, 0)));
}

// ---- Timers ----------------------------------------------------------------------------

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer) {
  return m_hWnd != NULL ? ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer) : 0;
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }

// ---- Default handlers --------------------------------------------------------------------

void CWnd::OnPaint() { Default(); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
HCURSOR CWnd::OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(Default()); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return reinterpret_cast<HBRUSH>(Default()); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
UINT CWnd::OnGetDlgCode() { return static_cast<UINT>(Default()); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }

// Turns a plain help key in a window that is not a child into the main window's help command. A
// child passes the request on through Default, and the system's default procedure hands it to the
// parent, where this handler can meet it again.
BOOL CWnd::OnHelpInfo(HELPINFO* /*pHelpInfo*/) {
  if ((GetStyle() & WS_CHILD) == 0) {
    CWnd* pMainWnd = AfxGetMainWnd();
    // GetKeyState sets the high bit of its signed result for a key held down, so a negative value
    // means "pressed".
    bool modifier = ::GetKeyState(VK_SHIFT) < 0 || ::GetKeyState(VK_CONTROL) < 0 || ::GetKeyState(VK_MENU) < 0;
    if (pMainWnd != NULL && pMainWnd->m_hWnd != NULL && !modifier) {
      pMainWnd->SendMessage(WM_COMMAND, ID_HELP);
      return TRUE;
    }
  }
  return static_cast<BOOL>(Default());
}
