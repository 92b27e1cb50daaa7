#include "Tray.h"

namespace shell {
namespace {

LRESULT CALLBACK TrayProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

HWND CreateTray(HINSTANCE instance) {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = TrayProc;
  wc.hInstance = instance;
  wc.lpszClassName = kTrayClass;
  RegisterClassW(&wc);
  // A hidden top-level window: other programs find it by class and title.
  return CreateWindowExW(WS_EX_TOOLWINDOW, kTrayClass, L"Tray", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                         instance, nullptr);
}

}  // namespace shell
