// Taking the menus' keys from the shell as hotkeys of the main window, and giving them back.
#pragma once

#include <windows.h>

// The settings' owner window's timer that tries again to take a key another program held.
UINT_PTR const kCaptureRetryTimer = 1;

// Takes each menu's key that the settings turn on and that is not held yet; true when every
// such key is held. Never changes the settings. On the main window's thread only. When a key
// cannot be taken, the retry timer is started (every two seconds) until every key is held or
// the keys are released.
bool CaptureKeys();
// True when both were unregistered; system keys go back to the shell's "Tray". Stops the
// retries: whoever lets the keys go takes them again (after a popup, the Options page, a tap),
// so no retry may take them back meanwhile.
bool ReleaseKeys();
// How often ReleaseKeys has run: a key pressed before it went to the shell when let go.
unsigned KeysLetGoCount();

// True while the keys are let go on purpose (a popup, the Options page or a tap is under way):
// whoever let them go takes them again, and nobody else may meanwhile.
bool KeysReleased();

enum class CaptureRetry {
  kIdle,       // nothing to try: the keys are released on purpose, or all held
  kTaken,      // every key is held now; the retries end
  kStillHeld,  // another program still holds a key
  kTell,       // the same, for the tenth time in a row: time to tell the user (once)
};
// One tick of the retry timer.
CaptureRetry RetryCapture();

// Shift mode: left and right reach the focused control with Shift, for Copy.
bool ShiftModeOn();
void StartShiftMode();
void EndShiftMode();

// The shell's hotkey identifier of a system key, or -1 for other keys.
int ShellKeyId(UINT vk);
