/*
 * Turns a folder of the device into entries of the selected popup or root. ImportShortcuts checks
 * the selection and asks for the folder, ImportInto wraps the work in one change, and ImportFolder
 * calls itself for each subfolder it can enter. All levels add to the same `skipped` text, which
 * is shown once at the end. Names are joined straight onto the folder, which is why it must end
 * with a backslash.
 */
#include "editor/ImportShortcuts.h"

#include <wchar.h>

#include <string>

#include "device/Device.h"
#include "menu/MenuChanges.h"
#include "menu/MenuEditing.h"
#include "menu/MenuEngine.h"
#include "menu/MenuItem.h"
#include "support/DirListing.h"
#include "ui/IconList.h"
#include "resources/resource.h"
#include "ui/FilePicker.h"
#include "ui/Text.h"

namespace {

// Each item goes in above the earlier ones, so a level reads in reverse: folders A, B and files x,
// y end up as y, x, B, A. The recorder hears only of items that really went in.
HTREEITEM InsertFirst(MenuEngine& engine, HTREEITEM parent, MenuItem* item, int icon) {
  item->icon = icon;
  HTREEITEM const inserted = PutItem(engine, item, parent, TVI_FIRST);
  if (inserted && engine.Recorder()) engine.Recorder()->Inserted(inserted);
  return inserted;
}

}  // namespace

void ImportFolder(MenuEngine& engine, wchar_t const* folder, HTREEITEM parent, std::wstring& skipped) {
  wchar_t const* const extensions[] = {L"lnk", L"exe", L"btr"};
  DirListing listing(folder, extensions, 3, false);
  // Folders deeper than a menu can nest are left out; their files are not reached.
  bool const roomForPopups = FitsTheNesting(engine, parent, 1);
  // Without room for popups only this loop is skipped; the folder's own files are still imported
  // below.
  for (int i = 0; roomForPopups && i < listing.Folders().Count(); ++i) {
    auto const* name = static_cast<wchar_t const*>(listing.Folders().At(i));
    HTREEITEM popup = InsertFirst(engine, parent, new MenuItem(name, L"", L"", kPopup), kIconFolder);
    std::wstring const inner = std::wstring(folder) + name + L"\\";
    // A popup whose path would not fit in MAX_PATH with its closing null stays in the menu, but
    // empty.
    if (popup && inner.size() < MAX_PATH) ImportFolder(engine, inner.c_str(), popup, skipped);
  }
  for (int i = 0; i < listing.Files().Count(); ++i) {
    auto const* name = static_cast<wchar_t const*>(listing.Files().At(i));
    std::wstring const target = std::wstring(folder) + name;
    if (target.find(L'%') != std::wstring::npos) {  // the menu file could not keep it whole
      skipped += (skipped.empty() ? L"" : L", ") + target;
      continue;
    }
    std::wstring caption = name;
    // Only the last extension is cut: "notes.v2.lnk" becomes "notes.v2". The name must contain a
    // dot, as the extensions asked for imply; without one resize would get npos and throw.
    caption.resize(caption.find_last_of(L'.'));
    InsertFirst(engine, parent, new MenuItem(caption.c_str(), target.c_str(), L"", kShortcut),
                engine.Icons().IconFor(target.c_str()));
  }
}

void ImportShortcuts(MenuEngine& engine) {
  HTREEITEM selection = engine.Selection();
  MenuItem const* item = engine.ItemOf(selection);
  if (!selection || !(engine.IsRoot(selection) || (item && item->kind == kPopup))) return;
  if (!RoomToInsert(engine, selection)) return;
  wchar_t startMenu[MAX_PATH] = {};
  device::GetSpecialFolderPath(nullptr, startMenu, device::kFolderStartMenu, false);
  wchar_t result[MAX_PATH] = {};
  FilePickerRequest request;
  request.foldersOnly = true;
  request.result = result;
  request.startFolder = startMenu;
  // The written null and the literal's own make the two that end a filter list.
  request.filters = L"*.*\0";
  if (PickFile(request, engine.Owner()) != 1) return;
  // A typed folder name comes back without its trailing backslash.
  size_t const length = wcslen(result);
  // The backslash is added only if it fits with the closing null: 258 characters is the longest
  // that still gets one when MAX_PATH is 260.
  if (length && result[length - 1] != L'\\' && length + 1 < MAX_PATH) lstrcatW(result, L"\\");
  ImportInto(engine, selection, result);
}

void ImportInto(MenuEngine& engine, HTREEITEM popup, wchar_t const* folder) {
  std::wstring skipped;
  {
    // The inner block ends the change before the warning below, so no change is open while that
    // message waits for the user.
    ChangeStep change(engine, ChangeAction::kImport, popup);
    if (!change.Allowed()) return;
    HCURSOR const previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    SendMessageW(engine.TreeView(), WM_SETREDRAW, FALSE, 0);
    // Each item found goes in first: a new first child is the sign that anything was found. A
    // folder with nothing to import leaves the menu and its file as they are.
    HTREEITEM const first = engine.FirstChild(popup);
    ImportFolder(engine, folder, popup, skipped);
    if (engine.FirstChild(popup) != first) MenuChanged(engine, engine.MenuIndexOf(popup));
    SendMessageW(engine.TreeView(), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(popup));
    SendMessageW(engine.TreeView(), WM_SETREDRAW, TRUE, 0);
    SetCursor(previous);
    change.Concerns(popup);
  }
  if (!skipped.empty()) ShowFileWarning(engine.Owner(), IDS_PERCENT_SKIPPED, skipped.c_str());
}
