// Declarations of the registry area of the system interface.
#pragma once

#include "win32/types.h"
