// Menu files the program cannot take as they are: one nested far deeper than a menu holds,
// and one it cannot read at all. Neither is lost.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include "Phone.h"
#include "device/HotKeys.h"
#include "menu/MenuRecord.h"
#include "resources/resource.h"

using namespace phone;

namespace {

class DeepMenu : public PhoneTest {
 protected:
  void SetUp() override {
    ResetMenuFiles();
    ASSERT_TRUE(HoldRightSoftKeySettings(500));
    // Each level the 16 bytes of a popup named "p", then the ends of all the lists.
    menufile::MenuFileWriter writer;
    for (int level = 0; level < 20000; ++level) writer.Record(menufile::MenuRecord{1, u"p", u"", u""});
    for (int level = 0; level <= 20000; ++level) writer.EndList();
    deep = writer.Bytes();
    ASSERT_TRUE(WriteMenuFile(L"default.menu", deep));
    ASSERT_TRUE(shell.StartProgram(L"P:\\Windows\\phoneshell.exe", L""));
    ASSERT_TRUE(WaitUntil([] { return FindWindowW(L"Tray", L"Tray") != nullptr; }));
  }
  void TearDown() override {
    if (OpenPopup()) PressKey(VK_ESCAPE);
    EXPECT_TRUE(CloseProgramOf(FindEditor()));
    ClearSettings();
    ResetMenuFiles();
  }
  std::vector<std::uint8_t> deep;
  Program shell;
  Program program;
};

}  // namespace

TEST_F(DeepMenu, TwentyThousandLevelsStartWithTheLevelsThatFitAndTheFileKept) {
  ASSERT_TRUE(program.Start(L""));
  HWND editor = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (editor = FindEditor()) != nullptr && GetForegroundWindow() == editor; }));
  HWND tree = GetDlgItem(editor, 1007);
  LRESULT const levels = static_cast<LRESULT>(menufile::kDeepestNesting) + 1;
  EXPECT_TRUE(WaitUntil([&] { return SendMessageW(tree, TVM_GETCOUNT, 0, 0) == levels + 2; }))
      << "the root and the popups that fit, beside the left-key menu's two entries";
  ASSERT_TRUE(WaitUntil([&] { return device::HotKeyOwner(VK_F2) == editor; }, 15000)) << "the keys are captured";

  // An edit writes the menu that fits; the file as it was is copied beside it first.
  ASSERT_TRUE(ChooseCommand(VK_F2, IDR_MAIN_MENU, IDM_INSERT_SEPARATOR));
  std::wstring const file = ProgramFolder() + L"default.menu";
  ASSERT_TRUE(WaitUntil([&] { return ReadFileBytes(file + L".bak") == deep; })) << "the damaged file is kept whole";
  std::vector<std::uint8_t> saved;
  ASSERT_TRUE(WaitUntil([&] { return (saved = ReadFileBytes(file)) != deep && !saved.empty(); }));
  menufile::MenuFileContents const read = menufile::ParseMenuFile(saved.data(), saved.size());
  EXPECT_FALSE(read.damaged);
  ASSERT_EQ(static_cast<std::size_t>(levels) + 1, read.nodes.size()) << "the levels that fit and the separator";
  EXPECT_EQ(2u, read.nodes.back().record.kind);
  EXPECT_EQ(0, read.nodes.back().parent);

  // The held key shows the menu.
  PostMessageW(editor, WM_COMMAND, IDM_HIDE, 0);
  HWND home = FindWindowW(L"DesktopExplorerWindow", nullptr);
  ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == home; }));
  HoldKey(VK_F2, 800);
  EXPECT_TRUE(WaitForPopup());
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(WaitUntil([] { return OpenPopup() == nullptr; }));
  PostMessageW(editor, WM_CLOSE, 0, 0);
  EXPECT_EQ(0u, program.WaitForExit(5000)) << "and the program ends cleanly";
}

namespace {

// The user's own menu, locked by another program while Popdeck starts.
class LockedMenu : public PhoneTest {
 protected:
  void SetUp() override {
    ResetMenuFiles();
    menufile::MenuFileWriter writer;
    writer.Record(menufile::MenuRecord{1, u"Mine", u"", u""});
    writer.Record(menufile::MenuRecord{0, u"Notes", u"\\Windows\\notes.exe", u""});
    writer.EndList();
    writer.EndList();
    mine = writer.Bytes();
    ASSERT_TRUE(WriteMenuFile(L"default.menu", mine));
    lock = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, lock);
  }
  void TearDown() override {
    Unlock();
    EXPECT_TRUE(CloseProgramOf(FindEditor()));
    ResetMenuFiles();
  }
  void Unlock() {
    if (lock != INVALID_HANDLE_VALUE) CloseHandle(lock);
    lock = INVALID_HANDLE_VALUE;
  }
  std::wstring const path = ProgramFolder() + L"default.menu";
  std::vector<std::uint8_t> mine;
  HANDLE lock = INVALID_HANDLE_VALUE;
  Program program;
};
}  // namespace

TEST_F(LockedMenu, AMenuFileThatCannotBeReadIsNamedAndNeverWrittenOver) {
  ASSERT_TRUE(program.Start(L""));
  ASSERT_TRUE(WaitForDialog(L"Warning")) << "the user is told";
  std::wstring const text = MessageText(FindTitled(L"Warning"));
  EXPECT_NE(std::wstring::npos, text.find(L"default.menu")) << std::string(text.begin(), text.end());
  PressKey(VK_RETURN);
  HWND editor = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (editor = FindEditor()) != nullptr && GetForegroundWindow() == editor; }));
  HWND tree = GetDlgItem(editor, 1007);
  EXPECT_TRUE(WaitUntil([&] { return SendMessageW(tree, TVM_GETCOUNT, 0, 0) == 3; }))
      << "an empty right-key menu beside the left-key menu's two entries";

  // The other program lets go; an edit of the menu still does not write over the file.
  Unlock();
  ASSERT_TRUE(ChooseCommand(VK_F2, IDR_MAIN_MENU, IDM_INSERT_SEPARATOR));
  ASSERT_TRUE(WaitUntil([&] { return SendMessageW(tree, TVM_GETCOUNT, 0, 0) == 4; }));
  ASSERT_TRUE(RoundTrip(editor));  // the insert and its save have run
  EXPECT_EQ(mine, ReadFileBytes(path));

  // The next start reads it.
  PostMessageW(editor, WM_CLOSE, 0, 0);
  ASSERT_EQ(0u, program.WaitForExit(5000));
  Program again;
  ASSERT_TRUE(again.Start(L""));
  EXPECT_TRUE(WaitUntil([] { return FindEditor() != nullptr && IsWindowVisible(FindEditor()); }));
  EXPECT_TRUE(WaitUntil([] { return SendMessageW(GetDlgItem(FindEditor(), 1007), TVM_GETCOUNT, 0, 0) == 4; }))
      << "Mine and Notes beside the left-key menu";
  EXPECT_EQ(L"Mine(Notes)", MenuFileShape(L"default.menu"));
  EXPECT_TRUE(CloseProgramOf(FindEditor()));
}
