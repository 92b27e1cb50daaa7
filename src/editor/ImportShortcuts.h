// Copies a folder tree of the device (normally part of the Start Menu) into the selected popup:
// folders become popups, .lnk, .exe and .btr files shortcuts.
#pragma once

#include <windows.h>
#include <commctrl.h>

class MenuEngine;

void ImportShortcuts(MenuEngine& engine);
// Imports one folder (ending with '\') under `parent`; each entry goes in as the first child.
void ImportFolder(MenuEngine& engine, wchar_t const* folder, HTREEITEM parent);
