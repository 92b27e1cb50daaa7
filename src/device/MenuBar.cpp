// The soft-key menu bar and the per-thread keyboard hook that feeds it.
#include "device/MenuBar.h"

#include <commctrl.h>

#include "device/Device.h"
#include "support/Gdi.h"

namespace device {
namespace {

wchar_t const kBarClass[] = L"PhoneMenuBar";
wchar_t const kBarProperty[] = L"PhoneMenuBar";
UINT const kModKeyUp = 0x1000;
UINT const kStyleDropDown = 0x08;
// Posted by the bar to itself when the platform activated it.
UINT const kHandActivation = WM_APP + 0x3A3;

// One keyboard hook per UI thread, while that thread has menu bars.
thread_local HHOOK keyHook = nullptr;
thread_local int barsOnThread = 0;
// Each soft key's press that a bar of this thread took, until a bar saw its release. The press
// may close one page and its repeats reach the bar of the page below: they are still the same
// press.
thread_local bool softKeyHeld[2] = {false, false};

LRESULT CALLBACK KeyHookProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION) {
    bool const release = (lParam & 0x80000000) != 0;
    bool const repeat = !release && (lParam & 0x40000000) != 0;
    HWND const active = GetActiveWindow();
    HWND bar = MenuBarOf(active);
    MenuBar* menuBar = bar ? MenuBar::FromWindow(bar) : nullptr;
    if (menuBar && menuBar->HandleKey(static_cast<UINT>(wParam), release, repeat)) return 1;
    if (menuBar && !menuBar->DropDownOpen() && HandleDialogNavigation(active, static_cast<UINT>(wParam), release, repeat))
      return 1;
  }
  return CallNextHookEx(keyHook, code, wParam, lParam);
}

bool RegisterBarClass(HINSTANCE instance) {
  WNDCLASSW existing = {};
  if (GetClassInfoW(instance, kBarClass, &existing)) return true;
  WNDCLASSW wc = {};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = kBarClass;
  return RegisterClassW(&wc) != 0;
}

}  // namespace

int MenuBarHeight() {
  ScreenDC screen;
  return MulDiv(24, GetDeviceCaps(screen.Get(), LOGPIXELSY), 96);
}

HWND CreateMenuBar(HWND parent, UINT barId, HINSTANCE instance) {
  return MenuBar::Create(parent, barId, instance);
}

HWND MenuBarOf(HWND dialog) {
  if (!dialog) return nullptr;
  if (MenuBar::FromWindow(dialog)) return dialog;  // the bar itself, for a moment in front
  return static_cast<HWND>(GetPropW(dialog, kBarProperty));
}

HWND MenuBar::Create(HWND dialog, UINT barId, HINSTANCE instance) {
  if (!IsWindow(dialog) || MenuBarOf(dialog)) return nullptr;
  HINSTANCE const self = reinterpret_cast<HINSTANCE>(GetModuleHandleW(nullptr));
  if (!RegisterBarClass(self)) return nullptr;
  auto* bar = new MenuBar(dialog, nullptr);
  if (!bar->Load(barId, instance)) {
    delete bar;
    return nullptr;
  }
  int const width = GetSystemMetrics(SM_CXSCREEN);
  int const height = MenuBarHeight();
  HWND window = CreateWindowExW(WS_EX_NOACTIVATE, kBarClass, L"", WS_POPUP, 0,
                                GetSystemMetrics(SM_CYSCREEN) - height, width, height, dialog,
                                nullptr, self, nullptr);
  if (!window) {
    delete bar;
    return nullptr;
  }
  bar->window_ = window;
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(bar));
  SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MenuBar::WindowProc));
  SetPropW(dialog, kBarProperty, window);
  SetWindowSubclass(dialog, &MenuBar::DialogSubclass, reinterpret_cast<UINT_PTR>(bar), 0);
  if (barsOnThread++ == 0)
    keyHook = SetWindowsHookExW(WH_KEYBOARD, KeyHookProc, nullptr, GetCurrentThreadId());
  bar->FollowDialog();
  return window;
}

