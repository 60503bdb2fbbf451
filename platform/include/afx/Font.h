// CFont: a font of the system's graphics.
#pragma once

#include <afx/GdiObject.h>

class CFont : public CGdiObject {
 public:
  CFont() = default;

  static CFont* PASCAL FromHandle(HFONT hFont);
  BOOL CreateFontIndirect(const LOGFONT* lpLogFont);
  // Copies the font's description; the number of bytes copied, 0 on failure.
  int GetLogFont(LOGFONT* pLogFont) const;
  operator HFONT() const { return static_cast<HFONT>(m_hObject); }  // NOLINT(google-explicit-constructor)
};
