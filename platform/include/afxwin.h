// The framework, as the program includes it: the system interface and
// every framework class.
#pragma once

#include <windows.h>

#include "Afx.h"
#include "AfxDefs.h"
#include "Brush.h"
#include "Button.h"
#include "ClientDC.h"
#include "CmdTarget.h"
#include "ComboBox.h"
#include "DC.h"
#include "DataExchange.h"
#include "Dialog.h"
#include "Edit.h"
#include "Font.h"
#include "GdiObject.h"
#include "Geometry.h"
#include "Menu.h"
#include "MessageMap.h"
#include "Object.h"
#include "PaintDC.h"
#include "Pen.h"
#include "Rgn.h"
#include "Static.h"
#include "Str.h"
#include "ToolTipCtrl.h"
#include "WinApp.h"
#include "WindowDC.h"
#include "Wnd.h"