MenuBar* MenuBar::FromWindow(HWND bar) {
  wchar_t className[32] = {};
  if (!bar || !GetClassNameW(bar, className, 32) || lstrcmpW(className, kBarClass) != 0)
    return nullptr;
  return reinterpret_cast<MenuBar*>(GetWindowLongPtrW(bar, GWLP_USERDATA));
}

MenuBar::~MenuBar() {
  if (menu_) DestroyMenu(menu_);
}

bool MenuBar::Load(UINT barId, HINSTANCE instance) {
  HRSRC resource = FindResourceW(instance, MAKEINTRESOURCEW(barId), MAKEINTRESOURCEW(10));
  if (!resource) return false;
  HGLOBAL loaded = LoadResource(instance, resource);
  auto const* words = static_cast<WORD const*>(LockResource(loaded));
  DWORD const size = SizeofResource(instance, resource) / sizeof(WORD);
  if (!words || size < 2) return false;
  UINT const menuId = words[0];
  int const count = words[1];
  if (count > 2 || size < 2u + 7u * count) return false;
  for (int i = 0; i < count; ++i) {
    WORD const* entry = words + 2 + 7 * i;  // image, command, state, style, string, data, submenu
    Button& button = buttons_[i];
    button.command = entry[1];
    button.dropDown = (entry[3] & kStyleDropDown) != 0;
    button.submenu = button.dropDown ? entry[6] : -1;
    LoadStringW(instance, entry[4], button.label, 64);
  }
  buttonCount_ = count;
  for (int i = 0; i < count; ++i) {
    if (buttons_[i].dropDown && !menu_) menu_ = LoadMenuW(instance, MAKEINTRESOURCEW(menuId));
  }
  return true;
}

bool MenuBar::HandleKey(UINT vk, bool release, bool repeat) {
  GUITHREADINFO thread = {};
  thread.cbSize = sizeof(thread);
  bool const inMenu = GetGUIThreadInfo(GetCurrentThreadId(), &thread) && (thread.flags & GUI_INMENUMODE);
  int const softKey = vk == VK_F1 ? 0 : vk == VK_F2 ? 1 : -1;
  // A key held down repeats its press, but the thread's key state may still show a soft key
  // down whose release a bar has already taken (a busy phone reads its keys late): a press is
  // a repeat only when a bar of this thread also holds its press without a release, whichever
  // way the press went (to open a drop-down, to close one, or to close the page).
  bool const held = softKey >= 0 && !release && repeat && softKeyHeld[softKey];
  if (softKey >= 0) softKeyHeld[softKey] = !release;
  if (pressed_ >= 0 || inMenu) {
    // A menu is open: a soft key closes the bar's own drop-down, every other key belongs to the
    // menu. The repeats of the press that opened it close nothing.
    bool const closes = pressed_ >= 0 && softKey >= 0;
    if (closes && !release && !held) EndMenu();
    return closes;
  }
  for (int i = 0; i < overrideCount_; ++i) {
    Override& key = overrides_[i];
    if (key.vk != vk || !(key.flags & kOverrideNotify)) continue;
    // A release whose press went elsewhere (to a menu that closed on it) is not the dialog's.
    if (!release || key.down) PostMessageW(dialog_, WM_HOTKEY, vk, MAKELPARAM(release ? kModKeyUp : 0, vk));
    key.down = !release;
    return true;
  }
  if (softKey >= 0 && !release && !held) PostMessageW(window_, kMenuBarPressSoftKey, static_cast<WPARAM>(softKey), 0);
  return softKey >= 0;
}

void MenuBar::OnOverrideKey(UINT vk, UINT flags) {
  // On the phone an overridden key reaches the active dialog whoever holds it as a hotkey (the
  // shell holds the volume keys): the device-wide hotkeys let it by while the dialog is in front.
  if (flags & kOverrideNotify) OverrideKeyInFront(GetAncestor(dialog_, GA_ROOT), vk);
  for (int i = 0; i < overrideCount_; ++i) {
    if (overrides_[i].vk == vk) {
      overrides_[i].flags = flags;
      return;
    }
  }
  if (overrideCount_ < 8) overrides_[overrideCount_++] = {vk, flags, false};
}

