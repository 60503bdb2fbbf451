// The framework, as the program includes it: the system interface and
// every framework class.
#pragma once

#include <windows.h>

#include <afx/Afx.h>
#include <afx/AfxDefs.h>
#include <afx/Brush.h>
#include <afx/Button.h>
#include <afx/ClientDC.h>
#include <afx/CmdTarget.h>
#include <afx/ComboBox.h>
#include <afx/DC.h>
#include <afx/DataExchange.h>
#include <afx/Dialog.h>
#include <afx/Edit.h>
#include <afx/Font.h>
#include <afx/GdiObject.h>
#include <afx/Geometry.h>
#include <afx/Menu.h>
#include <afx/MessageMap.h>
#include <afx/Object.h>
#include <afx/PaintDC.h>
#include <afx/Pen.h>
#include <afx/Rgn.h>
#include <afx/Static.h>
#include <afx/Str.h>
#include <afx/ToolTipCtrl.h>
#include <afx/WinApp.h>
#include <afx/WindowDC.h>
#include <afx/Wnd.h>
