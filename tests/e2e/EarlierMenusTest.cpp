// The earlier menus with the keypad: a change, a restart, another change, then File > Earlier
// Menus brings back the menu of the session before, in the tree, the file and the held key's
// popup.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "Phone.h"
#include "device/HotKeys.h"
#include "menu/MenuRecord.h"
#include "resources/resource.h"

using namespace phone;

namespace {

std::string Narrow(std::wstring const& text) { return std::string(text.begin(), text.end()); }

std::wstring Joined(std::vector<std::wstring> const& shapes) {
  std::wstring text;
  for (auto const& shape : shapes) text += (text.empty() ? L"" : L" | ") + shape;
  return text;
}

HWND Messaging() { return FindWindowW(L"PhoneMessaging", nullptr); }

::testing::AssertionResult FileIs(wchar_t const* name, std::wstring const& shape) {
  if (WaitUntil([&] { return MenuFileShape(name) == shape; })) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << Narrow(name) << " holds " << Narrow(MenuFileShape(name));
}

// The phone with its shell; the right soft key held for 500 ms shows menu 0, which starts as
// "Popdeck" with one entry, "Write to 111".
class EarlierMenus : public PhoneTest {
 protected:
  void SetUp() override {
    ResetMenuFiles();
    ASSERT_TRUE(HoldRightSoftKeySettings(500));
    menufile::MenuFileWriter right;
    right.Record(menufile::MenuRecord{1, u"Popdeck", u"", u""});
    right.Record(menufile::MenuRecord{0, u"Write to 111", u"\\windows\\tmail.exe", u"-service \"SMS\" -to \"111\""});
    right.EndList();
    right.EndList();
    ASSERT_TRUE(WriteMenuFile(L"default.menu", right.Bytes()));
    ASSERT_TRUE(shell.StartProgram(L"P:\\Windows\\phoneshell.exe", L""));
    ASSERT_TRUE(WaitUntil([] { return FindWindowW(L"Tray", L"Tray") != nullptr; }));
  }
  void TearDown() override {
    if (OpenPopup()) PressKey(VK_ESCAPE);
    EXPECT_TRUE(CloseProgramOf(Messaging()));
    if (HWND window = FindEditor()) PostMessageW(window, WM_CLOSE, 0, 0);
    for (Program* program : {&first, &second}) {
      if (program->Running()) {
        EXPECT_NE(STILL_ACTIVE, program->WaitForExit(5000));
      }
    }
    ClearSettings();
    ResetMenuFiles();
  }

  // Starts the editor and waits until it is in front with its tree focused and the keys taken.
  ::testing::AssertionResult StartEditor(Program& program) {
    if (!program.Start(L"")) return ::testing::AssertionFailure() << "the program did not start";
    if (!WaitUntil([&] { return (editor = FindEditor()) != nullptr && IsWindowVisible(editor); }))
      return ::testing::AssertionFailure() << "no editor";
    if (!WaitUntil([&] { return GetForegroundWindow() == editor && FocusedWindow() == Tree(); }))
      return ::testing::AssertionFailure() << "the editor's tree is not focused: " << PhoneState();
    if (!WaitUntil([&] { return device::HotKeyOwner(VK_F2) == editor; }, 15000))
      return ::testing::AssertionFailure() << "the right soft key was not taken";
    return ::testing::AssertionSuccess();
  }
  HWND Tree() const { return GetDlgItem(editor, IDC_TREE); }

  Program shell;
  Program first;
  Program second;
  HWND editor = nullptr;
};

}  // namespace

