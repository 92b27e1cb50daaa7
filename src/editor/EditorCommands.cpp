// The editor's soft-key menu commands: File and Edit.
#include "editor/EditorCommands.h"

#include <stdio.h>

#include <vector>

#include "batch/BatchManagerDialog.h"
#include "editor/EarlierMenusDialog.h"
#include "editor/ImportShortcuts.h"
#include "find/FindCandidates.h"
#include "find/FindDialog.h"
#include "find/UseScores.h"
#include "history/History.h"
#include "popup/KeyCapture.h"
#include "popup/PopupBuilder.h"
#include "popup/Skin.h"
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
#include "support/Files.h"

namespace {

// Any result other than IDYES counts as a refusal, so callers go ahead only on a clear Yes.
bool Confirm(HWND editor, UINT text) {
  wchar_t question[kTextCapacity] = {};
  wchar_t title[kTextCapacity] = {};
  LoadText(question, text);
  LoadText(title, IDS_CONFIRM);
  return device::ShowMessageBox(editor, question, title, MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
}

// The window is hidden, not destroyed, so the program and its menus go on; Exit is the command
// that ends it.
void HideEditor(EditorHost& host) { ShowWindow(host.Window(), SW_HIDE); }

// The selection's menu as its key shows it while the editor is in front.
void Preview(EditorHost& host) {
  MenuEngine& engine = host.Engine();
  if (HTREEITEM selection = engine.Selection()) host.Preview(engine.MenuIndexOf(selection));
}

// The Options dialog on the live settings, with everything it changed applied afterwards.
void RunOptions(EditorHost& host) {
  Settings& settings = *TheSettings();
  Settings const before = settings;
  ReleaseKeys();
  OptionsDialog options(settings);
  if (options.DoModal(host.Window()) == 1) {
    bool const skin0 = settings.SkinName != before.SkinName;
    bool const skin1 = settings.SkinName2 != before.SkinName2;
    if (skin0) LoadSkin(host.MenuSkin(kRightMenu), settings.SkinName);
    if (skin1) LoadSkin(host.MenuSkin(kLeftMenu), settings.SkinName2);
    for (int menu : {kRightMenu, kLeftMenu}) {
      std::wstring const& damaged = host.MenuSkin(menu).DamagedPicture;
      if ((menu == kRightMenu ? skin0 : skin1) && !damaged.empty())
        ShowFileWarning(host.Window(), IDS_PICTURE_DAMAGED, damaged.c_str());
    }
    if (skin0 || skin1 || settings.OwnerDrawEnabled != before.OwnerDrawEnabled ||
        settings.OwnerDrawEnabled2 != before.OwnerDrawEnabled2 || settings.RowsNum != before.RowsNum ||
        settings.MultiRowsEnabled != before.MultiRowsEnabled) {
      RebuildMenu(host.Engine(), kRightMenu);
      RebuildMenu(host.Engine(), kLeftMenu);
    }
    if (!settings.Save()) ShowFileWarning(host.Window(), IDS_SETTINGS_NOT_SAVED, device::RegistryPath(kSettingsKey));
    // Only a takeover in effect has anything to give back; without one the Home screen's keys
    // are the shell's own and stay as they are.
    bool const keysChanged = settings.AutoRegister != before.AutoRegister || settings.UsingLeftKey != before.UsingLeftKey;
    if (keysChanged && before.AutoRegister) {
      RestoreHomeKeys(before.UsingLeftKey);
      if (HWND start = FindWindowW(L"MSStart", nullptr)) PostMessageW(start, WM_CLOSE, 0, 0);
    }
    if (settings.AutoRegister) {
      HomeKeysOutcome const outcome = TakeOverHomeKeys(settings.UsingLeftKey, HomeKeyLabel(host.Engine()));
      if (outcome != HomeKeysOutcome::kTaken) TellHomeKeysNotTaken(host.Window(), outcome);
    }
  }
  CaptureKeys();
}

void ShowBatchManager(EditorHost& host) {
  BatchManagerDialog manager(host.Engine().Icons().Handle());
  manager.DoModal(host.Window());
}

// The kept copies of the menus; a restore puts one of them in its menu's place.
void ShowEarlierMenus(EditorHost& host) {
  wchar_t folder[MAX_PATH] = {};
  // With no folder for the copies the command ends without a message.
  if (!EarlierFolder(folder)) return;
  EarlierMenusDialog earlier(host.Engine(), folder);
  earlier.DoModal(host.Window());
}

void ShowAbout(EditorHost& host) {
  AboutDialog about;
  about.DoModal(host.Window());
}

void DeleteWithConfirmation(EditorHost& host) {
  MenuEngine& engine = host.Engine();
  HTREEITEM selection = engine.Selection();
  // A menu's root is not deleted here; emptying a whole menu is a command of its own.
  if (!selection || engine.IsRoot(selection)) return;
  MenuItem const* item = engine.ItemOf(selection);
  // A separator goes without a question, anything else needs a Yes. The order of the two tests
  // matters, since calling Confirm is what shows the box.
  if ((item && item->kind == kSeparator) || Confirm(host.Window(), IDS_DELETE_ITEMS)) DeleteSelected(engine);
}

// The selection only tells which menu is meant. Even with an item deep inside a popup selected, it
// is that item's whole menu that DeleteMenu receives, so the question is asked for a root as well.
void DeleteAllWithConfirmation(EditorHost& host) {
  MenuEngine& engine = host.Engine();
  HTREEITEM selection = engine.Selection();
  if (selection && Confirm(host.Window(), IDS_DELETE_ALL_ITEMS)) DeleteMenu(engine, engine.MenuIndexOf(selection));
}

// A shortcut to the messaging program with the number to write to.
void InsertNewSms(EditorHost& host) {
  MenuEngine& engine = host.Engine();
  HTREEITEM selection = engine.Selection();
  if (!selection || !RoomToInsert(engine, selection)) return;
  wchar_t number[MAX_PATH] = {};
  TextInputDialog prompt(number, MAX_PATH, IDS_SMS_NUMBER, true);
  if (prompt.DoModal(host.Window()) != 1) return;
  wchar_t caption[kTextCapacity] = {};
  LoadText(caption, IDS_NEW_SMS);
  // Only what the numbers mode types: a quote or a blank would break the command line.
  std::wstring const digits = device::NumberCharactersOf(number);
  wchar_t parameters[MAX_PATH + 32] = {};
  swprintf(parameters, ARRAYSIZE(parameters), L"-service \"SMS\" -to \"%ls\"", digits.c_str());
  InsertItem(engine, selection, caption, L"\\windows\\tmail.exe", parameters, kShortcut, -1);
}

void InsertContacts(EditorHost& host) {
  MenuEngine& engine = host.Engine();
  HTREEITEM selection = engine.Selection();
  MenuItem const* item = engine.ItemOf(selection);
  // Contacts goes into a popup or a root only; with an ordinary item selected nothing happens.
  if (!selection || !(engine.IsRoot(selection) || (item && item->kind == kPopup))) return;
  wchar_t path[MAX_PATH] = {};
  device::GetSpecialFolderPath(host.Window(), path, device::kFolderStartMenu, false);
  // A path too long to join is given the same value as a file that is not there, so the test below
  // covers both. A folder of that name is refused too, and the command then ends without a
  // message.
  DWORD const attributes =
      JoinPath(path, MAX_PATH, L"\\Contacts.lnk") ? GetFileAttributesW(path) : INVALID_FILE_ATTRIBUTES;
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return;
  wchar_t caption[kTextCapacity] = {};
  LoadText(caption, IDS_CONTACTS);
  InsertItem(engine, selection, caption, path, L"", kShortcut, -1);
}

// Undo or Redo, telling the user when the step could not be played.
void UndoOrRedo(EditorHost& host, bool redo) {
  History& history = host.UndoHistory();
  if (!(redo ? history.Redo() : history.Undo()))
    ShowMessage(host.Window(), redo ? IDS_REDO_FAILED : IDS_UNDO_FAILED, IDS_WARNING);
}

// Edit > Find over both menus: the item found is selected in the tree, with every popup above
// it opened, and scrolled into view.
void FindInTree(EditorHost& host) {
  MenuEngine& engine = host.Engine();
  FindCandidates candidates;
  candidates.Collect({engine.ItemOf(engine.roots[kRightMenu]), engine.ItemOf(engine.roots[kLeftMenu])},
                     FindCandidates::Use::kSelect, ProgramUseScores());
  FindToSelectDialog find(candidates, engine.Icons().Handle());
  if (find.DoModal(host.Window()) != 1 || !find.Chosen()) return;
  HWND const tree = engine.TreeView();
  HTREEITEM const found = find.Chosen()->treeItem;
  std::vector<HTREEITEM> above;
  for (HTREEITEM parent = engine.Parent(found); parent; parent = engine.Parent(parent)) above.push_back(parent);
  for (auto popup = above.rbegin(); popup != above.rend(); ++popup)
    SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(*popup));
  SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(found));
  SendMessageW(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(found));
}

}  // namespace

