// The main window: the editor that the user sees and the program's hidden hub.
#include "app/MainWindow.h"

#include <commctrl.h>

#include "app/AppWindow.h"
#include "support/Files.h"
#include "support/Program.h"
#include "device/Device.h"
#include "editor/EditorCommands.h"
#include "history/History.h"
#include "history/UndoEntries.h"
#include "app/MenuKeys.h"
#include "app/Workers.h"
#include "popup/ItemRunner.h"
#include "popup/KeyCapture.h"
#include "popup/PopupBuilder.h"
#include "popup/Skin.h"
#include "popup/SkinLoader.h"
#include "settings/HomeKeys.h"
#include "settings/Settings.h"

#include <string>
#include "menu/IconRefresh.h"
#include "menu/MenuEditing.h"
#include "menu/MenuEngine.h"
#include "menu/MenuFile.h"
#include "resources/resource.h"
#include "ui/DialogBase.h"
#include "ui/Text.h"

namespace {

AppWindow* theApp = nullptr;
WNDPROC treeViewProc = nullptr;
// Posted by the main window to itself at start-up: the Home screen's keys are taken over again.
UINT const UM_TAKE_OVER_HOME_KEYS = WM_APP + 42;
// A damaged picture file found at start-up is told at the first launch, before the editor or
// a menu shows.
bool damagedPictureUntold = false;

// The editor's commands act on the application object through this.
class MainEditorHost : public EditorHost {
 public:
  explicit MainEditorHost(AppWindow& app) : app_(app) {}
  MenuEngine& Engine() override { return *app_.engine; }
  History& UndoHistory() override { return *app_.history; }
  HWND Window() override { return app_.mainWindow; }
  Skin& MenuSkin(int menu) override { return app_.skins[menu == kRightMenu ? 0 : 1]; }
  void Preview(int menu) override { ShowMenu(false, menu); }
  void Exit() override { ExitProgram(); }

 private:
  AppWindow& app_;
};

// The editor's keypad keys on the tree; true when the key was used.
bool OnTreeKey(WPARAM key) {
  MenuEngine& engine = *theApp->engine;
  switch (key) {
    case VK_RETURN: EditSelected(engine); return true;
    case VK_LEFT: ExpandOrCollapse(engine, false); return true;
    case VK_RIGHT: ExpandOrCollapse(engine, true); return true;
    case '2': MoveUp(engine); return true;
    case '4': CutSelected(engine); return true;
    case '6': PasteOnSelected(engine); return true;
    case '8': MoveDown(engine); return true;
    case VK_F8: PostMessageW(engine.Owner(), WM_COMMAND, IDM_FIND, 0); return true;  // '*': Find
    default: return false;
  }
}

// The characters of the bound keys must not reach the tree either (its type-ahead search).
bool IsBoundCharacter(WPARAM character) {
  return character == '\r' || character == '2' || character == '4' || character == '6' || character == '8';
}

// The tree view's own procedure: it wants every key, so the dialog manager keeps none, and
// the bound keys act on the menus instead of reaching the tree.
LRESULT CALLBACK TreeViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETDLGCODE: return DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
      if (theApp->engine && OnTreeKey(wParam)) return 1;
      break;
    case WM_CHAR:
      if (IsBoundCharacter(wParam)) return 1;
      break;
    default: break;
  }
  return CallWindowProcW(treeViewProc, window, message, wParam, lParam);
}

// The first picture file that is there but damaged (the icon strip, then the skins' pictures),
// or nothing: the program goes on without it.
std::wstring DamagedPicture() {
  if (theApp->engine && theApp->engine->Icons().StripDamaged()) {
    wchar_t path[MAX_PATH] = {};
    if (ProgramFolder(path, true) > 0 && JoinPath(path, MAX_PATH, L"pdeck.bmp")) return path;
    return L"pdeck.bmp";
  }
  for (Skin const& skin : theApp->skins) {
    if (!skin.DamagedPicture.empty()) return skin.DamagedPicture;
  }
  return {};
}

// One word for the damaged pictures at start-up, whatever the launch: the program works on
// without them.
void TellDamagedPicture(HWND window) {
  if (!damagedPictureUntold) return;
  damagedPictureUntold = false;
  std::wstring const damaged = DamagedPicture();
  if (!damaged.empty()) ShowFileWarning(window, IDS_PICTURE_DAMAGED, damaged.c_str());
}

