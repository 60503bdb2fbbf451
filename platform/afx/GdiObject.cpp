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

// The object for a handle: the program's own, else a lasting wrapper of its
// kind for a stock object (selected and given back at every drawing, and
// never deleted), else a temporary one from make(), or of the handle's kind
// without make.
CGdiObject* objectFor(HGDIOBJ hObject, std::unique_ptr<CGdiObject> (*make)()) {
  if (hObject == NULL) return NULL;
  FrameworkState* st = state();
  if (st == nullptr) return NULL;
  dlr::afx::HandleMap<HGDIOBJ, CGdiObject>& map = st->gdiObjects();
  if (CGdiObject* object = map.permanent(hObject)) return object;
  if (CGdiObject* object = map.lasting(hObject)) {
    if (object->m_hObject == hObject) return object;
    map.retireLasting(hObject, st->depth());
  }
  if (st->isStockObject(hObject)) {
    std::unique_ptr<CGdiObject> object = makeWrapperFor(hObject);
    object->m_hObject = hObject;
    return map.addLasting(hObject, std::move(object));
  }
  return map.fromHandle(hObject, st->depth(), [hObject, make] {
    std::unique_ptr<CGdiObject> object = make != nullptr ? make() : makeWrapperFor(hObject);
    object->m_hObject = hObject;
    return object;
  });
}

}  // namespace

CGdiObject::CGdiObject() : m_hObject(NULL) {}

// Temporary objects have their handle cleared by the map before they are deleted, so this does not
// destroy a handle they merely wrapped.
CGdiObject::~CGdiObject() { DeleteObject(); }

CGdiObject* CGdiObject::fromHandleWith(HGDIOBJ hObject, std::unique_ptr<CGdiObject> (*make)()) {
  return objectFor(hObject, make);
}

CGdiObject* PASCAL CGdiObject::FromHandle(HGDIOBJ hObject) { return objectFor(hObject, nullptr); }

void PASCAL CGdiObject::DeleteTempMap() {
  // Depths count up from 0, so -1 selects all temporaries.
  if (FrameworkState* st = state()) st->gdiObjects().deleteTemporaries(-1);
}

BOOL CGdiObject::Attach(HGDIOBJ hObject) {
  if (hObject == NULL || m_hObject != NULL) return FALSE;
  FrameworkState* st = state();
  // Registered before m_hObject is set, so a refused handle leaves the object empty.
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
  // Detach takes the handle out of the map first; the system may reuse its value once it is
  // deleted.
  return ::DeleteObject(Detach());
}

int CGdiObject::GetObject(int nCount, LPVOID lpObject) const { return ::GetObjectA(m_hObject, nCount, lpObject); }

UINT CGdiObject::GetObjectType() const { return static_cast<UINT>(::GetObjectType(m_hObject)); }

// Stock handles are shared, so this fails while another object has the same one attached.
BOOL CGdiObject::CreateStockObject(int nIndex) { return Attach(::GetStockObject(nIndex)); }
