// Compiled as a source of user: gdi's internals are not on its path, so
// this must not build (the test expects the failure).
#include "DeviceContext.h"

int reachesGdiInternals() { return sizeof(dlr::gdi::DeviceContext) > 0 ? 1 : 0; }
