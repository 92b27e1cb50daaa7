// The Home screen's keys taken over for the program, given back, and the auto-run shortcut.
#pragma once

#include <windows.h>

#include <string>

class MenuEngine;

// The right soft key's label on the Home screen: the caption of menu 0's root.
std::wstring HomeKeyLabel(MenuEngine const& engine);

// Which keys: 0 the right soft key, 1 the Start key, 2 both. False when a chosen key stays the
// shell's: the program's command or the shortcut's path would be longer than the phone takes
// (259 characters), or the shortcut or the shell's entry could not be written.
bool TakeOverHomeKeys(int which, std::wstring const& label);
// Tells the user that the Home screen's keys could not be taken over.
void TellHomeKeysNotTaken(HWND owner);
void RestoreHomeKeys(int which);

// "pdeck.lnk" in the Startup folder (made first when `create`), or empty when there is no
// Startup folder or the path would be too long.
std::wstring AutoRunShortcutPath(bool create = false);
// Deletes the auto-run shortcut and, when `on`, makes it again; false when that could not be
// done (no Startup folder, a path or command too long, a shortcut that could not be written,
// one that could not be deleted).
bool SetAutoRun(bool on);
// Tells the user that the auto-run shortcut could not be made (`on`) or removed.
void TellAutoRunNotSet(HWND owner, bool on);
bool AutoRunIsOn();

// The shell's entries (phone paths).
wchar_t const kHomeKeyEntry[] = L"\\Software\\Microsoft\\home\\keys\\113";
wchar_t const kStartKeyEntry[] = L"\\SOFTWARE\\Microsoft\\Shell\\Rai\\:MSStart";
wchar_t const kStandardStartCommand[] = L"appman.exe -s BootApps :MSStart tpcutil.dll AMStart";
