// From a key's release to its popup on the screen: the program's path (WM_HOTKEY, the press
// state, showing the prebuilt popup, its first owner-drawn paint) against a bare program that
// tracks a prebuilt popup of the same size, in the same run; and the whole path from an
// injected key-up through the device-wide hotkey hook, against the bare program showing its
// popup from a key-up that its own keyboard hook saw.
#include <windows.h>
#include <commctrl.h>
#include <stdio.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "app/AppWindow.h"
#include "support/Program.h"
#include "device/Device.h"
#include "device/HotKeys.h"
#include "menu/MenuFile.h"

namespace {

LARGE_INTEGER frequency;
LARGE_INTEGER started;
double firstPaint = -1;  // microseconds from `started` to the first WM_DRAWITEM
HHOOK paintHook = nullptr;

double MicrosSince(LARGE_INTEGER const& from) {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return 1e6 * static_cast<double>(now.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Notes the first paint of an open popup and closes it again.
LRESULT CALLBACK PaintWatch(int code, WPARAM wParam, LPARAM lParam) {
  auto const* message = reinterpret_cast<CWPSTRUCT const*>(lParam);
  if (code == HC_ACTION && message->message == WM_DRAWITEM && firstPaint < 0) {
    firstPaint = MicrosSince(started);
    EndMenu();
  }
  return CallNextHookEx(paintHook, code, wParam, lParam);
}

void Pump(DWORD milliseconds) {
  DWORD const start = GetTickCount();
  MSG message;
  while (GetTickCount() - start < milliseconds) {
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    Sleep(1);
  }
}

// Runs until the popup has painted and closed; the time to its first paint. A popup that never
// paints fails the benchmark.
double Measure(std::function<void()> const& start) {
  firstPaint = -1;
  QueryPerformanceCounter(&started);
  start();
  DWORD const begin = GetTickCount();
  MSG message;
  while (firstPaint < 0 && GetTickCount() - begin < 3000) {
    if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    } else {
      Sleep(0);
    }
  }
  if (firstPaint < 0) Fail("a popup did not paint within 3 s");
  Pump(30);  // let the program capture its keys again
  return firstPaint;
}

UINT const kBareKey = VK_F3;
HWND bareWindow = nullptr;
HMENU barePopup = nullptr;
HHOOK bareHook = nullptr;

// The bare program's own keyboard hook: its key's release shows its popup.
LRESULT CALLBACK BareKeyHook(int code, WPARAM wParam, LPARAM lParam) {
  auto const* key = reinterpret_cast<KBDLLHOOKSTRUCT const*>(lParam);
  if (code == HC_ACTION && key->vkCode == kBareKey) {
    if (wParam == WM_KEYUP || wParam == WM_SYSKEYUP)
      PostMessageW(bareWindow, WM_APP, 0, reinterpret_cast<LPARAM>(barePopup));
    return 1;
  }
  return CallNextHookEx(bareHook, code, wParam, lParam);
}

void Inject(UINT vk, DWORD flags) {
  INPUT key = {};
  key.type = INPUT_KEYBOARD;
  key.ki.wVk = static_cast<WORD>(vk);
  key.ki.dwFlags = flags;
  SendInput(1, &key, sizeof(key));
}

// The bare program: a window that tracks a prebuilt owner-drawn popup of the same entries.
LRESULT CALLBACK BareProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MEASUREITEM: {
      auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      HDC screen = GetDC(nullptr);
      SIZE extent = {};
      GetTextExtentPoint32W(screen, L"Folder", 6, &extent);
      ReleaseDC(nullptr, screen);
      measure->itemWidth = extent.cx + 40;
      measure->itemHeight = 20;
      return TRUE;
    }
    case WM_DRAWITEM: {
      auto const* draw = reinterpret_cast<DRAWITEMSTRUCT const*>(lParam);
      FillRect(draw->hDC, &draw->rcItem, GetSysColorBrush(COLOR_MENU));
      RECT text = draw->rcItem;
      DrawTextW(draw->hDC, L"Folder", -1, &text, DT_VCENTER);
      return TRUE;
    }
    case WM_APP: {
      auto menu = reinterpret_cast<HMENU>(lParam);
      SetForegroundWindow(window);
      TrackPopupMenuEx(menu, TPM_RIGHTALIGN | TPM_BOTTOMALIGN | TPM_NONOTIFY | TPM_RETURNCMD,
                       GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN) - 20, window, nullptr);
      return 0;
    }
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

int main() {
  QueryPerformanceFrequency(&frequency);
  SetProgramInstance(GetModuleHandleW(nullptr));
  INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_TREEVIEW_CLASSES | ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  device::RegisterDialogClass(GetModuleHandleW(nullptr));
  WNDCLASSW wc = {};
  wc.lpfnWndProc = BareProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"BarePopupOwner";
  RegisterClassW(&wc);
  HWND bare = CreateWindowExW(0, wc.lpszClassName, L"bare", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  bareWindow = bare;
  paintHook = SetWindowsHookExW(WH_CALLWNDPROC, PaintWatch, nullptr, GetCurrentThreadId());
  bareHook = SetWindowsHookExW(WH_KEYBOARD_LL, BareKeyHook, GetModuleHandleW(nullptr), 0);

  // The program's settings: the right soft key shows menu 0 however short the press.
  RegDeleteTreeW(HKEY_CURRENT_USER, L"software\\pdeck");
  for (auto [name, value] : {std::pair{L"Enabled", 1}, {L"Key", VK_F2}, {L"Delay", 0}}) {
    DWORD const stored = static_cast<DWORD>(value);
    RegSetKeyValueW(HKEY_CURRENT_USER, L"software\\pdeck", name, REG_DWORD, &stored, sizeof(stored));
  }
  printf("Key release to popup (median of repeated runs after a warm-up; Wine, this machine)\n");
  wchar_t path[MAX_PATH] = {};
  for (int count : {20, 200, 2000}) {
    int const rootEntries = 10;
    std::vector<std::uint8_t> const bytes = MakeKeyMenu(count);
    MenuFilePath(kRightMenu, path);
    if (!WriteWholeFile(path, bytes)) Fail("the menu file could not be written");
    int const items = MenuItemCount(bytes);

    AppWindow app(kLaunchEditor);
    HWND main = app.Create();
    // The keys are taken once the icons are in (a minute at most).
    for (int i = 0; i < 6000 && device::HotKeyOwner(VK_F2) != main; ++i) Pump(10);
    if (device::HotKeyOwner(VK_F2) != main) Fail("the program did not take its key");

    barePopup = CreatePopupMenu();
    for (int i = 0; i < rootEntries; ++i) AppendMenuW(barePopup, MF_OWNERDRAW, i + 1, reinterpret_cast<wchar_t const*>(1));

    int const runs = 41;
    std::vector<double> program, plain, injected, bareInjected;
    for (int i = 0; i <= runs; ++i) {
      PostMessageW(main, WM_HOTKEY, 0, MAKELPARAM(0, VK_F2));
      Pump(5);
      double const ours = Measure([&] { PostMessageW(main, WM_HOTKEY, 0, MAKELPARAM(device::kModKeyUp, VK_F2)); });
      double const floor = Measure([&] { PostMessageW(bare, WM_APP, 0, reinterpret_cast<LPARAM>(barePopup)); });
      Inject(VK_F2, 0);
      Pump(20);
      double const oursInjected = Measure([&] { Inject(VK_F2, KEYEVENTF_KEYUP); });
      Inject(kBareKey, 0);
      Pump(20);
      double const floorInjected = Measure([&] { Inject(kBareKey, KEYEVENTF_KEYUP); });
      if (i == 0) continue;  // a warm-up
      program.push_back(ours);
      plain.push_back(floor);
      injected.push_back(oursInjected);
      bareInjected.push_back(floorInjected);
    }
    Report("release->paint", items, Median(program), Median(plain));
    Report("key-up->paint", items, Median(injected), Median(bareInjected));
    DestroyMenu(barePopup);
    PostMessageW(main, WM_CLOSE, 0, 0);
    Pump(100);
  }
  DeleteFileW(path);
  RegDeleteTreeW(HKEY_CURRENT_USER, L"software\\pdeck");
  UnhookWindowsHookEx(paintHook);
  UnhookWindowsHookEx(bareHook);
  return 0;
}
