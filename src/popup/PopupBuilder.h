// Turns a menu's tree into ready platform popup menus, ahead of time: one popup per popup
// item, "More" pages when paging is on, and the row numbers that digits select.
#pragma once

#include <windows.h>

class MenuEngine;
class MenuItem;

struct PopupOptions {
  bool paging = false;  // split long popups into pages of `rows` entries
  int rows = 10;
  bool ownerDraw = false;
};

// The options of a menu from the program's settings (defaults without settings).
PopupOptions PopupOptionsFor(int menu);

// Destroys the menu's popups and builds them again from its tree.
void RebuildMenu(MenuEngine& engine, int menu);
void RebuildMenu(MenuEngine& engine, int menu, PopupOptions const& options);

// The item behind an entry identifier that a popup returned, or null.
MenuItem* EntryItem(MenuEngine const& engine, UINT id);

// Item data of owner-drawn entries that are not tree items.
ULONG_PTR const kMoreEntryData = 0;       // + 2 x menu, + 1 when the paged popup is a root
ULONG_PTR const kSeparatorEntryData = 0x800;  // + 2 x menu, + 1 for a top-level separator
