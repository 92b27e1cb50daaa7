#include "HomeScreen.h"

#include <stdio.h>
#include <wchar.h>

#include "PhoneState.h"
#include "StartMenu.h"
#include "device/Device.h"
#include "device/PhoneShellProtocol.h"
#include "support/Gdi.h"

namespace shell {
namespace {

int const kBarHeight = 24;

void DrawBackground(HDC dc, RECT const& client) {
  TRIVERTEX band[2] = {{0, 0, 0x1800, 0x3000, 0x6000, 0},
                       {client.right, client.bottom, 0x5800, 0x9000, 0xC800, 0}};
  GRADIENT_RECT whole = {0, 1};
  GradientFill(dc, band, 2, &whole, 1, GRADIENT_FILL_RECT_V);
}

void DrawClock(HDC dc, RECT const& client) {
  SYSTEMTIME now;
  GetLocalTime(&now);
  wchar_t text[64];
  {
    Font big(CreateFontW(-36, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, ANTIALIASED_QUALITY, 0, L"Tahoma"));
    ScopedSelect select(dc, big.Get());
    swprintf(text, 64, L"%02u:%02u", now.wHour, now.wMinute);
    RECT clock = {0, 40, client.right, 90};
    DrawTextW(dc, text, -1, &clock, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
  }
  ScopedSelect font(dc, GetStockObject(DEFAULT_GUI_FONT));
  GetDateFormatW(LOCALE_USER_DEFAULT, DATE_LONGDATE, &now, nullptr, text, 64);
  RECT date = {0, 92, client.right, 112};
  DrawTextW(dc, text, -1, &date, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
}

void DrawSoftKeys(HDC dc, RECT const& client) {
  RECT bar = {0, client.bottom - kBarHeight, client.right, client.bottom};
  FillSolid(dc, bar, RGB(32, 48, 80));
  ScopedSelect font(dc, GetStockObject(DEFAULT_GUI_FONT));
  RECT left = bar, right = bar;
  left.left += 6;
  right.right -= 6;
  wchar_t label[MAX_PATH] = {};
  wchar_t open[MAX_PATH] = {};
  ReadHomeKey(label, open);
  DrawTextW(dc, L"Start", -1, &left, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
  DrawTextW(dc, label, -1, &right, DT_RIGHT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

void PaintHomeScreen(HWND window) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  RECT client;
  GetClientRect(window, &client);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(255, 255, 255));
  DrawBackground(dc, client);
  DrawClock(dc, client);
  DrawSoftKeys(dc, client);
  EndPaint(window, &ps);
}

LRESULT CALLBACK HomeScreenProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ACTIVATE: InvalidateRect(window, nullptr, FALSE); return 0;  // the labels may have changed
    case WM_KEYDOWN:
      // Soft keys that no one holds as hotkeys come here as plain keys.
      if (wParam == VK_F1 || wParam == VK_F2) PressHomeSoftKey(wParam == VK_F1 ? 0 : 1);
      return 0;
    case WM_PAINT: PaintHomeScreen(window); return 0;
    case WM_TIMER: InvalidateRect(window, nullptr, FALSE); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_CLOSE: return 0;  // the Home screen stays while the phone is on
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

void PressHomeSoftKey(int which) {
  if (which == 1) {
    wchar_t label[MAX_PATH] = {};
    wchar_t open[MAX_PATH] = {};
    if (ReadHomeKey(label, open) && open[0]) device::ShellOpen(open, nullptr);
    return;
  }
  wchar_t command[MAX_PATH] = {};
  if (!ReadStartCommand(command) || wcscmp(command, kStandardStartCommand) == 0) {
    ShowStartMenu();
    return;
  }
  device::RunCommandLine(command);
}

HWND CreateHomeScreen(HINSTANCE instance) {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = HomeScreenProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = device::kHomeScreenClass;
  RegisterClassW(&wc);
  HWND window = CreateWindowExW(0, device::kHomeScreenClass, L"Desktop", WS_POPUP | WS_VISIBLE, 0, 0,
                                GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr,
                                nullptr, instance, nullptr);
  if (window) SetTimer(window, 1, 10000, nullptr);  // keeps the clock current
  return window;
}

}  // namespace shell
