// The menu editor driven with the keypad only, and the menu files it leaves on disk.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "Phone.h"
#include "device/HotKeys.h"
#include "menu/MenuRecord.h"
#include "resources/resource.h"

using namespace phone;

namespace {

std::wstring Wide(std::u16string const& text) { return std::wstring(text.begin(), text.end()); }

class Editor : public PhoneTest {
 protected:
  void SetUp() override {
    ResetMenuFiles();
    ASSERT_TRUE(program.Start(L""));
    ASSERT_TRUE(WaitUntil([&] { return (editor = FindEditor()) != nullptr && IsWindowVisible(editor); }));
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == editor && FocusedWindow() == Tree(); }));
    // The default menus are on disk at once.
    ASSERT_TRUE(RightFileIs(L"Popdeck(Popdeck Editor)"));
    ASSERT_TRUE(LeftFileIs(L"Left Menu(Popdeck Editor)"));
  }
  void TearDown() override {
    if (HWND window = FindEditor()) PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(0u, program.WaitForExit(5000));
  }

  HWND Tree() const { return GetDlgItem(editor, 1007); }
  // Chooses a command of the editor's soft-key menus.
  static ::testing::AssertionResult Choose(WORD softKey, UINT command) {
    return ChooseCommand(softKey, IDR_MAIN_MENU, command);
  }
  // Waits until the right-key menu's file reads `shape`.
  ::testing::AssertionResult RightFileIs(std::wstring const& shape) { return FileIs(L"default.menu", shape); }
  ::testing::AssertionResult LeftFileIs(std::wstring const& shape) { return FileIs(L"left.menu", shape); }
  ::testing::AssertionResult FileIs(wchar_t const* name, std::wstring const& shape) {
    if (WaitUntil([&] { return MenuFileShape(name) == shape; })) return ::testing::AssertionSuccess();
    std::wstring const actual = MenuFileShape(name);
    return ::testing::AssertionFailure() << "the file holds " << std::string(actual.begin(), actual.end());
  }
  // Moves the tree's selection `downs` rows down and waits until it got there.
  ::testing::AssertionResult TreeDown(int downs) {
    HTREEITEM target = TreeView_GetSelection(Tree());
    for (int i = 0; i < downs && target; ++i) target = TreeView_GetNextVisible(Tree(), target);
    if (!target) return ::testing::AssertionFailure() << "the tree has no row " << downs << " below the selection";
    PressKeys(VK_DOWN, downs);
    if (WaitUntil([&] { return TreeView_GetSelection(Tree()) == target; })) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the selection did not move " << downs << " rows down";
  }

  Program program;
  HWND editor = nullptr;
};

}  // namespace

TEST_F(Editor, InsertShortcutAndPopupWithTheKeypad) {
  // The right-key root is selected: Edit > Insert Shortcut.
  ASSERT_TRUE(Choose(VK_F2, IDM_INSERT_SHORTCUT));
  ASSERT_TRUE(WaitForDialog(L"Insert Shortcut"));
  ASSERT_TRUE(TypeText(L"Notes"));
  PressKey(VK_DOWN);  // to the target
  ASSERT_TRUE(WaitUntil([] { return GetDlgCtrlID(FocusedWindow()) == 1002; }));
  ASSERT_TRUE(TypeText(L"\\Windows\\notes.exe"));
  PressKey(VK_F1);  // OK
  ASSERT_TRUE(RightFileIs(L"Popdeck(Popdeck Editor,Notes)"));

  // Edit > Insert Popup, then a separator into the same root.
  ASSERT_TRUE(Choose(VK_F2, IDM_INSERT_POPUP));
  ASSERT_TRUE(WaitForDialog(L"Insert Popup"));
  ASSERT_TRUE(TypeText(L"Games"));
  PressKey(VK_F1);
  ASSERT_TRUE(RightFileIs(L"Popdeck(Popdeck Editor,Notes,Games)"));
  ASSERT_TRUE(Choose(VK_F2, IDM_INSERT_SEPARATOR));
  ASSERT_TRUE(RightFileIs(L"Popdeck(Popdeck Editor,Notes,Games,[--])"));

  // An empty caption keeps the dialog open; Cancel inserts nothing.
  ASSERT_TRUE(Choose(VK_F2, IDM_INSERT_SHORTCUT));
  ASSERT_TRUE(WaitForDialog(L"Insert Shortcut"));
  HWND dialog = FindTitled(L"Insert Shortcut");
  PressKey(VK_F1);
  EXPECT_FALSE(WaitUntil([&] { return !IsWindow(dialog); }, kNothingHappensWithin)) << "OK with no caption closed it";
  PressKey(VK_F2);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }));
  ASSERT_TRUE(RoundTrip(editor));  // the command that ran the dialog has finished
  EXPECT_EQ(L"Popdeck(Popdeck Editor,Notes,Games,[--])", MenuFileShape(L"default.menu"));
}

