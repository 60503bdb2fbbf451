// A static text that looks and behaves like a link on a web page: link,
// visited and hover colours, an underlined font, a hand cursor, a tooltip
// with its target, a window fitted to its text; a click opens the target.
#pragma once

#include <afxwin.h>

class CHyperlinkLabel : public CStatic {
 public:
  CHyperlinkLabel();
  ~CHyperlinkLabel() override;

  // Every operation is virtual, and the label calls its own through them, so
  // a derived class can replace any of them.
  virtual void SetUrl(CString strUrl);
  virtual CString GetUrl() const;
  // A hover colour of (COLORREF)-1 takes the system's highlight colour now.
  virtual void SetColors(COLORREF crLink, COLORREF crVisited, COLORREF crHover);
  virtual COLORREF GetLinkColor() const;
  virtual COLORREF GetVisitedColor() const;
  virtual COLORREF GetHoverColor() const;
  virtual void SetVisited(BOOL bVisited);
  virtual BOOL GetVisited() const;
  // The label owns the cursor it is given; NULL brings the default back.
  virtual void SetLinkCursor(HCURSOR hCursor);
  virtual HCURSOR GetLinkCursor() const;
  virtual void SetUnderline(BOOL bUnderline);
  virtual BOOL GetUnderline() const;
  virtual void SetFitToText(BOOL bFitToText);
  virtual BOOL GetFitToText() const;
  // The shell's open of the target, else the registered web-page command
  // with the target appended. Greater than 32 is success.
  virtual HINSTANCE OpenUrl(LPCSTR lpszUrl, int nShowCmd);
  // The warning box for a failed open result.
  virtual void ReportOpenError(int nError);
  // The default value of a registry key into lpszResult (at least MAX_PATH
  // bytes); the path may be the same buffer. The result of opening the key.
  virtual LONG QueryRegistryKey(HKEY hKeyRoot, LPCSTR lpszSubKey, LPSTR lpszResult);
  virtual void FitToText();
  virtual void LoadHandCursor();

  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  void PreSubclassWindow() override;

  afx_msg void OnClicked();
  afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg LRESULT OnCaptureChanged(WPARAM wParam, LPARAM lParam);
  // From the keyboard: the focus shows round the text, and Enter or Space
  // opens the target as a click does.
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  afx_msg LRESULT OnGetDlgCode(WPARAM wParam, LPARAM lParam);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnPaint();
  afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
  // Tells an assistive technology that this is a link, and its target.
  afx_msg LRESULT OnGetAccInfo(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

  COLORREF m_crLink;
  COLORREF m_crVisited;
  COLORREF m_crHover;
  BOOL m_bOverControl;
  BOOL m_bVisited;
  BOOL m_bUnderline;
  BOOL m_bFitToText;
  CString m_strUrl;
  CFont m_font;
  HCURSOR m_hLinkCursor;
  CToolTipCtrl m_toolTip;

 private:
  // The description of the control's present font; without a usable one,
  // that of the font statics draw with by default.
  void GetControlLogFont(LOGFONT* pLogFont);
  // The control's font again, underlined as m_bUnderline says, owned by the
  // label and set on the control.
  void ApplyUnderlineFont();
  // The hover state lasts only while the label holds the capture: without
  // it, the state is left (the caller redraws as it needs).
  void LeaveHoverWithoutCapture();
  // Where the text is drawn in the client area, in the label's font.
  CRect TextRect();
  // The size of the label's text in its font.
  SIZE TextExtent();
};
