#include "anglebox/AngleBox.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "anglebox/AngleMath.h"

using namespace dlr::anglebox;

namespace {

IRect ToIRect(const CRect& rc) { return IRect{rc.left, rc.top, rc.right, rc.bottom}; }

// Page Up and Page Down turn by this much; so does a notch of a wheel set to
// scroll a page.
constexpr int kPageStep = 15;
constexpr UINT kDefaultWheelDegrees = 3;

// Where a key turns a dial from `stored`; none for a key that does not.
std::optional<int> KeyAngle(UINT nChar, UINT nRepCnt, double stored) {
  const int n = static_cast<int>(std::clamp<UINT>(nRepCnt, 1, 360));
  switch (nChar) {
    case VK_UP:
    case VK_RIGHT:
      return TurnedAngle(stored, n);
    case VK_DOWN:
    case VK_LEFT:
      return TurnedAngle(stored, -n);
    case VK_PRIOR:
      return TurnedAngle(stored, kPageStep * n);
    case VK_NEXT:
      return TurnedAngle(stored, -kPageStep * n);
    case VK_HOME:
      return 0;
    case VK_END:
      return 359;
    default:
      return std::nullopt;
  }
}

}  // namespace

void PostAngleChanged(CWnd* control) {
  HWND hParent = ::GetParent(control->GetSafeHwnd());
  if (hParent != NULL) ::PostMessageA(hParent, WM_ANGLE_CHANGED, (WPARAM)control->GetDlgCtrlID(), 0);
}

BEGIN_MESSAGE_MAP(CAngleBox, CWnd)
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDOWN()
ON_WM_PAINT()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_GETDLGCODE()
ON_WM_KEYDOWN()
ON_WM_MOUSEWHEEL()
ON_MESSAGE(WM_GETACCINFO, OnGetAccInfo)
ON_MESSAGE(WM_SETACCVALUE, OnSetAccValue)
END_MESSAGE_MAP()

CAngleBox::CAngleBox()
    : m_ptCenter(0, 0),
      m_crFill(RGB(0, 0, 0)),
      m_bDragging(FALSE),
      m_dAngle(0.0),
      m_pBuddy(NULL),
      m_bFocusCue(FALSE),
      m_nWheelCarry(0) {}

CAngleBox::~CAngleBox() {
  // Destroyed in the middle of a drag: the DC goes back to its window and
  // the capture is let go, so neither outlives the box.
  if (m_bDragging && GetSafeHwnd() != NULL && ::GetCapture() == GetSafeHwnd()) ::ReleaseCapture();
  ReleaseDragDC();
}

void CAngleBox::ReleaseDragDC() {
  if (m_dcDrag.GetSafeHdc() == NULL) return;
  HDC hdc = m_dcDrag.Detach();
  HWND hOwner = ::WindowFromDC(hdc);
  ::ReleaseDC(hOwner != NULL ? hOwner : GetSafeHwnd(), hdc);
}

double CAngleBox::WrapAngle(const double& dAngle) { return ::WrapAngle(dAngle); }

double CAngleBox::PointerAngle(const CPoint& point, const CPoint& center) {
  return ::PointerAngle(IPoint{point.x, point.y}, IPoint{center.x, center.y});
}

void CAngleBox::SetAngle(const double& dAngle, BOOL bRedraw) {
  std::optional<double> value = NormalizeStoredAngle(dAngle);
  if (!value) return;  // not a finite number: the stored angle stays
  // A disabled face shows no needle, so there is none to erase or draw; the
  // paint after enabling shows the stored angle.
  if (!bRedraw || !IsWindowEnabled()) {
    m_dAngle = *value;
    ::NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, GetSafeHwnd(), OBJID_CLIENT, CHILDID_SELF);
    return;
  }
  CDC* pDC = GetDC();
  if (pDC != NULL) DrawNeedle(pDC);  // erases the needle at the old angle
  m_dAngle = *value;
  if (pDC != NULL) {
    DrawNeedle(pDC);
    ReleaseDC(pDC);
  }
  ::NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, GetSafeHwnd(), OBJID_CLIENT, CHILDID_SELF);
}

LPSTR CAngleBox::GetAngleText(LPSTR pszBuffer) const { return GetAngleText(pszBuffer, kAngleTextSize); }

LPSTR CAngleBox::GetAngleText(LPSTR pszBuffer, int cchBuffer) const {
  if (pszBuffer == NULL) return NULL;
  if (cchBuffer <= 0) return pszBuffer;
  std::string text = AngleText(m_dAngle);
  if (text.size() >= static_cast<std::size_t>(cchBuffer)) text.clear();
  std::memcpy(pszBuffer, text.c_str(), text.size() + 1);
  return pszBuffer;
}

