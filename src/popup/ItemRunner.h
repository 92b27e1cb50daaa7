// Showing a menu's prepared popup at the bottom corner of the screen and running the chosen
// item: a built-in command, a batch file, or anything else through the shell.
#pragma once

#include <windows.h>

class MenuEngine;
class MenuItem;

// The window in front and its focused control, taken before a popup takes the keypad: the
// program the user was in gets them back, and Copy, Paste and Shift act on that control.
struct FrontWindow {
  HWND window = nullptr;
  HWND focus = nullptr;
};
FrontWindow CurrentFront();

// Shows menu 0 (any other number: menu 1) owned by `owner` and runs the choice. The keys go
// back to the shell while the popup is open, and '#' closes it. Unless the choice starts a
// program (which comes to the front by itself), `front` is in front again afterwards.
void TrackAndRun(MenuEngine& engine, HWND mainWindow, int menu, HWND owner, FrontWindow const& front);
// True while TrackAndRun shows a popup (not while Find opened from one is open: the keys are
// the program's then, and the popups may be built again).
bool PopupTracked();
// Told when the window that owns the popup shown lost the front to another program: the popup
// closes as Back would close it, and the keys are taken again.
void PopupLostFront();
// A held key while Find opened from a popup is open: Find closes, and TakePopupAfterFind then
// names the menu whose popup to show. False when no such Find is open.
bool AskPopupAfterFind(int menu);
// Closes Find opened from a popup, if it is open, as Cancel would (the editor is about to be
// shown, and its changes must not go from under the items Find lists).
void CloseFindFromPopup();
// The menu a held key asked for while Find was open, once; -1 when none.
int TakePopupAfterFind();
// Runs one item as if it had been chosen; `focus` is the control that Copy and Paste act on.
void RunItem(MenuItem const& item, HWND focus);

// True for paths ending in ".btr" in any letter case (and longer than that).
bool IsBatchPath(wchar_t const* path);
void ToggleBacklight();
// The focused control of the foreground program, or null.
HWND FocusedControl();
