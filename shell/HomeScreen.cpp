#include "HomeScreen.h"

#include <stdio.h>
#include <wchar.h>

#include <algorithm>

#include "DisplayScale.h"
#include "PhoneState.h"
#include "StartMenu.h"
#include "device/Device.h"
#include "device/PhoneShellProtocol.h"
#include "support/Gdi.h"

namespace shell {
namespace {

// Where the Home screen's parts lie on this screen: the soft-key bar along the bottom, as high
// as the bars of the phone's programs, and the clock with the date under it in the room above.
struct HomeLayout {
  RECT clock;
  RECT date;
  RECT bar;
};

HomeLayout LayOut(RECT const& client) {
  HomeLayout layout;
  layout.bar = {0, client.bottom - device::MenuBarHeight(), client.right, client.bottom};
  int const clockHeight = Scaled(50);
  int const dateHeight = Scaled(20);
  int const gap = Scaled(2);
  // Near the top as the phone shows it; on a screen too short for that (a landscape one) the
  // clock and date are centred in the room above the bar, whole.
  int const room = layout.bar.top - (clockHeight + gap + dateHeight);
  int const top = (std::min)(Scaled(40), (std::max)(0, room / 2));
  layout.clock = {0, top, client.right, top + clockHeight};
  layout.date = {0, layout.clock.bottom + gap, client.right, layout.clock.bottom + gap + dateHeight};
  return layout;
}

void DrawBackground(HDC dc, RECT const& client) {
  TRIVERTEX band[2] = {{0, 0, 0x1800, 0x3000, 0x6000, 0},
                       {client.right, client.bottom, 0x5800, 0x9000, 0xC800, 0}};
  GRADIENT_RECT whole = {0, 1};
  GradientFill(dc, band, 2, &whole, 1, GRADIENT_FILL_RECT_V);
}

void DrawClock(HDC dc, HomeLayout const& layout) {
  SYSTEMTIME now;
  GetLocalTime(&now);
  wchar_t text[64];
  {
    Font big(CreateShellFont(36, FW_BOLD));
    ScopedSelect select(dc, big.Get());
    swprintf(text, 64, L"%02u:%02u", now.wHour, now.wMinute);
    RECT clock = layout.clock;
    DrawTextW(dc, text, -1, &clock, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
  }
  Font small(CreateShellFont(11, FW_NORMAL));
  ScopedSelect select(dc, small.Get());
  GetDateFormatW(LOCALE_USER_DEFAULT, DATE_LONGDATE, &now, nullptr, text, 64);
  RECT date = layout.date;
  DrawTextW(dc, text, -1, &date, DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

// "Start" on the left half of the bar, the right soft key's label on the right half; a label
// too long for its half ends in an ellipsis.
void DrawSoftKeys(HDC dc, HomeLayout const& layout) {
  RECT const& bar = layout.bar;
  FillSolid(dc, bar, RGB(32, 48, 80));
  Font font(CreateShellFont(11, FW_NORMAL));
  ScopedSelect select(dc, font.Get());
  int const middle = bar.right / 2;
  RECT left = {bar.left + Scaled(6), bar.top, middle, bar.bottom};
  RECT right = {middle, bar.top, bar.right - Scaled(6), bar.bottom};
  wchar_t label[MAX_PATH] = {};
  wchar_t open[MAX_PATH] = {};
  ReadHomeKey(label, open);
  UINT const format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
  DrawTextW(dc, L"Start", -1, &left, DT_LEFT | format);
  DrawTextW(dc, label, -1, &right, DT_RIGHT | format);
}

void PaintHomeScreen(HWND window) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  RECT client;
  GetClientRect(window, &client);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(255, 255, 255));
  HomeLayout const layout = LayOut(client);
  DrawBackground(dc, client);
  DrawClock(dc, layout);
  DrawSoftKeys(dc, layout);
  EndPaint(window, &ps);
}

// The Home screen covers the whole screen, also after the phone turned it.
void FillScreen(HWND window) {
  SetWindowPos(window, nullptr, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
               SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(window, nullptr, FALSE);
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
    case WM_DISPLAYCHANGE: FillScreen(window); return 0;  // the phone turned its screen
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
