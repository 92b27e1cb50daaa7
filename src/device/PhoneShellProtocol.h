// What the device layer asks of the phone shell emulator, by messages to its "Tray" window.
// On the phone these are the device's own power and shell services.
#pragma once

#include <windows.h>

namespace device {

wchar_t const kTrayClass[] = L"Tray";
wchar_t const kHomeScreenClass[] = L"DesktopExplorerWindow";

// The backlight's power state D0..D4: get returns it, set takes it in wParam.
UINT const kShellGetBacklight = WM_APP + 0x3B0;
UINT const kShellSetBacklight = WM_APP + 0x3B1;
// Power off or restart the phone: wParam EWX_POWEROFF or EWX_REBOOT.
UINT const kShellExitWindows = WM_APP + 0x3B2;

}  // namespace device
