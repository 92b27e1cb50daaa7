#include "popup/ItemRunner.h"

#include <wchar.h>
#include <wctype.h>

#include "support/Program.h"
#include "batch/BatchFile.h"
#include "device/Device.h"
#include "device/HotKeys.h"
#include "menu/MenuEngine.h"
#include "menu/MenuItem.h"
#include "popup/HotKeyHandler.h"
#include "popup/KeyCapture.h"
#include "popup/PopupBuilder.h"
#include "popup/PopupFind.h"

namespace {

// The backlight's state before it was switched off, to switch it back to.
int rememberedBacklight = 0;

void Copy(HWND control) {
  if (IsWindow(control)) {
    if (!ShiftModeOn()) SendMessageW(control, EM_SETSEL, 0, -1);
    SendMessageW(control, WM_COPY, 0, 0);
  } else {
    MessageBeep(0);
  }
  if (ShiftModeOn()) EndShiftMode();
}

void RunBuiltin(int code, HWND focus) {
  switch (code) {
    case 1: device::ExitWindowsEx(EWX_POWEROFF, 0); break;
    case 2: device::ExitWindowsEx(EWX_REBOOT, 0); break;
    case 3: device::ShellOpen(L"tmail", L"-service \"SMS\" -to \"\""); break;
    case 4: ToggleBacklight(); break;
    case 5: Copy(focus); break;
    case 6:
      if (IsWindow(focus)) SendMessageW(focus, WM_PASTE, 0, 0);
      break;
    case 7:
      if (ShiftModeOn()) EndShiftMode();
      else StartShiftMode();
      break;
    default: break;
  }
}

bool StartsProgram(MenuItem const& item) {
  wchar_t const* target = item.Target().c_str();
  return target[0] != L'|' && !IsBatchPath(target);
}

// What the popup's owner took from the window in front goes back to it; a window that has
// gone, or that the user no longer sees, is left alone.
void GiveFrontBack(FrontWindow const& front, HWND owner) {
  HWND const window = front.window;
  if (!window || window == owner || !IsWindow(window) || !IsWindowVisible(window)) return;
  if (GetForegroundWindow() != window) SetForegroundWindow(window);
}

}  // namespace

FrontWindow CurrentFront() {
  FrontWindow front;
  front.window = GetForegroundWindow();
  front.focus = FocusedControl();
  return front;
}

namespace {
bool tracking = false;  // inside TrackAndRun
}  // namespace

bool PopupTracked() { return tracking; }

void TrackAndRun(MenuEngine& engine, HWND mainWindow, int menu, HWND owner, FrontWindow const& front) {
  // One popup at a time: a launch or a held key that arrives while Find from a popup is open
  // (its dialog loop handles them) shows no second popup inside the first.
  if (tracking) return;
  struct Tracking {
    Tracking() { tracking = true; }
    ~Tracking() { tracking = false; }
  } const inside;
  int const index = menu == 0 ? 0 : 1;
  UINT flags = TPM_BOTTOMALIGN | TPM_NONOTIFY | TPM_RETURNCMD;
  int x = 0;
  if (index == 0) {
    flags |= TPM_RIGHTALIGN;
    x = GetSystemMetrics(SM_CXSCREEN);
  } else {
    flags |= TPM_LEFTALIGN;
  }
  int const y = GetSystemMetrics(SM_CYSCREEN) - Scaled(20);

  MenuItem const* root = engine.ItemOf(engine.roots[index]);
  if (!root || !root->popup || root->kind != kPopup) return;
  ReleaseKeys();
  device::RegisterHotKey(mainWindow, kPopupCloseHotKey, kModKeyUp, VK_F9);
  device::KeypadOnly const keypadOnly;
  MenuItem const* item = nullptr;
  // '*' closes the popup and opens Find over the menu: what Find takes is the popup's choice,
  // and a popup it takes opens in the same corner.
  for (HMENU shown = root->popup; shown;) {
    // A popup reads the keypad only from the foreground window's thread.
    SetForegroundWindow(owner);
    device::RegisterHotKey(mainWindow, kPopupFindHotKey, kModKeyUp, VK_F8);
    AcceptFindRequests(true);
    int const chosen = static_cast<int>(TrackPopupMenuEx(shown, flags, x, y, owner, nullptr));
    AcceptFindRequests(false);
    device::UnregisterHotKey(mainWindow, kPopupFindHotKey);
    bool const find = TakeFindRequest();
    shown = nullptr;
    if (chosen > 0) {
      item = EntryItem(engine, static_cast<UINT>(chosen));
    } else if (find) {
      device::UnregisterHotKey(mainWindow, kPopupCloseHotKey);  // '#' is no key of Find's
      MenuItem const* found = FindInMenu(engine, index, owner);
      device::RegisterHotKey(mainWindow, kPopupCloseHotKey, kModKeyUp, VK_F9);
      // A popup found opens; one with no popup built (none could be made) runs nothing.
      if (found && found->kind == kPopup) shown = found->popup;
      else item = found;
    }
  }
  if (!item || !StartsProgram(*item)) GiveFrontBack(front, owner);
  if (item) RunItem(*item, front.focus);
  device::UnregisterHotKey(mainWindow, kPopupCloseHotKey);
  CaptureKeys();
}

void RunItem(MenuItem const& item, HWND focus) {
  wchar_t const* target = item.Target().c_str();
  if (target[0] == L'|') {
    RunBuiltin(target[1], focus);
    return;
  }
  if (IsBatchPath(target)) {
    RunBatchFile(target);  // to its last command before the keys are taken again
    return;
  }
  device::ShellOpen(target, item.Parameters().c_str());
}

bool IsBatchPath(wchar_t const* path) {
  size_t const length = path ? wcslen(path) : 0;
  if (length <= 4) return false;
  wchar_t const* tail = path + length - 4;
  wchar_t const extension[] = L".btr";
  for (int i = 0; i < 4; ++i) {
    if (towlower(tail[i]) != extension[i]) return false;
  }
  return true;
}

void ToggleBacklight() {
  int state = 0;
  if (device::GetDevicePower(L"BKL1:", device::kPowerName, &state) != 0) return;
  if (state == device::kPowerD3) {
    device::SetDevicePower(L"BKL1:", device::kPowerName, rememberedBacklight);
  } else {
    rememberedBacklight = state;
    device::SetDevicePower(L"BKL1:", device::kPowerName, device::kPowerD3);
  }
}

// Desktop Win32 does not let a program replace another program's window procedure; the
// foreground thread's focus is asked for directly instead.
HWND FocusedControl() {
  HWND foreground = GetForegroundWindow();
  if (!IsWindow(foreground)) return nullptr;
  GUITHREADINFO info = {};
  info.cbSize = sizeof(info);
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(foreground, nullptr), &info)) return nullptr;
  return info.hwndFocus;
}
