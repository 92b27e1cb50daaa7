// The entry point: one instance at a time; a later start hands its launch mode to the first.
#include <windows.h>
#include <commctrl.h>

#include "app/AppWindow.h"
#include "app/LaunchMode.h"
#include "support/Program.h"
#include "device/Device.h"
#include "resources/resource.h"
#include "ui/Text.h"

namespace {

void ForwardToRunningInstance(LaunchMode mode) {
  wchar_t title[kTextCapacity] = {};
  LoadText(title, IDS_APP_TITLE);
  HWND running = FindWindowW(device::kDialogClass, title);
  if (running) PostMessageW(running, UM_LAUNCH, mode, mode);
}

void RunMessageLoop() {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int) {
  SetProgramInstance(instance);
  LaunchMode const mode = ParseLaunchMode(commandLine);

  HANDLE mutex = CreateMutexW(nullptr, FALSE, kInstanceMutexName);
  if (!mutex) return 0;
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    ForwardToRunningInstance(mode);
    CloseHandle(mutex);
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
  }
  CloseHandle(mutex);
  return 0;
}
