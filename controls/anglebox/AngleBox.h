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
  // Bytes that any angle text takes, its terminating zero included.
  static constexpr int kAngleTextSize = 11;

  CAngleBox();
  ~CAngleBox() override;

  void SetAngle(const double& dAngle, BOOL bRedraw);
  // The stored angle as decimal digits, at most "2147483647": the buffer
  // needs kAngleTextSize bytes. Gives the buffer.
  LPSTR GetAngleText(LPSTR pszBuffer) const;
  // The same into a buffer of cchBuffer bytes; a text that does not fit is
  // left out (the buffer then holds "" where it has room for it), as a cut
  // number would show another angle. NULL for a NULL buffer.
  LPSTR GetAngleText(LPSTR pszBuffer, int cchBuffer) const;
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
  // The keyboard and the wheel turn the dial as a drag step does; the
  // focus shows as a dotted frame.
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  afx_msg UINT OnGetDlgCode();
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  // What an assistive technology reads of the dial, and its setting of the
  // angle, taken as one step of the user's.
  afx_msg LRESULT OnGetAccInfo(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSetAccValue(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  // Gives the drag's window DC back, if one is held.
  void ReleaseDragDC();
  // One change of angle as the user makes it, by pointer, key or wheel: the
  // needle at the old angle erased and at the new one drawn on pDC (none
  // draws nothing), the buddy's text written, the notice posted.
  void StepTo(CDC* pDC, double dAngle);
  // A step by key or wheel: on the drag's DC while one is held, else on a
  // DC of its own.
  void TurnTo(int nAngle);
  // Inverts the focus cue's pixels: drawn twice it is gone.
  void DrawFocusCue(CDC* pDC);
  void ToggleFocusCue();

  CPoint m_ptCenter;
  COLORREF m_crFill;
  BOOL m_bDragging;
  CDC m_dcDrag;
  double m_dAngle;
  CWnd* m_pBuddy;
  BOOL m_bFocusCue;   // the focus cue is drawn: paints draw it too
  int m_nWheelCarry;  // wheel turns short of a whole degree
};
