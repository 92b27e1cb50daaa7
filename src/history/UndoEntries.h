// The Undo and Redo entries of the editor's Edit menu: each names what it would do and is
// grayed when there is nothing to do.
#pragma once

#include <windows.h>

#include <string>

class History;

// Names and grays the entries IDM_UNDO and IDM_REDO of `menu` for the history as it is now.
void UpdateUndoEntries(History const& history, HMENU menu);
// An entry's text: "Undo" (or "Redo") alone, or followed by the action and the item's caption.
std::wstring UndoEntryText(History const& history, bool redo);