void MenuBar::OnMenuSelect(WPARAM wParam, LPARAM lParam) {
  bool const closed = HIWORD(wParam) == 0xFFFF && lParam == 0;
  ForgetSelection();
  if (closed || pressed_ < 0) return;
  UINT const flags = HIWORD(wParam);
  SetPropW(window_, kMenuBarSelection, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(LOWORD(wParam)) + 1));
  SetPropW(window_, kMenuBarSelectionState, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(flags) + 1));
  wchar_t text[256] = {};
  GetMenuStringW(reinterpret_cast<HMENU>(lParam), LOWORD(wParam), text, 256,
                 (flags & MF_POPUP) ? MF_BYPOSITION : MF_BYCOMMAND);
  if (ATOM const atom = text[0] ? GlobalAddAtomW(text) : 0)
    SetPropW(window_, kMenuBarSelectionText, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(atom)));
}

void MenuBar::ForgetSelection() {
  RemovePropW(window_, kMenuBarSelection);
  RemovePropW(window_, kMenuBarSelectionState);
  if (HANDLE atom = RemovePropW(window_, kMenuBarSelectionText))
    GlobalDeleteAtom(static_cast<ATOM>(reinterpret_cast<UINT_PTR>(atom)));
}

void MenuBar::Press(int index) {
  if (index < 0 || index >= buttonCount_ || pressed_ >= 0) return;
  // A press that arrives once another program has come to the front (the Home key right after a
  // soft key) opens nothing behind that program.
  DWORD process = 0;
  if (HWND const front = GetForegroundWindow()) GetWindowThreadProcessId(front, &process);
  if (process != 0 && process != GetCurrentProcessId()) return;
  Button const& button = buttons_[index];
  if (!button.dropDown) {
    PostMessageW(dialog_, WM_COMMAND, MAKEWPARAM(button.command, 0), 0);
    return;
  }
  HMENU submenu = menu_ ? GetSubMenu(menu_, button.submenu) : nullptr;
  if (!submenu) return;
  pressed_ = index;
  dropDown_ = submenu;
  InvalidateRect(window_, nullptr, FALSE);
  UINT const align = index == 0 ? TPM_LEFTALIGN : TPM_RIGHTALIGN;
  HWND const window = window_;
  // A turn of the screen closes the drop-down, which opens again above the bar's new place.
  do {
    reopen_ = false;
    RECT bar = {};
    GetWindowRect(window_, &bar);
    KeypadOnly const keypadOnly;
    TrackPopupMenuEx(submenu, align | TPM_BOTTOMALIGN, index == 0 ? bar.left : bar.right, bar.top,
                     dialog_, nullptr);
    // The dialog (and with it this bar) may have been destroyed while the drop-down was open.
    if (!IsWindow(window) || GetWindowLongPtrW(window, GWLP_USERDATA) != reinterpret_cast<LONG_PTR>(this)) return;
  } while (reopen_ && IsWindowVisible(dialog_));
  reopen_ = false;
  pressed_ = -1;
  dropDown_ = nullptr;
  if (IsWindow(window_)) {
    ForgetSelection();
    InvalidateRect(window_, nullptr, FALSE);
  }
}

// The bar goes with its window: it lets go of the dialog, its selection's text (a global atom,
// which outlives the process on the phone) and, the last on its thread, the key hook.
void MenuBar::OnNcDestroy() {
  ForgetSelection();
  RemoveWindowSubclass(dialog_, &MenuBar::DialogSubclass, reinterpret_cast<UINT_PTR>(this));
  if (GetPropW(dialog_, kBarProperty) == window_) RemovePropW(dialog_, kBarProperty);
  SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
  delete this;
  if (--barsOnThread == 0 && keyHook) {
    UnhookWindowsHookEx(keyHook);
    keyHook = nullptr;
  }
}

