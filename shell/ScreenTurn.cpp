// Turns the phone's screen from outside, as a sliding keyboard does: the display takes the size
// given (screenturn WIDTH HEIGHT), and every program gets WM_DISPLAYCHANGE. Exit status 0 when
// the screen has that size, 1 when the display refused it.
#include <windows.h>

#include <stdlib.h>
#include <wchar.h>

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) return 2;
  DEVMODEW mode = {};
  mode.dmSize = sizeof(mode);
  mode.dmPelsWidth = static_cast<DWORD>(_wtoi(argv[1]));
  mode.dmPelsHeight = static_cast<DWORD>(_wtoi(argv[2]));
  mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
  if (ChangeDisplaySettingsExW(nullptr, &mode, nullptr, 0, nullptr) != DISP_CHANGE_SUCCESSFUL) return 1;
  bool const turned = GetSystemMetrics(SM_CXSCREEN) == static_cast<int>(mode.dmPelsWidth) &&
                      GetSystemMetrics(SM_CYSCREEN) == static_cast<int>(mode.dmPelsHeight);
  return turned ? 0 : 1;
}
