// The captured keys at the main window: what each WM_HOTKEY does, and showing a menu.
#pragma once

#include <windows.h>

// The main window's WM_HOTKEY.
void HandleHotKey(int id, UINT modifiers, UINT vk);
// Shows menu 0, or menu 1 for any other number, and runs the choice. From a launch (or over
// the Home screen) the invisible host window owns the popup, else the main window.
void ShowMenu(bool fromLaunch, int menu);
