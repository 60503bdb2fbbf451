// The root of the framework's class tree.
#pragma once

#include <afx/AfxDefs.h>

class CObject {
 public:
  virtual ~CObject() = default;

 protected:
  CObject() = default;
  CObject(const CObject&) = default;
  CObject& operator=(const CObject&) = default;
};
