// The entry point: one instance at a time; a later start hands its launch mode to the first.
#include <windows.h>
#include <commctrl.h>
#include <wchar.h>

#include "app/AppWindow.h"
#include "app/LaunchMode.h"
#include "support/Program.h"
#include "device/Device.h"
#include "device/HotKeys.h"
#include "resources/resource.h"
#include "ui/Text.h"

namespace {

// How long a later start waits for the first one's window (a first start at boot can be slow).
DWORD const kWaitForRunningInstance = 10000;

// The running instance may still be starting (at boot, say): its window is waited for, so that
// the launch mode is not lost.
void ForwardToRunningInstance(LaunchMode mode) {
  wchar_t title[kTextCapacity] = {};
  LoadText(title, IDS_APP_TITLE);
  DWORD const start = GetTickCount();
  for (;;) {
    if (HWND running = FindWindowW(device::kDialogClass, title)) {
      PostMessageW(running, UM_LAUNCH, mode, mode);
      return;
    }
    if (GetTickCount() - start >= kWaitForRunningInstance) return;
    Sleep(50);
  }
}

// The command line as the phone hands it over: what follows the program's name and the one
// blank after it. (The C runtime's copy has every blank before the first option removed, so
// " -showmenu" would look like "-showmenu".)
wchar_t const* OwnCommandLine() {
  wchar_t const* line = GetCommandLineW();
  if (*line == L'"') {
    wchar_t const* closing = wcschr(line + 1, L'"');
    line = closing ? closing + 1 : line + wcslen(line);
  } else {
    while (*line && *line != L' ' && *line != L'\t') ++line;
  }
  if (*line == L' ' || *line == L'\t') ++line;
  return line;
}

void RunMessageLoop() {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
  SetProgramInstance(instance);
  LaunchMode const mode = ParseLaunchMode(OwnCommandLine());

  HANDLE mutex = CreateMutexW(nullptr, FALSE, kInstanceMutexName);
  if (!mutex) return 0;
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(mutex);  // not held while waiting: it is the first start's
    ForwardToRunningInstance(mode);
    return 0;
  }

  device::EnterPhoneFileSystem();
  INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_TREEVIEW_CLASSES | ICC_LISTVIEW_CLASSES | ICC_UPDOWN_CLASS};
  InitCommonControlsEx(&controls);
  device::RegisterDialogClass(instance);
  {
    AppWindow app(mode);
    if (HWND window = app.Create()) {
      SendMessageW(window, UM_LAUNCH, mode, mode);
      RunMessageLoop();
    }
    // A worker that did not end at the exit (a shell lookup that hangs on a failing card)
    // still uses the application object: the process ends with it rather than free it.
    if (!app.workers.StopAll(0)) {
      device::StopKeyHook();
      ExitProcess(0);
    }
  }
  CloseHandle(mutex);
  return 0;
}
