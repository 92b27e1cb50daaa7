// Showing a menu's prepared popup at the bottom corner of the screen and running the chosen
// item: a built-in command, a batch file, or anything else through the shell.
#pragma once

#include <windows.h>

class MenuEngine;
class MenuItem;

// Shows menu 0 (any other number: menu 1) owned by `owner` and runs the choice. The keys go
// back to the shell while the popup is open, and '#' closes it.
void TrackAndRun(MenuEngine& engine, HWND mainWindow, int menu, HWND owner);
// Runs one item as if it had been chosen.
void RunItem(MenuItem const& item);

// True for paths ending in ".btr" in any letter case (and longer than that).
bool IsBatchPath(wchar_t const* path);
void ToggleBacklight();
// The focused control of the foreground program, or null.
HWND FocusedControl();
