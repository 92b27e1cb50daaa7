// The phone shell emulator: plays the phone's shell inside the virtual desktop.
//   phoneshell              the phone starts: the Home screen, the Tray, the Startup folder
//   phoneshell -restart PID the same after the shell PID has ended
#include <windows.h>
#include <stdlib.h>
#include <wchar.h>

#include "HomeScreen.h"
#include "PhoneState.h"
#include "Tray.h"
#include "device/Device.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int) {
  if (wcsncmp(commandLine, L"-restart ", 9) == 0) {
    DWORD const previous = static_cast<DWORD>(_wtoi(commandLine + 9));
    if (HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, previous)) {
      WaitForSingleObject(process, 10000);
      CloseHandle(process);
    }
  }
  device::EnterPhoneFileSystem();
  shell::SeedRegistry();
  HWND tray = shell::CreateTray(instance);
  HWND home = shell::CreateHomeScreen(instance);
  if (!tray || !home) return 1;
  shell::RunStartupFolder();
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
