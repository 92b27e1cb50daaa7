// Every change the editor makes to the menu trees. Each change ends with MenuChanged, so
// the menu file on disk always matches the tree.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "menu/MenuEngine.h"

class MenuItem;

// The tree's text for a separator.
wchar_t const kSeparatorText[] = L"[--]";

// Announces the change (the program rebuilds the menu's popups) and writes the menu's file;
// false when the file was not written (no menu -1, a menu without root, a file that could not
// be read or written: see SaveChangedMenu). `within`: the popup item whose children alone
// changed, when the caller knows it (see MenuEngine::AnnounceChange).
bool MenuChanged(MenuEngine& engine, int menu, HTREEITEM within = nullptr);
// The same for a menu whose file is to hold `file` as it is (null: what the program writes from
// the tree), when the tree stands for those bytes: a file read or restored as it came, given
// back by Undo. Also for a menu left without a root, whose file then holds `file` alone.
bool MenuChangedTo(MenuEngine& engine, int menu, HTREEITEM within, KeptFile file);

// Puts an item record into the tree under `parent` (TVI_ROOT or null: the top level) after
// `after` (TVI_FIRST, TVI_LAST or a child of `parent`), showing its caption and its icon; its
// tree item owns it from then on. Null, with the record deleted, when the tree refuses it.
HTREEITEM PutItem(MenuEngine& engine, MenuItem* item, HTREEITEM parent, HTREEITEM after);
// Gives an item new texts and a new picture, in its record and in the tree.
void SetItemTexts(MenuEngine& engine, HTREEITEM treeItem, wchar_t const* caption, wchar_t const* target,
                  wchar_t const* parameters, int icon);

// Inserts a new item relative to `anchor`: as its last child when it is a root, a popup or
// the top level (TVI_ROOT), otherwise directly before it. Icon -1 picks the kind's icon.
HTREEITEM InsertItem(MenuEngine& engine, HTREEITEM anchor, wchar_t const* caption, wchar_t const* target,
                     wchar_t const* parameters, int kind, int icon);
void InsertShortcut(MenuEngine& engine);
void InsertPopup(MenuEngine& engine);
void InsertSeparator(MenuEngine& engine);
void InsertBuiltin(MenuEngine& engine, int number);
// A new root after the existing top-level items; with defaults, the editor's own item (and
// for menu 0 "Contacts" when the Start Menu holds it).
HTREEITEM CreateRoot(MenuEngine& engine, int menu, bool withDefaults);
void EditSelected(MenuEngine& engine);
// What EditSelected does once the dialog is closed with OK: the item takes the texts (its kind
// stays) and the picture that goes with them.
void ApplyItemSettings(MenuEngine& engine, HTREEITEM item, wchar_t const* caption, wchar_t const* target,
                       wchar_t const* parameters);

void DeleteSelected(MenuEngine& engine);
// Clears a whole menu down to a new empty root.
void DeleteMenu(MenuEngine& engine, int menu);

// Whether an item that InsertItem places at `anchor`, with `height` levels of entries below it,
// stays within the nesting a menu file holds (menufile::kDeepestNesting).
bool FitsTheNesting(MenuEngine const& engine, HTREEITEM anchor, int height);
// The same; when it does not fit, the user is told.
bool RoomToInsert(MenuEngine const& engine, HTREEITEM anchor, int height = 0);
// The levels of entries below an item: 0 for an item without children.
int LevelsBelow(MenuEngine const& engine, HTREEITEM item);

void CutSelected(MenuEngine& engine);
bool CanPasteOn(MenuEngine const& engine, HTREEITEM target);
void PasteOnSelected(MenuEngine& engine);
// Re-creates `item` with its subtree under `parent` after `after`; the new tree item.
HTREEITEM MoveSubtree(MenuEngine& engine, HTREEITEM item, HTREEITEM parent, HTREEITEM after);
void MoveUp(MenuEngine& engine);
void MoveDown(MenuEngine& engine);
void ExpandOrCollapse(MenuEngine& engine, bool expand);

// Grays the editor's drop-down commands that do not apply to the selection.
void UpdateEditMenu(MenuEngine const& engine, HMENU menu, UINT softKeyCommand);
