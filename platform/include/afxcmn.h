// Common controls (CToolTipCtrl); they come with afxwin.h.
#pragma once

#include <afxwin.h>
