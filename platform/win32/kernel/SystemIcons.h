// The system's own icons (IDI_APPLICATION, IDI_HAND, ...), drawn here as
// shapes so that any size comes out crisp in the flat colours of the era.
#pragma once

#include "IconResource.h"

namespace dlr::kernel {

enum class SystemIcon { Application, Hand, Question, Exclamation, Asterisk };

// The icon at size x size pixels, 4-bit colours with an AND mask.
IconImage drawSystemIcon(SystemIcon icon, int size);

}  // namespace dlr::kernel