TEST_F(Editor, APercentSignInATargetIsRefusedAndTheDialogStaysWithIt) {
  // The menu file would cut the target at the sign after a restart.
  ASSERT_TRUE(Choose(VK_F2, IDM_INSERT_SHORTCUT));
  ASSERT_TRUE(WaitForDialog(L"Insert Shortcut"));
  HWND dialog = FindTitled(L"Insert Shortcut");
  ASSERT_TRUE(TypeText(L"Half"));
  PressKey(VK_DOWN);  // to the target
  ASSERT_TRUE(WaitUntil([] { return GetDlgCtrlID(FocusedWindow()) == 1002; }));
  ASSERT_TRUE(TypeText(L"\\50%.exe"));
  PressKey(VK_F1);  // OK
  ASSERT_TRUE(WaitForDialog(L"Warning"));
  PressKey(VK_RETURN);
  ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == dialog && GetDlgCtrlID(FocusedWindow()) == 1002; }));
  HWND target = FocusedWindow();
  PressKeys(VK_BACK, 8);
  ASSERT_TRUE(WaitUntil([&] { return GetWindowTextLengthW(target) == 0; }));
  ASSERT_TRUE(TypeText(L"\\half.exe"));
  PressKey(VK_F1);
  ASSERT_TRUE(RightFileIs(L"Popdeck(Popdeck Editor,Half)"));
}

TEST_F(Editor, DigitKeysCutPasteAndMoveAcrossBothMenus) {
  // Tree: Popdeck > Popdeck Editor; Left Menu > Popdeck Editor.
  ASSERT_TRUE(TreeDown(1));  // the right menu's editor item
  PressKey('4');             // cut
  ASSERT_TRUE(TreeDown(1));  // the left root (the cut item stays in place until the paste)
  PressKey('6');             // paste: last child of the root
  ASSERT_TRUE(RightFileIs(L"Popdeck"));
  ASSERT_TRUE(LeftFileIs(L"Left Menu(Popdeck Editor,Popdeck Editor)"));

  // The left root now shows two items; the second moves up with '2'.
  ASSERT_TRUE(Choose(VK_F2, IDM_INSERT_SHORTCUT));
  ASSERT_TRUE(WaitForDialog(L"Insert Shortcut"));
  ASSERT_TRUE(TypeText(L"Mail"));
  PressKey(VK_F1);
  ASSERT_TRUE(LeftFileIs(L"Left Menu(Popdeck Editor,Popdeck Editor,Mail)"));
  ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == editor && FocusedWindow() == Tree(); }));
  ASSERT_TRUE(TreeDown(3));  // Mail
  PressKey('2');
  ASSERT_TRUE(LeftFileIs(L"Left Menu(Popdeck Editor,Mail,Popdeck Editor)"));
  PressKey('8');
  ASSERT_TRUE(LeftFileIs(L"Left Menu(Popdeck Editor,Popdeck Editor,Mail)"));
}

