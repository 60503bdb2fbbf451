// Dialog classes; all of them come with afxwin.h.
#pragma once

#include <afxwin.h>
