// Program-wide values that every part of the program reads: the module instance, the program
// folder, the platform version and the display scale.
#pragma once

#include <windows.h>

// The module whose resources the program loads (set once at entry).
HINSTANCE ProgramInstance();
void SetProgramInstance(HINSTANCE instance);

// With `cut`, fills `buffer` (260 characters) with the program's folder ending in '\' and
// returns its length; otherwise with the program file's full path. 0 and an empty buffer when
// the path cannot be had or does not fit.
int ProgramFolder(wchar_t* buffer, bool cut);

// The platform's major version; 5 and above is the later phone generation.
DWORD OsMajorVersion();

// Screen pixels per 96-DPI pixel; designed sizes are multiplied by it and truncated. Set once
// when the application object is made.
extern double DisplayScale;

// Scales a 96-DPI pixel size to the screen.
inline int Scaled(int pixels) { return static_cast<int>(pixels * DisplayScale); }
