// Definitions shared by every framework class: the system interface, the
// framework's own message and command numbers, and marker macros.
#pragma once

#include <windows.h>

// Marks message-map handlers in class declarations; expands to nothing.
#define afx_msg
#define AFXAPI
#define PASCAL

// The colour request as the framework's maps name it; the system's
// WM_CTLCOLOR* messages all reach handlers under this one number.
#define WM_CTLCOLOR 0x0019

// Notification code of a menu, accelerator or button command.
#define CN_COMMAND 0

// Commands and strings of the framework.
#define ID_HELP 0xE146
#define AFX_IDS_APP_TITLE 0xE000

class CObject;
class CCmdTarget;
class CWnd;
class CDialog;
class CWinApp;
class CDC;
class CGdiObject;
class CPen;
class CBrush;
class CFont;
class CMenu;
class CString;
class CPoint;
class CSize;
class CRect;
class CDataExchange;
