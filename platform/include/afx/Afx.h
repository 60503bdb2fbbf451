// Framework functions about the program's module and its resources.
#pragma once

#include <afx/AfxDefs.h>

// The module whose resources the framework loads: the executable's.
HINSTANCE AFXAPI AfxGetResourceHandle();
HINSTANCE AFXAPI AfxGetInstanceHandle();

// The module that holds a resource of that name and type. The program has
// no resource libraries, so this is always the executable's module.
HINSTANCE AFXAPI AfxFindResourceHandle(LPCSTR lpszName, LPCSTR lpszType);