void CAngleBox::EnableBox(BOOL bEnable) {
  BOOL bState = bEnable ? TRUE : FALSE;
  EnableWindow(bState);
  if (m_pBuddy != NULL) m_pBuddy->EnableWindow(bState);
  InvalidateRect(NULL, FALSE);
  UpdateWindow();
}

void CAngleBox::SetBuddy(CWnd* pBuddy) { m_pBuddy = pBuddy; }

void CAngleBox::UpdateBuddy() {
  if (m_pBuddy == NULL) return;
  char szText[20];
  m_pBuddy->SetWindowText(GetAngleText(szText, sizeof szText));
}

void CAngleBox::SetFillColor(COLORREF crFill) { m_crFill = crFill; }

void CAngleBox::DrawNeedle(CDC* pDC) {
  std::optional<int> angle = NeedleAngle(m_dAngle);
  if (!angle) return;
  pDC->SetROP2(R2_XORPEN);
  pDC->SelectStockObject(WHITE_PEN);
  CRect rcClient;
  GetClientRect(&rcClient);
  Needle needle = NeedleEnd(ToIRect(rcClient), *angle);
  m_ptCenter = CPoint(needle.center.x, needle.center.y);
  pDC->MoveTo(needle.center.x, needle.center.y);
  pDC->LineTo(needle.end.x, needle.end.y);
  pDC->Ellipse(needle.center.x - 2, needle.center.y - 2, needle.center.x + 2, needle.center.y + 2);
}

void CAngleBox::OnPaint() {
  // Declared before the paint DC so that they are deleted after EndPaint,
  // in reverse order of creation.
  CBrush brFace;
  CBrush brFill;
  CPen penShadow;
  CPen penHighlight;
  CPen penTick;

  CPaintDC dc(this);
  if (dc.GetSafeHdc() == NULL) return;
  if (!brFace.CreateSolidBrush(::GetSysColor(COLOR_BTNFACE))) return;
  if (!brFill.CreateSolidBrush(m_crFill)) return;
  CBrush* pDisc = IsWindowEnabled() ? &brFill : &brFace;

  CRect rc;
  GetClientRect(&rc);
  dc.FillRect(&rc, &brFace);
  m_ptCenter = CPoint((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);

  dc.SelectStockObject(NULL_PEN);
  dc.SelectObject(pDisc);
  dc.Ellipse(rc.left, rc.top, rc.right, rc.bottom);

  if (!penShadow.CreatePen(PS_SOLID, 2, ::GetSysColor(COLOR_BTNSHADOW))) return;
  if (!penHighlight.CreatePen(PS_SOLID, 2, ::GetSysColor(COLOR_BTNHIGHLIGHT))) return;
  dc.SelectObject(&penShadow);
  dc.Arc(rc.left, rc.top, rc.right, rc.bottom, rc.right, rc.top, rc.left, rc.bottom);
  dc.SelectObject(&penHighlight);
  dc.Arc(rc.left, rc.top, rc.right, rc.bottom, rc.left, rc.bottom, rc.right, rc.top);

  dc.SetPixel(m_ptCenter.x, m_ptCenter.y, RGB(255, 255, 255));
  if (IsWindowEnabled()) DrawNeedle(&dc);

  if (!penTick.CreatePen(PS_SOLID, 2, RGB(255, 0, 0))) return;
  CPen* pOldPen = dc.SelectObject(&penTick);
  for (const Tick& tick : TickPoints(ToIRect(rc))) {
    dc.MoveTo(tick.outer.x, tick.outer.y);
    dc.LineTo(tick.inner.x, tick.inner.y);
  }
  dc.SelectObject(pOldPen);
  if (m_bFocusCue) DrawFocusCue(&dc);
}

void CAngleBox::StepTo(CDC* pDC, double dAngle) {
  if (pDC != NULL) DrawNeedle(pDC);
  m_dAngle = dAngle;
  if (pDC != NULL) DrawNeedle(pDC);
  ::NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, GetSafeHwnd(), OBJID_CLIENT, CHILDID_SELF);
  UpdateBuddy();
  PostAngleChanged(this);
}

void CAngleBox::TurnTo(int nAngle) {
  if (m_dcDrag.GetSafeHdc() != NULL) {
    StepTo(&m_dcDrag, nAngle);
    return;
  }
  CDC* pDC = GetDC();
  StepTo(pDC, nAngle);
  if (pDC != NULL) ReleaseDC(pDC);
}

