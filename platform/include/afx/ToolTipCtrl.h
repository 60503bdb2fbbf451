// CToolTipCtrl: a tooltip control ("tooltips_class32") and its tools.
#pragma once

#include <afx/Wnd.h>

class CToolTipCtrl : public CWnd {
 public:
  CToolTipCtrl() = default;

  // A popup tooltip owned by pParentWnd's top-level window. FALSE, and no
  // window, when the tooltip class is not there. The window goes with the
  // object.
  BOOL Create(CWnd* pParentWnd, DWORD dwStyle = 0);

  // Tool nIDTool of pWnd, over lpRectTool in pWnd's client coordinates. With
  // no rectangle and ID 0 the tool is the whole window pWnd.
  BOOL AddTool(CWnd* pWnd, LPCSTR lpszText, LPCRECT lpRectTool = NULL, UINT_PTR nIDTool = 0);
  void DelTool(CWnd* pWnd, UINT_PTR nIDTool = 0);
  void UpdateTipText(LPCSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool = 0);
  // Hands a mouse message to the tooltip, which shows or hides its tips.
  void RelayEvent(LPMSG lpMsg);
  void Activate(BOOL bActivate);
  int GetToolCount() const;

 private:
  void fillToolInfo(TOOLINFOA& ti, CWnd* pWnd, UINT_PTR nIDTool) const;
};
