#include <afx/GdiObject.h>

#include <afx/Brush.h>
#include <afx/Font.h>
#include <afx/Pen.h>
#include "FrameworkState.h"

using dlr::afx::FrameworkState;
using dlr::afx::state;

namespace {

std::unique_ptr<CGdiObject> makeWrapperFor(HGDIOBJ hObject) {
  switch (::GetObjectType(hObject)) {
    case OBJ_PEN:
      return std::make_unique<CPen>();
    case OBJ_BRUSH:
      return std::make_unique<CBrush>();
    case OBJ_FONT:
      return std::make_unique<CFont>();
    default:
      return std::make_unique<CGdiObject>();
  }
}

}  // namespace

CGdiObject::CGdiObject() : m_hObject(NULL) {}

CGdiObject::~CGdiObject() { DeleteObject(); }

CGdiObject* CGdiObject::fromHandleWith(HGDIOBJ hObject, std::unique_ptr<CGdiObject> (*make)()) {
  if (hObject == NULL) return NULL;
  FrameworkState* st = state();
  if (st == nullptr) return NULL;
  return st->gdiObjects().fromHandle(hObject, st->depth(), [hObject, make] {
    std::unique_ptr<CGdiObject> object = make();
    object->m_hObject = hObject;
    return object;
  });
}

CGdiObject* PASCAL CGdiObject::FromHandle(HGDIOBJ hObject) {
  if (hObject == NULL) return NULL;
  FrameworkState* st = state();
  if (st == nullptr) return NULL;
  return st->gdiObjects().fromHandle(hObject, st->depth(), [hObject] {
    std::unique_ptr<CGdiObject> object = makeWrapperFor(hObject);
    object->m_hObject = hObject;
    return object;
  });
}

void PASCAL CGdiObject::DeleteTempMap() {
  if (FrameworkState* st = state()) st->gdiObjects().deleteTemporaries(-1);
}

BOOL CGdiObject::Attach(HGDIOBJ hObject) {
  if (hObject == NULL || m_hObject != NULL) return FALSE;
  FrameworkState* st = state();
  if (st == nullptr || !st->gdiObjects().setPermanent(hObject, this)) return FALSE;
  m_hObject = hObject;
  return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ hObject = m_hObject;
  if (hObject != NULL) {
    if (FrameworkState* st = state()) st->gdiObjects().removePermanent(hObject, this);
  }
  m_hObject = NULL;
  return hObject;
}

BOOL CGdiObject::DeleteObject() {
  if (m_hObject == NULL) return FALSE;
  return ::DeleteObject(Detach());
}

int CGdiObject::GetObject(int nCount, LPVOID lpObject) const { return ::GetObjectA(m_hObject, nCount, lpObject); }

UINT CGdiObject::GetObjectType() const { return static_cast<UINT>(::GetObjectType(m_hObject)); }

BOOL CGdiObject::CreateStockObject(int nIndex) { return Attach(::GetStockObject(nIndex)); }
