// From a key's release to its popup on the screen: the program's path (WM_HOTKEY, the press
// state, showing the prebuilt popup, its first owner-drawn paint) against a bare program that
// tracks a prebuilt popup of the same size, in the same run; and the whole path from an
// injected key-up through the device-wide hotkey hook.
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
#include "menu/MenuRecord.h"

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

// Ten popups at the top, whatever the size: a bigger menu is deeper, the shown popup the same.
std::vector<std::uint8_t> MakeMenu(int count, int& rootEntries) {
  menufile::MenuFileWriter writer;
  writer.Record({1, u"Popdeck", u"", u""});
  rootEntries = 10;
  int const perFolder = count / 10 - 1;
  for (int f = 0; f < 10; ++f) {
    writer.Record({1, u"Folder", u"", u""});
    for (int written = 0; written < perFolder;) {
      writer.Record({1, u"Group", u"", u""});
      ++written;
      for (int i = 0; i < 9 && written < perFolder; ++i, ++written)
        writer.Record({0, u"Program item", u"\\x.exe", u""});
      writer.EndList();
    }
    writer.EndList();
  }
  writer.EndList();
  writer.EndList();
  return writer.Bytes();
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

// Runs until the popup has painted and closed; the time to its first paint.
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
  Pump(30);  // let the program capture its keys again
  return firstPaint;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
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
  paintHook = SetWindowsHookExW(WH_CALLWNDPROC, PaintWatch, nullptr, GetCurrentThreadId());

  // The program's settings: the right soft key shows menu 0 however short the press.
  RegDeleteTreeW(HKEY_CURRENT_USER, L"software\\pdeck");
  for (auto [name, value] : {std::pair{L"Enabled", 1}, {L"Key", VK_F2}, {L"Delay", 0}}) {
    DWORD const stored = static_cast<DWORD>(value);
    RegSetKeyValueW(HKEY_CURRENT_USER, L"software\\pdeck", name, REG_DWORD, &stored, sizeof(stored));
  }
  printf("Key release to popup (median of repeated runs; Wine, this machine)\n");
  wchar_t path[MAX_PATH] = {};
  for (int count : {20, 200, 2000}) {
    int rootEntries = 0;
    std::vector<std::uint8_t> const bytes = MakeMenu(count, rootEntries);
    MenuFilePath(kRightMenu, path);
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);

    AppWindow app(kLaunchEditor);
    HWND main = app.Create();
    // The keys are taken once the icons are in.
    for (int i = 0; i < 300 && device::HotKeyOwner(VK_F2) != main; ++i) Pump(10);

    HMENU barePopup = CreatePopupMenu();
    for (int i = 0; i < rootEntries; ++i) AppendMenuW(barePopup, MF_OWNERDRAW, i + 1, reinterpret_cast<wchar_t const*>(1));

    int const runs = 15;
    std::vector<double> program, plain, injected;
    for (int i = 0; i < runs; ++i) {
      PostMessageW(main, WM_HOTKEY, 0, MAKELPARAM(0, VK_F2));
      Pump(5);
      program.push_back(Measure([&] { PostMessageW(main, WM_HOTKEY, 0, MAKELPARAM(device::kModKeyUp, VK_F2)); }));
      plain.push_back(Measure([&] { PostMessageW(bare, WM_APP, 0, reinterpret_cast<LPARAM>(barePopup)); }));
      INPUT key = {};
      key.type = INPUT_KEYBOARD;
      key.ki.wVk = VK_F2;
      SendInput(1, &key, sizeof(key));
      Pump(20);
      key.ki.dwFlags = KEYEVENTF_KEYUP;
      injected.push_back(Measure([&] { SendInput(1, &key, sizeof(key)); }));
    }
    double const bareMedian = Median(plain);
    Report("release->paint", count, Median(program), bareMedian);
    printf("%-14s %6d items %10.0f us   bare   %10.0f us   above  %5.1f ms\n", "key-up->paint", count,
           Median(injected), bareMedian, (Median(injected) - bareMedian) / 1000.0);
    DestroyMenu(barePopup);
    PostMessageW(main, WM_CLOSE, 0, 0);
    Pump(100);
  }
  DeleteFileW(path);
  RegDeleteTreeW(HKEY_CURRENT_USER, L"software\\pdeck");
  UnhookWindowsHookEx(paintHook);
  return 0;
}