void MenuBar::FollowDialog() {
  bool const shown = IsWindowVisible(dialog_) && !IsIconic(dialog_);
  if (shown == (IsWindowVisible(window_) != FALSE)) return;
  ShowWindow(window_, shown ? SW_SHOWNOACTIVATE : SW_HIDE);
}

void MenuBar::FollowScreen() {
  int const height = MenuBarHeight();
  SetWindowPos(window_, nullptr, 0, GetSystemMetrics(SM_CYSCREEN) - height, GetSystemMetrics(SM_CXSCREEN), height,
               SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(window_, nullptr, TRUE);
  if (pressed_ >= 0) {
    reopen_ = true;
    EndMenu();
  }
}

// The bar sits right above its page whenever the page is in front, however the page got there
// (a second start, a dialog above it closed, another program gone). Only then: a page that is
// still its thread's active window while another program's window came over it stays under
// that window, its bar with it.
void MenuBar::FollowPageOrder() {
  if (GetForegroundWindow() != dialog_ || !IsWindowVisible(window_)) return;
  HWND const above = GetWindow(dialog_, GW_HWNDPREV);
  if (above == window_) return;
  SetWindowPos(window_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// The topmost page of this thread that can take the keys: enabled, shown, neither a bar nor a
// menu. Null when there is none.
HWND TopPageOfThread() {
  DWORD const thread = GetCurrentThreadId();
  for (HWND window = GetTopWindow(nullptr); window; window = GetWindow(window, GW_HWNDNEXT)) {
    if (GetWindowThreadProcessId(window, nullptr) != thread) continue;
    if (!IsWindowVisible(window) || !IsWindowEnabled(window) || MenuBar::FromWindow(window)) continue;
    wchar_t className[16] = {};
    GetClassNameW(window, className, 16);
    if (lstrcmpW(className, L"#32768") == 0) continue;
    return window;
  }
  return nullptr;
}

// The platform activated the bar (the window above it went and the bar was next in line): the
// page on top gets the activation, and with it the keys and its focus as it was.
void MenuBar::OnHandActivation() {
  // Only while the bar is in front: another program may have come to the front since.
  if (GetForegroundWindow() != window_) return;
  HWND page = IsWindowEnabled(dialog_) && IsWindowVisible(dialog_) ? dialog_ : TopPageOfThread();
  if (!page) return;
  SetForegroundWindow(page);
  SetActiveWindow(page);
}

// A soft key the shell handed over goes the way of one from the keyboard hook.
// The shell tells a repeat exactly (from the key's own registration), so a repeat from it is
// never a press, even when the press went to another program (say, one that started this page).
void MenuBar::OnShellSoftKey(WPARAM which, LPARAM what) {
  if (which > 1) return;
  if (what == kSoftKeyRepeat) {
    softKeyHeld[which] = true;
    return;
  }
  HandleKey(which == 0 ? VK_F1 : VK_F2, what == kSoftKeyRelease, false);
}

// Another program came to the front: an open drop-down closes as Back would close it, so that
// no menu left behind takes the keys when the page is in front again.
void MenuBar::OnLostFront() {
  if (pressed_ >= 0) EndMenu();
}

void MenuBar::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window_, &ps);
  RECT client;
  GetClientRect(window_, &client);
  FillSolid(dc, client, RGB(32, 48, 80));
  {
    ScopedSelect font(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    for (int i = 0; i < buttonCount_; ++i) {
      RECT half = client;
      if (i == 0) half.right = client.right / 2;
      else half.left = client.right / 2;
      if (pressed_ == i) FillSolid(dc, half, RGB(64, 96, 160));
      InflateRect(&half, -6, 0);
      DrawTextW(dc, buttons_[i].label, -1, &half,
                DT_SINGLELINE | DT_VCENTER | (i == 0 ? DT_LEFT : DT_RIGHT) | DT_NOPREFIX);
    }
  }
  EndPaint(window_, &ps);
}

LRESULT CALLBACK MenuBar::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* bar = reinterpret_cast<MenuBar*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!bar) return DefWindowProcW(window, message, wParam, lParam);
  switch (message) {
    case WM_PAINT: bar->OnPaint(); return 0;
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE) PostMessageW(window, kHandActivation, 0, 0);
      return 0;
    case kHandActivation: bar->OnHandActivation(); return 0;
    case kMenuBarSoftKey: bar->OnShellSoftKey(wParam, lParam); return 0;
    case WM_LBUTTONUP: {
      RECT client;
      GetClientRect(window, &client);
      bar->Press(static_cast<short>(LOWORD(lParam)) < client.right / 2 ? 0 : 1);
      return 0;
    }
    case kMenuBarOverrideKey: bar->OnOverrideKey(static_cast<UINT>(wParam), LOWORD(lParam)); return TRUE;
    case kMenuBarPressSoftKey: bar->Press(static_cast<int>(wParam)); return 0;
    case WM_NCDESTROY: bar->OnNcDestroy(); return DefWindowProcW(window, message, wParam, lParam);
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}

