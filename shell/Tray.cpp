#include "Tray.h"

#include "HomeScreen.h"
#include "PhoneState.h"
#include "device/Device.h"
#include "device/HotKeys.h"
#include "device/PhoneShellProtocol.h"

namespace shell {
namespace {

// The Home key: whatever is in front, the Home screen comes to the front.
int const kHomeKeyId = 6;

// The system keys under the shell's own hotkey identifiers.
struct SystemKey {
  int id;
  UINT vk;
};
SystemKey const kSystemKeys[] = {{0, VK_F1}, {1, VK_F2}, {3, VK_F6}, {4, VK_F7}, {5, VK_F10}, {kHomeKeyId, VK_LWIN}};

void OnSoftKey(int which, UINT reported) {
  bool const release = (reported & device::kModKeyUp) != 0;
  bool const repeat = !release && (reported & device::kModRepeat) != 0;
  HWND front = GetForegroundWindow();
  HWND home = FindWindowW(device::kHomeScreenClass, nullptr);
  if (!front || front == home || GetAncestor(front, GA_ROOTOWNER) == home) {
    if (!release && !repeat) PressHomeSoftKey(which);
    return;
  }
  // The program in front gets the key through its soft-key bar: press, repeats and release, so
  // that the bar tells a held key from a new press.
  LPARAM const what = release ? device::kSoftKeyRelease : repeat ? device::kSoftKeyRepeat : device::kSoftKeyPress;
  if (HWND bar = device::MenuBarOf(front)) PostMessageW(bar, device::kMenuBarSoftKey, which, what);
}

void OnHomeKey() {
  HWND home = FindWindowW(device::kHomeScreenClass, nullptr);
  if (!home) return;
  SetWindowPos(home, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetForegroundWindow(home);
}

LRESULT OnHotKey(WPARAM id, LPARAM keys) {
  if (id == 0 || id == 1) OnSoftKey(static_cast<int>(id), LOWORD(keys));
  bool const press = !(LOWORD(keys) & (device::kModKeyUp | device::kModRepeat));
  if (static_cast<int>(id) == kHomeKeyId && press) OnHomeKey();
  return 0;
}

LRESULT CALLBACK TrayProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_HOTKEY: return OnHotKey(wParam, lParam);
    case device::kShellGetBacklight: return BacklightState();
    case device::kShellSetBacklight: SetBacklightState(static_cast<int>(wParam)); return 0;
    case device::kShellExitWindows:
      if (wParam & EWX_REBOOT) Restart();
      else PowerOff();
      return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

HWND CreateTray(HINSTANCE instance) {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = TrayProc;
  wc.hInstance = instance;
  wc.lpszClassName = device::kTrayClass;
  RegisterClassW(&wc);
  // A hidden top-level window: other programs find it by class and title.
  HWND tray = CreateWindowExW(WS_EX_TOOLWINDOW, device::kTrayClass, device::kTrayClass, WS_POPUP, 0, 0, 0, 0, nullptr,
                              nullptr, instance, nullptr);
  if (tray) {
    for (SystemKey const& key : kSystemKeys) device::RegisterHotKey(tray, key.id, device::kModKeyUp, key.vk);
  }
  return tray;
}

}  // namespace shell
