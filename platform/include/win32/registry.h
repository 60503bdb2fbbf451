// Declarations of the registry area of the system interface (read-only).
#pragma once

#include <win32/types.h>

// The LONG cast makes the value negative, so it is sign-extended: with 64-bit pointers the key is
// 0xFFFFFFFF80000000.
#define HKEY_CLASSES_ROOT ((HKEY)(ULONG_PTR)((LONG)0x80000000))
#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)((LONG)0x80000001))
#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)((LONG)0x80000002))
#define KEY_QUERY_VALUE 0x0001
#define KEY_READ 0x20019
#define REG_SZ 1

#ifndef ERROR_ACCESS_DENIED
#define ERROR_ACCESS_DENIED 5L
#endif
#ifndef ERROR_MORE_DATA
#define ERROR_MORE_DATA 234L
#endif

LONG WINAPI RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, DWORD samDesired, PHKEY phkResult);
#define RegOpenKeyEx RegOpenKeyExA
// lpcbData goes in as the buffer size in bytes and comes back as the size of the data, terminator
// included.
LONG WINAPI RegQueryValueA(HKEY hKey, LPCSTR lpSubKey, LPSTR lpData, PLONG lpcbData);
#define RegQueryValue RegQueryValueA
LONG WINAPI RegCloseKey(HKEY hKey);
