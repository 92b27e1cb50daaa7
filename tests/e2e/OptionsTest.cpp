// Options, the Home-screen takeover, auto-run and the import of Start Menu shortcuts, in the phone.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "Phone.h"
#include "device/HotKeys.h"
#include "resources/resource.h"

using namespace phone;

namespace {

// A failed read gives "(none)", be it a missing key, a missing value, one of another type or one
// too long for MAX_PATH characters, so a comparison fails with readable text. A null `name` reads
// the key's default value, which is where the Home screen's key keeps its label.
std::wstring ReadText(HKEY root, wchar_t const* path, wchar_t const* name) {
  wchar_t value[MAX_PATH] = {};
  DWORD size = sizeof(value);
  if (RegGetValueW(root, path, name, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS) return L"(none)";
  return value;
}

// Returns at most the first 1024 bytes, enough for a one-line shortcut. "(missing)" stands for
// every failure to open, a folder of that name included, since CreateFileW opens a folder only
// with a backup flag that is not given here.
std::string ReadWholeFile(std::wstring const& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "(missing)";
  char text[1024] = {};
  DWORD got = 0;
  ReadFile(file, text, sizeof(text), &got, nullptr);
  CloseHandle(file);
  return std::string(text, got);
}

// A missing value leaves the 0xFFFFFFFF set beforehand, so a setting stored as 0 can be told from
// one that was never written.
DWORD ReadNumber(wchar_t const* name) {
  DWORD value = 0xFFFFFFFF;
  DWORD size = sizeof(value);
  RegGetValueW(HKEY_CURRENT_USER, L"software\\pdeck", name, RRF_RT_REG_DWORD, nullptr, &value, &size);
  return value;
}

// Starts the shell but not the program: several tests must lay down settings, folders or another
// key holder before Popdeck's first start.
class Phone : public PhoneTest {
 protected:
  void SetUp() override {
    ClearSettings();
    ResetMenuFiles();
    // This must go before the shell starts, because the shell runs what lies in StartUp: a
    // shortcut left by an earlier run would bring up a copy of Popdeck that no test asked for.
    DeleteFileW(L"P:\\Windows\\StartUp\\pdeck.lnk");
    ASSERT_TRUE(shell.StartProgram(L"P:\\Windows\\phoneshell.exe", L""));
    ASSERT_TRUE(WaitUntil([] { return FindWindowW(L"Tray", L"Tray") != nullptr; }));
  }
  void TearDown() override {
    // The program ends first, so nothing it may still write lands after the settings and menu
    // files have been cleared.
    EXPECT_TRUE(CloseProgramOf(FindEditor()));
    DeleteFileW(L"P:\\Windows\\StartUp\\pdeck.lnk");
    ClearSettings();
    ResetMenuFiles();
  }
  // Uses EXPECT because a gtest ASSERT can only return from a void function. After a failure the
  // test goes on, and the result may be null or a window that never came to the front.
  HWND StartEditor() {
    HWND editor = nullptr;
    EXPECT_TRUE(program.Start(L""));
    EXPECT_TRUE(WaitUntil([&] { return (editor = FindEditor()) != nullptr && GetForegroundWindow() == editor; }));
    return editor;
  }
  // Members are destroyed in reverse order, so the program's object goes before the shell's.
  Program shell;
  Program program;
};

}  // namespace

TEST_F(Phone, TheHomeScreensRightSoftKeyShowsTheMenuOnceTakenOver) {
  HWND editor = StartEditor();
  // 113 is the virtual-key code of VK_F2, the right soft key. The label is polled because the
  // takeover happens some time after the process has started.
  ASSERT_TRUE(WaitUntil([] { return ReadText(HKEY_CURRENT_USER, L"Software\\Microsoft\\home\\keys\\113", nullptr) == L"Popdeck"; }))
      << "the key is labelled after menu 0's root";
  // The takeover keeps the label it replaced in DefaultBak, from which it can be restored later.
  EXPECT_EQ(L"Messaging", ReadText(HKEY_CURRENT_USER, L"Software\\Microsoft\\home\\keys\\113", L"DefaultBak"));
  // The key opens a shortcut beside the program that shows the menu.
  std::wstring const shortcut = ReadText(HKEY_CURRENT_USER, L"Software\\Microsoft\\home\\keys\\113", L"Open");
  EXPECT_EQ(ProgramFolder() + L"pdeck.lnk", shortcut);
  std::wstring const path = ProgramPath();
  std::string const command = "\"" + std::string(path.begin(), path.end()) + "\" -showmenu";
  // A shortcut file is the command's length, a '#', then the command. The length counts the quotes
  // and the argument but not the prefix itself.
  EXPECT_EQ(std::to_string(command.size()) + "#" + command, ReadWholeFile(shortcut));
  PostMessageW(editor, WM_COMMAND, 40029, 0);  // Hide
  HWND home = FindWindowW(L"DesktopExplorerWindow", nullptr);
  // The Home screen must be in front before the key is pressed, or the tap would go to the editor.
  // The hide command was only posted, so it may not have been handled yet.
  ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == home; }));
  PressKey(VK_F2, 60);  // a tap: the Home screen opens what its key names, which is Popdeck's menu
  EXPECT_TRUE(WaitForPopup(8000));
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(WaitUntil([] { return OpenPopup() == nullptr; }));
}

