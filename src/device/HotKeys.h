// Device-wide hotkeys as the phone has them: a key belongs to one window of one process,
// is reported with WM_HOTKEY on press and, with MOD_KEYUP, on release too, and can be taken
// from its owner. One table shared by every process (a named file mapping under a named
// mutex) says who holds which key; a low-level keyboard hook in each process that holds a
// key posts WM_HOTKEY to the holding window and swallows the key.
#pragma once

#include <windows.h>

namespace device {

UINT const kModKeyUp = 0x1000;
// In a WM_HOTKEY report's modifiers: the press is the auto-repeat of a key held down since a
// press reported to the same registration, not a new press.
UINT const kModRepeat = 0x2000;
// The phone's flag for keys a program injects without a key click.
DWORD const kKeyEventSilent = 4;

// Registers `vk` for `window` (of this or another process). Fails when another window
// holds the key. The same window and id may be registered again for another key.
bool RegisterHotKey(HWND window, int id, UINT modifiers, UINT vk);
bool UnregisterHotKey(HWND window, int id);
// Takes `vk` away from whoever holds it.
bool UnregisterFunc1(UINT modifiers, UINT vk);
// The window that holds `vk`, or null.
HWND HotKeyOwner(UINT vk);
// Takes this process's key hook out, so that its keys are no longer taken. Done at the
// process's end; called before an exit that skips the process's clean-up.
void StopKeyHook();

// Injects a key event. The phone's silent flag is dropped (on desktop Win32 it would mean
// KEYEVENTF_UNICODE), and this process's own hotkeys ignore the event, so a key handed back
// to the shell is never caught again by the program that handed it back.
void KeybdEvent(BYTE vk, BYTE scan, DWORD flags, ULONG_PTR extraInfo);

}  // namespace device

namespace device {

// While on and `window` is in front, every key reaches it as a plain key: no hotkey is taken.
void AllKeys(HWND window, bool on);

}  // namespace device
