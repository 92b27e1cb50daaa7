#include "app/MenuKeys.h"

#include <commctrl.h>

#include "app/AppWindow.h"
#include "app/MainWindow.h"
#include "device/HotKeys.h"
#include "device/PhoneShellProtocol.h"
#include "menu/MenuEditing.h"
#include "menu/MenuEngine.h"
#include "popup/HostWindow.h"
#include "popup/ItemRunner.h"
#include "popup/KeyCapture.h"
#include "popup/PopupFind.h"
#include "settings/Settings.h"

namespace {

// The Home screen, looked up each time: a shell that restarts makes a new one.
HWND HomeScreen() { return FindWindowW(device::kHomeScreenClass, nullptr); }

void Inject(UINT vk, DWORD flags) { device::KeybdEvent(static_cast<BYTE>(vk), 0, flags, 0); }

class MainHotKeyHost : public HotKeyHost {
 public:
  explicit MainHotKeyHost(AppWindow& app) : app_(app) {}

  // When the key's report was posted, not when this thread got to it: a busy moment of the
  // editor must not make a held key look like a tap.
  DWORD Now() override { return static_cast<DWORD>(GetMessageTime()); }
  int Delay() override { return TheSettings() ? TheSettings()->Delay : 0; }
  unsigned KeysLetGo() override { return KeysLetGoCount(); }
  bool KeysAreLetGo() override { return KeysReleased(); }
  // In front itself: behind the Home screen or under one of its own dialogs, it is not the
  // editor the user looks at.
  bool EditorInFront() override {
    return IsWindowVisible(app_.mainWindow) && GetForegroundWindow() == app_.mainWindow;
  }
  bool ShiftMode() override { return ShiftModeOn(); }
  void ShowMenu(int menu) override { ::ShowMenu(false, menu); }

  // The keys are let go before the injection and taken again after it: still captured, the
  // injected press would come back as a hot key instead of reaching the shell.
  void HandToShell(UINT vk) override {
    ReleaseKeys();
    Inject(vk, device::kKeyEventSilent);
    Inject(vk, KEYEVENTF_KEYUP);
    CaptureKeys();
  }

  void MoveSelection(bool up) override {
    if (!app_.engine) return;
    if (up) MoveUp(*app_.engine);
    else MoveDown(*app_.engine);
  }

  // Climbs one level per press; at a top-level item there is no parent left, so the main window is
  // hidden instead.
  void Back() override {
    if (!app_.engine) return;
    HTREEITEM selection = app_.engine->Selection();
    if (!selection) return;
    if (HTREEITEM parent = app_.engine->Parent(selection))
      SendMessageW(app_.treeView, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(parent));
    else
      ShowWindow(app_.mainWindow, SW_HIDE);
  }

  void ClosePopup() override {
    Inject(VK_ESCAPE, device::kKeyEventSilent);
    Inject(VK_ESCAPE, KEYEVENTF_KEYUP | device::kKeyEventSilent);
  }

  void FindInPopup() override { RequestFind(); }

  // Shift goes down first and up last, so that the arrow's press and release both fall inside it.
  void ShiftArrow(UINT vk) override {
    Inject(VK_LSHIFT, device::kKeyEventSilent);
    Inject(vk, device::kKeyEventSilent);
    Inject(vk, KEYEVENTF_KEYUP);
    Inject(VK_LSHIFT, KEYEVENTF_KEYUP);
  }

 private:
  AppWindow& app_;
};

}  // namespace

void HandleHotKey(int id, UINT modifiers, UINT vk) {
  AppWindow* app = TheApp();
  if (!app) return;
  MainHotKeyHost host(*app);
  app->hotKeys.Handle(id, modifiers, vk, host);
}

void ShowMenu(bool fromLaunch, int menu) {
  AppWindow* app = TheApp();
  if (!app || !app->engine || PopupTracked()) return;
  // A held key while Find from a popup is open: Find closes, and this menu's popup opens once
  // it has (below, when the loop that showed Find has returned).
  if (AskPopupAfterFind(menu)) return;
  HWND const home = HomeScreen();
  if (!fromLaunch && home && GetForegroundWindow() == home) fromLaunch = true;
  Skin& skin = app->skins[menu == 0 ? 0 : 1];
  skin.SizeCache.clear();
  skin.WidestEntry = 0;
  FrontWindow const front = CurrentFront();
  // Over another program the popup has a window of its own, so that the editor stays where it
  // was (hidden, or behind that program).
  bool const overOwnWindow = front.window && IsWindowVisible(front.window) &&
                             GetWindowThreadProcessId(front.window, nullptr) == GetCurrentThreadId();
  if ((fromLaunch || !overOwnWindow) && app->host && app->host->Window()) {
    app->host->Show(SW_SHOW);
    app->host->Show(SW_RESTORE);
    TrackAndRun(*app->engine, app->mainWindow, menu, app->host->Window(), front);
    Sleep(200);
    app->host->Show(SW_MINIMIZE);
    app->host->Show(SW_HIDE);
  } else {
    TrackAndRun(*app->engine, app->mainWindow, menu, app->mainWindow, front);
  }
  int const next = TakePopupAfterFind();
  if (next >= 0) ShowMenu(false, next);
}