void OverrideEditorKeys(HWND menuBar) {
  for (UINT key : {VK_ESCAPE, VK_F6, VK_F7}) SendMessageW(menuBar, device::kMenuBarOverrideKey, key, device::kOverrideNotifyBoth);
}

BOOL OnInitDialog(HWND window, LPARAM lParam) {
  theApp = reinterpret_cast<AppWindow*>(lParam);
  MakeFullScreen(window);
  theApp->mainWindow = window;
  if (HWND menuBar = device::CreateMenuBar(window, IDR_MAIN_MENU, ProgramInstance())) OverrideEditorKeys(menuBar);
  wchar_t title[kTextCapacity] = {};
  LoadText(title, IDS_APP_TITLE);
  SetWindowTextW(window, title);
  theApp->treeView = GetDlgItem(window, IDC_TREE);
  theApp->engine = std::make_unique<MenuEngine>(window, theApp->treeView);
  // A changed or loaded menu gets its popups built again before its file is written.
  theApp->engine->SetChangeListener(
      [](MenuEngine& engine, int menu, HTREEITEM within) { RebuildChanged(engine, menu, within); });
  treeViewProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(theApp->treeView, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(TreeViewProc)));
  Settings const* settings = StartSettings(window);
  LoadSkin(theApp->skins[0], settings->SkinName);
  LoadSkin(theApp->skins[1], settings->SkinName2);
  LoadMenus(*theApp->engine, kRightMenu);
  theApp->usage = std::make_unique<UseScores>(UsageFilePath());
  SetProgramUseScores(theApp->usage.get());
  // Every change from here on can be undone.
  theApp->history = std::make_unique<History>(*theApp->engine);
  // The menu about to be shown gets its icons first; the worker does the rest. Its walk starts
  // here, so that its first shell lookup runs while the window is still being set up.
  if (theApp->launchMode == kLaunchRightMenu) RefreshIcons(*theApp->engine, kRightMenu);
  if (theApp->launchMode == kLaunchLeftMenu) RefreshIcons(*theApp->engine, kLeftMenu);
  if (theApp->launchMode != kLaunchSilent) RunIconStep(theApp->engine.get(), 0, theApp->iconStep);
  theApp->workers.Start(IconWorker, theApp);
  // The takeover is renewed once the window is up, on this thread, which also runs the
  // Options page's takeovers and restores: one at a time.
  PostMessageW(window, UM_TAKE_OVER_HOME_KEYS, 0, 0);
  damagedPictureUntold = !DamagedPicture().empty();
  theApp->host = std::make_unique<HostWindow>(window);
  // The full-screen size arrived before the tree view was known.
  LayoutTree();
  return TRUE;
}

BOOL OnActivate(HWND window, WPARAM wParam) {
  if (LOWORD(wParam) == WA_ACTIVE) SetFocus(theApp->treeView);
  SetWindowLongPtrW(window, DWLP_MSGRESULT, 0);
  return TRUE;
}

// Another program came to the front: a popup shown over the editor closes.
BOOL OnActivateApp(WPARAM active) {
  if (!active) PopupLostFront();
  return FALSE;
}

BOOL OnNotify(LPARAM lParam) {
  auto const* header = reinterpret_cast<NMHDR const*>(lParam);
  if (header->idFrom != IDC_TREE) return TRUE;
  if (header->code == TVN_DELETEITEMW) DestroyDeletedItemData(*reinterpret_cast<NMTREEVIEWW const*>(lParam));
  return FALSE;
}

// Minimising a hidden window would show it for a moment on the desktop: only a shown
// editor is minimised before it hides.
void HideEditor(HWND window) {
  if (IsWindowVisible(window)) ShowWindow(window, SW_MINIMIZE);
  ShowWindow(window, SW_HIDE);
}

// One step of the icon worker's walk. The start's walk takes the keys in its last step, so
// that nothing this thread would do first (the editor's first paint, say) delays them; a step
// that arrives inside a popup's or the Options page's loop, which let the keys go, leaves them
// to that loop's end.
BOOL OnIconStep(WPARAM what, LPARAM lParam) {
  auto& step = *reinterpret_cast<IconStep*>(lParam);
  RunIconStep(theApp->engine.get(), what, step);
  bool const stopping = WaitForSingleObject(theApp->workers.StopEvent(), 0) == WAIT_OBJECT_0;
  if (!step.more && step.captureKeysAfter && theApp->engine && !stopping && !KeysReleased()) CaptureKeys();
  return TRUE;
}

