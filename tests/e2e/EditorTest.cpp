// The menu editor driven with the keypad only, and the menu files it leaves on disk.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include "Phone.h"

using namespace phone;

namespace {

std::wstring Wide(std::u16string const& text) { return std::wstring(text.begin(), text.end()); }

class Editor : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMenuFiles();
    ASSERT_TRUE(program.Start(L""));
    ASSERT_TRUE(WaitUntil([&] { return (editor = FindEditor()) != nullptr && IsWindowVisible(editor); }));
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == editor; }));
    // The default menus are on disk at once.
    ASSERT_TRUE(WaitUntil([] { return MenuFileShape(L"default.menu") == L"Popdeck(Popdeck Editor)"; }));
    ASSERT_TRUE(WaitUntil([] { return MenuFileShape(L"left.menu") == L"Left Menu(Popdeck Editor)"; }));
  }
  void TearDown() override {
    if (HWND window = FindEditor()) PostMessageW(window, WM_CLOSE, 0, 0);
    program.WaitForExit(5000);
  }

  // Opens the Edit soft-key menu and picks its entry `downs` steps from the top.
  void EditMenu(int downs) {
    PressKey(VK_F2);
    ASSERT_TRUE(WaitUntil([] { return FindWindowW(L"#32768", nullptr) != nullptr; }));
    PressKeys(VK_DOWN, downs);
    PressKey(VK_RETURN);
  }
  // Waits until the right-key menu's file reads `shape`.
  ::testing::AssertionResult RightFileIs(std::wstring const& shape) { return FileIs(L"default.menu", shape); }
  ::testing::AssertionResult LeftFileIs(std::wstring const& shape) { return FileIs(L"left.menu", shape); }
  ::testing::AssertionResult FileIs(wchar_t const* name, std::wstring const& shape) {
    if (WaitUntil([&] { return MenuFileShape(name) == shape; }, 5000)) return ::testing::AssertionSuccess();
    std::wstring const actual = MenuFileShape(name);
    return ::testing::AssertionFailure() << "the file holds " << std::string(actual.begin(), actual.end());
  }

  Program program;
  HWND editor = nullptr;
};

}  // namespace

TEST_F(Editor, InsertShortcutAndPopupWithTheKeypad) {
  // The right-key root is selected: Edit > Insert Shortcut.
  EditMenu(1);
  ASSERT_TRUE(WaitForDialog(L"Insert Shortcut"));
  TypeText(L"Notes");
  PressKey(VK_DOWN);  // to the target
  TypeText(L"\\Windows\\notes.exe");
  PressKey(VK_F1);  // OK
  ASSERT_TRUE(RightFileIs(L"Popdeck(Popdeck Editor,Notes)"));

  // Edit > Insert Popup, then a separator into the same root.
  EditMenu(2);
  ASSERT_TRUE(WaitForDialog(L"Insert Popup"));
  TypeText(L"Games");
  PressKey(VK_F1);
  ASSERT_TRUE(RightFileIs(L"Popdeck(Popdeck Editor,Notes,Games)"));
  EditMenu(3);
  ASSERT_TRUE(RightFileIs(L"Popdeck(Popdeck Editor,Notes,Games,[--])"));

  // An empty caption keeps the dialog open; Cancel inserts nothing.
  EditMenu(1);
  ASSERT_TRUE(WaitForDialog(L"Insert Shortcut"));
  PressKey(VK_F1);
  Sleep(300);
  EXPECT_NE(nullptr, FindTitled(L"Insert Shortcut"));
  PressKey(VK_F2);
  EXPECT_TRUE(WaitUntil([] { return FindTitled(L"Insert Shortcut") == nullptr; }));
  Sleep(300);
  EXPECT_EQ(L"Popdeck(Popdeck Editor,Notes,Games,[--])", MenuFileShape(L"default.menu"));
}

