// The phone's own services, as the program uses them, on desktop Win32.
//
// On the phone these come from the Smartphone shell; here each is rebuilt from what
// the program expects of it. Nothing in this header comes from the phone's SDK.
#pragma once

#include <windows.h>

#include <string>

namespace device {

// Soft-key menu bar. The menu bar takes over a key with this message
// (wParam the virtual key, lParam the override flags in both halves).
UINT const kMenuBarOverrideKey = WM_USER + 403;
// Override flags: the key no longer acts by default, and the dialog is told with WM_HOTKEY.
UINT const kOverrideNoDefault = 0x0001;
UINT const kOverrideNotify = 0x0002;
LPARAM const kOverrideNotifyBoth = MAKELPARAM(kOverrideNoDefault | kOverrideNotify,
                                              kOverrideNoDefault | kOverrideNotify);

// A menu bar's own request to itself: press soft key wParam (0 left, 1 right), as the keys
// decided it (it opens the drop-down or sends the command).
UINT const kMenuBarPressSoftKey = WM_APP + 0x3A1;
// The shell hands a soft key to the menu bar of the window in front: wParam the key (0 left,
// 1 right), lParam what happened to it (kSoftKeyPress, kSoftKeyRepeat or kSoftKeyRelease). The
// bar takes it as it takes the key from its keyboard hook when no shell runs.
UINT const kMenuBarSoftKey = WM_APP + 0x3A2;
LPARAM const kSoftKeyPress = 0;
LPARAM const kSoftKeyRepeat = 1;
LPARAM const kSoftKeyRelease = 2;

// While a drop-down of the bar is open, the bar window's property of this name tells which
// entry is highlighted, as a screen reader would ask: the entry's command (its position for a
// submenu) plus one. The end-to-end tests read it to know where the keys have taken the menu.
wchar_t const kMenuBarSelection[] = L"PhoneMenuSelection";
// The same entry's text as it shows (a global atom of that name) and its state (its MF_ flags
// plus one, MF_GRAYED among them).
wchar_t const kMenuBarSelectionText[] = L"PhoneMenuSelectionText";
wchar_t const kMenuBarSelectionState[] = L"PhoneMenuSelectionState";

// The phone has no pointer, but the desktop has one, and a menu follows it: a pointer that
// rests over the screen (or a move the desktop makes up when windows change under it) takes
// the highlight away from where the keys put it. While one of these lives, the thread takes
// no pointer input; each menu tracked for the keypad holds one.
class KeypadOnly {
 public:
  KeypadOnly();
  ~KeypadOnly();
  KeypadOnly(KeypadOnly const&) = delete;
  KeypadOnly& operator=(KeypadOnly const&) = delete;

 private:
  HHOOK hook_;
};

// Creates the soft-key bar of `parent` from RCDATA `barId` (and menu `barId` for its
// drop-downs) in `instance`. Returns the bar window, or null when the resource is missing.
HWND CreateMenuBar(HWND parent, UINT barId, HINSTANCE instance);
// The bar of a dialog (a bar is its own), or null.
HWND MenuBarOf(HWND dialog);
// Height of a soft-key bar in pixels.
int MenuBarHeight();

// Sizes a dialog to the whole screen above the soft-key bar.
void InitDialogFullScreen(HWND dialog);
// Hands the Back key (a WM_HOTKEY for key 27) to the focused control: an edit loses one character.
void SendBackToFocusWindow(UINT message, WPARAM wParam, LPARAM lParam);

// The phone's dialog class is "Dialog"; desktop Win32 names its own "#32770".
bool RegisterDialogClass(HINSTANCE instance);
wchar_t const kDialogClass[] = L"Dialog";

// "\" is the root of the phone's file system: the drive that holds the program.
void EnterPhoneFileSystem();

// Phone special folders (Start Menu 11, Startup 7) as phone paths, without a drive.
int const kFolderStartMenu = 11;
int const kFolderStartup = 7;
bool GetSpecialFolderPath(HWND owner, wchar_t* buffer, int folder, bool create);

// The phone's registry paths start with "\"; desktop Win32 refuses it.
wchar_t const* RegistryPath(wchar_t const* path);

}  // namespace device

