// Message maps: each class that handles messages has one static table of
// entries, chained to its base class's table. An entry names the message (and
// for commands the notification code and ID range) and holds a thunk: a
// plain function that casts the target to the class and calls the handler
// through a member pointer of exactly the handler's signature, so a handler
// with the wrong signature does not compile.
#pragma once

#include <type_traits>

#include <afx/AfxDefs.h>
#include <afx/Geometry.h>

namespace dlr::afx {

// The message being dispatched, and where a handler leaves its result.
struct MessageArgs {
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  UINT ctlColor = 0;  // for colour requests: the CTLCOLOR_* kind
  LRESULT result = 0;
};

// Runs an entry's handler; FALSE when the handler turned the message down
// (a colour request answered with no brush), which passes it on.
using Thunk = BOOL (*)(CCmdTarget* target, MessageArgs& args);

// Wrappers that the handlers receive; defined with the classes they make.
CWnd* wndFromHandle(HWND hWnd);
CDC* dcFromHandle(HDC hDC);

// The member pointer's type is fixed by the handler kind; T comes from the
// target alone, so a handler inherited from a base class converts.
template <class Fn>
using Exactly = std::type_identity_t<Fn>;

template <class T>
BOOL callVoid(T* p, Exactly<void (T::*)()> fn, MessageArgs&) {
  (p->*fn)();
  return TRUE;
}

template <class T>
BOOL callMouse(T* p, Exactly<void (T::*)(UINT, CPoint)> fn, MessageArgs& a) {
  (p->*fn)(static_cast<UINT>(a.wParam), CPoint(GET_X_LPARAM(a.lParam), GET_Y_LPARAM(a.lParam)));
  return TRUE;
}

template <class T>
BOOL callSysCommand(T* p, Exactly<void (T::*)(UINT, LPARAM)> fn, MessageArgs& a) {
  (p->*fn)(static_cast<UINT>(a.wParam), a.lParam);
  return TRUE;
}

template <class T>
BOOL callQueryIcon(T* p, Exactly<HCURSOR (T::*)()> fn, MessageArgs& a) {
  a.result = reinterpret_cast<LRESULT>((p->*fn)());
  return TRUE;
}

template <class T>
BOOL callSetCursor(T* p, Exactly<BOOL (T::*)(CWnd*, UINT, UINT)> fn, MessageArgs& a) {
  a.result = (p->*fn)(wndFromHandle(reinterpret_cast<HWND>(a.wParam)), LOWORD(a.lParam), HIWORD(a.lParam));
  return TRUE;
}

template <class T>
BOOL callCtlColor(T* p, Exactly<HBRUSH (T::*)(CDC*, CWnd*, UINT)> fn, MessageArgs& a) {
  HBRUSH brush = (p->*fn)(dcFromHandle(reinterpret_cast<HDC>(a.wParam)),
                          wndFromHandle(reinterpret_cast<HWND>(a.lParam)), a.ctlColor);
  a.result = reinterpret_cast<LRESULT>(brush);
  return TRUE;
}

// A reflected colour request counts as handled only with a brush.
template <class T>
BOOL callCtlColorReflect(T* p, Exactly<HBRUSH (T::*)(CDC*, UINT)> fn, MessageArgs& a) {
  HBRUSH brush = (p->*fn)(dcFromHandle(reinterpret_cast<HDC>(a.wParam)), a.ctlColor);
  if (brush == nullptr) return FALSE;
  a.result = reinterpret_cast<LRESULT>(brush);
  return TRUE;
}

template <class T>
BOOL callTimer(T* p, Exactly<void (T::*)(UINT_PTR)> fn, MessageArgs& a) {
  (p->*fn)(static_cast<UINT_PTR>(a.wParam));
  return TRUE;
}

template <class T>
BOOL callHelpInfo(T* p, Exactly<BOOL (T::*)(HELPINFO*)> fn, MessageArgs& a) {
  a.result = (p->*fn)(reinterpret_cast<HELPINFO*>(a.lParam));
  return TRUE;
}

template <class T>
BOOL callWnd(T* p, Exactly<void (T::*)(CWnd*)> fn, MessageArgs& a) {
  (p->*fn)(wndFromHandle(reinterpret_cast<HWND>(a.wParam)));
  return TRUE;
}

// A key: its virtual key, the repeat count and the flags of lParam's high word.
template <class T>
BOOL callKey(T* p, Exactly<void (T::*)(UINT, UINT, UINT)> fn, MessageArgs& a) {
  (p->*fn)(static_cast<UINT>(a.wParam), LOWORD(a.lParam), HIWORD(a.lParam));
  return TRUE;
}

template <class T>
BOOL callGetDlgCode(T* p, Exactly<UINT (T::*)()> fn, MessageArgs& a) {
  a.result = static_cast<LRESULT>((p->*fn)());
  return TRUE;
}

// The wheel: the keys held, the signed turn (WHEEL_DELTA a notch) and the
// pointer in screen coordinates.
template <class T>
BOOL callMouseWheel(T* p, Exactly<BOOL (T::*)(UINT, short, CPoint)> fn, MessageArgs& a) {
  a.result = (p->*fn)(LOWORD(a.wParam), static_cast<short>(HIWORD(a.wParam)),
                      CPoint(GET_X_LPARAM(a.lParam), GET_Y_LPARAM(a.lParam)));
  return TRUE;
}

template <class T>
BOOL callMessage(T* p, Exactly<LRESULT (T::*)(WPARAM, LPARAM)> fn, MessageArgs& a) {
  a.result = (p->*fn)(a.wParam, a.lParam);
  return TRUE;
}

}  // namespace dlr::afx

