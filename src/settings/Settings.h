// Every option of the program, kept in the registry under HKEY_CURRENT_USER "\software\pdeck".
#pragma once

#include <windows.h>

#include <string>

class Settings {
 public:
  explicit Settings(HWND owner);
  Settings(Settings const&) = default;  // the Options command keeps the values it started with
  Settings& operator=(Settings const&) = default;  // the Options page applies what it checked at once
  virtual ~Settings() = default;

  // False on the first run (no registry key yet: it is created, the defaults stay and the
  // program's Start Menu shortcut is made).
  bool Load();
  // Writes every value; false when the key can be neither opened nor created, or when any
  // value could not be written.
  bool Save() const;

  int Enabled = 0;            // menu 0's hot key is in use
  int Enabled2 = 0;           // menu 1's hot key is in use
  int MultiRowsEnabled = 0;   // paging into "More" pages
  int Key = 0;                // menu 0's hot key
  int Key2 = 0;               // menu 1's hot key
  int Delay = 500;            // ms a key must be held to show its menu; 0 or 50 to 5000
  int RowsNum = 10;           // entries per page, 2 to 20
  int AutoRegister = 1;       // take over the Home screen's key
  int OwnerDrawEnabled;       // menu 0 drawn with its skin
  int OwnerDrawEnabled2;      // menu 1 drawn with its skin
  int UsingLeftKey = 0;       // 0 right soft key, 1 Start key, 2 both
  std::wstring SkinName;      // full path of menu 0's skin file, empty for the default
  std::wstring SkinName2;
  HWND OwnerWindow;           // the main window: hot keys are registered to it
};

// The registry key of the settings (a phone path: it starts with "\").
wchar_t const kSettingsKey[] = L"\\software\\pdeck";

// The program's one Settings object, or null before start-up and after the exit.
Settings* TheSettings();
// Creates the Settings object for the main window and loads it.
Settings* StartSettings(HWND mainWindow);
// Deletes it.
void EndSettings();
