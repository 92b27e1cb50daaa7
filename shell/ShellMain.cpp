// The phone shell emulator: plays the phone's shell inside the virtual desktop.
#include <windows.h>

#include "HomeScreen.h"
#include "Tray.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
  HWND tray = shell::CreateTray(instance);
  HWND home = shell::CreateHomeScreen(instance);
  if (!tray || !home) return 1;
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
