// The framework, as the program includes it: the system interface and
// every framework class.
#pragma once

#include <windows.h>

#include "AfxDefs.h"
#include "Afx.h"
#include "Object.h"
#include "Str.h"
#include "Geometry.h"
#include "MessageMap.h"
#include "CmdTarget.h"
#include "GdiObject.h"
#include "Pen.h"
#include "Brush.h"
#include "Font.h"
#include "Rgn.h"
#include "DC.h"
#include "PaintDC.h"
#include "ClientDC.h"
#include "WindowDC.h"
#include "Menu.h"
#include "Wnd.h"
#include "DataExchange.h"
#include "Dialog.h"
#include "Static.h"
#include "Button.h"
#include "Edit.h"
#include "ComboBox.h"
#include "ToolTipCtrl.h"
#include "WinApp.h"
