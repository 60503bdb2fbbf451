// The core's second layer: calling a window's procedure (SendMessageA,
// CallWindowProcA) and the procedure values of GWL_WNDPROC. Painting and
// everything above send their messages through it.
#pragma once

#if defined(DLR_USER_LAYER) && DLR_USER_LAYER < 2
#error "core/send/Procedures.h: calling procedures is above this layer"
#endif

#include "core/tree/Tree.h"

namespace dlr::user {

LRESULT callProcedure(WNDPROC proc, HWND h, UINT msg, WPARAM wp, LPARAM lp);
// The same, for a caller that already holds the running state.
LRESULT callProcedure(UserState& us, WNDPROC proc, HWND h, UINT msg, WPARAM wp, LPARAM lp);
// The procedure a GWL_WNDPROC value stands for, or null.
WNDPROC procedureOf(UserState& us, LONG_PTR value, bool narrow);
LONG procedureValue(UserState& us, WNDPROC proc);

}  // namespace dlr::user