TEST_F(Phone, AutoRunStartsPopdeckSilentlyWithThePhone) {
  // With each escaped backslash counted once, the quoted path is 38 characters and " -startup"
  // adds 9, so the file written below begins "47#".
  std::string const line = "\"P:\\Program Files\\Popdeck\\popdeck.exe\" -startup";
  ASSERT_TRUE(WriteWholeFile(L"P:\\Windows\\StartUp\\pdeck.lnk", std::to_string(line.size()) + "#" + line));
  // A second shell object, local to the test, stands in for the phone's restart; the fixture's own
  // shell is stopped first so that only one runs.
  Program restarted;
  shell.Stop();
  ASSERT_TRUE(restarted.StartProgram(L"P:\\Windows\\phoneshell.exe", L""));  // the phone starts again
  HWND editor = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (editor = FindEditor()) != nullptr; }, 10000)) << "started from StartUp";
  // The wait is expected to run out: the editor's window exists, and must stay hidden for the
  // whole of kNothingHappensWithin.
  EXPECT_FALSE(WaitUntil([&] { return IsWindowVisible(editor) != FALSE; }, kNothingHappensWithin)) << "silently";
  // The shell started this copy: end it here, before the shell goes.
  EXPECT_TRUE(CloseProgramOf(editor));
}

// Auto Run ticked where a folder of the shortcut's name stands, and the Home screen's key taken
// over where a folder stands in its shortcut's place: nothing can be made, and each says so.
TEST_F(Phone, AShortcutThatCannotBeMadeIsReportedNotTakenForDone) {
  std::wstring const homeShortcut = ProgramFolder() + L"pdeck.lnk";
  // A shortcut file from an earlier takeover would make CreateDirectoryW fail, so it is removed
  // first.
  DeleteFileW(homeShortcut.c_str());
  ASSERT_TRUE(CreateDirectoryW(homeShortcut.c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW(L"P:\\Windows\\StartUp\\pdeck.lnk", nullptr));
  // A destructor does this so that the folders go even when an ASSERT leaves the test early.
  // TearDown's DeleteFileW cannot remove a folder, and one left behind would block the shortcuts
  // of later tests.
  struct Cleanup {
    std::wstring home;
    ~Cleanup() {
      RemoveDirectoryW(home.c_str());
      RemoveDirectoryW(L"P:\\Windows\\StartUp\\pdeck.lnk");
    }
  } cleanup{homeShortcut};
  // StartEditor is not used here: it waits for the editor in front, and the warning comes up
  // before that.
  ASSERT_TRUE(program.Start(L""));
  ASSERT_TRUE(WaitForDialog(L"Warning")) << "the takeover at start; " << PhoneState();
  std::wstring text = MessageText(FindTitled(L"Warning"));
  EXPECT_NE(std::wstring::npos, text.find(L"Home screen")) << std::string(text.begin(), text.end());
  // The first two characters, the drive letter and its colon, are cut off because the message
  // shows the path without them.
  EXPECT_NE(std::wstring::npos, text.find(ProgramFolder().substr(2))) << std::string(text.begin(), text.end());
  PressKey(VK_RETURN);
  HWND editor = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (editor = FindEditor()) != nullptr && GetForegroundWindow() == editor; }));
  EXPECT_EQ(L"\\windows\\tmail.exe", ReadText(HKEY_CURRENT_USER, L"Software\\Microsoft\\home\\keys\\113", L"Open"))
      << "the key stays the shell's";

  ASSERT_TRUE(ChooseCommand(VK_F1, IDR_MAIN_MENU, IDM_OPTION));
  ASSERT_TRUE(WaitForDialog(L"Option"));
  HWND options = FindTitled(L"Option");
  ASSERT_TRUE(WaitUntil([] { return GetDlgCtrlID(FocusedWindow()) == 1040; })) << "Auto Run";
  // Something does exist at the shortcut's path, so a check for mere existence would show the box
  // ticked.
  EXPECT_EQ(BST_UNCHECKED, IsDlgButtonChecked(options, 1040)) << "a folder is no shortcut";
  PressKey(VK_RETURN);
  ASSERT_TRUE(WaitUntil([&] { return IsDlgButtonChecked(options, 1040) == BST_CHECKED; }));
  PressKey(VK_F1);
  ASSERT_TRUE(WaitForDialog(L"Warning")) << "Auto Run could not be made; " << PhoneState();
  text = MessageText(FindTitled(L"Warning"));
  EXPECT_NE(std::wstring::npos, text.find(L"\\Windows\\StartUp\\pdeck.lnk")) << std::string(text.begin(), text.end());
  PressKey(VK_RETURN);
  // The takeover is made again after OK and fails again: said again.
  ASSERT_TRUE(WaitForDialog(L"Warning")) << "the takeover after OK; " << PhoneState();
  // The message is looked up again, as this warning is a new window and not the one just
  // dismissed.
  text = MessageText(FindTitled(L"Warning"));
  EXPECT_NE(std::wstring::npos, text.find(L"Home screen")) << std::string(text.begin(), text.end());
  PressKey(VK_RETURN);
  EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == editor; }));
  DWORD const attributes = GetFileAttributesW(L"P:\\Windows\\StartUp\\pdeck.lnk");
  // INVALID_FILE_ATTRIBUTES has all its bits set, the directory bit too, so a missing path would
  // pass the second test if the first did not rule it out.
  EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) << "the folder is left";
}

