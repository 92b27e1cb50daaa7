// The shell's "Tray" window: the owner of the phone's system keys.
#pragma once

#include <windows.h>

namespace shell {

wchar_t const kTrayClass[] = L"Tray";

HWND CreateTray(HINSTANCE instance);

}  // namespace shell
