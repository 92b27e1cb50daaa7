#include "app/Workers.h"

#include "app/AppWindow.h"
#include "menu/IconRefresh.h"
#include "popup/KeyCapture.h"
#include "settings/HomeKeys.h"
#include "settings/Settings.h"

#include <memory>
#include <string>

DWORD WINAPI IconWorker(LPVOID parameter) {
  auto const* app = static_cast<AppWindow const*>(parameter);
  HWND const window = app->mainWindow;
  switch (app->launchMode) {
    case kLaunchEditor:
      RefreshIconsFromWorker(window, kRightMenu);
      RefreshIconsFromWorker(window, kLeftMenu);
      break;
    case kLaunchRightMenu: RefreshIconsFromWorker(window, kLeftMenu); break;
    case kLaunchSilent:
      Sleep(25000);  // the phone is still starting up
      RefreshIconsFromWorker(window, kRightMenu);
      RefreshIconsFromWorker(window, kLeftMenu);
      break;
    case kLaunchLeftMenu: RefreshIconsFromWorker(window, kRightMenu); break;
    default: break;
  }
  CaptureKeys();
  return 0;
}

DWORD WINAPI TakeoverWorker(LPVOID parameter) {
  std::unique_ptr<std::wstring> label(static_cast<std::wstring*>(parameter));
  Settings const* settings = TheSettings();
  if (settings && settings->AutoRegister) TakeOverHomeKeys(settings->UsingLeftKey, *label);
  return 0;
}

DWORD WINAPI StartWindowWatcher(LPVOID) {
  for (int look = 0; look < 15; ++look) {
    if (HWND start = FindWindowW(L"MSStart", nullptr)) {
      PostMessageW(start, WM_CLOSE, 0, 0);
      return 0;
    }
    Sleep(500);
  }
  return 0;
}

void StartWorker(LPTHREAD_START_ROUTINE worker, AppWindow* app) {
  if (HANDLE thread = CreateThread(nullptr, 0, worker, app, 0, nullptr)) CloseHandle(thread);
}