TEST_F(Phone, ImportBringsAStartMenuFolderIntoTheSelectedPopup) {
  StartEditor();
  ASSERT_TRUE(WaitUntil([] { return MenuFileShape(L"default.menu") == L"Popdeck(Popdeck Editor)"; }));
  ASSERT_TRUE(ChooseCommand(VK_F1, IDR_MAIN_MENU, IDM_IMPORT_SHORTCUT));
  ASSERT_TRUE(WaitForDialog(L"Select File"));
  HWND picker = FindTitled(L"Select File");
  wchar_t folder[MAX_PATH] = {};
  GetDlgItemTextW(picker, IDC_FOLDER_LABEL, folder, MAX_PATH);
  EXPECT_STREQ(L"\\Windows\\Start Menu\\", folder) << "the picker starts in the Start Menu";
  HWND list = GetDlgItem(picker, IDC_FILE_LIST);
  auto selected = [&] { return ListRowText(list, SelectedListRow(list)); };
  // The picker fills and takes the focus in its own time. A Down pressed before ".." is selected
  // in the focused list could be lost or land on another row.
  ASSERT_TRUE(WaitUntil([&] { return FocusedWindow() == list && selected() == L".."; }));
  PickerKeys keys;
  ASSERT_TRUE(keys.Press(VK_DOWN, [&] { return selected() == L"Tools"; }, "move to Tools"));
  PressKey(VK_F1);
  // The folder's two shortcuts follow the entry already there. The second "Popdeck Editor" shows
  // that an equal caption is neither merged nor skipped.
  EXPECT_TRUE(WaitUntil([] {
    return MenuFileShape(L"default.menu") == L"Popdeck(Popdeck Editor,Message 555,Popdeck Editor)";
  })) << std::string("got ") + [] { auto s = MenuFileShape(L"default.menu"); return std::string(s.begin(), s.end()); }();
}

TEST_F(Phone, OptionsOkWritesEverySettingAndAChangedRowCount) {
  StartEditor();
  ASSERT_TRUE(ChooseCommand(VK_F1, IDR_MAIN_MENU, IDM_OPTION));
  ASSERT_TRUE(WaitForDialog(L"Option"));
  PressKeys(VK_DOWN, 4);  // Auto Run, Use Key, the key list, Paging, the row count (its text selected)
  ASSERT_TRUE(WaitUntil([] { return GetDlgCtrlID(FocusedWindow()) == 1037; }));
  // The field's text is selected, so the typed 12 replaces the old count and is not added to it.
  ASSERT_TRUE(TypeText(L"12"));
  PressKey(VK_F1);
  ASSERT_TRUE(WaitUntil([] { return ReadNumber(L"RowsNum") == 12; }));
  // A new phone's settings, as the page showed them, each written back.
  struct {
    wchar_t const* name;
    DWORD value;
  } const numbers[] = {
      {L"Enabled", 0},      {L"Enabled2", 0},         {L"OwnerDrawEnabled", 1}, {L"OwnerDrawEnabled2", 1},
      {L"Key", 0},          {L"Key2", 0},             {L"Delay", 500},          {L"AutoRegister", 1},
      {L"MultiRowsEnabled", 0}, {L"UsingLeftKey", 0}, {L"RowsNum", 12},
  };
  // The zeros in the table count as proof of a write, since ReadNumber gives 0xFFFFFFFF for a
  // value that is not there.
  for (auto const& number : numbers)
    EXPECT_EQ(number.value, ReadNumber(number.name)) << std::string(number.name, number.name + wcslen(number.name));
  EXPECT_EQ(L"", ReadText(HKEY_CURRENT_USER, L"software\\pdeck", L"SkinName"));
  EXPECT_EQ(L"", ReadText(HKEY_CURRENT_USER, L"software\\pdeck", L"SkinName2"));
}