TEST_F(Editor, DeleteAsksFirstAndDeleteAllClearsOneMenu) {
  ASSERT_TRUE(TreeDown(1));  // Popdeck Editor under the right root
  ASSERT_TRUE(Choose(VK_F2, IDM_DELETE));
  ASSERT_TRUE(WaitForDialog(L"Confirm"));
  PressKey('N');  // No
  ASSERT_TRUE(WaitUntil([] { return FindTitled(L"Confirm") == nullptr; }));
  ASSERT_TRUE(RoundTrip(editor));  // the Delete command has finished
  EXPECT_EQ(L"Popdeck(Popdeck Editor)", MenuFileShape(L"default.menu"));

  ASSERT_TRUE(Choose(VK_F2, IDM_DELETE));
  ASSERT_TRUE(WaitForDialog(L"Confirm"));
  PressKey('Y');
  ASSERT_TRUE(RightFileIs(L"Popdeck"));

  // Edit > Other > Delete All on the left menu's item.
  ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == editor; }));
  ASSERT_TRUE(TreeDown(2));
  ASSERT_TRUE(Choose(VK_F2, IDM_DELETE_ALL));
  ASSERT_TRUE(WaitForDialog(L"Confirm"));
  PressKey('Y');
  ASSERT_TRUE(LeftFileIs(L"Left Menu"));
  EXPECT_EQ(L"Popdeck", MenuFileShape(L"default.menu"));
}

TEST_F(Editor, EverythingIsThereAfterARestart) {
  ASSERT_TRUE(Choose(VK_F2, IDM_INSERT_POPUP));
  ASSERT_TRUE(WaitForDialog(L"Insert Popup"));
  ASSERT_TRUE(TypeText(L"Tools"));
  PressKey(VK_F1);
  ASSERT_TRUE(RightFileIs(L"Popdeck(Popdeck Editor,Tools)"));

  // File > Exit, then start again: the menus are read back as they were left.
  ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == editor; }));
  ASSERT_TRUE(Choose(VK_F1, IDM_EXIT));
  ASSERT_EQ(0u, program.WaitForExit(5000));

  Program again;
  ASSERT_TRUE(again.Start(L""));
  HWND restarted = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (restarted = FindEditor()) != nullptr && IsWindowVisible(restarted); }));
  HWND tree = GetDlgItem(restarted, 1007);
  EXPECT_TRUE(WaitUntil([&] { return SendMessageW(tree, TVM_GETCOUNT, 0, 0) == 5; }))
      << "both roots, the two editor items and Tools";
  EXPECT_EQ(L"Popdeck(Popdeck Editor,Tools)", MenuFileShape(L"default.menu"));
  PostMessageW(restarted, WM_CLOSE, 0, 0);
  EXPECT_EQ(0u, again.WaitForExit(5000));
}

TEST_F(Editor, EnterEditsTheSelectedItemAndARootShowsOnlyItsCaption) {
  PressKey(VK_RETURN);  // the right root
  ASSERT_TRUE(WaitForDialog(L"Insert Popup"));
  HWND dialog = FindTitled(L"Insert Popup");
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, 1002))) << "no target for a root";
  ASSERT_TRUE(TypeText(L"Right"));
  PressKey(VK_F1);
  ASSERT_TRUE(RightFileIs(L"Right(Popdeck Editor)"));

  ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == editor && FocusedWindow() == Tree(); }));
  ASSERT_TRUE(TreeDown(1));
  PressKey(VK_RETURN);
  ASSERT_TRUE(WaitForDialog(L"Insert Shortcut"));
  HWND shortcut = FindTitled(L"Insert Shortcut");
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(shortcut, 1002)));
  ASSERT_TRUE(TypeText(L"Editor"));  // replaces the selected caption
  PressKey(VK_F1);
  ASSERT_TRUE(RightFileIs(L"Right(Editor)"));
  auto const records = MenuFileRecords(L"default.menu");
  ASSERT_EQ(2u, records.size());
  EXPECT_EQ(ProgramPath(), Wide(records[1].record.target)) << "the target stays";
}

