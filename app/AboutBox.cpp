#include "AboutBox.h"

// No parent: the framework makes the main window its owner.
CAboutBox::CAboutBox() : CDialog(IDD_ABOUT, NULL) {}

void CAboutBox::DoDataExchange(CDataExchange* /*pDX*/) {}

// OK and Cancel reach CDialog's own handlers; "System..." has none on purpose.
BEGIN_MESSAGE_MAP(CAboutBox, CDialog)
END_MESSAGE_MAP()
