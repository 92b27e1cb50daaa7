// Which of the editor's drop-down commands apply to the selection.
#include "menu/MenuEditing.h"
#include "menu/MenuEngine.h"
#include "menu/MenuItem.h"
#include "resources/resource.h"

namespace {

// An item of some kind can be inserted at whatever is selected, so these commands are switched
// together.
UINT const kInsertCommands[] = {IDM_INSERT_SHORTCUT,  IDM_INSERT_POPUP,   IDM_INSERT_SHUTDOWN, IDM_INSERT_RESTART,
                                IDM_INSERT_NEW_SMS,   IDM_INSERT_BACKLIGHT, IDM_INSERT_CONTACTS, IDM_INSERT_COPY,
                                IDM_INSERT_PASTE,     IDM_INSERT_SHIFT};
// These commands act on the selected item itself; once there is one, each gets its own test below.
UINT const kSelectionCommands[] = {IDM_EDIT, IDM_DELETE, IDM_CUT, IDM_PASTE, IDM_UP, IDM_DOWN};

void Enable(HMENU menu, UINT command, bool enabled) {
  EnableMenuItem(menu, command, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

bool IsPopupOrRoot(MenuEngine const& engine, HTREEITEM item) {
  MenuItem const* record = engine.ItemOf(item);
  return item && (engine.IsRoot(item) || (record && record->kind == kPopup));
}

}  // namespace

void UpdateEditMenu(MenuEngine const& engine, HMENU menu, UINT softKeyCommand) {
  HTREEITEM const selection = engine.Selection();
  // The File drop-down has just one command that depends on the selection, so the Edit commands
  // are left alone here.
  if (softKeyCommand == IDM_FILE) {
    Enable(menu, IDM_IMPORT_SHORTCUT, IsPopupOrRoot(engine, selection));
    return;
  }
  if (softKeyCommand != IDM_EDIT_MENU) return;
  if (!selection) {
    for (UINT command : kInsertCommands) Enable(menu, command, false);
    for (UINT command : kSelectionCommands) Enable(menu, command, false);
    return;
  }
  MenuItem const* item = engine.ItemOf(selection);
  bool const root = engine.IsRoot(selection);
  // A separator has no texts to edit. A root can be edited for its caption, though it can't be
  // deleted, cut or moved.
  Enable(menu, IDM_EDIT, !(item && item->kind == kSeparator));
  Enable(menu, IDM_DELETE, !root);
  Enable(menu, IDM_CUT, !root);
  // The neighbours of a root are other top-level items, so the root test must come before the
  // sibling test.
  Enable(menu, IDM_UP, !root && engine.PreviousSibling(selection));
  Enable(menu, IDM_DOWN, !root && engine.NextSibling(selection));
  Enable(menu, IDM_PASTE, CanPasteOn(engine, selection));
  for (UINT command : kInsertCommands) Enable(menu, command, true);
}