TEST_F(Editor, BrowsingPicksAProgramAndNamesTheItemAfterIt) {
  ASSERT_TRUE(Choose(VK_F2, IDM_INSERT_SHORTCUT));
  ASSERT_TRUE(WaitForDialog(L"Insert Shortcut"));
  PressKeys(VK_DOWN, 2);  // caption, target, "..."
  ASSERT_TRUE(WaitUntil([] { return GetDlgCtrlID(FocusedWindow()) == 1003; }));
  PressKey(VK_RETURN);
  ASSERT_TRUE(WaitForDialog(L"Select File"));
  HWND picker = FindTitled(L"Select File");
  HWND list = GetDlgItem(picker, IDC_FILE_LIST);
  HWND filter = GetDlgItem(picker, IDC_FILE_FILTER);
  auto folder = [&] {
    wchar_t text[MAX_PATH] = {};
    GetDlgItemTextW(picker, IDC_FOLDER_LABEL, text, MAX_PATH);
    return std::wstring(text);
  };
  EXPECT_EQ(L"\\", folder()) << "an empty target starts at the root";
  auto selected = [&] { return ListRowText(list, SelectedListRow(list)); };
  ASSERT_TRUE(WaitUntil([&] { return FocusedWindow() == list && selected() == L"Program Files"; }));

  // Root: "Program Files", "Windows". Enter Windows, then turn the filter to *.exe.
  PickerKeys keys;
  ASSERT_TRUE(keys.Press(VK_DOWN, [&] { return selected() == L"Windows"; }, "move to Windows"));
  ASSERT_TRUE(keys.Press(VK_RETURN, [&] { return folder() == L"\\Windows\\"; }, "Windows folder"));
  LRESULT const lnk = SendMessageW(filter, LB_GETCURSEL, 0, 0);
  ASSERT_TRUE(keys.Press(VK_UP, [&] { return FocusedWindow() == filter; }, "move from the first row to the filter"));
  ASSERT_TRUE(keys.Press(VK_RIGHT, [&] { return SendMessageW(filter, LB_GETCURSEL, 0, 0) == lnk + 1; },
                         "turn from *.lnk to *.exe"));
  ASSERT_TRUE(keys.Press(VK_DOWN, [&] { return FocusedWindow() == list && selected() == L".."; }, "move back to .."));
  for (int row = 0; row < 5 && selected() != L"phoneshell.exe"; ++row) {
    int const from = SelectedListRow(list);
    ASSERT_TRUE(keys.Press(VK_DOWN, [&] { return SelectedListRow(list) == from + 1; }, "move down the list"));
  }
  ASSERT_EQ(L"phoneshell.exe", selected());
  ASSERT_TRUE(keys.Press(VK_RETURN, [] { return FindTitled(L"Select File") == nullptr; }, "pick"));
  ASSERT_TRUE(WaitForDialog(L"Insert Shortcut"));
  HWND dialog = FindTitled(L"Insert Shortcut");
  wchar_t text[MAX_PATH] = {};
  GetDlgItemTextW(dialog, 1002, text, MAX_PATH);
  EXPECT_STREQ(L"\\Windows\\phoneshell.exe", text);
  GetDlgItemTextW(dialog, 1001, text, MAX_PATH);
  EXPECT_STREQ(L"phoneshell", text);
  PressKey(VK_F1);
  ASSERT_TRUE(RightFileIs(L"Popdeck(Popdeck Editor,phoneshell)"));
  EXPECT_EQ(L"\\Windows\\phoneshell.exe", Wide(MenuFileRecords(L"default.menu")[2].record.target));
}

TEST_F(Editor, NewSmsAsksForADigitsOnlyNumber) {
  ASSERT_TRUE(Choose(VK_F2, IDM_INSERT_NEW_SMS));
  ASSERT_TRUE(WaitForDialog(L"SMS Number"));
  ASSERT_TRUE(TypeText(L"12a3", L"123"));
  PressKey(VK_F1);
  ASSERT_TRUE(RightFileIs(L"Popdeck(Popdeck Editor,New SMS)"));
  auto const sms = MenuFileRecords(L"default.menu")[2].record;
  EXPECT_EQ(L"\\windows\\tmail.exe", Wide(sms.target));
  EXPECT_EQ(L"-service \"SMS\" -to \"123\"", Wide(sms.parameters));
}

// The phone's numbers mode types '+', '*' and '#' too: a number abroad or with a service code.
TEST_F(Editor, NewSmsTakesPlusStarAndHashAsTheNumbersModeTypesThem) {
  ASSERT_TRUE(Choose(VK_F2, IDM_INSERT_NEW_SMS));
  ASSERT_TRUE(WaitForDialog(L"SMS Number"));
  ASSERT_TRUE(TypeText(L"+44*3b1", L"+44*31"));
  // What the number field shows, typing nothing more.
  auto shows = [](wchar_t const* text) { return TypeText(L"", text); };
  PressKey(VK_F9);  // the '#' key
  ASSERT_TRUE(shows(L"+44*31#"));
  HoldKey('0', 800);  // 0 held down gives '+'
  ASSERT_TRUE(shows(L"+44*31#+"));
  PressKey('0');  // and a tap its digit
  ASSERT_TRUE(shows(L"+44*31#+0"));
  PressKey(VK_F8);  // the '*' key
  ASSERT_TRUE(shows(L"+44*31#+0*"));
  PressKey(VK_F1);
  ASSERT_TRUE(RightFileIs(L"Popdeck(Popdeck Editor,New SMS)"));
  EXPECT_EQ(L"-service \"SMS\" -to \"+44*31#+0*\"", Wide(MenuFileRecords(L"default.menu")[2].record.parameters));
}