struct AFX_MSGMAP_ENTRY {
  UINT nMessage;        // window message; WM_COMMAND or a reflected one for notifications
  UINT nCode;           // notification code (WM_COMMAND entries), else 0
  UINT nID;             // first command or control ID (WM_COMMAND entries), else 0
  UINT nLastID;         // last ID of the range
  dlr::afx::Thunk pfn;  // null marks the end of the table
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();  // null for the root of the chain
  const AFX_MSGMAP_ENTRY* lpEntries;
};

#define DECLARE_MESSAGE_MAP()                   \
 protected:                                     \
  static const AFX_MSGMAP* GetThisMessageMap(); \
  const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                      \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                                 \
    using ThisClass [[maybe_unused]] = theClass;                                    \
    using TheBaseClass = baseClass;                                                 \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {
#define END_MESSAGE_MAP()                                                                       \
  { 0, 0, 0, 0, nullptr }                                                                       \
  }                                                                                             \
  ;                                                                                             \
  static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
  return &messageMap;                                                                           \
  }

// The thunk of one entry: a captureless lambda inside the class's own map
// function, so it may name protected handlers.
#define AFX_MSG_THUNK(call, memberFxn)                                                        \
  [](CCmdTarget* pTarget_, ::dlr::afx::MessageArgs& args_) -> BOOL {                          \
    return ::dlr::afx::call(static_cast<ThisClass*>(pTarget_), &ThisClass::memberFxn, args_); \
  }

#define AFX_WM_ENTRY(message, call, memberFxn) {(message), 0, 0, 0, AFX_MSG_THUNK(call, memberFxn)},

// Window messages, with the framework's handler names and signatures.
#define ON_WM_PAINT() AFX_WM_ENTRY(WM_PAINT, callVoid, OnPaint)                               // void OnPaint()
#define ON_WM_DESTROY() AFX_WM_ENTRY(WM_DESTROY, callVoid, OnDestroy)                         // void OnDestroy()
#define ON_WM_MOUSEMOVE() AFX_WM_ENTRY(WM_MOUSEMOVE, callMouse, OnMouseMove)                  // void (UINT, CPoint)
#define ON_WM_LBUTTONDOWN() AFX_WM_ENTRY(WM_LBUTTONDOWN, callMouse, OnLButtonDown)            // void (UINT, CPoint)
#define ON_WM_LBUTTONUP() AFX_WM_ENTRY(WM_LBUTTONUP, callMouse, OnLButtonUp)                  // void (UINT, CPoint)
#define ON_WM_SYSCOMMAND() AFX_WM_ENTRY(WM_SYSCOMMAND, callSysCommand, OnSysCommand)          // void (UINT, LPARAM)
#define ON_WM_QUERYDRAGICON() AFX_WM_ENTRY(WM_QUERYDRAGICON, callQueryIcon, OnQueryDragIcon)  // HCURSOR ()
#define ON_WM_SETCURSOR() AFX_WM_ENTRY(WM_SETCURSOR, callSetCursor, OnSetCursor)      // BOOL (CWnd*, UINT, UINT)
#define ON_WM_TIMER() AFX_WM_ENTRY(WM_TIMER, callTimer, OnTimer)                      // void (UINT_PTR)
#define ON_WM_HELPINFO() AFX_WM_ENTRY(WM_HELP, callHelpInfo, OnHelpInfo)              // BOOL (HELPINFO*)
#define ON_WM_SETFOCUS() AFX_WM_ENTRY(WM_SETFOCUS, callWnd, OnSetFocus)               // void (CWnd* pOldWnd)
#define ON_WM_KILLFOCUS() AFX_WM_ENTRY(WM_KILLFOCUS, callWnd, OnKillFocus)            // void (CWnd* pNewWnd)
#define ON_WM_KEYDOWN() AFX_WM_ENTRY(WM_KEYDOWN, callKey, OnKeyDown)                  // void (UINT, UINT, UINT)
#define ON_WM_GETDLGCODE() AFX_WM_ENTRY(WM_GETDLGCODE, callGetDlgCode, OnGetDlgCode)  // UINT ()
#define ON_WM_MOUSEWHEEL() AFX_WM_ENTRY(WM_MOUSEWHEEL, callMouseWheel, OnMouseWheel)  // BOOL (UINT, short, CPoint)
// HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor): a colour request of a child
#define ON_WM_CTLCOLOR() AFX_WM_ENTRY(WM_CTLCOLOR, callCtlColor, OnCtlColor)
// HBRUSH CtlColor(CDC* pDC, UINT nCtlColor): the control's own colour request,
// reflected back to it by its parent; a null brush leaves it to the parent.
#define ON_WM_CTLCOLOR_REFLECT() AFX_WM_ENTRY(WM_REFLECT_BASE + WM_CTLCOLOR, callCtlColorReflect, CtlColor)
// LRESULT memberFxn(WPARAM, LPARAM)
#define ON_MESSAGE(message, memberFxn) AFX_WM_ENTRY(message, callMessage, memberFxn)

// void memberFxn(): a command (menu, accelerator, or a button's click).
#define ON_COMMAND(id, memberFxn) {WM_COMMAND, CN_COMMAND, (UINT)(id), (UINT)(id), AFX_MSG_THUNK(callVoid, memberFxn)},
// void memberFxn(): a notification that control `id` sends its parent.
#define ON_CONTROL(wNotifyCode, id, memberFxn) \
  {WM_COMMAND, (UINT)(wNotifyCode), (UINT)(id), (UINT)(id), AFX_MSG_THUNK(callVoid, memberFxn)},
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
// void memberFxn(): the control's own notification, reflected back to it by
// its parent; the parent then does not see it.
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn) \
  {WM_REFLECT_BASE + WM_COMMAND, (UINT)(wNotifyCode), 0, 0, AFX_MSG_THUNK(callVoid, memberFxn)},
