// The two menus on disk: "default.menu" (menu 0) and "left.menu" (menu 1) in the program
// folder, read once at start-up and rewritten whole after every change.
#pragma once

#include <windows.h>
#include <commctrl.h>

class MenuEngine;

// Reads both menus into the tree, `first` first (its root becomes the first top-level item).
// True when at least one root exists afterwards.
bool LoadMenus(MenuEngine& engine, int first);
// Reads one menu file into the tree; a missing file becomes the default menu, written at once.
// The menu's root tree item, or null.
HTREEITEM LoadMenuFile(MenuEngine& engine, wchar_t const* path, int menu);

// Writes one menu's file from the tree. True when the file was replaced.
bool SaveMenu(MenuEngine& engine, int menu);
// Writes a menu's file after a change. When it cannot be written the file stays as it was,
// the user is told once (until a save succeeds again), and the change stays in the tree for
// the next save to write.
bool SaveChangedMenu(MenuEngine& engine, int menu);
// Writes the tree under `root` to `path` through a temporary file, so a failed save never
// leaves a half-written menu behind.
bool SaveMenuFile(MenuEngine& engine, wchar_t const* path, HTREEITEM root);

// The file of a menu: the program folder followed by its name.
void MenuFilePath(int menu, wchar_t* path);
