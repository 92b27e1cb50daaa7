// Drives the real program inside the emulated phone: starts it, finds its windows,
// presses the phone's keys and waits for what a person would see.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "menu/MenuRecord.h"

namespace phone {

// The phone's screen, as the program sees it: its size and a size designed at 96 DPI scaled
// by the display scale (the screen's DPI / 96, truncated as the program does).
int ScreenWidth();
int ScreenHeight();
// Asks the display for `width` x `height`, as the phone does when its keyboard slides out, and
// waits until the screen has that size. `reset` asks for it even where the display takes it for
// the size it has.
::testing::AssertionResult TurnScreen(int width, int height, bool reset = false);
int ScaledSize(int pixels);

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
  // The process, for asking it about itself; null before a start.
  HANDLE Process() const { return process_.hProcess; }
  // Ends the program at once, as a phone that powers down would.
  void Stop();

 private:
  PROCESS_INFORMATION process_ = {};
};

// The phone's call screen while a call rings, or null.
HWND FindCallScreen();

// An incoming call: the phone's call screen ("\Windows\cprog.exe") rings over what is in front
// and gives the front back when it ends. A call still ringing when this goes away is ended.
class Call {
 public:
  // Starts a call that rings `milliseconds` and waits until its screen is in front, answering.
  // When it does not come to the front, `over` (if given) is the window last seen in front of
  // its screen while that was up, or null.
  ::testing::AssertionResult Ring(DWORD milliseconds, HWND* over = nullptr);
  // Waits until the call has ended and its program has exited as a call that ended does.
  ::testing::AssertionResult WaitForEnd(DWORD milliseconds = 15000);
  HWND Screen() const { return screen_; }

 private:
  Program program_;
  HWND screen_ = nullptr;
};

// Every end-to-end test starts from a phone where no program of ours runs (the program, the
// shell, the messaging program), and leaves it so: what a test leaves running is ended and
// the test fails.
class PhoneTest : public ::testing::Test {
 protected:
  PhoneTest();
  ~PhoneTest() override;
};

// Where the guard heap of the test phone's program leaves its report when it stops it.
std::wstring GuardHeapReportPath();

// The programs of ours that run in the phone now, by file name.
std::vector<std::wstring> OurRunningPrograms();
// Ends the copies of a program of ours (say "phoneshell.exe") that run in the phone.
void EndProgram(wchar_t const* fileName);

// Polls `condition` every 20 ms until it holds or `milliseconds` pass.
bool WaitUntil(std::function<bool()> const& condition, DWORD milliseconds = 10000);

// How long a check that something does not happen watches for it.
DWORD const kNothingHappensWithin = 1000;
// Waits for a round trip of a no-op message through `window`'s thread, so that the message
// it was handling has been handled.
bool RoundTrip(HWND window);

// The editor's main window, or null.
HWND FindEditor();
// A top-level window of `className` owned by `owner`, or null.
HWND FindOwnedWindow(HWND owner, wchar_t const* className);
// The window that has the keyboard focus in the foreground window's thread, or null.
HWND FocusedWindow();

// Presses and releases a key as the keypad does, holding it `holdMilliseconds`.
void PressKey(WORD vk, DWORD holdMilliseconds = 40);
// Presses a key `times` times.
void PressKeys(WORD vk, int times);
// Types text as the phone's text entry does, into the focused control, and waits until the
// control shows `shown` (the text itself unless given).
::testing::AssertionResult TypeText(wchar_t const* text, wchar_t const* shown = nullptr);

// A top-level window of this title, or null.
HWND FindTitled(wchar_t const* title);
// Waits until the window of this title is in front with the focus inside it.
::testing::AssertionResult WaitForDialog(wchar_t const* title, DWORD milliseconds = 10000);

// The visible popup menu window, or null.
HWND OpenPopup();
// Waits until a popup menu is on the screen; a failure says what the phone shows instead.
::testing::AssertionResult WaitForPopup(DWORD milliseconds = 10000);
// What is in front and who holds the soft keys, for a failure's message.
std::string PhoneState();
// The number of visible popup menu windows (a popup with its open submenus).
int VisiblePopups();
// Presses a soft key of the window in front and waits until its drop-down is tracking keys.
::testing::AssertionResult OpenSoftKeyMenu(WORD softKey);
// Chooses the command `command` from the drop-down of a soft key of the window in front, whose
// menu is the program's menu resource `menuResource`: the keys are counted from the resource,
// and each waits until the drop-down's highlighted entry has moved.
::testing::AssertionResult ChooseCommand(WORD softKey, UINT menuResource, UINT command);