TEST_F(Editor, DigitKeysCutPasteAndMoveAcrossBothMenus) {
  // Tree: Popdeck > Popdeck Editor; Left Menu > Popdeck Editor.
  PressKey(VK_DOWN);  // the right menu's editor item
  PressKey('4');      // cut
  PressKey(VK_DOWN);  // the left root (the cut item stays in place until the paste)
  PressKey('6');      // paste: last child of the root
  ASSERT_TRUE(RightFileIs(L"Popdeck"));
  ASSERT_TRUE(LeftFileIs(L"Left Menu(Popdeck Editor,Popdeck Editor)"));

  // The left root now shows two items; the second moves up with '2'.
  EditMenu(1);
  ASSERT_TRUE(WaitForDialog(L"Insert Shortcut"));
  TypeText(L"Mail");
  PressKey(VK_F1);
  ASSERT_TRUE(LeftFileIs(L"Left Menu(Popdeck Editor,Popdeck Editor,Mail)"));
  PressKeys(VK_DOWN, 3);  // Mail
  PressKey('2');
  ASSERT_TRUE(LeftFileIs(L"Left Menu(Popdeck Editor,Mail,Popdeck Editor)"));
  PressKey('8');
  ASSERT_TRUE(LeftFileIs(L"Left Menu(Popdeck Editor,Popdeck Editor,Mail)"));
}

TEST_F(Editor, DeleteAsksFirstAndDeleteAllClearsOneMenu) {
  PressKey(VK_DOWN);  // Popdeck Editor under the right root
  EditMenu(4);        // Delete
  ASSERT_TRUE(WaitUntil([] { return FindTitled(L"Confirm") != nullptr; }));
  PressKey('N');      // No
  ASSERT_TRUE(WaitUntil([] { return FindTitled(L"Confirm") == nullptr; }));
  Sleep(300);
  EXPECT_EQ(L"Popdeck(Popdeck Editor)", MenuFileShape(L"default.menu"));

  EditMenu(4);
  ASSERT_TRUE(WaitUntil([] { return FindTitled(L"Confirm") != nullptr; }));
  PressKey('Y');
  ASSERT_TRUE(RightFileIs(L"Popdeck"));

  // Edit > Other > Delete All on the left menu's item.
  PressKeys(VK_DOWN, 2);
  PressKey(VK_F2);
  ASSERT_TRUE(WaitUntil([] { return FindWindowW(L"#32768", nullptr) != nullptr; }));
  PressKeys(VK_DOWN, 6);  // Other
  PressKey(VK_RIGHT);     // opens "Other" on its first entry, Cut
  PressKeys(VK_DOWN, 4);  // Delete All
  PressKey(VK_RETURN);
  ASSERT_TRUE(WaitUntil([] { return FindTitled(L"Confirm") != nullptr; }));
  PressKey('Y');
  ASSERT_TRUE(LeftFileIs(L"Left Menu"));
  EXPECT_EQ(L"Popdeck", MenuFileShape(L"default.menu"));
}

TEST_F(Editor, EverythingIsThereAfterARestart) {
  EditMenu(2);
  ASSERT_TRUE(WaitForDialog(L"Insert Popup"));
  TypeText(L"Tools");
  PressKey(VK_F1);
  ASSERT_TRUE(RightFileIs(L"Popdeck(Popdeck Editor,Tools)"));

  // File > Exit, then start again: the menus are read back as they were left.
  PressKey(VK_F1);
  ASSERT_TRUE(WaitUntil([] { return FindWindowW(L"#32768", nullptr) != nullptr; }));
  PressKey(VK_UP);
  PressKey(VK_RETURN);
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
  TypeText(L"Right");
  PressKey(VK_F1);
  ASSERT_TRUE(RightFileIs(L"Right(Popdeck Editor)"));

  PressKey(VK_DOWN);
  PressKey(VK_RETURN);
  ASSERT_TRUE(WaitForDialog(L"Insert Shortcut"));
  HWND shortcut = FindTitled(L"Insert Shortcut");
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(shortcut, 1002)));
  TypeText(L"Editor");  // replaces the selected caption
  PressKey(VK_F1);
  ASSERT_TRUE(RightFileIs(L"Right(Editor)"));
  auto const records = MenuFileRecords(L"default.menu");
  ASSERT_EQ(2u, records.size());
  EXPECT_EQ(ProgramPath(), Wide(records[1].record.target)) << "the target stays";
}

