// The two menus on disk: "default.menu" (menu 0) and "left.menu" (menu 1) in the program
// folder, read once at start-up and rewritten whole after every change.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <cstddef>
#include <cstdint>
#include <vector>

class MenuEngine;

// A file read as it came is kept beside its tree (MenuEngine::fileAsIs) up to this size.
std::size_t const kKeptFileBytes = 1024 * 1024;

// Reads both menus into the tree, `first` first (its root becomes the first top-level item).
// True when at least one root exists afterwards.
bool LoadMenus(MenuEngine& engine, int first);
// Reads one menu file into the tree; a missing file becomes the default menu, written at once.
// The menu's root tree item, or null.
HTREEITEM LoadMenuFile(MenuEngine& engine, wchar_t const* path, int menu);

// Puts a menu file's records into the tree, its top-level items after `after` (TVI_FIRST,
// TVI_LAST or a top-level item), as far as the bytes are sound; `damaged` (when given) tells
// whether they were not, and `asWritten` whether the program writes the menu read (its one
// root) back as these very bytes, and `refused` whether the tree refused a record (and with
// it the records inside it). The last top-level item inserted, or null.
HTREEITEM LoadMenuBytes(MenuEngine& engine, std::uint8_t const* bytes, std::size_t size, HTREEITEM after,
                        bool* damaged = nullptr, bool* asWritten = nullptr, bool* refused = nullptr);

// Writes one menu's file: from the tree, or the bytes the tree stands for (MenuEngine::fileAsIs).
// True when the file was replaced.
bool SaveMenu(MenuEngine& engine, int menu);
// Writes a menu's file after a change. When it cannot be written the file stays as it was,
// the user is told once (until a save succeeds again), and the change stays in the tree for
// the next save to write.
bool SaveChangedMenu(MenuEngine& engine, int menu);
// Writes the tree under `root` to `path` through a temporary file, so a failed save never
// leaves a half-written menu behind.
bool SaveMenuFile(MenuEngine& engine, wchar_t const* path, HTREEITEM root);
// The bytes SaveMenuFile writes for the tree under `root` (`expected`: a guess at their size).
std::vector<std::uint8_t> MenuFileBytes(MenuEngine const& engine, HTREEITEM root, std::size_t expected);

// The file of a menu: the program folder followed by its name.
void MenuFilePath(int menu, wchar_t* path);
