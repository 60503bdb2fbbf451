// The compass dialog's identifiers, for its code and its resource script.
#pragma once

#define IDD_COMPASS 500
#define IDC_COMPASS_DIAL 1501
#define IDC_COMPASS_EDIT 1502
#define IDC_COMPASS_LINK 1503
