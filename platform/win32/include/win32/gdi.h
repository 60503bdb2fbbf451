// Declarations of the gdi area of the system interface.
#pragma once

#include "win32/types.h"
