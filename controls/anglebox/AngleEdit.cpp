#include "anglebox/AngleEdit.h"

#include "anglebox/AngleBox.h"
#include "anglebox/AngleLink.h"

using namespace dlr::anglebox;

BEGIN_MESSAGE_MAP(CAngleEdit, CEdit)
ON_CONTROL_REFLECT(EN_CHANGE, OnChange)
END_MESSAGE_MAP()

CAngleEdit::CAngleEdit() : m_pAngleBox(NULL) {}

CAngleEdit::~CAngleEdit() {}

void CAngleEdit::SetAngleBox(CAngleBox* pAngleBox) { m_pAngleBox = pAngleBox; }

void CAngleEdit::ApplyText(LPCSTR pszText) { ApplyAngleText(m_pAngleBox, pszText); }

void CAngleEdit::OnChange() {
  char szText[kAngleTextBuffer];
  GetWindowText(szText, kAngleTextBuffer);
  ApplyText(szText);
  // Posted even when the text gave no angle and the dial stayed put.
  PostAngleChanged(this);
}