TEST_F(Phone, AKeyAnotherProgramHoldsIsTakenOnceFreedAndTheUsersSettingStays) {
  ASSERT_TRUE(SetSetting(L"Enabled", 1));
  ASSERT_TRUE(SetSetting(L"Key", VK_F8));
  ASSERT_TRUE(SetSetting(L"Enabled2", 1));
  ASSERT_TRUE(SetSetting(L"Key2", VK_F9));
  ASSERT_TRUE(SetSetting(L"AutoRegister", 0));
  // Another program holds the right menu's key while Popdeck starts.
  HWND holder = CreateWindowExW(0, L"STATIC", L"holder", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, holder);
  ASSERT_TRUE(device::RegisterHotKey(holder, 7, device::kModKeyUp, VK_F8));
  HWND editor = StartEditor();
  ASSERT_NE(nullptr, editor);
  // The left menu's key, which is free, serves as the signal that the program has done its key
  // registration. Only after that does it mean anything that VK_F8 still belongs to the holder.
  ASSERT_TRUE(WaitUntil([&] { return device::HotKeyOwner(VK_F9) == editor; }, 15000)) << "the keys were taken";
  EXPECT_EQ(holder, device::HotKeyOwner(VK_F8));

  // An Options OK in the meantime writes the user's choice, not the failed capture.
  ASSERT_TRUE(ChooseCommand(VK_F1, IDR_MAIN_MENU, IDM_OPTION));
  ASSERT_TRUE(WaitForDialog(L"Option"));
  PressKey(VK_F1);
  ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == editor; }));
  ASSERT_TRUE(RoundTrip(editor));
  EXPECT_EQ(1u, ReadNumber(L"Enabled"));
  EXPECT_EQ(static_cast<DWORD>(VK_F8), ReadNumber(L"Key"));

  // Once the other program lets go, the key is taken.
  ASSERT_TRUE(device::UnregisterHotKey(holder, 7));
  // No key is pressed and no dialog opened in between: the program has to notice by itself that
  // the key is free.
  EXPECT_TRUE(WaitUntil([&] { return device::HotKeyOwner(VK_F8) == editor; }));
  DestroyWindow(holder);
}

namespace {

UINT const kUseKeyBox = 1015, kLeftSkinBox = 1027, kLeftKeyButton = 1031;

// Moves the focus of the page in front with `vk` until the control `id` has it, each key
// waiting for the focus to move; `step` sees each control that gets the focus on the way.
::testing::AssertionResult WalkTo(WORD vk, UINT id, std::function<void(HWND)> const& step = [](HWND) {}) {
  // The focus is checked before each press, so a control that already has it costs no key, and the
  // farthest one that can be found is 29 presses away. The limit ends a walk that circles the page
  // without meeting `id`.
  for (int press = 0; press < 30; ++press) {
    HWND const focus = FocusedWindow();
    if (focus && static_cast<UINT>(GetDlgCtrlID(focus)) == id) return ::testing::AssertionSuccess();
    PressKey(vk);
    if (!WaitUntil([&] { return FocusedWindow() != focus; }, 3000))
      return ::testing::AssertionFailure() << "the focus stayed on control " << GetDlgCtrlID(focus);
    // Runs before the next check of the id, so `step` also sees the target itself, but not the
    // control the walk started from.
    step(FocusedWindow());
  }
  return ::testing::AssertionFailure() << "control " << id << " never got the focus";
}

// True when `control` is whole inside its page's client area, which lies on the screen.
bool ShownWhole(HWND page, HWND control) {
  RECT client;
  GetClientRect(page, &client);
  // Two points, the rectangle's corners, go from client to screen coordinates, the ones
  // GetWindowRect uses.
  MapWindowPoints(page, nullptr, reinterpret_cast<POINT*>(&client), 2);
  RECT rect;
  GetWindowRect(control, &rect);
  // Only the vertical edges count, as the page scrolls up and down. With a client area from 20 to
  // 300, a control from 290 to 310 fails, since 310 is past 300.
  return rect.top >= client.top && rect.bottom <= client.bottom && client.bottom <= GetSystemMetrics(SM_CYSCREEN);
}

// Looks the page up by title on each call, so it reads the page now open even after an earlier one
// was closed.
bool Checked(UINT id) {
  return IsDlgButtonChecked(FindTitled(L"Option"), id) == BST_CHECKED;
}

}  // namespace

