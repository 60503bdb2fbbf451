/*
 * Answers each module and resource lookup with the running executable's handle, whatever name is
 * asked for.
 */
#include <afx/Afx.h>

HINSTANCE AFXAPI AfxGetResourceHandle() { return ::GetModuleHandleA(nullptr); }

HINSTANCE AFXAPI AfxGetInstanceHandle() { return ::GetModuleHandleA(nullptr); }

HINSTANCE AFXAPI AfxFindResourceHandle(LPCSTR /*lpszName*/, LPCSTR /*lpszType*/) { return AfxGetResourceHandle(); }