void CAngleBox::OnMouseMove(UINT nFlags, CPoint point) {
  if (m_bDragging) {
    CDC* pDC = m_dcDrag.GetSafeHdc() != NULL ? &m_dcDrag : NULL;
    StepTo(pDC, DragAngle(IPoint{point.x, point.y}, IPoint{m_ptCenter.x, m_ptCenter.y}));
  }
  Default();
}

LRESULT CAngleBox::OnGetAccInfo(WPARAM /*wParam*/, LPARAM lParam) {
  auto* pInfo = reinterpret_cast<ACCINFO*>(lParam);
  if (pInfo == NULL || pInfo->cbSize < sizeof(ACCINFO)) return FALSE;
  pInfo->role = ACCROLE_DIAL;
  pInfo->value = m_dAngle;
  pInfo->minValue = 0;
  pInfo->maxValue = 359;
  pInfo->step = 1;
  pInfo->hwndDescribedBy = m_pBuddy != NULL ? m_pBuddy->GetSafeHwnd() : NULL;
  return TRUE;
}

LRESULT CAngleBox::OnSetAccValue(WPARAM /*wParam*/, LPARAM lParam) {
  const auto* pValue = reinterpret_cast<const double*>(lParam);
  if (pValue == NULL || !std::isfinite(*pValue) || !IsWindowEnabled()) return FALSE;
  // Whole degrees in the dial's range, as a drag stores them, taken as a
  // key's step: the needles, the buddy and the notice.
  TurnTo(static_cast<int>(std::floor(std::clamp(*pValue, 0.0, 359.0))));
  return TRUE;
}

void CAngleBox::OnLButtonDown(UINT nFlags, CPoint point) {
  // A click gives the dial the keyboard, as it does a text field.
  SetFocus();
  // A press while a drag still runs (the capture was taken away): the DC
  // held since the first press goes back before a new one is taken.
  ReleaseDragDC();
  HDC hdc = ::GetDC(GetSafeHwnd());
  if (hdc != NULL) m_dcDrag.Attach(hdc);
  m_bDragging = TRUE;
  SetCapture();
  Default();
  OnMouseMove(nFlags, point);
}

void CAngleBox::OnLButtonUp(UINT nFlags, CPoint point) {
  if (m_bDragging) {
    ReleaseDragDC();
    m_bDragging = FALSE;
    ::ReleaseCapture();
    UpdateBuddy();
    PostAngleChanged(this);
  }
  Default();
}

void CAngleBox::DrawFocusCue(CDC* pDC) {
  CRect rc;
  GetClientRect(&rc);
  for (const IRect& gap : FocusCueGaps(ToIRect(rc))) pDC->ExcludeClipRect(gap.left, gap.top, gap.right, gap.bottom);
  pDC->DrawFocusRect(&rc);
}

void CAngleBox::ToggleFocusCue() {
  CDC* pDC = GetDC();
  if (pDC == NULL) return;
  DrawFocusCue(pDC);
  ReleaseDC(pDC);
}

void CAngleBox::OnSetFocus(CWnd* pOldWnd) {
  CWnd::OnSetFocus(pOldWnd);
  if (m_bFocusCue) return;
  m_bFocusCue = TRUE;
  ToggleFocusCue();
}

void CAngleBox::OnKillFocus(CWnd* pNewWnd) {
  CWnd::OnKillFocus(pNewWnd);
  if (!m_bFocusCue) return;
  m_bFocusCue = FALSE;
  ToggleFocusCue();
}

// The dialog manager leaves the arrows to the dial; Page Up, Page Down,
// Home and End reach it anyway.
UINT CAngleBox::OnGetDlgCode() { return DLGC_WANTARROWS; }

void CAngleBox::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  std::optional<int> angle = IsWindowEnabled() ? KeyAngle(nChar, nRepCnt, m_dAngle) : std::nullopt;
  if (!angle) {
    CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
    return;
  }
  TurnTo(*angle);
}

BOOL CAngleBox::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) {
  // A disabled dial leaves the wheel to its parent.
  if (!IsWindowEnabled()) return CWnd::OnMouseWheel(nFlags, zDelta, pt);
  UINT nLines = kDefaultWheelDegrees;
  if (!::SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &nLines, 0)) nLines = kDefaultWheelDegrees;
  // A wheel set to scroll pages turns by the Page Up step; more than a turn
  // a notch is a turn.
  const int nPerNotch = nLines == WHEEL_PAGESCROLL ? kPageStep : static_cast<int>(std::min<UINT>(nLines, 360));
  const int nDegrees = TakeWheelDegrees(m_nWheelCarry, zDelta, nPerNotch);
  if (nDegrees != 0) TurnTo(TurnedAngle(m_dAngle, nDegrees));
  return TRUE;
}
