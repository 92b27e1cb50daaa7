// The Home screen's keys taken over for the program, given back, and the auto-run shortcut.
#pragma once

#include <windows.h>

#include <string>

class MenuEngine;

// The right soft key's label on the Home screen: the caption of menu 0's root.
std::wstring HomeKeyLabel(MenuEngine const& engine);

// What became of a takeover: done, or the first thing that failed.
enum class HomeKeysOutcome {
  kTaken,
  kTooLong,             // the program's command or the shortcut's path passes 259 characters
  kShortcutNotWritten,  // the Home screen's shortcut could not be made whole
  kBackupNotWritten,    // the shell's own entry could not be kept: the key stays the shell's
  kEntryNotWritten,     // the shell's entry could not be written: the key stays the shell's
  kLabelNotWritten,     // the right soft key opens the program, but under the shell's label
};

// Which keys: 0 the right soft key, 1 the Start key, 2 both, each handled on its own. A key
// stays the shell's when the command or the shortcut's path would be too long, the shortcut
// could not be written, or the shell's own entry could not be kept as a backup first.
HomeKeysOutcome TakeOverHomeKeys(int which, std::wstring const& label);
// Tells the user what became of a takeover that was not done.
void TellHomeKeysNotTaken(HWND owner, HomeKeysOutcome outcome);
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
