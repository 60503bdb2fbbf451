// CWnd: a framework object attached to a window. Attached windows are found
// again through the permanent handle map; a window without an object gets a
// temporary CWnd, deleted when the message loop goes idle. A window that the
// framework subclasses keeps its old procedure, and its messages go through
// the framework's window procedure to WindowProc and the message map.
#pragma once

#include <afx/CmdTarget.h>
#include <afx/Geometry.h>
#include <afx/Str.h>

class CWnd;
class CDC;
class CFont;
class CMenu;
class CRgn;
class CDataExchange;

// The framework's window procedure: finds the window's object and calls its
// WindowProc. Windows without an object go to their own old procedure.
LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
WNDPROC AFXAPI AfxGetAfxWndProc();

class CWnd : public CCmdTarget {
 public:
  CWnd();
  // A window still attached is destroyed with its object.
  ~CWnd() override;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  HWND m_hWnd;

  // ---- Handles and objects ------------------------------------------------
  // The object for a window: its own, else a temporary one; null for null.
  static CWnd* PASCAL FromHandle(HWND hWnd);
  // Only the window's own object, or null.
  static CWnd* PASCAL FromHandlePermanent(HWND hWnd);
  // Deletes the temporary objects made inside the message handling that is
  // running now (outside any, all of them).
  static void PASCAL DeleteTempMap();

  // Binds this object to a window without subclassing it. FALSE for a null
  // or dead window, if this object already has one, or if the window
  // already has an object.
  BOOL Attach(HWND hWndNew);
  HWND Detach();
  // Attach, PreSubclassWindow, then route the window's messages through the
  // framework; its old procedure stays for default processing.
  BOOL SubclassWindow(HWND hWnd);
  BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
  // Gives the window its old procedure back and lets go of it.
  HWND UnsubclassWindow();

  HWND GetSafeHwnd() const { return m_hWnd; }
  operator HWND() const { return m_hWnd; }  // NOLINT(google-explicit-constructor)

  // ---- Creation and destruction ------------------------------------------
  // Creates a window of a registered class and subclasses it.
  virtual BOOL CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x, int y,
                        int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam = NULL);
  // A child window; the control classes have their own forms of it.
  BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  virtual BOOL DestroyWindow();

  // ---- Message handling ---------------------------------------------------
  // Offered each message of a message loop meant for this window or a child.
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  // Offers the message to the map and otherwise to DefWindowProc.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // The map, with commands and colour requests reflected to the control
  // that sent them first. TRUE when a handler took the message.
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  // The window's old procedure, or the system's default one.
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // The message being handled, with its own parameters, to DefWindowProc.
  LRESULT Default();

  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  // A notification or request that the parent reflects to this control:
  // TRUE when the control's map handled it, so the parent does not.
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  // Offers the message to each window object from pMsg->hwnd up through its
  // parents, stopping after hWndStop. TRUE when one took it.
  static BOOL PASCAL WalkPreTranslateTree(HWND hWndStop, MSG* pMsg);

  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

  // ---- Data exchange and modal loops --------------------------------------
  virtual void DoDataExchange(CDataExchange* pDX);
  // Runs DoDataExchange; FALSE when an exchange failed.
  BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
  // Runs messages until EndModalLoop or WM_QUIT (which is posted again);
  // MLF_SHOWONIDLE shows a hidden window once the queue is empty.
  virtual int RunModalLoop(DWORD dwFlags = 0);
  virtual BOOL ContinueModal();
  virtual void EndModalLoop(int nResult);

  // ---- Window state and geometry ------------------------------------------
  DWORD GetStyle() const;
  DWORD GetExStyle() const;
  BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
  CWnd* GetParent() const;
  CWnd* GetOwner() const;
  int GetDlgCtrlID() const;
  CWnd* GetDlgItem(int nID) const;
  void SetWindowText(LPCSTR lpszString);
  int GetWindowText(LPSTR lpszStringBuf, int nMaxCount) const;
  void GetWindowText(CString& rString) const;
  int GetWindowTextLength() const;
  BOOL EnableWindow(BOOL bEnable = TRUE);
  BOOL IsWindowEnabled() const;
  BOOL IsWindowVisible() const;
  BOOL IsIconic() const;
  BOOL ShowWindow(int nCmdShow);
  void GetClientRect(LPRECT lpRect) const;
  void GetWindowRect(LPRECT lpRect) const;
  void ScreenToClient(LPPOINT lpPoint) const;
  void ScreenToClient(LPRECT lpRect) const;
  void ClientToScreen(LPPOINT lpPoint) const;
  void ClientToScreen(LPRECT lpRect) const;
  BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
  void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
  void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
  // Centres a popup over its owner (or the screen), a child in its parent.
  void CenterWindow(CWnd* pAlternateOwner = NULL);

  // ---- Painting -----------------------------------------------------------
  CDC* GetDC();
  CDC* GetWindowDC();
  int ReleaseDC(CDC* pDC);
  void Invalidate(BOOL bErase = TRUE);
  void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE);
  void ValidateRect(LPCRECT lpRect);
  void UpdateWindow();
  BOOL RedrawWindow(LPCRECT lpRectUpdate = NULL, CRgn* prgnUpdate = NULL,
                    UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);

  // ---- Input --------------------------------------------------------------
  CWnd* SetCapture();
  static CWnd* PASCAL GetCapture();
  CWnd* SetFocus();
  static CWnd* PASCAL GetFocus();
  CWnd* SetActiveWindow();
  static CWnd* PASCAL GetActiveWindow();

  // ---- Menus, icons, fonts ------------------------------------------------
  CMenu* GetSystemMenu(BOOL bRevert) const;
  HICON SetIcon(HICON hIcon, BOOL bBigIcon);
  HICON GetIcon(BOOL bBigIcon) const;
  void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
  CFont* GetFont() const;

  // ---- Timers -------------------------------------------------------------
  UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer);
  BOOL KillTimer(UINT_PTR nIDEvent);

 protected:
  // Called with the window attached, before the framework routes its
  // messages: the place to adjust a control that is being subclassed.
  virtual void PreSubclassWindow();
  // Called after the window is gone and the object has let go of it.
  virtual void PostNcDestroy();

  // Default handlers: default processing of the message, so that a derived
  // class's handler may pass a message on by calling its base.
  afx_msg void OnPaint();
  afx_msg void OnDestroy();
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
  afx_msg HCURSOR OnQueryDragIcon();
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg UINT OnGetDlgCode();
  afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  // F1 or the caption's help button on a top-level window: the ID_HELP
  // command to the application's main window.
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);

  // The procedure the window had before the framework subclassed it.
  WNDPROC m_pfnSuper;
  // Modal loop state: WF_* flags and the result of EndModalLoop.
  UINT m_nFlags;
  int m_nModalResult;

  DECLARE_MESSAGE_MAP()

 private:
  friend LRESULT CALLBACK AfxWndProc(HWND, UINT, WPARAM, LPARAM);

  // What the framework does once a window's last message has been handled.
  static void finishNcDestroy(HWND hWnd);
  BOOL handleCtlColor(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
};

// Modal loop flags of CWnd::m_nFlags and RunModalLoop.
#define WF_CONTINUEMODAL 0x0080
#define WF_MODALLOOP 0x0100
#define MLF_NOIDLEMSG 0x0001
#define MLF_NOKICKIDLE 0x0002
#define MLF_SHOWONIDLE 0x0004
