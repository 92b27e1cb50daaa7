// The editor's soft-key menu commands: File and Edit.
#include "editor/EditorCommands.h"

#include <stdio.h>

#include "app/AppWindow.h"
#include "app/MainWindow.h"
#include "app/MenuKeys.h"
#include "batch/BatchManagerDialog.h"
#include "editor/ImportShortcuts.h"
#include "popup/KeyCapture.h"
#include "popup/PopupBuilder.h"
#include "popup/SkinLoader.h"
#include "settings/HomeKeys.h"
#include "settings/OptionsDialog.h"
#include "settings/Settings.h"
#include "device/Device.h"
#include "menu/MenuEditing.h"
#include "menu/MenuEngine.h"
#include "menu/MenuItem.h"
#include "resources/resource.h"
#include "ui/Text.h"
#include "ui/TextInputDialog.h"

namespace {

MenuEngine& Engine() { return *TheApp()->engine; }
HWND Editor() { return TheApp()->mainWindow; }

bool Confirm(UINT text) {
  wchar_t question[kTextCapacity] = {};
  wchar_t title[kTextCapacity] = {};
  LoadText(question, text);
  LoadText(title, IDS_CONFIRM);
  return MessageBoxW(Editor(), question, title, MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
}

void HideEditor() { ShowWindow(Editor(), SW_HIDE); }

// The selection's menu as its key shows it while the editor is in front.
void Preview() {
  MenuEngine& engine = Engine();
  if (HTREEITEM selection = engine.Selection()) ShowMenu(false, engine.MenuIndexOf(selection));
}

// The Options dialog on the live settings, with everything it changed applied afterwards.
void RunOptions() {
  AppWindow& app = *TheApp();
  Settings& settings = *TheSettings();
  Settings const before = settings;
  ReleaseKeys();
  OptionsDialog options(settings);
  if (options.DoModal(Editor()) == 1) {
    bool const skin0 = settings.SkinName != before.SkinName;
    bool const skin1 = settings.SkinName2 != before.SkinName2;
    if (skin0) LoadSkin(app.skins[0], settings.SkinName);
    if (skin1) LoadSkin(app.skins[1], settings.SkinName2);
    if (skin0 || skin1 || settings.OwnerDrawEnabled != before.OwnerDrawEnabled ||
        settings.OwnerDrawEnabled2 != before.OwnerDrawEnabled2 || settings.RowsNum != before.RowsNum ||
        settings.MultiRowsEnabled != before.MultiRowsEnabled) {
      RebuildMenu(Engine(), kRightMenu);
      RebuildMenu(Engine(), kLeftMenu);
    }
    settings.Save();
    if (settings.AutoRegister != before.AutoRegister || settings.UsingLeftKey != before.UsingLeftKey) {
      RestoreHomeKeys(before.UsingLeftKey);
      if (HWND start = FindWindowW(L"MSStart", nullptr)) PostMessageW(start, WM_CLOSE, 0, 0);
    }
    if (settings.AutoRegister) TakeOverHomeKeys(settings.UsingLeftKey, HomeKeyLabel(Engine()));
  }
  CaptureKeys();
}

void ShowBatchManager() {
  BatchManagerDialog manager(Engine().Icons().Handle());
  manager.DoModal(Editor());
}

void ShowAbout() {
  AboutDialog about;
  about.DoModal(Editor());
}

void DeleteWithConfirmation() {
  MenuEngine& engine = Engine();
  HTREEITEM selection = engine.Selection();
  if (!selection || engine.IsRoot(selection)) return;
  MenuItem const* item = engine.ItemOf(selection);
  if ((item && item->kind == kSeparator) || Confirm(IDS_DELETE_ITEMS)) DeleteSelected(engine);
}

void DeleteAllWithConfirmation() {
  MenuEngine& engine = Engine();
  HTREEITEM selection = engine.Selection();
  if (selection && Confirm(IDS_DELETE_ALL_ITEMS)) DeleteMenu(engine, engine.MenuIndexOf(selection));
}

// A shortcut to the messaging program with the number to write to.
void InsertNewSms() {
  MenuEngine& engine = Engine();
  HTREEITEM selection = engine.Selection();
  if (!selection || !RoomToInsert(engine, selection)) return;
  wchar_t number[MAX_PATH] = {};
  TextInputDialog prompt(number, MAX_PATH, IDS_SMS_NUMBER, true);
  if (prompt.DoModal(Editor()) != 1) return;
  wchar_t caption[kTextCapacity] = {};
  LoadText(caption, IDS_NEW_SMS);
  wchar_t parameters[MAX_PATH + 32] = {};
  swprintf(parameters, ARRAYSIZE(parameters), L"-service \"SMS\" -to \"%ls\"", number);
  InsertItem(engine, selection, caption, L"\\windows\\tmail.exe", parameters, kShortcut, -1);
}

void InsertContacts() {
  MenuEngine& engine = Engine();
  HTREEITEM selection = engine.Selection();
  MenuItem const* item = engine.ItemOf(selection);
  if (!selection || !(engine.IsRoot(selection) || (item && item->kind == kPopup))) return;
  wchar_t path[MAX_PATH] = {};
  device::GetSpecialFolderPath(Editor(), path, device::kFolderStartMenu, false);
  lstrcatW(path, L"\\Contacts.lnk");
  DWORD const attributes = GetFileAttributesW(path);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return;
  wchar_t caption[kTextCapacity] = {};
  LoadText(caption, IDS_CONTACTS);
  InsertItem(engine, selection, caption, path, L"", kShortcut, -1);
}

}  // namespace

BOOL OnEditorCommand(UINT command) {
  switch (command) {
    case IDOK:
    case IDM_HIDE: HideEditor(); return TRUE;
    case IDM_PREVIEW: Preview(); return TRUE;
    case IDM_ABOUT: ShowAbout(); return TRUE;
    case IDM_EXIT: ExitProgram(); return TRUE;
    case IDM_INSERT_SHORTCUT: InsertShortcut(Engine()); return TRUE;
    case IDM_INSERT_POPUP: InsertPopup(Engine()); return TRUE;
    case IDM_INSERT_SEPARATOR: InsertSeparator(Engine()); return TRUE;
    case IDM_DELETE: DeleteWithConfirmation(); return TRUE;
    case IDM_EDIT: EditSelected(Engine()); return TRUE;
    case IDM_CUT: CutSelected(Engine()); return TRUE;
    case IDM_PASTE: PasteOnSelected(Engine()); return TRUE;
    case IDM_UP: MoveUp(Engine()); return TRUE;
    case IDM_DOWN: MoveDown(Engine()); return TRUE;
    case IDM_DELETE_ALL: DeleteAllWithConfirmation(); return TRUE;
    case IDM_BATCH_EDITOR: ShowBatchManager(); return TRUE;
    case IDM_OPTION: RunOptions(); return TRUE;
    case IDM_IMPORT_SHORTCUT: ImportShortcuts(Engine()); return TRUE;
    case IDM_INSERT_SHUTDOWN: InsertBuiltin(Engine(), 1); return TRUE;
    case IDM_INSERT_RESTART: InsertBuiltin(Engine(), 2); return TRUE;
    case IDM_INSERT_NEW_SMS: InsertNewSms(); return TRUE;
    case IDM_INSERT_BACKLIGHT: InsertBuiltin(Engine(), 4); return TRUE;
    case IDM_INSERT_CONTACTS: InsertContacts(); return TRUE;
    case IDM_INSERT_COPY: InsertBuiltin(Engine(), 5); return TRUE;
    case IDM_INSERT_PASTE: InsertBuiltin(Engine(), 6); return TRUE;
    case IDM_INSERT_SHIFT: InsertBuiltin(Engine(), 7); return TRUE;
    default: return FALSE;
  }
}
