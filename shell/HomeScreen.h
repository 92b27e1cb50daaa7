// The phone's Home screen: a full-screen window with the clock and the soft-key labels.
#pragma once

#include <windows.h>

namespace shell {

HWND CreateHomeScreen(HINSTANCE instance);
// What the Home screen does with its soft keys: 0 the Start key, 1 the right soft key.
void PressHomeSoftKey(int which);

}  // namespace shell