namespace device {

// The phone's numbers input mode for an edit: digits, '*', '#' (also its key) and '+' (also 0
// held down); other characters are refused, and a paste puts in only those of its text.
void SetNumbersInputMode(HWND edit);

// `text` with only the characters the numbers input mode types: digits, '+', '*' and '#'.
std::wstring NumberCharactersOf(wchar_t const* text);

// The phone's dialog keys: Up and Down move between an edit, button or spinner and its
// neighbours; Left and Right turn a spinner (a one-row list box); the action key turns a
// focused check box. True when the key was used.
bool HandleDialogNavigation(HWND dialog, UINT vk, bool release, bool repeat);

// A dialog with a vertical scroll bar is a page that may be taller than the screen: it scrolls
// to show the focused control whole. The range follows the controls' places.
void UpdatePageScrollRange(HWND dialog);
void ScrollIntoView(HWND dialog, HWND control);
// A page taller than the screen gets a scroll bar (a landscape screen has little height), so
// that a control that takes the focus is scrolled into view.
void ScrollWhenTall(HWND dialog);
// A page laid out wider than the screen is narrowed to it: every control's left and right edge
// moves in proportion, so that the rightmost control keeps the page's left margin on its right
// and no control overlaps another that it did not overlap before.
void FitPageWidth(HWND dialog);
// After the page's controls were shown, hidden or moved: a page grown taller than the screen
// gets its scroll bar, the scroll range follows the controls, and the focused control is in view.
void FollowPageContents(HWND dialog);
// A WM_VSCROLL request of the page's scroll bar.
void OnPageScroll(HWND dialog, WPARAM request);

// MessageBoxW, the box no wider than the screen: its text wraps (a long path too) instead.
int ShowMessageBox(HWND owner, wchar_t const* text, wchar_t const* caption, UINT type);

}  // namespace device

namespace device {

// The shell's small icon for a file or folder, as the phone's shell gives it: a program's
// own icon for a program. The caller destroys it; null when there is none.
HICON GetSmallFileIcon(wchar_t const* path);

}  // namespace device

namespace device {

// Makes a list box the phone's spinner: one row high, turned by its up-down control.
void MakeSpinner(HWND listBox, HWND upDown);

}  // namespace device

namespace device {

// The phone's shortcut files: a small text "<length>#<command line>". A shortcut that could not
// be written whole is removed: false, and no file.
bool CreateShortcut(wchar_t const* path, wchar_t const* commandLine);
// The command line of a shortcut file; false when it is not one.
bool ReadShortcut(wchar_t const* path, wchar_t* commandLine, int capacity);
// Opens a file, program or shortcut as the phone's shell does, from the phone's root folder.
// One it cannot open, the shell says so in a box of its own.
void ShellOpen(wchar_t const* file, wchar_t const* parameters);
// The words of the shell's box for `file`, which it could not open: no program opens its kind
// (`noProgram`), or else the system's words for `error`, with the file named where they name it.
std::wstring OpenFailureText(std::wstring const& file, DWORD error, bool noProgram);
// Runs a command line: a program (quoted or not) and its arguments.
void RunCommandLine(wchar_t const* commandLine);

}  // namespace device

namespace device {

// The phone's device power ("BKL1:" is the backlight; states D0 = 0 .. D4 = 4) and its
// power-off and restart. They act on the emulated phone, never on the host.
int const kPowerName = 1;
int const kPowerD3 = 3;
DWORD GetDevicePower(wchar_t const* device, DWORD flags, int* state);
DWORD SetDevicePower(wchar_t const* device, DWORD flags, int state);
bool ExitWindowsEx(UINT flags, DWORD reason);

}  // namespace device

namespace device {

// What became of a picture file: a bitmap, no such file (or none that opens), or a file that
// is there but is no whole picture of a bounded size (cut short, a header that claims more than
// the file holds, junk), which no decoder is given.
enum class PictureFile { kLoaded, kMissing, kDamaged };
// A .bmp file as a device-independent bitmap of the caller's; null when it cannot be read.
HBITMAP LoadDIBitmap(wchar_t const* path, PictureFile* outcome = nullptr);
// A gif, jpg (or bmp) picture file as a bitmap of the caller's; null when it cannot be decoded.
HBITMAP LoadImageFile(wchar_t const* path, PictureFile* outcome = nullptr);

}  // namespace device

namespace device {

// Writes a registry value as RegSetValueExW does; false when it was not written.
bool SetRegistryValue(HKEY key, wchar_t const* name, DWORD type, void const* data, DWORD size);

// The phone's storage and registry refusing writes, as a full store or a damaged hive does, for
// the tests of what the program does then: from now on each write of a registry value named
// `name` ("@" for a key's default value) fails, and so does each write of a file of that name
// (its last part), after half of its bytes. An empty name ends it.
void FailWritesNamed(std::wstring const& name);
// Whether a write of the value or file `name` is to fail (see FailWritesNamed).
bool WriteFailsFor(wchar_t const* name);

}  // namespace device

namespace device {

// While `window` (a top-level window) is in front, `vk` reaches it as a plain key whoever holds
// it as a hotkey, as a key its menu bar overrides does on the phone; for as long as the window
// lives (see device/HotKeys.h).
void OverrideKeyInFront(HWND window, UINT vk);

}  // namespace device
