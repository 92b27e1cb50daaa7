// A whole menu put in place of one of the two, as one change the user can undo.
#pragma once

#include <cstddef>
#include <cstdint>

class MenuEngine;

// Replaces menu `menu`'s items with those of a whole menu file's bytes and saves the menu, as one
// change the user can undo ("Undo Restore <root caption>"). False, with nothing changed, when
// the bytes are not a whole sound menu file, the menu's file could not be read (it is never
// written over), the user chose not to make a change too large to undo, or the restore could
// not be made whole (the tree refused one of its items: what went in is taken back, and
// `notWhole` says so, for the caller to tell the user).
bool ReplaceMenu(MenuEngine& engine, int menu, std::uint8_t const* bytes, std::size_t size, bool* notWhole = nullptr);
