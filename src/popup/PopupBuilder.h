// Turns a menu's tree into ready platform popup menus, ahead of time: one popup per popup
// item, "More" pages when paging is on, and the row numbers that digits select.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "popup/PageRoom.h"

class MenuEngine;
class MenuItem;

struct PopupOptions {
  bool paging = false;  // split long popups into pages of `rows` entries
  int rows = 10;
  bool ownerDraw = false;
  // Whatever the paging, a page also ends where the screen has no room for it: a popup is
  // never taller than the room above the soft-key bar.
  PageRoom room;
};

// The options of a menu from the program's settings (defaults without settings) and the room
// of this screen.
PopupOptions PopupOptionsFor(int menu);

// Destroys the menu's popups and builds them again from its tree.
void RebuildMenu(MenuEngine& engine, int menu);
void RebuildMenu(MenuEngine& engine, int menu, PopupOptions const& options);
// Builds again what a change touched: when only the children of the popup item `within`
// changed and that popup has an entry to put the new one in, that popup alone (with the
// popups inside it); otherwise, as with a null `within`, the whole menu. The options must be
// those of the last whole build.
void RebuildChanged(MenuEngine& engine, int menu, HTREEITEM within);
void RebuildChanged(MenuEngine& engine, int menu, HTREEITEM within, PopupOptions const& options);

// The item behind an entry identifier that a popup returned, or null.
MenuItem* EntryItem(MenuEngine const& engine, UINT id);

// Item data of owner-drawn entries that are not tree items.
ULONG_PTR const kMoreEntryData = 0;       // + 2 x menu, + 1 when the paged popup is a root
ULONG_PTR const kSeparatorEntryData = 0x800;  // + 2 x menu, + 1 for a top-level separator
