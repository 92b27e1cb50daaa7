// The Home screen's keys taken over for the program, given back, and the auto-run shortcut.
#pragma once

#include <windows.h>

#include <string>

class MenuEngine;

// The right soft key's label on the Home screen: the caption of menu 0's root.
std::wstring HomeKeyLabel(MenuEngine const& engine);

// Which keys: 0 the right soft key, 1 the Start key, 2 both.
void TakeOverHomeKeys(int which, std::wstring const& label);
void RestoreHomeKeys(int which);

// "pdeck.lnk" in the Startup folder (made first when `create`), or empty when there is no
// Startup folder or the path would be too long.
std::wstring AutoRunShortcutPath(bool create = false);
// Deletes the auto-run shortcut and, when `on`, makes it again; false when that could not be
// done (no Startup folder, a path or command too long, a shortcut that could not be written).
bool SetAutoRun(bool on);
bool AutoRunIsOn();

// The shell's entries (phone paths).
wchar_t const kHomeKeyEntry[] = L"\\Software\\Microsoft\\home\\keys\\113";
wchar_t const kStartKeyEntry[] = L"\\SOFTWARE\\Microsoft\\Shell\\Rai\\:MSStart";
wchar_t const kStandardStartCommand[] = L"appman.exe -s BootApps :MSStart tpcutil.dll AMStart";
