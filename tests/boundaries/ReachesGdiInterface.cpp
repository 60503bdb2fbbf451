// Compiled as a source of user, like ReachesGdiInternals.cpp: gdi's
// interface for the other areas builds.
#include "core/UserState.h"
#include "dlr/gdi/Gdi.h"

int reachesGdiInterface() { return dlr::gdi::isDC(nullptr) ? 1 : 0; }