// Keys for the file picker, which takes a key only 100 ms after the last one it took: each key
// waits for the effect of the one before it, then for that gap.
class PickerKeys {
 public:
  ::testing::AssertionResult Press(WORD vk, std::function<bool()> const& effect, char const* what);

 private:
  DWORD lastEffect_ = GetTickCount();
};

// Posts WM_CLOSE to a window of the phone and waits until its program has ended.
bool CloseProgramOf(HWND window, DWORD milliseconds = 5000);

// The text of a row of a list view of the program, or empty.
std::wstring ListRowText(HWND list, int row);
// Where a row of a list view of the program lies on the screen (empty when it is not shown).
RECT ListRowRect(HWND list, int row);
// The screen's pixels in `area` (0x00RRGGBB, row by row), and the whole screen as a bitmap file.
std::vector<std::uint32_t> ScreenPixels(RECT const& area);
bool SaveScreen(std::wstring const& path);
// The folder of the test program (the build folder), ending in '\'.
std::wstring TestFolder();
// The text of an item of a tree view of the program, or empty.
std::wstring TreeItemText(HWND tree, HTREEITEM item);
// The picture the tree shows beside an item (its index in the tree's image list), -1 when unread.
int TreeItemImage(HWND tree, HTREEITEM item);
// The entries of the drop-down of a soft key of the window in front, as each shows when the
// keys highlight it: its text, and " (grayed)" after a grayed one. Opens the drop-down, moves
// down through its first `count` entries and closes it again with Back.
::testing::AssertionResult ReadSoftKeyEntries(WORD softKey, int count, std::vector<std::wstring>& entries);
// The selected row of a list view, or -1.
int SelectedListRow(HWND list);
// A tree view of the program, one "caption(child,child(...))" for each top-level item.
std::vector<std::wstring> TreeShapes(HWND tree);

// A menu file of the installed program, as "caption(child,child(...))"; empty when missing.
std::wstring MenuFileShape(wchar_t const* name);
// The records of a menu file of the installed program, depth first.
std::vector<menufile::MenuFileNode> MenuFileRecords(wchar_t const* name);
// A file's bytes, read while the program may be replacing it; empty when missing.
std::vector<std::uint8_t> ReadFileBytes(std::wstring const& path);
// The text of a message box: its first label with text.
std::wstring MessageText(HWND box);
// Opens the batch manager from the editor's menu (Edit > Other > Batch Editor) and waits for it
// in front; `manager` is its window.
::testing::AssertionResult OpenBatchManager(HWND editor, HWND& manager);
// Chooses New in the batch manager and waits for the new batch's editor in front; `batch` is it.
::testing::AssertionResult OpenNewBatch(HWND manager, HWND& batch);
// Selects the row of a list view that shows `text`, with the keypad.
::testing::AssertionResult SelectListRow(HWND list, wchar_t const* text);
// Writes a file whole.
::testing::AssertionResult WriteWholeFile(std::wstring const& path, std::string const& bytes);
// Writes a menu file of the installed program.
::testing::AssertionResult WriteMenuFile(wchar_t const* name, std::vector<std::uint8_t> const& bytes);
// Sets the program's settings in the registry, creating the key.
::testing::AssertionResult SetSetting(wchar_t const* name, DWORD value);
::testing::AssertionResult SetTextSetting(wchar_t const* name, std::wstring const& value);
void ClearSettings();
// Fresh settings in which the right soft key held for `delay` ms shows menu 0 and the Home
// screen keeps its own keys.
::testing::AssertionResult HoldRightSoftKeySettings(DWORD delay);
// Fresh settings in which the program takes no key and leaves the Home screen's keys alone.
::testing::AssertionResult NoKeySettings();
// The keypad's auto-repeat: a key held past the delay repeats its press at the interval.
DWORD const kRepeatDelay = 500;
DWORD const kRepeatInterval = 100;
// Holds a key down for `milliseconds`, its auto-repeat and all, then lets it go.
void HoldKey(WORD vk, DWORD milliseconds);
// Removes the program's menu files and the earlier menus kept beside them, so that it starts
// with the default menus.
void ResetMenuFiles();

}  // namespace phone
