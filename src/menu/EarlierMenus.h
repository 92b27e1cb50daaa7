// The earlier menus on disk: each menu file as it was before each of the last ten editing
// sessions, kept in the folder "Earlier" beside the menus (see menu/EarlierCopies.h for the
// names and the bounds).
//
// A session runs from the program's start, or from a restore, to its exit. The copy is taken
// just before the session's first write of that menu, so a session that changes nothing keeps
// nothing and pushes no older copy out; a menu that is missing, is not a whole menu file (a
// damaged one is kept as ".bak" by the save instead) or is larger than a menu's bound is not
// copied, and one that is the same as a copy kept of it (a menu restored from it) makes that
// copy the newest rather than keep it twice.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "menu/EarlierCopies.h"
#include "support/Files.h"

class MenuEngine;

struct EarlierMenu {
  int menu = 0;
  std::uint32_t number = 0;
  // When the copy was kept: the last moment the menu was this way.
  FILETIME kept = {};
  std::size_t items = 0;
  std::wstring path;
};

struct EarlierMenuList {
  std::vector<EarlierMenu> copies;  // whole copies only, in earlier::ListOrder
  std::size_t damaged = 0;          // copies that are not whole menu files (or cannot be read)
  std::size_t missing = 0;          // copies gone from the folder (see earlier::MissingCopies)
};

// The folder of the earlier menus: "Earlier" in the program folder (260 characters). False,
// with the buffer empty, when the path cannot be had.
bool EarlierFolder(wchar_t* folder);

// The copies kept in `folder`, each read to tell whether it is whole and how many items it has.
EarlierMenuList ListEarlierMenus(wchar_t const* folder, earlier::Limits const& limits = {});

// Keeps the menu file at `menuPath` as menu `menu`'s newest copy in `folder`, through a
// temporary file, then (with `dropOldest`) lets the oldest copies go beyond the limits. True
// when there is nothing left to do for this session: the copy was kept, or there was nothing
// to keep. False when the menu file could not be read or the copy could not be written; the
// copies kept before stay as they were.
bool KeepEarlierMenu(wchar_t const* folder, int menu, wchar_t const* menuPath, earlier::Limits const& limits = {},
                     bool dropOldest = true);
// Lets menu `menu`'s oldest copies in `folder` go beyond the limits.
void DropOldestEarlierMenus(wchar_t const* folder, int menu, earlier::Limits const& limits = {});

// A listed copy's bytes, read again: false when it is gone or no longer a whole menu file.
bool ReadEarlierMenu(EarlierMenu const& copy, FileBytes& bytes, earlier::Limits const& limits = {});

// Keeps menu `menu`'s earlier copy before the session's first write of it (in the program's
// folder of earlier menus); the menu's file is about to be written. A copy that cannot be
// kept is told to the user, once a session.
void KeepEarlierBeforeWriting(MenuEngine& engine, int menu, wchar_t const* menuPath);
// Notes that menu `menu`'s file was written: the oldest copies beyond the limits go now (not
// before the menu's own write), and this session keeps no more copies of it.
void WrittenThisSession(MenuEngine& engine, int menu);
// A new editing session begins (after a restore): the next write of each menu keeps a copy.
void BeginEditingSession(MenuEngine& engine);