// However text reaches the number field (a program that sets it, say), the item's command line
// holds only the number's characters: a quote would break it.
TEST_F(Editor, NewSmsSavesOnlyTheNumbersCharactersWhateverTheFieldHolds) {
  ASSERT_TRUE(Choose(VK_F2, IDM_INSERT_NEW_SMS));
  ASSERT_TRUE(WaitForDialog(L"SMS Number"));
  HWND const field = FocusedWindow();
  ASSERT_NE(nullptr, field);
  SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"ab\"c 1\" +2"));
  ASSERT_TRUE(TypeText(L"", L"ab\"c 1\" +2"));
  PressKey(VK_F1);
  ASSERT_TRUE(RightFileIs(L"Popdeck(Popdeck Editor,New SMS)"));
  EXPECT_EQ(L"-service \"SMS\" -to \"1+2\"", Wide(MenuFileRecords(L"default.menu")[2].record.parameters));
}

TEST_F(Editor, PreviewShowsTheSelectedMenuAndBackReturnsToTheTree) {
  // Posted: the preview's popup opens on the thread of the File drop-down, in its place.
  PostMessageW(editor, WM_COMMAND, IDM_PREVIEW, 0);
  ASSERT_TRUE(WaitForPopup());
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitUntil([] { return OpenPopup() == nullptr; }));
  EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == editor && FocusedWindow() == Tree(); }))
      << "the editor is in front with its tree focused";
}

TEST_F(Editor, AboutOpensFromTheFileMenuAndClosesWithOk) {
  ASSERT_TRUE(Choose(VK_F1, IDM_ABOUT));
  ASSERT_TRUE(WaitForDialog(L"About"));
  PressKey(VK_F1);
  EXPECT_TRUE(WaitUntil([] { return FindTitled(L"About") == nullptr; }));
  EXPECT_TRUE(program.Running());
}

namespace {

std::wstring const kContacts = L"P:\\Windows\\Start Menu\\Contacts.lnk";

// A Start Menu with Contacts in it (the phone's shortcut format: "<length>#<command line>").
class EditorDefaults : public PhoneTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(WriteWholeFile(kContacts, "21#\\Windows\\contacts.exe"));
    ResetMenuFiles();
  }
  void TearDown() override {
    if (HWND window = FindEditor()) PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(0u, program.WaitForExit(5000));
    DeleteFileW(kContacts.c_str());
  }
  Program program;
};

}  // namespace

TEST_F(EditorDefaults, ANewRightMenuListsContactsWhenTheStartMenuHasThem) {
  ASSERT_TRUE(program.Start(L""));
  EXPECT_TRUE(WaitUntil([] { return MenuFileShape(L"default.menu") == L"Popdeck(Popdeck Editor,Contacts)"; }));
  EXPECT_TRUE(WaitUntil([] { return MenuFileShape(L"left.menu") == L"Left Menu(Popdeck Editor)"; }))
      << "the left-key menu's file is written right after";
  auto const records = MenuFileRecords(L"default.menu");
  ASSERT_EQ(3u, records.size());
  EXPECT_EQ(L"\\Windows\\Start Menu\\Contacts.lnk", Wide(records[2].record.target));

  // Insert Contacts: nothing on a shortcut, the last child of a popup.
  HWND editor = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (editor = FindEditor()) != nullptr && GetForegroundWindow() == editor; }));
  HWND tree = GetDlgItem(editor, 1007);
  ASSERT_TRUE(WaitUntil([&] { return FocusedWindow() == tree; }));
  HTREEITEM const rightRoot = TreeView_GetRoot(tree);
  PressKey(VK_DOWN);  // Popdeck Editor, a shortcut
  ASSERT_TRUE(WaitUntil([&] { return TreeView_GetSelection(tree) == TreeView_GetChild(tree, rightRoot); }));
  ASSERT_TRUE(ChooseCommand(VK_F2, IDR_MAIN_MENU, IDM_INSERT_CONTACTS));
  PressKeys(VK_DOWN, 2);  // Contacts, then the left root
  ASSERT_TRUE(WaitUntil([&] { return TreeView_GetSelection(tree) == TreeView_GetNextSibling(tree, rightRoot); }));
  ASSERT_TRUE(ChooseCommand(VK_F2, IDR_MAIN_MENU, IDM_INSERT_CONTACTS));
  EXPECT_TRUE(WaitUntil([] { return MenuFileShape(L"left.menu") == L"Left Menu(Popdeck Editor,Contacts)"; }));
  // The commands run in order: once the second has written its file, the first has run too.
  EXPECT_EQ(L"Popdeck(Popdeck Editor,Contacts)", MenuFileShape(L"default.menu"));
}

