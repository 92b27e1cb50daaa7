// Full-screen dialogs and the phone's dialog class.
#include "device/Device.h"

namespace device {

// Registers kDialogClass with the system's own dialog procedure; a repeated call finds the class
// already there and returns true.
bool RegisterDialogClass(HINSTANCE instance) {
  WNDCLASSW existing = {};
  if (GetClassInfoW(instance, kDialogClass, &existing)) return true;
  WNDCLASSW wc = {};
  wc.lpfnWndProc = DefDlgProcW;
  // DefDlgProcW keeps its per-dialog state in these extra window bytes, so the class must reserve
  // them.
  wc.cbWndExtra = DLGWINDOWEXTRA;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kDialogClass;
  return RegisterClassW(&wc) != 0;
}

void InitDialogFullScreen(HWND dialog) {
  int const width = GetSystemMetrics(SM_CXSCREEN);
  // The bottom strip stays free for the menu bar: 800 pixels at 96 DPI leave 776.
  int const height = GetSystemMetrics(SM_CYSCREEN) - MenuBarHeight();
  SetWindowPos(dialog, nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void SendBackToFocusWindow(UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_HOTKEY || (LOWORD(lParam) & 0x1000) != 0) return;  // acts on the press
  HWND focus = GetFocus();
  if (!focus) return;
  wchar_t className[16] = {};
  GetClassNameW(focus, className, 16);
  // VK_BACK equals the backspace character, 8, so WM_CHAR can carry it.
  if (lstrcmpiW(className, L"Edit") == 0) SendMessageW(focus, WM_CHAR, VK_BACK, 0);
}

}  // namespace device
