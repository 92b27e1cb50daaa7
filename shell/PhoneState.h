// The emulated phone's own state: its registry defaults, backlight, power and start-up.
#pragma once

#include <windows.h>

namespace shell {

// The Home screen's right soft key and the Start key, as the shell reads them.
wchar_t const kHomeKeysKey[] = L"Software\\Microsoft\\home\\keys\\113";
wchar_t const kStartKeyKey[] = L"SOFTWARE\\Microsoft\\Shell\\Rai\\:MSStart";
wchar_t const kStandardStartCommand[] = L"appman.exe -s BootApps :MSStart tpcutil.dll AMStart";

// Puts the phone's factory entries into the registry where none are.
void SeedRegistry();
// The right soft key's label and what it opens.
bool ReadHomeKey(wchar_t* label, wchar_t* open);
// The Start key's command line.
bool ReadStartCommand(wchar_t* command);

// Runs every shortcut of the Startup folder, as the phone does when it starts.
void RunStartupFolder();

// The backlight: D0 (on) to D4; D3 and above dim the screen.
int BacklightState();
void SetBacklightState(int state);

// Ends every program of the phone (those on its drive) but the shell itself.
void EndPhonePrograms();
// Power off: everything ends. Restart: everything ends and the shell starts again.
void PowerOff();
void Restart();

}  // namespace shell