// TRUE means the number is known, not that anything changed: a Delete with nothing selected still
// returns TRUE. A new menu command needs its case here, or it falls through to FALSE.
BOOL OnEditorCommand(EditorHost& host, UINT command) {
  switch (command) {
    case IDOK:
    case IDM_HIDE: HideEditor(host); return TRUE;
    case IDM_PREVIEW: Preview(host); return TRUE;
    case IDM_ABOUT: ShowAbout(host); return TRUE;
    case IDM_EXIT: host.Exit(); return TRUE;
    case IDM_UNDO: UndoOrRedo(host, false); return TRUE;
    case IDM_REDO: UndoOrRedo(host, true); return TRUE;
    case IDM_INSERT_SHORTCUT: InsertShortcut(host.Engine()); return TRUE;
    case IDM_INSERT_POPUP: InsertPopup(host.Engine()); return TRUE;
    case IDM_INSERT_SEPARATOR: InsertSeparator(host.Engine()); return TRUE;
    case IDM_DELETE: DeleteWithConfirmation(host); return TRUE;
    case IDM_EDIT: EditSelected(host.Engine()); return TRUE;
    case IDM_CUT: CutSelected(host.Engine()); return TRUE;
    case IDM_PASTE: PasteOnSelected(host.Engine()); return TRUE;
    case IDM_UP: MoveUp(host.Engine()); return TRUE;
    case IDM_DOWN: MoveDown(host.Engine()); return TRUE;
    case IDM_DELETE_ALL: DeleteAllWithConfirmation(host); return TRUE;
    case IDM_BATCH_EDITOR: ShowBatchManager(host); return TRUE;
    case IDM_OPTION: RunOptions(host); return TRUE;
    case IDM_IMPORT_SHORTCUT: ImportShortcuts(host.Engine()); return TRUE;
    case IDM_EARLIER_MENUS: ShowEarlierMenus(host); return TRUE;
    case IDM_FIND: FindInTree(host); return TRUE;
    case IDM_INSERT_SHUTDOWN: InsertBuiltin(host.Engine(), 1); return TRUE;
    case IDM_INSERT_RESTART: InsertBuiltin(host.Engine(), 2); return TRUE;
    // New SMS and Contacts have functions of their own because they need a number from the user or
    // a link on the device; the inserts around them just pass a number to InsertBuiltin.
    case IDM_INSERT_NEW_SMS: InsertNewSms(host); return TRUE;
    case IDM_INSERT_BACKLIGHT: InsertBuiltin(host.Engine(), 4); return TRUE;
    case IDM_INSERT_CONTACTS: InsertContacts(host); return TRUE;
    case IDM_INSERT_COPY: InsertBuiltin(host.Engine(), 5); return TRUE;
    case IDM_INSERT_PASTE: InsertBuiltin(host.Engine(), 6); return TRUE;
    case IDM_INSERT_SHIFT: InsertBuiltin(host.Engine(), 7); return TRUE;
    default: return FALSE;
  }
}
