// Drives the real program inside the emulated phone: starts it, finds its windows,
// presses the phone's keys and waits for what a person would see.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "menu/MenuRecord.h"

namespace phone {

// The installed program on the phone's drive.
std::wstring ProgramPath();
std::wstring ProgramFolder();

// One started copy of the program; a copy still running when this goes away is ended.
class Program {
 public:
  Program() = default;
  Program(Program const&) = delete;
  Program& operator=(Program const&) = delete;
  ~Program();

  bool Start(wchar_t const* arguments);
  // Starts another program of the phone.
  bool StartProgram(std::wstring const& path, wchar_t const* arguments);
  // The exit code, or STILL_ACTIVE when it has not ended within `milliseconds`.
  DWORD WaitForExit(DWORD milliseconds);
  bool Running() const;
  // Ends the program at once, as a phone that powers down would.
  void Stop();

 private:
  PROCESS_INFORMATION process_ = {};
};

// Polls `condition` every 20 ms until it holds or `milliseconds` pass.
bool WaitUntil(std::function<bool()> const& condition, DWORD milliseconds = 10000);

// The editor's main window, or null.
HWND FindEditor();
// A top-level window of `className` owned by `owner`, or null.
HWND FindOwnedWindow(HWND owner, wchar_t const* className);

// Presses and releases a key as the keypad does.
void PressKey(WORD vk, DWORD holdMilliseconds = 40);
// Presses a key `times` times.
void PressKeys(WORD vk, int times);
// Types text as the phone's text entry does.
void TypeText(wchar_t const* text);

// A top-level window of this title, or null.
HWND FindTitled(wchar_t const* title);
// Waits until the window of this title is the foreground window.
bool WaitForDialog(wchar_t const* title, DWORD milliseconds = 5000);

// A menu file of the installed program, as "caption(child,child(...))"; empty when missing.
std::wstring MenuFileShape(wchar_t const* name);
// The records of a menu file of the installed program, depth first.
std::vector<menufile::MenuFileNode> MenuFileRecords(wchar_t const* name);
// Writes a menu file of the installed program.
void WriteMenuFile(wchar_t const* name, std::vector<std::uint8_t> const& bytes);
// Sets the program's settings in the registry (numbers only), creating the key.
void SetSetting(wchar_t const* name, DWORD value);
void ClearSettings();
// The visible popup menu window, or null.
HWND OpenPopup();
// Holds a key down for `milliseconds`, then lets it go.
void HoldKey(WORD vk, DWORD milliseconds);
// Removes the program's menu files, so that it starts with the default menus.
void ResetMenuFiles();

}  // namespace phone
