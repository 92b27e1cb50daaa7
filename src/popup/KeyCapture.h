// Taking the menus' keys from the shell as hotkeys of the main window, and giving them back.
#pragma once

#include <windows.h>

// Takes each menu's key that the settings turn on and that is not held yet; true when every
// such key is held. Never changes the settings. On the main window's thread only.
bool CaptureKeys();
// True when both were unregistered; system keys go back to the shell's "Tray".
bool ReleaseKeys();

// Shift mode: left and right reach the focused control with Shift, for Copy.
bool ShiftModeOn();
void StartShiftMode();
void EndShiftMode();

// The shell's hotkey identifier of a system key, or -1 for other keys.
int ShellKeyId(UINT vk);
