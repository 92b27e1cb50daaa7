// Program-wide values: the module instance, the program folder and the platform version.
#pragma once

#include <windows.h>

// The module whose resources the program loads (set once at entry).
HINSTANCE ProgramInstance();
void SetProgramInstance(HINSTANCE instance);

// With `cut`, fills `buffer` (260 characters) with the program's folder ending in '\' and
// returns its length; otherwise with the program file's full path.
int ProgramFolder(wchar_t* buffer, bool cut);

// The platform's major version; 5 and above is the later phone generation.
DWORD OsMajorVersion();
