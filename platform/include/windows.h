// The system interface as the program and the framework see it.
#pragma once

#include <win32/gdi.h>
#include <win32/kernel.h>
#include <win32/registry.h>
#include <win32/shell.h>
#include <win32/types.h>
#include <win32/user.h>