BOOL OnInitMenuPopup(WPARAM menu, LPARAM lParam) {
  if (theApp->engine) UpdateEditMenu(*theApp->engine, reinterpret_cast<HMENU>(menu), LOWORD(lParam));
  if (theApp->history && LOWORD(lParam) == IDM_EDIT_MENU)
    UpdateUndoEntries(*theApp->history, reinterpret_cast<HMENU>(menu));
  return TRUE;
}

BOOL OnMeasureItem(LPARAM measure) {
  MeasureMenuItem(theApp->Drawing(), *reinterpret_cast<MEASUREITEMSTRUCT*>(measure));
  return TRUE;
}

BOOL OnDrawItem(LPARAM draw) {
  DrawMenuItem(theApp->Drawing(), *reinterpret_cast<DRAWITEMSTRUCT const*>(draw));
  return TRUE;
}

INT_PTR OnMenuChar(HWND window, WPARAM wParam, LPARAM menu) {
  LRESULT const result =
      MenuCharToItem(theApp->Drawing(), LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HMENU>(menu));
  SetWindowLongPtrW(window, DWLP_MSGRESULT, result);
  return result;
}

BOOL OnHotKey(WPARAM id, LPARAM keys) {
  HandleHotKey(static_cast<int>(id), LOWORD(keys), HIWORD(keys));
  return TRUE;
}

BOOL OnCommand(UINT command) {
  if (!theApp->engine || !theApp->history) return FALSE;
  MainEditorHost host(*theApp);
  return OnEditorCommand(host, command);
}

BOOL OnTakeOverHomeKeys(HWND window) {
  Settings const* settings = TheSettings();
  if (!settings || !settings->AutoRegister || !theApp->engine) return TRUE;
  HomeKeysOutcome const outcome = TakeOverHomeKeys(settings->UsingLeftKey, HomeKeyLabel(*theApp->engine));
  if (outcome != HomeKeysOutcome::kTaken) TellHomeKeysNotTaken(window, outcome);
  return TRUE;
}

// After the screen turned: asks again, a moment later, until no popup is shown.
UINT_PTR const kTurnedScreenTimer = 2;

void RebuildForTheScreen(HWND window);

// A key another program held (wherever the keys were taken) is tried again every two seconds;
// the user is told once when it is still held after the tenth try.
BOOL OnTimer(HWND window, WPARAM timer) {
  if (timer == kTurnedScreenTimer) {
    RebuildForTheScreen(window);
    return TRUE;
  }
  if (timer != kCaptureRetryTimer) return FALSE;
  if (RetryCapture() == CaptureRetry::kTell) ShowMessage(window, IDS_KEY_NOT_TAKEN, IDS_WARNING);
  return TRUE;
}

// Both menus paged again for the screen's new height. Not while a popup is shown: its menus
// and entries would go from under it. That popup is closed, and the menus are built again once
// it has gone. Find opened from a popup holds items, not entries: the menus are built again
// under it, and a popup it finds opens from the new ones.
void RebuildForTheScreen(HWND window) {
  if (!theApp->engine) return;
  if (PopupTracked()) {
    EndMenu();
    SetTimer(window, kTurnedScreenTimer, 100, nullptr);
    return;
  }
  KillTimer(window, kTurnedScreenTimer);
  RebuildMenu(*theApp->engine, kRightMenu);
  RebuildMenu(*theApp->engine, kLeftMenu);
  for (Skin& skin : theApp->skins) {
    skin.SizeCache.clear();
    skin.WidestEntry = 0;
  }
}

// The phone turned its screen: the menus follow (the editor itself follows the screen through
// its soft-key bar).
BOOL OnDisplayChange(HWND window) {
  RebuildForTheScreen(window);
  LayoutTree();
  return FALSE;  // the soft-key bar's handling goes on
}

BOOL OnDestroy() {
  PostQuitMessage(0);
  return TRUE;
}

}  // namespace

AppWindow* TheApp() { return theApp; }

