// A circular dial that holds one angle and shows it as a needle; it writes
// its angle into a buddy window as text.
#pragma once

#include <afxwin.h>

// Posted to the parent of a dial or of a linked text control when it changed;
// wParam is the control's ID, lParam 0.
#define WM_ANGLE_CHANGED (WM_USER + 5)

// Posts WM_ANGLE_CHANGED for `control` to its parent; nothing without one.
void PostAngleChanged(CWnd* control);

class CAngleBox : public CWnd {
 public:
  CAngleBox();
  ~CAngleBox() override;

  void SetAngle(const double& dAngle, BOOL bRedraw);
  LPSTR GetAngleText(LPSTR pszBuffer) const;
  void EnableBox(BOOL bEnable);
  void SetBuddy(CWnd* pBuddy);
  void UpdateBuddy();
  void SetFillColor(COLORREF crFill);
  void DrawNeedle(CDC* pDC);

  static double WrapAngle(const double& dAngle);
  static double PointerAngle(const CPoint& point, const CPoint& center);

  double GetAngle() const { return m_dAngle; }
  COLORREF GetFillColor() const { return m_crFill; }
  BOOL IsDragging() const { return m_bDragging; }

 protected:
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnPaint();
  // What an assistive technology reads of the dial, and its setting of the
  // angle, taken as one step of the user's.
  afx_msg LRESULT OnGetAccInfo(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSetAccValue(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  // Gives the drag's window DC back, if one is held.
  void ReleaseDragDC();

  CPoint m_ptCenter;
  COLORREF m_crFill;
  BOOL m_bDragging;
  CDC m_dcDrag;
  double m_dAngle;
  CWnd* m_pBuddy;
};
