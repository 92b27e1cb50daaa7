// How the program was started, and the message that hands a start to the running instance.
#pragma once

#include <windows.h>

enum LaunchMode : int {
  kLaunchEditor = 0,      // no option: open the editor
  kLaunchRightMenu = 1,   // "-showmenu"
  kLaunchSilent = 2,      // "-startup"
  kLaunchLeftMenu = 3,    // "-showmenul"
};

UINT const UM_LAUNCH = WM_USER + 404;

// The whole command line must be exactly one option, in any letter case.
LaunchMode ParseLaunchMode(wchar_t const* commandLine);

// The single-instance mutex.
wchar_t const kInstanceMutexName[] = L"Torvel_PDeck_App_Mutex";
