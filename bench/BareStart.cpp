// The floor of the start-up benchmark: a program that loads the system libraries Popdeck
// loads, shows a full-screen window with a tree view, reads both menu files whole and then
// takes a key in the phone's hotkey table, the moment a held key would work. Closes on
// WM_CLOSE.
#include <windows.h>
#include <commctrl.h>

#include <vector>

#include "device/HotKeys.h"

namespace {

void ReadWhole(wchar_t const* path) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  std::vector<char> bytes(GetFileSize(file, nullptr));
  DWORD got = 0;
  ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
  CloseHandle(file);
}

LRESULT CALLBACK BareProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
  for (wchar_t const* library : {L"advapi32.dll", L"comctl32.dll", L"gdi32.dll", L"ole32.dll", L"oleaut32.dll",
                                 L"shell32.dll", L"user32.dll"})
    LoadLibraryW(library);
  INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_TREEVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  WNDCLASSW wc = {};
  wc.lpfnWndProc = BareProc;
  wc.hInstance = instance;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = L"BareStart";
  RegisterClassW(&wc);
  int const width = GetSystemMetrics(SM_CXSCREEN);
  int const height = GetSystemMetrics(SM_CYSCREEN);
  HWND window = CreateWindowExW(0, wc.lpszClassName, L"Bare", WS_POPUP | WS_CAPTION, 0, 0, width, height, nullptr,
                                nullptr, instance, nullptr);
  CreateWindowExW(0, WC_TREEVIEWW, L"", WS_CHILD | WS_VISIBLE | TVS_HASLINES, 2, 2, width - 4, height - 40, window,
                  nullptr, instance, nullptr);
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  ReadWhole(L"\\Program Files\\Popdeck\\default.menu");
  ReadWhole(L"\\Program Files\\Popdeck\\left.menu");
  device::RegisterHotKey(window, 0, device::kModKeyUp, VK_F8);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  device::UnregisterHotKey(window, 0);
  return 0;
}
