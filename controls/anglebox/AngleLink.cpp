#include "anglebox/AngleLink.h"

#include "anglebox/AngleBox.h"
#include "anglebox/AngleMath.h"

namespace dlr::anglebox {

void ApplyAngleText(CAngleBox* pAngleBox, const char* pszText) {
  if (pAngleBox == nullptr) return;
  std::optional<int> value = TextToAngle(pszText);
  if (!value) return;
  pAngleBox->SetAngle(static_cast<double>(*value), TRUE);
}

}  // namespace dlr::anglebox
