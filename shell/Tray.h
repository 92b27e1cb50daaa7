// The shell's "Tray" window: it holds the phone's system keys and hands a soft key to the
// Home screen or to the menu bar of the program in front.
#pragma once

#include <windows.h>

namespace shell {

HWND CreateTray(HINSTANCE instance);

}  // namespace shell