TEST_F(EarlierMenus, AfterARestartTheMenuOfTheSessionBeforeComesBack) {
  // The first session adds "New SMS" (to 222) at the end of the right menu, and ends.
  ASSERT_TRUE(StartEditor(first));
  ASSERT_TRUE(ChooseCommand(VK_F2, IDR_MAIN_MENU, IDM_INSERT_NEW_SMS));
  ASSERT_TRUE(WaitForDialog(L"SMS Number"));
  ASSERT_TRUE(TypeText(L"222"));
  PressKey(VK_F1);
  ASSERT_TRUE(FileIs(L"default.menu", L"Popdeck(Write to 111,New SMS)"));
  ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == editor; }));
  ASSERT_TRUE(ChooseCommand(VK_F1, IDR_MAIN_MENU, IDM_EXIT));
  ASSERT_EQ(0u, first.WaitForExit(5000));

  // The second session deletes "Write to 111".
  ASSERT_TRUE(StartEditor(second));
  HTREEITEM const root = TreeView_GetRoot(Tree());
  PressKey(VK_DOWN);
  ASSERT_TRUE(WaitUntil([&] { return TreeView_GetSelection(Tree()) == TreeView_GetChild(Tree(), root); }));
  ASSERT_TRUE(ChooseCommand(VK_F2, IDR_MAIN_MENU, IDM_DELETE));
  ASSERT_TRUE(WaitForDialog(L"Confirm"));
  PressKey('Y');
  ASSERT_TRUE(FileIs(L"default.menu", L"Popdeck(New SMS)"));
  // A copy that something else spoiled lies beside the kept ones.
  ASSERT_TRUE(WriteWholeFile(ProgramFolder() + L"Earlier\\left.000001.menu", "not a menu"));

  // File > Earlier Menus: the menu before this session, then the one before the first.
  ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == editor; }));
  ASSERT_TRUE(ChooseCommand(VK_F1, IDR_MAIN_MENU, IDM_EARLIER_MENUS));
  ASSERT_TRUE(WaitForDialog(L"Earlier Menus"));
  HWND const dialog = FindTitled(L"Earlier Menus");
  HWND const list = GetDlgItem(dialog, IDC_EARLIER_LIST);
  ASSERT_TRUE(WaitUntil([&] { return FocusedWindow() == list && SelectedListRow(list) == 0; }));
  ASSERT_EQ(2, SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  std::wstring const newest = ListRowText(list, 0);
  std::wstring const oldest = ListRowText(list, 1);
  EXPECT_EQ(0u, newest.find(L"Right menu, ")) << Narrow(newest);
  EXPECT_NE(std::wstring::npos, newest.find(L", 2 items")) << Narrow(newest);
  EXPECT_NE(std::wstring::npos, oldest.find(L", 1 item")) << Narrow(oldest);
  wchar_t note[256] = {};
  GetDlgItemTextW(dialog, IDC_EARLIER_NOTE, note, 256);
  EXPECT_STREQ(L"1 damaged copy left out", note);

  // Preview (the action key) shows the copy's tree; Back returns to the list.
  PressKey(VK_RETURN);
  ASSERT_TRUE(WaitForDialog(L"Preview"));
  HWND const preview = FindTitled(L"Preview");
  EXPECT_EQ(std::vector<std::wstring>{L"Popdeck(Write to 111,New SMS)"},
            TreeShapes(GetDlgItem(preview, IDC_EARLIER_TREE)));
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(preview); }));
  ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == dialog && FocusedWindow() == list; }));

  // Restore (the left soft key) asks first.
  PressKey(VK_F1);
  ASSERT_TRUE(WaitForDialog(L"Confirm"));
  PressKey('Y');
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }));
  ASSERT_TRUE(FileIs(L"default.menu", L"Popdeck(Write to 111,New SMS)"));
  EXPECT_TRUE(WaitUntil([&] {
    return TreeShapes(Tree()) ==
           std::vector<std::wstring>{L"Popdeck(Write to 111,New SMS)", L"Left Menu(Popdeck Editor)"};
  })) << "the tree shows " << Narrow(Joined(TreeShapes(Tree())));
  // The menu as it was before the restore is the newest copy now.
  EXPECT_EQ(L"Popdeck(New SMS)", MenuFileShape(L"Earlier\\default.000003.menu"));

  // The held key's popup is the restored menu: its first entry writes to 111 again.
  PostMessageW(editor, WM_COMMAND, IDM_HIDE, 0);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(editor); }));
  HWND const home = FindWindowW(L"DesktopExplorerWindow", nullptr);
  ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == home; }));
  ASSERT_TRUE(WaitUntil([&] { return device::HotKeyOwner(VK_F2) == editor; }));
  HoldKey(VK_F2, 800);
  ASSERT_TRUE(WaitForPopup());
  PressKey('1');
  ASSERT_TRUE(WaitUntil([] { return Messaging() != nullptr; }));
  wchar_t text[128] = {};
  EXPECT_TRUE(WaitUntil([&] { return GetDlgItemTextW(Messaging(), 1, text, 128) > 0; }));
  EXPECT_NE(std::wstring::npos, std::wstring(text).find(L"To: 111")) << Narrow(text);
}

