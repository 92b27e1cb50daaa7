#include "StartMenu.h"

#include <wchar.h>

#include "DisplayScale.h"
#include "device/Device.h"
#include "support/Gdi.h"

namespace shell {
namespace {

int const kListId = 10;

// The list's font, scaled to the screen; it goes with the window.
Font listFont;

void FillList(HWND list) {
  wchar_t folder[MAX_PATH] = {};
  device::GetSpecialFolderPath(nullptr, folder, device::kFolderStartMenu, false);
  wchar_t pattern[MAX_PATH + 8] = {};
  swprintf(pattern, MAX_PATH + 8, L"%ls\\*.lnk", folder);
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileW(pattern, &entry);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if (wchar_t* dot = wcsrchr(entry.cFileName, L'.')) *dot = L'\0';
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.cFileName));
  } while (FindNextFileW(search, &entry));
  FindClose(search);
  SendMessageW(list, LB_SETCURSEL, 0, 0);
}

void OpenSelected(HWND window, HWND list) {
  LRESULT const selected = SendMessageW(list, LB_GETCURSEL, 0, 0);
  if (selected == LB_ERR) return;
  wchar_t name[MAX_PATH] = {};
  if (SendMessageW(list, LB_GETTEXTLEN, selected, 0) >= MAX_PATH - 5) return;
  SendMessageW(list, LB_GETTEXT, selected, reinterpret_cast<LPARAM>(name));
  wchar_t folder[MAX_PATH] = {};
  device::GetSpecialFolderPath(nullptr, folder, device::kFolderStartMenu, false);
  wchar_t path[MAX_PATH * 2] = {};
  swprintf(path, MAX_PATH * 2, L"%ls\\%ls.lnk", folder, name);
  DestroyWindow(window);
  device::ShellOpen(path, nullptr);
}

WNDPROC listProc = nullptr;

// Enter opens the shortcut, Back closes the menu.
LRESULT CALLBACK ListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN && wParam == VK_RETURN) {
    OpenSelected(GetParent(list), list);
    return 0;
  }
  if (message == WM_KEYDOWN && wParam == VK_ESCAPE) {
    DestroyWindow(GetParent(list));
    return 0;
  }
  return CallWindowProcW(listProc, list, message, wParam, lParam);
}

LRESULT CALLBACK StartMenuProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETFOCUS: SetFocus(GetDlgItem(window, kListId)); return 0;
    case WM_CLOSE: DestroyWindow(window); return 0;
    case WM_DESTROY: listFont.Reset(); return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

void ShowStartMenu() {
  if (HWND open = FindWindowW(kStartMenuClass, nullptr)) {
    SetForegroundWindow(open);
    return;
  }
  HINSTANCE const instance = GetModuleHandleW(nullptr);
  WNDCLASSW wc = {};
  wc.lpfnWndProc = StartMenuProc;
  wc.hInstance = instance;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = kStartMenuClass;
  RegisterClassW(&wc);
  int const width = GetSystemMetrics(SM_CXSCREEN);
  int const height = GetSystemMetrics(SM_CYSCREEN);
  HWND window = CreateWindowExW(0, kStartMenuClass, L"Start", WS_POPUP | WS_CAPTION, 0, 0, width, height, nullptr,
                                nullptr, instance, nullptr);
  RECT client;
  GetClientRect(window, &client);
  HWND list = CreateWindowExW(0, L"ListBox", L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_SORT | LBS_NOINTEGRALHEIGHT,
                              0, 0, client.right, client.bottom, window, reinterpret_cast<HMENU>(kListId), instance,
                              nullptr);
  listFont.Reset(CreateShellFont(11, FW_NORMAL));
  SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(listFont.Get()), 0);
  listProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ListProc)));
  FillList(list);
  ShowWindow(window, SW_SHOW);
  SetForegroundWindow(window);
  SetFocus(list);
}

}  // namespace shell