TEST_F(Editor, BrowsingPicksAProgramAndNamesTheItemAfterIt) {
  EditMenu(1);
  ASSERT_TRUE(WaitForDialog(L"Insert Shortcut"));
  PressKeys(VK_DOWN, 2);  // caption, target, "..."
  PressKey(VK_RETURN);
  ASSERT_TRUE(WaitForDialog(L"Select File"));
  HWND picker = FindTitled(L"Select File");
  wchar_t folder[MAX_PATH] = {};
  GetDlgItemTextW(picker, 1001, folder, MAX_PATH);
  EXPECT_STREQ(L"\\", folder) << "an empty target starts at the root";

  // Root: "Program Files", "Windows". Enter Windows, then turn the filter to *.exe.
  auto slowly = [](WORD vk) {
    PressKey(vk);
    Sleep(150);  // the picker ignores a key that follows its last one within 100 ms
  };
  slowly(VK_DOWN);
  slowly(VK_RETURN);
  ASSERT_TRUE(WaitUntil([&] {
    GetDlgItemTextW(picker, 1001, folder, MAX_PATH);
    return std::wstring(folder) == L"\\Windows\\";
  }));
  slowly(VK_UP);     // from the first row to the filter spinner
  slowly(VK_RIGHT);  // *.lnk -> *.exe
  slowly(VK_DOWN);   // back to the list, on ".."
  slowly(VK_DOWN);
  slowly(VK_DOWN);
  slowly(VK_DOWN);   // .., Start Menu, StartUp, phoneshell.exe
  slowly(VK_RETURN);
  ASSERT_TRUE(WaitUntil([] { return FindTitled(L"Select File") == nullptr; }));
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
  PressKey(VK_F2);
  ASSERT_TRUE(WaitUntil([] { return FindWindowW(L"#32768", nullptr) != nullptr; }));
  PressKeys(VK_DOWN, 7);  // Toolkit
  PressKey(VK_RIGHT);     // on "Insert Shut Down"
  PressKeys(VK_DOWN, 2);  // Insert New SMS
  PressKey(VK_RETURN);
  ASSERT_TRUE(WaitForDialog(L"SMS Number"));
  TypeText(L"12a3");
  PressKey(VK_F1);
  ASSERT_TRUE(RightFileIs(L"Popdeck(Popdeck Editor,New SMS)"));
  auto const sms = MenuFileRecords(L"default.menu")[2].record;
  EXPECT_EQ(L"\\windows\\tmail.exe", Wide(sms.target));
  EXPECT_EQ(L"-service \"SMS\" -to \"123\"", Wide(sms.parameters));
}

namespace {

std::wstring const kContacts = L"P:\\Windows\\Start Menu\\Contacts.lnk";

// The phone's shortcut format: "<length>#<command line>".
void PutContactsInStartMenu() {
  HANDLE file = CreateFileW(kContacts.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  char const text[] = "21#\\Windows\\contacts.exe";
  DWORD written = 0;
  WriteFile(file, text, sizeof(text) - 1, &written, nullptr);
  CloseHandle(file);
}

}  // namespace

TEST(EditorDefaults, ANewRightMenuListsContactsWhenTheStartMenuHasThem) {
  PutContactsInStartMenu();
  ResetMenuFiles();
  Program program;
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
  auto insertContacts = [] {
    PressKey(VK_F2);
    WaitUntil([] { return FindWindowW(L"#32768", nullptr) != nullptr; });
    PressKeys(VK_DOWN, 7);  // Toolkit
    PressKey(VK_RIGHT);
    PressKeys(VK_DOWN, 4);  // Insert Contacts
    PressKey(VK_RETURN);
  };
  PressKey(VK_DOWN);  // Popdeck Editor, a shortcut
  insertContacts();
  Sleep(400);
  EXPECT_EQ(L"Popdeck(Popdeck Editor,Contacts)", MenuFileShape(L"default.menu"));
  PressKeys(VK_DOWN, 2);  // the left root
  insertContacts();
  EXPECT_TRUE(WaitUntil([] { return MenuFileShape(L"left.menu") == L"Left Menu(Popdeck Editor,Contacts)"; }));

  PostMessageW(editor, WM_CLOSE, 0, 0);
  EXPECT_EQ(0u, program.WaitForExit(5000));
  DeleteFileW(kContacts.c_str());
}

TEST_F(Editor, AboutOpensFromTheFileMenuAndClosesWithOk) {
  PressKey(VK_F1);
  ASSERT_TRUE(WaitUntil([] { return FindWindowW(L"#32768", nullptr) != nullptr; }));
  PressKeys(VK_UP, 2);  // Exit, About
  PressKey(VK_RETURN);
  ASSERT_TRUE(WaitForDialog(L"About"));
  PressKey(VK_F1);
  EXPECT_TRUE(WaitUntil([] { return FindTitled(L"About") == nullptr; }));
  EXPECT_TRUE(program.Running());
}