// A menu whose file another program holds at the start shows empty and is never written over:
// Restore into it says why rather than asking, and neither the menu nor its file changes.
TEST_F(EarlierMenus, ARestoreIntoAMenuWhoseFileCouldNotBeReadSaysWhyAndChangesNothing) {
  menufile::MenuFileWriter copy;
  copy.Record(menufile::MenuRecord{1, u"Popdeck", u"", u""});
  copy.Record(menufile::MenuRecord{0, u"Write to 222", u"\\windows\\tmail.exe", u"-service \"SMS\" -to \"222\""});
  copy.EndList();
  copy.EndList();
  std::vector<std::uint8_t> const bytes = copy.Bytes();
  CreateDirectoryW((ProgramFolder() + L"Earlier").c_str(), nullptr);
  ASSERT_TRUE(WriteWholeFile(ProgramFolder() + L"Earlier\\default.000001.menu", std::string(bytes.begin(), bytes.end())));
  std::wstring const file = ProgramFolder() + L"default.menu";
  std::vector<std::uint8_t> const before = ReadFileBytes(file);
  ASSERT_FALSE(before.empty());

  // Held open with no sharing until the end of the test: the program cannot read it.
  struct HeldFile {
    HANDLE handle;
    ~HeldFile() { Close(); }
    void Close() {
      if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
      handle = INVALID_HANDLE_VALUE;
    }
  } held{CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)};
  ASSERT_NE(INVALID_HANDLE_VALUE, held.handle);
  ASSERT_TRUE(first.Start(L""));
  ASSERT_TRUE(WaitForDialog(L"Warning")) << "the start says the menu could not be read";
  PressKey(VK_RETURN);
  ASSERT_TRUE(WaitUntil([&] { return (editor = FindEditor()) != nullptr && IsWindowVisible(editor); }));
  ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == editor && FocusedWindow() == Tree(); })) << PhoneState();
  std::vector<std::wstring> const shapes = TreeShapes(Tree());

  ASSERT_TRUE(ChooseCommand(VK_F1, IDR_MAIN_MENU, IDM_EARLIER_MENUS));
  ASSERT_TRUE(WaitForDialog(L"Earlier Menus"));
  HWND const dialog = FindTitled(L"Earlier Menus");
  HWND const list = GetDlgItem(dialog, IDC_EARLIER_LIST);
  ASSERT_TRUE(WaitUntil([&] { return FocusedWindow() == list && SelectedListRow(list) == 0; }));
  PressKey(VK_F1);  // Restore
  ASSERT_TRUE(WaitForDialog(L"Warning")) << "no question, but why: " << PhoneState();
  std::wstring const why = MessageText(FindTitled(L"Warning"));
  EXPECT_NE(std::wstring::npos, why.find(L"default.menu")) << Narrow(why);
  EXPECT_NE(std::wstring::npos, why.find(L"could not be read")) << Narrow(why);
  PressKey(VK_RETURN);
  ASSERT_TRUE(WaitUntil([] { return FindTitled(L"Warning") == nullptr; }));
  ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == dialog; })) << "the list stays open";
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }));
  ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == editor; }));
  EXPECT_EQ(shapes, TreeShapes(Tree())) << "the menu as it was";
  held.Close();
  EXPECT_EQ(before, ReadFileBytes(file)) << "its file as it was";
}
