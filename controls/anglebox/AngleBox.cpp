#include "anglebox/AngleBox.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "anglebox/AngleMath.h"

namespace {

IRect ToIRect(const CRect& rc) { return IRect{rc.left, rc.top, rc.right, rc.bottom}; }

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
  ON_MESSAGE(WM_GETACCINFO, OnGetAccInfo)
  ON_MESSAGE(WM_SETACCVALUE, OnSetAccValue)
END_MESSAGE_MAP()

CAngleBox::CAngleBox()
    : m_ptCenter(0, 0), m_crFill(RGB(0, 0, 0)), m_bDragging(FALSE), m_dAngle(0.0), m_pBuddy(NULL) {}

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

LPSTR CAngleBox::GetAngleText(LPSTR pszBuffer) const {
  std::string text = AngleText(m_dAngle);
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
  m_pBuddy->SetWindowText(GetAngleText(szText));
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
}

void CAngleBox::OnMouseMove(UINT nFlags, CPoint point) {
  if (m_bDragging) {
    BOOL bDraw = m_dcDrag.GetSafeHdc() != NULL;
    if (bDraw) DrawNeedle(&m_dcDrag);
    m_dAngle = DragAngle(IPoint{point.x, point.y}, IPoint{m_ptCenter.x, m_ptCenter.y});
    if (bDraw) DrawNeedle(&m_dcDrag);
    ::NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, GetSafeHwnd(), OBJID_CLIENT, CHILDID_SELF);
    UpdateBuddy();
    PostAngleChanged(this);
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
  // Whole degrees in the dial's range, as a drag stores them; then the
  // buddy and the notice, as after any step.
  const double dAngle = std::floor(std::clamp(*pValue, 0.0, 359.0));
  SetAngle(dAngle, TRUE);
  UpdateBuddy();
  PostAngleChanged(this);
  return TRUE;
}

void CAngleBox::OnLButtonDown(UINT nFlags, CPoint point) {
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
