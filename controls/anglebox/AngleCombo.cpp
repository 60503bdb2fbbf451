/*
 * Passes the combo box's text, typed or picked from the list, to the linked dial, then posts the
 * parent a change notice. Message reflection lets the control handle its own notifications.
 */
#include "anglebox/AngleCombo.h"

#include <cstring>

#include "anglebox/AngleBox.h"
#include "anglebox/AngleLink.h"

using namespace dlr::anglebox;

BEGIN_MESSAGE_MAP(CAngleCombo, CComboBox)
ON_CONTROL_REFLECT(CBN_EDITCHANGE, OnEditChange)
ON_CONTROL_REFLECT(CBN_SELCHANGE, OnSelChange)
END_MESSAGE_MAP()

CAngleCombo::CAngleCombo() : m_pAngleBox(NULL) {}

CAngleCombo::~CAngleCombo() {}

void CAngleCombo::SetAngleBox(CAngleBox* pAngleBox) { m_pAngleBox = pAngleBox; }

void CAngleCombo::ApplyText(LPCSTR pszText) { ApplyAngleText(m_pAngleBox, pszText); }

void CAngleCombo::OnEditChange() {
  char szText[kAngleTextBuffer];
  GetWindowText(szText, kAngleTextBuffer);
  ApplyText(szText);
  PostAngleChanged(this);
}

void CAngleCombo::OnSelChange() {
  // Stays empty when nothing is selected; the empty text is still applied and the notice posted.
  char szText[kAngleTextBuffer] = "";
  // CBN_SELCHANGE arrives before the edit field takes the new item's text.
  int nIndex = GetCurSel();
  // The list item's text is read, not the field's; an item longer than the
  // buffer is cut to 63 characters instead of overrunning it.
  if (nIndex != CB_ERR) {
    int nLength = GetLBTextLen(nIndex);
    // The length excludes the terminating zero: 63 characters fit the 64 bytes, 64 do not.
    if (nLength >= 0 && nLength < kAngleTextBuffer) {
      GetLBText(nIndex, szText);
    } else if (nLength >= kAngleTextBuffer) {
      CString strItem;
      GetLBText(nIndex, strItem);
      std::strncpy(szText, strItem, kAngleTextBuffer - 1);
      szText[kAngleTextBuffer - 1] = '\0';
    }
  }
  ApplyText(szText);
  PostAngleChanged(this);
}
