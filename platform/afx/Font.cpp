/*
 * Creates fonts and binds them to CFont objects; a new font that cannot be attached is deleted, so
 * a failed call leaks no handle.
 */
#include <afx/Font.h>

CFont* PASCAL CFont::FromHandle(HFONT hFont) { return fromHandleAs<CFont>(hFont); }

BOOL CFont::CreateFontIndirect(const LOGFONT* lpLogFont) {
  if (lpLogFont == NULL) return FALSE;
  HFONT hFont = ::CreateFontIndirectA(lpLogFont);
  if (hFont == NULL) return FALSE;
  if (!Attach(hFont)) {
    ::DeleteObject(hFont);
    return FALSE;
  }
  return TRUE;
}

int CFont::GetLogFont(LOGFONT* pLogFont) const { return GetObject(sizeof(LOGFONT), pLogFont); }
