// CGdiObject: a pen, brush, font or other graphics object. An object that
// still holds its handle when it is destroyed deletes it.
#pragma once

#include <memory>

#include <afx/Object.h>

class CGdiObject : public CObject {
 public:
  CGdiObject();
  ~CGdiObject() override;
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;

  HGDIOBJ m_hObject;

  // The object for a handle: its own, else a temporary wrapper of the
  // handle's kind (a CPen for a pen, ...); null for null.
  static CGdiObject* PASCAL FromHandle(HGDIOBJ hObject);
  static void PASCAL DeleteTempMap();
  // FALSE for a null handle, or when this object or another holds it.
  BOOL Attach(HGDIOBJ hObject);
  HGDIOBJ Detach();
  // Deletes the object held; FALSE when there is none.
  BOOL DeleteObject();
  HGDIOBJ GetSafeHandle() const { return m_hObject; }
  operator HGDIOBJ() const { return m_hObject; }  // NOLINT(google-explicit-constructor)

  int GetObject(int nCount, LPVOID lpObject) const;
  UINT GetObjectType() const;
  BOOL CreateStockObject(int nIndex);

 protected:
  // The wrapper of a handle that has no object yet, of class T.
  template <class T>
  static T* fromHandleAs(HGDIOBJ hObject);

 private:
  static CGdiObject* fromHandleWith(HGDIOBJ hObject, std::unique_ptr<CGdiObject> (*make)());
};

template <class T>
T* CGdiObject::fromHandleAs(HGDIOBJ hObject) {
  // A handle the program holds in an object of another class has no T.
  return dynamic_cast<T*>(fromHandleWith(hObject, [] { return std::unique_ptr<CGdiObject>(new T()); }));
}
