// The WM_CTLCOLOR* requests, which every window kind that answers one
// treats alike.
#pragma once

#include <win32/user.h>

namespace dlr::user {

// True for WM_CTLCOLORMSGBOX ... WM_CTLCOLORSTATIC, whose values run without a gap.
constexpr bool isControlColorRequest(UINT msg) { return msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC; }

}  // namespace dlr::user