LRESULT CALLBACK MenuBar::DialogSubclass(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam,
                                         UINT_PTR id, DWORD_PTR) {
  auto* bar = reinterpret_cast<MenuBar*>(id);
  switch (message) {
    case WM_INITMENUPOPUP:
      // As on the phone, a drop-down tells its dialog which soft key opened it.
      if (bar->pressed_ >= 0 && reinterpret_cast<HMENU>(wParam) == bar->dropDown_)
        lParam = MAKELPARAM(bar->buttons_[bar->pressed_].command, HIWORD(lParam));
      return DefSubclassProc(dialog, message, wParam, lParam);
    case WM_MENUSELECT:
      bar->OnMenuSelect(wParam, lParam);
      return DefSubclassProc(dialog, message, wParam, lParam);
    case WM_WINDOWPOSCHANGED:
    case WM_SHOWWINDOW:
    case WM_SIZE: {
      LRESULT const result = DefSubclassProc(dialog, message, wParam, lParam);
      bar->FollowDialog();
      bar->FollowPageOrder();
      if (message != WM_WINDOWPOSCHANGED) UpdatePageScrollRange(dialog);
      return result;
    }
    case WM_ACTIVATE: {
      LRESULT const result = DefSubclassProc(dialog, message, wParam, lParam);
      if (LOWORD(wParam) != WA_INACTIVE) bar->FollowPageOrder();
      return result;
    }
    case WM_ACTIVATEAPP:
      if (!wParam) bar->OnLostFront();
      return DefSubclassProc(dialog, message, wParam, lParam);
    case WM_DISPLAYCHANGE: {
      // The phone turned its screen: the page fills the new screen, laid out again.
      LRESULT const result = DefSubclassProc(dialog, message, wParam, lParam);
      bar->FollowScreen();
      InitDialogFullScreen(dialog);
      FollowPageContents(dialog);
      // What the page drew for the old screen goes, also where no control covers it now.
      RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
      return result;
    }
    case WM_VSCROLL:
      if (lParam != 0) return DefSubclassProc(dialog, message, wParam, lParam);  // a control's own bar
      OnPageScroll(dialog, wParam);
      return 0;
    case WM_COMMAND: {
      // A control that takes the focus some other way than by the keys is shown too.
      UINT const code = HIWORD(wParam);
      if (lParam && (code == EN_SETFOCUS || code == LBN_SETFOCUS || code == BN_SETFOCUS))
        ScrollIntoView(dialog, reinterpret_cast<HWND>(lParam));
      return DefSubclassProc(dialog, message, wParam, lParam);
    }
    case WM_DESTROY: {
      HWND window = bar->window_;
      LRESULT const result = DefSubclassProc(dialog, message, wParam, lParam);
      if (IsWindow(window)) DestroyWindow(window);
      return result;
    }
    default: return DefSubclassProc(dialog, message, wParam, lParam);
  }
}

}  // namespace device
