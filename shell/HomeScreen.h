// The phone's Home screen: a full-screen window with the clock and the soft-key labels.
#pragma once

#include <windows.h>

namespace shell {

wchar_t const kHomeScreenClass[] = L"DesktopExplorerWindow";

HWND CreateHomeScreen(HINSTANCE instance);

}  // namespace shell
