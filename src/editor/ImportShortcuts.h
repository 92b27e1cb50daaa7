// Copies a folder tree of the device (normally part of the Start Menu) into the selected popup:
// folders become popups, .lnk, .exe and .btr files shortcuts.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>

class MenuEngine;

void ImportShortcuts(MenuEngine& engine);
// The import of the folder `folder` (ending with '\') into the popup or root `popup`, once it
// is chosen: one change, saved once.
void ImportInto(MenuEngine& engine, HTREEITEM popup, wchar_t const* folder);
// Imports one folder (ending with '\') under `parent`; each entry goes in as the first child.
// A file whose path holds '%' (which a menu file cannot keep in a target) is left out and its
// path added to `skipped`, joined with ", ".
void ImportFolder(MenuEngine& engine, wchar_t const* folder, HTREEITEM parent, std::wstring& skipped);
