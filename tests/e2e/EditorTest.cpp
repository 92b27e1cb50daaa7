// The menu editor driven with the keypad only, and the menu files it leaves on disk.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include "Phone.h"

using namespace phone;

namespace {

class Editor : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMenuFiles();
    ASSERT_TRUE(program.Start(L""));
    ASSERT_TRUE(WaitUntil([&] { return (editor = FindEditor()) != nullptr && IsWindowVisible(editor); }));
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == editor; }));
    // The default menus are on disk at once.
    ASSERT_TRUE(WaitUntil([] { return MenuFileShape(L"default.menu") == L"Popdeck(Popdeck Editor)"; }));
    ASSERT_EQ(L"Left Menu(Popdeck Editor)", MenuFileShape(L"left.menu"));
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