INT_PTR CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) return OnInitDialog(window, lParam);
  if (!theApp) return FALSE;
  switch (message) {
    case WM_DESTROY: return OnDestroy();
    case WM_SIZE: LayoutTree(); return TRUE;
    case WM_SETTINGCHANGE: LayoutTree(); return TRUE;
    case WM_DISPLAYCHANGE: return OnDisplayChange(window);
    case WM_ACTIVATE: return OnActivate(window, wParam);
    case WM_ACTIVATEAPP: return OnActivateApp(wParam);
    case WM_CLOSE: ExitProgram(); return TRUE;
    case WM_NOTIFY: return OnNotify(lParam);
    case WM_COMMAND: return OnCommand(LOWORD(wParam));
    case WM_INITMENUPOPUP: return OnInitMenuPopup(wParam, lParam);
    case UM_ICON_STEP: return OnIconStep(wParam, lParam);
    case WM_MEASUREITEM: return OnMeasureItem(lParam);
    case WM_DRAWITEM: return OnDrawItem(lParam);
    case WM_MENUCHAR: return OnMenuChar(window, wParam, lParam);
    case WM_HOTKEY: return OnHotKey(wParam, lParam);
    case UM_LAUNCH: return HandleLaunch(static_cast<int>(wParam));
    case UM_TAKE_OVER_HOME_KEYS: return OnTakeOverHomeKeys(window);
    case WM_TIMER: return OnTimer(window, wParam);
    default: return FALSE;
  }
}

void LayoutTree() {
  if (!theApp || !theApp->treeView || !theApp->mainWindow) return;
  RECT client;
  GetClientRect(theApp->mainWindow, &client);
  MoveWindow(theApp->treeView, client.left + 2, client.top + 2, client.right - client.left - 4,
             client.bottom - client.top - 4, FALSE);
}

namespace {

// Changes that could not be written were promised to the next save that can be made; the exit
// is the last chance for it. When the file still cannot be written, the user chooses between
// losing the changes and staying in the editor (true: go on with the exit).
bool WriteWhatIsUnsaved(HWND window) {
  MenuEngine& engine = *theApp->engine;
  for (int menu : {kRightMenu, kLeftMenu}) {
    if (!engine.unsaved[menu] || SaveChangedMenu(engine, menu)) continue;
    wchar_t path[MAX_PATH] = {};
    MenuFilePath(menu, path);
    if (AskAboutFile(window, IDS_EXIT_UNSAVED, path) != IDYES) return false;
  }
  return true;
}

}  // namespace

void ExitProgram() {
  HWND const window = theApp->mainWindow;
  if (theApp->engine && !WriteWhatIsUnsaved(window)) {
    HandleLaunch(kLaunchEditor);  // the changes stay in the editor, in front
    return;
  }
  ShowWindow(window, SW_HIDE);
  // No worker may take a key again or read the settings once they are let go.
  KillTimer(window, kCaptureRetryTimer);
  // A worker still running after the wait only reaches the engine through this window, which
  // then no longer answers it; what it holds itself lives in the AppWindow, which the entry
  // point does not free while a worker runs.
  theApp->workers.StopAll();
  theApp->history.reset();
  SetProgramUseScores(nullptr);
  theApp->usage.reset();  // its last write done
  theApp->engine.reset();
  if (TheSettings()) {
    ReleaseKeys();  // the shell gets its keys back
    EndSettings();
  }
  DestroyWindow(window);
}

BOOL HandleLaunch(int mode) {
  HWND const window = theApp->mainWindow;
  TellDamagedPicture(window);
  // The older phones open their Start menu over a Start-key launch: close it.
  Settings const* settings = TheSettings();
  if (OsMajorVersion() < 5 && settings && settings->UsingLeftKey) {
    if (HWND start = FindWindowW(L"MSStart", nullptr)) PostMessageW(start, WM_CLOSE, 0, 0);
    else if (mode == kLaunchSilent) theApp->workers.Start(StartWindowWatcher, theApp->workers.StopEvent());
  }
  switch (mode) {
    case kLaunchEditor: {
      CloseFindFromPopup();
      // The dialog on top of the editor comes with it; a top window that is not shown (the
      // popups' own window, which owned a Find from a popup) is no dialog of the editor's.
      HWND top = CurrentTopWindow();
      HWND front = (top && top != window && IsWindow(top) && IsWindowVisible(top)) ? top : window;
      ShowWindow(window, SW_RESTORE);
      ShowWindow(window, SW_SHOW);
      SetForegroundWindow(front);
      SetWindowPos(front, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
      break;
    }
    case kLaunchRightMenu:
    case kLaunchLeftMenu:
      HideEditor(window);
      ShowMenu(true, mode - 1);
      break;
    case kLaunchSilent:
      HideEditor(window);
      break;
    default: break;
  }
  return TRUE;
}
