// Numbers of the program's resources and of the controls in its dialogs,
// shared by the resource script and the code.
#pragma once

// Dialog templates
#define IDD_ABOUT 100
#define IDD_MAIN 102

// Controls of the main dialog
#define IDC_STATIC_VALUE 1000
#define IDC_BOX_STATIC 1001
#define IDC_BOX_EDIT 1002
#define IDC_BOX_COMBO 1003
#define IDC_EDIT_VALUE 1004
#define IDC_COMBO_VALUE 1005
#define IDC_LINK_UPDATES 1007

// Controls of the About box
#define IDC_SYSTEM_BUTTON 1006
#define IDC_SITE_TEXT 1008
#define IDC_ABOUT_TEXT 1009

// Strings, menu commands, icons and bitmaps
#define IDS_ABOUT_ITEM 101
#define IDM_ABOUT_ITEM 0x0010
#define IDR_MAINICON 128
#define IDB_ABOUT_PICTURE 134

// The resource compiler has no system headers, so the script's style values
// are defined here. Code takes the same names from the system interface's
// own headers; hiding them from it avoids a second definition.
#ifdef RC_INVOKED

#define IDOK 1
#define IDCANCEL 2
#define IDC_STATIC (-1)
#define VS_VERSION_INFO 1

// Resource types without a keyword
#define RT_DLGINIT 240

// The message number that the framework's initial dialog data uses for
// adding a string to a combo box list (it sends CB_ADDSTRING for it)
#define DLGINIT_CB_ADDSTRING 0x0403

// Window styles
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_VISIBLE 0x10000000L
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_VSCROLL 0x00200000L
#define WS_SYSMENU 0x00080000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L

// Extended window styles
#define WS_EX_CONTEXTHELP 0x00000400L
#define WS_EX_APPWINDOW 0x00040000L

// Dialog styles
#define DS_SETFONT 0x40L
#define DS_MODALFRAME 0x80L

// Button styles
#define BS_PUSHBUTTON 0x00000000L
#define BS_DEFPUSHBUTTON 0x00000001L
#define BS_GROUPBOX 0x00000007L

// Static styles
#define SS_LEFT 0x00000000L
#define SS_BLACKRECT 0x00000004L
#define SS_BITMAP 0x0000000EL
#define SS_ETCHEDHORZ 0x00000010L
#define SS_NOPREFIX 0x00000080L
#define SS_NOTIFY 0x00000100L
#define SS_SUNKEN 0x00001000L

// Edit styles
#define ES_LEFT 0x0000L
#define ES_MULTILINE 0x0004L
#define ES_AUTOHSCROLL 0x0080L
#define ES_OEMCONVERT 0x0400L
#define ES_READONLY 0x0800L
#define ES_WANTRETURN 0x1000L

// Combo box styles
#define CBS_SIMPLE 0x0001L
#define CBS_DROPDOWN 0x0002L

// Version record
#define VS_FFI_FILEFLAGSMASK 0x0000003FL
#define VOS__WINDOWS32 0x00000004L
#define VFT_APP 0x00000001L
#define VFT2_UNKNOWN 0x00000000L

// Languages
#define LANG_ENGLISH 0x09
#define SUBLANG_ENGLISH_US 0x01
#define LANG_CHINESE 0x04
#define SUBLANG_CHINESE_SIMPLIFIED 0x02

#endif  // RC_INVOKED