TEST_F(Phone, TheOptionsPageScrollsToEachControlAndTheActionKeyTurnsItsCheckBoxes) {
  HWND editor = StartEditor();
  ASSERT_TRUE(ChooseCommand(VK_F1, IDR_MAIN_MENU, IDM_OPTION));
  ASSERT_TRUE(WaitForDialog(L"Option"));
  HWND const page = FindTitled(L"Option");
  // The callback uses EXPECT, so one walk reports every control left off the screen, not just the
  // first.
  ASSERT_TRUE(WalkTo(VK_DOWN, kLeftKeyButton, [&](HWND focus) {
    EXPECT_TRUE(ShownWhole(page, focus)) << "control " << GetDlgCtrlID(focus) << " has the focus off the screen";
  })) << "Down walks into the last group";
  ASSERT_TRUE(WalkTo(VK_UP, kLeftSkinBox));
  EXPECT_TRUE(ShownWhole(page, GetDlgItem(page, kLeftSkinBox)));
  ASSERT_TRUE(Checked(kLeftSkinBox));
  PressKey(VK_RETURN);
  EXPECT_TRUE(WaitUntil([] { return !Checked(kLeftSkinBox); })) << "the action key turned the check box";
  // Return in a dialog can also press its default button, which would have closed the page.
  ASSERT_EQ(page, FindTitled(L"Option")) << "and left the page open";
  PressKey(VK_F1);
  EXPECT_TRUE(WaitUntil([] { return ReadNumber(L"OwnerDrawEnabled2") == 0; }));
  EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == editor; }));
}

TEST_F(Phone, UseKeyTurnedOffAndOnAgainKeepsTheHomeScreensOwnKey) {
  wchar_t const* const homeKey = L"Software\\Microsoft\\home\\keys\\113";
  // Both values are read before the program starts, while they are still the shell's own; they are
  // what the takeover has to give back.
  std::wstring const label = ReadText(HKEY_CURRENT_USER, homeKey, nullptr);
  std::wstring const open = ReadText(HKEY_CURRENT_USER, homeKey, L"Open");
  ASSERT_EQ(L"Messaging", label);
  HWND editor = StartEditor();
  ASSERT_TRUE(WaitUntil([&] { return ReadText(HKEY_CURRENT_USER, homeKey, nullptr) == L"Popdeck"; }));
  // Use Key turned with the keypad, and the page accepted.
  auto turnUseKey = [&](bool on) {
    ASSERT_TRUE(ChooseCommand(VK_F1, IDR_MAIN_MENU, IDM_OPTION));
    ASSERT_TRUE(WaitForDialog(L"Option"));
    ASSERT_TRUE(WalkTo(VK_DOWN, kUseKeyBox));
    PressKey(VK_RETURN);
    ASSERT_TRUE(WaitUntil([&] { return Checked(kUseKeyBox) == on; }));
    PressKey(VK_F1);
    ASSERT_TRUE(WaitUntil([&] { return ReadNumber(L"AutoRegister") == (on ? 1u : 0u); }));
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == editor; }));
  };
  turnUseKey(false);
  if (HasFatalFailure()) return;
  EXPECT_TRUE(WaitUntil([&] { return ReadText(HKEY_CURRENT_USER, homeKey, nullptr) == label; }));
  turnUseKey(true);
  if (HasFatalFailure()) return;
  EXPECT_TRUE(WaitUntil([&] { return ReadText(HKEY_CURRENT_USER, homeKey, nullptr) == L"Popdeck"; }));
  // The second takeover must save the shell's label again. Had it saved "Popdeck", the next
  // turn-off would restore the wrong text.
  EXPECT_EQ(label, ReadText(HKEY_CURRENT_USER, homeKey, L"DefaultBak"));
  turnUseKey(false);
  if (HasFatalFailure()) return;
  EXPECT_TRUE(WaitUntil([&] { return ReadText(HKEY_CURRENT_USER, homeKey, nullptr) == label; }))
      << "the Home screen's own label is back";
  EXPECT_EQ(open, ReadText(HKEY_CURRENT_USER, homeKey, L"Open")) << "and its own command";
}