namespace {

// The editor in the phone beside its shell, whose Tray holds the volume keys (the menus' keys
// are the right soft key here, so the program does not take them).
class EditorBesideTheShell : public PhoneTest {
 protected:
  void SetUp() override {
    ResetMenuFiles();
    ASSERT_TRUE(HoldRightSoftKeySettings(500));
    menufile::MenuFileWriter right;
    right.Record(menufile::MenuRecord{1, u"Popdeck", u"", u""});
    for (char16_t const* caption : {u"A", u"B", u"C"}) right.Record(menufile::MenuRecord{0, caption, u"\\a.exe", u""});
    right.EndList();
    right.EndList();
    ASSERT_TRUE(WriteMenuFile(L"default.menu", right.Bytes()));
    ASSERT_TRUE(shell.StartProgram(L"P:\\Windows\\phoneshell.exe", L""));
    ASSERT_TRUE(WaitUntil([] { return FindWindowW(L"Tray", L"Tray") != nullptr; }));
    ASSERT_TRUE(program.Start(L""));
    ASSERT_TRUE(WaitUntil([&] { return (editor = FindEditor()) != nullptr && IsWindowVisible(editor); }));
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == editor && FocusedWindow() == Tree(); })) << PhoneState();
    ASSERT_TRUE(WaitUntil([&] { return device::HotKeyOwner(VK_F2) == editor; }, 15000)) << "the keys are taken";
  }
  void TearDown() override {
    if (HWND window = FindEditor()) PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(0u, program.WaitForExit(5000));
    ClearSettings();
    ResetMenuFiles();
  }
  HWND Tree() const { return GetDlgItem(editor, IDC_TREE); }

  Program shell;
  Program program;
  HWND editor = nullptr;
};

}  // namespace

// On the phone the editor's bar overrides the volume keys: they move the selected item whoever
// holds them as hotkeys, here the shell's Tray.
TEST_F(EditorBesideTheShell, TheVolumeKeysMoveTheSelectedItemWhileTheShellHoldsThem) {
  HWND const tray = FindWindowW(L"Tray", L"Tray");
  ASSERT_EQ(tray, device::HotKeyOwner(VK_F6));
  ASSERT_EQ(tray, device::HotKeyOwner(VK_F7));
  // B selected: the root, then A, then B.
  HTREEITEM const b = TreeView_GetNextSibling(Tree(), TreeView_GetChild(Tree(), TreeView_GetSelection(Tree())));
  ASSERT_NE(nullptr, b);
  PressKeys(VK_DOWN, 2);
  ASSERT_TRUE(WaitUntil([&] { return TreeView_GetSelection(Tree()) == b; }));
  PressKey(VK_F7);  // volume down
  EXPECT_TRUE(WaitUntil([] { return MenuFileShape(L"default.menu") == L"Popdeck(A,C,B)"; }))
      << "volume down moves it down";
  PressKey(VK_F6);
  PressKey(VK_F6);
  EXPECT_TRUE(WaitUntil([] { return MenuFileShape(L"default.menu") == L"Popdeck(B,A,C)"; }))
      << "volume up twice moves it to the top";
  EXPECT_EQ(tray, device::HotKeyOwner(VK_F7)) << "the keys stay the shell's";
}
