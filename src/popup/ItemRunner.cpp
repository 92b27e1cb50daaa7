#include "popup/ItemRunner.h"

#include <wchar.h>
#include <memory>
#include <wctype.h>

#include "support/Program.h"
#include "batch/BatchFile.h"
#include "device/Device.h"
#include "device/HotKeys.h"
#include "find/UseScores.h"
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

bool CanTakeTheFront(HWND window) {
  if (!window || !IsWindow(window) || !IsWindowVisible(window) || !IsWindowEnabled(window)) return false;
  if (GetWindowLongW(window, GWL_EXSTYLE) & (WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW)) return false;
  wchar_t className[16] = {};
  GetClassNameW(window, className, 16);
  return lstrcmpW(className, L"#32768") != 0;  // no menu
}

// The window the user sees below the popup's owner: the topmost other window that can take the
// front.
HWND WindowBelow(HWND owner) {
  for (HWND window = GetTopWindow(nullptr); window; window = GetWindow(window, GW_HWNDNEXT)) {
    if (window != owner && CanTakeTheFront(window)) return window;
  }
  return nullptr;
}

// What the popup's owner took from the window in front goes back to it. When that window has
// gone (a Start menu closes as it loses the front) or the user no longer sees it, the front goes
// to the window the user sees: the owner, hidden again after a popup over another program,
// never keeps it.
void GiveFrontBack(FrontWindow const& front, HWND owner) {
  HWND window = front.window;
  if (window == owner && IsWindowVisible(owner)) return;
  if (!CanTakeTheFront(window) || window == owner) window = WindowBelow(owner);
  if (window && GetForegroundWindow() != window) SetForegroundWindow(window);
}

}  // namespace

FrontWindow CurrentFront() {
  FrontWindow front;
  front.window = GetForegroundWindow();
  front.focus = FocusedControl();
  return front;
}

namespace {

// What the popups of a held key are doing: a popup is shown (the keys are the shell's, '#' and
// '*' are the popup's), or Find opened from one is (the keys are the program's again, as they
// are when nothing is shown).
enum class PopupState { kNone, kPopup, kFind };
PopupState state = PopupState::kNone;
bool frontLost = false;      // the popup shown lost the front to another program
int popupAfterFind = -1;     // a held key asked for this menu's popup while Find was open
PopupFind* openFind = nullptr;
bool findClosedForEditor = false;  // the editor was shown over Find, and keeps the front

// How a popup shown ended.
struct Tracked {
  int chosen = 0;
  bool find = false;       // '*' asked for Find
  bool lostFront = false;  // another program came to the front
};

// Shows one popup with the keys given to the shell, '#' closing it and '*' asking for Find; the
// keys are the program's again once it has closed.
Tracked TrackPopup(HMENU shown, int menu, HWND mainWindow, HWND owner) {
  // The corner of the screen as it is now: the phone may have turned it since the last popup.
  UINT flags = TPM_BOTTOMALIGN | TPM_NONOTIFY | TPM_RETURNCMD;
  int x = 0;
  if (menu == 0) {
    flags |= TPM_RIGHTALIGN;
    x = GetSystemMetrics(SM_CXSCREEN);
  } else {
    flags |= TPM_LEFTALIGN;
  }
  int const y = GetSystemMetrics(SM_CYSCREEN) - Scaled(20);
  ReleaseKeys();
  device::RegisterHotKey(mainWindow, kPopupCloseHotKey, kModKeyUp, VK_F9);
  TakeFindKey(mainWindow);
  state = PopupState::kPopup;
  frontLost = false;
  Tracked tracked;
  {
    device::KeypadOnly const keypadOnly;
    // A popup reads the keypad only from the foreground window's thread. Another program that
    // took the front on the way (a call, a message) keeps it: no popup opens behind it.
    SetForegroundWindow(owner);
    if (!frontLost) {
      AcceptFindRequests(true);
      tracked.chosen = static_cast<int>(TrackPopupMenuEx(shown, flags, x, y, owner, nullptr));
      AcceptFindRequests(false);
    }
  }
  tracked.find = TakeFindRequest();
  tracked.lostFront = frontLost;
  state = PopupState::kNone;
  GiveFindKeyBack(mainWindow);
  device::UnregisterHotKey(mainWindow, kPopupCloseHotKey);
  CaptureKeys();
  return tracked;
}

}  // namespace

bool PopupTracked() { return state == PopupState::kPopup; }

void PopupLostFront() {
  if (state != PopupState::kPopup) return;
  // A deactivation told late, once a window of this program is in front again, is no loss.
  HWND const front = GetForegroundWindow();
  if (front && GetWindowThreadProcessId(front, nullptr) == GetCurrentThreadId()) return;
  frontLost = true;
  EndMenu();  // as Back would close it, submenus and all
}

bool AskPopupAfterFind(int menu) {
  if (state != PopupState::kFind || !openFind) return false;
  popupAfterFind = menu == 0 ? 0 : 1;
  openFind->Close();
  return true;
}

void CloseFindFromPopup() {
  if (state != PopupState::kFind || !openFind) return;
  findClosedForEditor = true;
  openFind->Close();
}

int TakePopupAfterFind() {
  int const menu = popupAfterFind;
  popupAfterFind = -1;
  return menu;
}

void TrackAndRun(MenuEngine& engine, HWND mainWindow, int menu, HWND owner, FrontWindow const& front) {
  // One popup at a time.
  if (state != PopupState::kNone) return;
  int const index = menu == 0 ? 0 : 1;
  MenuItem const* root = engine.ItemOf(engine.roots[index]);
  if (!root || !root->popup || root->kind != kPopup) return;
  popupAfterFind = -1;
  MenuItem const* item = nullptr;
  bool lostFront = false;
  // '*' closes the popup and opens Find over the menu: what Find takes is the popup's choice, a
  // popup it takes opens in the same corner, and Back in that popup returns to Find.
  std::unique_ptr<PopupFind> find;
  for (HMENU shown = root->popup; shown;) {
    Tracked const tracked = TrackPopup(shown, index, mainWindow, owner);
    shown = nullptr;
    if (tracked.chosen > 0) {
      item = EntryItem(engine, static_cast<UINT>(tracked.chosen));
      break;
    }
    if (tracked.lostFront) {
      lostFront = true;
      break;
    }
    if (!tracked.find && !find) break;  // Back (or '#') in the held key's popup
    if (!find) find = std::make_unique<PopupFind>(engine, index);
    state = PopupState::kFind;
    openFind = find.get();
    findClosedForEditor = false;
    MenuItem* const found = find->Run(owner);
    openFind = nullptr;
    state = PopupState::kNone;
    // A held key asked for a popup over what is in front now, or the editor came over Find.
    if (popupAfterFind >= 0 || findClosedForEditor) {
      lostFront = true;
      break;
    }
    // A popup found opens; one with no popup built (none could be made) runs nothing.
    if (found && found->kind == kPopup) shown = found->popup;
    else item = found;
  }
  // The program that came to the front keeps it.
  if (!lostFront && (!item || !StartsProgram(*item))) GiveFrontBack(front, owner);
  if (item) {
    // Counted as it starts: a batch file's run lets other messages in, File > Exit among them,
    // and the menus may be gone once it has run. The file is written off this thread.
    CountRun(UseScores::IdentityOf(*item), {engine.ItemOf(engine.roots[0]), engine.ItemOf(engine.roots[1])});
    RunItem(*item, front.focus);
  }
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
