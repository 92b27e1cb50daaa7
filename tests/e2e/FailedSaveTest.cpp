// Saves that cannot be written (here: a folder stands where the save's temporary file goes):
// the file stays as it was, the user is told with the file's name, nothing typed is lost, and
// the next save that can be written writes it.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "Phone.h"
#include "resources/resource.h"

using namespace phone;

namespace {

std::wstring const kToolkit = ProgramFolder() + L"toolkit\\";

// Waits for the program's warning, checks that it names `file`, and closes it with the action key.
::testing::AssertionResult WarnedAbout(wchar_t const* file) {
  if (auto shown = WaitForDialog(L"Warning"); !shown) return shown;
  std::wstring const text = MessageText(FindTitled(L"Warning"));
  PressKey(VK_RETURN);
  if (!WaitUntil([] { return FindTitled(L"Warning") == nullptr; })) return ::testing::AssertionFailure() << "the warning stays";
  if (text.find(file) == std::wstring::npos)
    return ::testing::AssertionFailure() << "the warning does not name the file: " << std::string(text.begin(), text.end());
  return ::testing::AssertionSuccess();
}

class FailedSave : public PhoneTest {
 protected:
  void SetUp() override {
    ResetMenuFiles();
    ASSERT_TRUE(NoKeySettings());
  }
  void TearDown() override {
    RemoveDirectoryW(blocker.c_str());
    EXPECT_TRUE(CloseProgramOf(FindEditor()));
    DeleteFileW((kToolkit + L"New Batch Command.btr").c_str());
    ClearSettings();
    ResetMenuFiles();
  }
  // Makes every save of `path` fail until Unblock.
  ::testing::AssertionResult Block(std::wstring const& path) {
    blocker = path + L".tmp";
    if (CreateDirectoryW(blocker.c_str(), nullptr)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "cannot make the folder " << GetLastError();
  }
  void Unblock() { RemoveDirectoryW(blocker.c_str()); }
  HWND StartEditor() {
    if (!program.Start(L"")) return nullptr;
    HWND editor = nullptr;
    WaitUntil([&] { return (editor = FindEditor()) != nullptr && GetForegroundWindow() == editor; });
    return editor;
  }

  // The editor with a change to the right-key menu that could not be written: a separator
  // inserted while the file is blocked, and the warning closed.
  struct UnsavedChange {
    HWND editor = nullptr;
    HWND tree = nullptr;
    std::wstring file;
    std::vector<std::uint8_t> before;  // the file as it stays
    std::size_t records = 0;           // its records before the change
    LRESULT items = 0;                 // the tree's items before the change
  };
  ::testing::AssertionResult MakeUnsavedChange() {
    UnsavedChange& u = unsaved;
    u.editor = StartEditor();
    if (!u.editor) return ::testing::AssertionFailure() << "no editor in front";
    u.tree = GetDlgItem(u.editor, 1007);
    u.file = ProgramFolder() + L"default.menu";
    if (!WaitUntil([&] { return !ReadFileBytes(u.file).empty(); }))
      return ::testing::AssertionFailure() << "the default menu is not written at the first start";
    u.before = ReadFileBytes(u.file);
    u.records = MenuFileRecords(L"default.menu").size();
    u.items = SendMessageW(u.tree, TVM_GETCOUNT, 0, 0);
    if (auto blocked = Block(u.file); !blocked) return blocked;
    if (auto chosen = ChooseCommand(VK_F2, IDR_MAIN_MENU, IDM_INSERT_SEPARATOR); !chosen) return chosen;
    return WarnedAbout(L"default.menu");
  }

  std::wstring blocker;
  Program program;
  UnsavedChange unsaved;
};

}  // namespace

TEST_F(FailedSave, AMenuThatCannotBeWrittenIsToldOnceKeptInTheEditorAndWrittenByTheNextSave) {
  ASSERT_TRUE(MakeUnsavedChange());
  auto const& [editor, tree, file, before, records, items] = unsaved;
  EXPECT_EQ(before, ReadFileBytes(file)) << "the file stays as it was";
  EXPECT_EQ(items + 1, SendMessageW(tree, TVM_GETCOUNT, 0, 0)) << "the new entry stays in the editor";

  // Told once: the next change that cannot be written either says nothing more.
  ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == editor; }));
  ASSERT_TRUE(ChooseCommand(VK_F2, IDR_MAIN_MENU, IDM_INSERT_SEPARATOR));
  ASSERT_TRUE(WaitUntil([&] { return SendMessageW(tree, TVM_GETCOUNT, 0, 0) == items + 2; }));
  ASSERT_TRUE(RoundTrip(editor));  // the insert and its save have run
  EXPECT_EQ(nullptr, FindTitled(L"Warning"));
  EXPECT_EQ(before, ReadFileBytes(file));

  // The next change that can be written writes all three.
  Unblock();
  ASSERT_TRUE(ChooseCommand(VK_F2, IDR_MAIN_MENU, IDM_INSERT_SEPARATOR));
  EXPECT_TRUE(WaitUntil([&] { return MenuFileRecords(L"default.menu").size() == records + 3; }));
  ASSERT_TRUE(RoundTrip(editor));
  EXPECT_EQ(nullptr, FindTitled(L"Warning"));
}

TEST_F(FailedSave, ABatchThatCannotBeWrittenStaysOpenWithItsCommandsAndIsSavedOnTheNextTry) {
  HWND editor = StartEditor();
  ASSERT_NE(nullptr, editor);
  HWND manager = nullptr;
  ASSERT_TRUE(OpenBatchManager(editor, manager));
  HWND batch = nullptr;
  ASSERT_TRUE(OpenNewBatch(manager, batch));
  auto inFront = [](HWND window) { return WaitUntil([&] { return GetForegroundWindow() == window; }); };
  std::wstring const file = kToolkit + L"New Batch Command.btr";
  ASSERT_TRUE(Block(file));

  ASSERT_TRUE(ChooseCommand(VK_F2, IDR_BATCH_EDITOR_MENU, IDM_BATCH_INSERT_BEEP));
  ASSERT_TRUE(WaitForDialog(L"Edit Batch"));
  PressKey(VK_F1);
  ASSERT_TRUE(inFront(batch));
  PressKey(VK_F1);  // Save
  ASSERT_TRUE(WarnedAbout(L"New Batch Command.btr"));
  ASSERT_TRUE(inFront(batch)) << "the batch stays open";
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(file.c_str()));
  EXPECT_EQ(1, SendMessageW(GetDlgItem(batch, IDC_COMMAND_LIST), LVM_GETITEMCOUNT, 0, 0)) << "with its command";

  Unblock();
  PressKey(VK_F1);  // Save again
  ASSERT_TRUE(inFront(manager));
  std::vector<std::uint8_t> const saved = ReadFileBytes(file);
  std::string const expected("\xFF\xFE" "b\0\r\0\n\0", 8);
  EXPECT_EQ(std::vector<std::uint8_t>(expected.begin(), expected.end()), saved);

  PressKey(VK_ESCAPE);  // Back closes the manager
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(manager); }));
}

// The exit is the last save a change that could not be written was promised: when the file
// still cannot be written, the user is asked first, and No keeps the program and the change.
TEST_F(FailedSave, AnExitWithAChangeThatStillCannotBeWrittenAsksFirst) {
  ASSERT_TRUE(MakeUnsavedChange());
  auto const& [editor, tree, file, before, records, items] = unsaved;

  PostMessageW(editor, WM_CLOSE, 0, 0);
  ASSERT_TRUE(WaitForDialog(L"Confirm")) << "the exit asks before the change is lost";
  std::wstring const question = MessageText(FindTitled(L"Confirm"));
  EXPECT_NE(std::wstring::npos, question.find(L"default.menu")) << std::string(question.begin(), question.end());
  PressKey('N');
  ASSERT_TRUE(WaitUntil([] { return FindTitled(L"Confirm") == nullptr; }));
  EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == editor; })) << "the editor stays, in front";
  EXPECT_EQ(items + 1, SendMessageW(tree, TVM_GETCOUNT, 0, 0)) << "with the change";
  EXPECT_EQ(before, ReadFileBytes(file));

  // The file can be written again: the exit writes the change and ends without a question.
  Unblock();
  PostMessageW(editor, WM_CLOSE, 0, 0);
  ASSERT_EQ(0u, program.WaitForExit(10000));
  EXPECT_EQ(records + 1, MenuFileRecords(L"default.menu").size());
}

// An Undo and a Redo are saved as any change: when the file cannot be written, the user is told
// (once), the step is made in the editor, and the exit asks before what was undone is lost.
TEST_F(FailedSave, AnUndoOrRedoThatCannotBeWrittenIsToldKeptInTheEditorAndAskedAboutAtTheExit) {
  HWND const editor = StartEditor();
  ASSERT_NE(nullptr, editor);
  HWND const tree = GetDlgItem(editor, 1007);
  std::wstring const file = ProgramFolder() + L"default.menu";
  ASSERT_TRUE(WaitUntil([&] { return !ReadFileBytes(file).empty(); }));
  std::size_t const records = MenuFileRecords(L"default.menu").size();
  LRESULT const items = SendMessageW(tree, TVM_GETCOUNT, 0, 0);
  ASSERT_TRUE(ChooseCommand(VK_F2, IDR_MAIN_MENU, IDM_INSERT_SEPARATOR));
  ASSERT_TRUE(WaitUntil([&] { return MenuFileRecords(L"default.menu").size() == records + 1; }));
  std::vector<std::uint8_t> const inserted = ReadFileBytes(file);
  auto inFront = [&] { return WaitUntil([&] { return GetForegroundWindow() == editor; }); };
  auto count = [&](LRESULT expected) { return WaitUntil([&] { return SendMessageW(tree, TVM_GETCOUNT, 0, 0) == expected; }); };

  ASSERT_TRUE(Block(file));
  ASSERT_TRUE(inFront());
  ASSERT_TRUE(ChooseCommand(VK_F2, IDR_MAIN_MENU, IDM_UNDO));
  ASSERT_TRUE(WarnedAbout(L"default.menu")) << "the Undo's save is told";
  EXPECT_TRUE(count(items)) << "the separator is undone in the editor";
  EXPECT_EQ(inserted, ReadFileBytes(file)) << "the file stays as it was";

  // Told once: the Redo and the next Undo, which cannot be written either, say nothing more.
  ASSERT_TRUE(inFront());
  ASSERT_TRUE(ChooseCommand(VK_F2, IDR_MAIN_MENU, IDM_REDO));
  EXPECT_TRUE(count(items + 1));
  ASSERT_TRUE(inFront());
  ASSERT_TRUE(ChooseCommand(VK_F2, IDR_MAIN_MENU, IDM_UNDO));
  EXPECT_TRUE(count(items));
  ASSERT_TRUE(RoundTrip(editor));
  EXPECT_EQ(nullptr, FindTitled(L"Warning"));
  EXPECT_EQ(inserted, ReadFileBytes(file));

  // The exit asks; No keeps the editor with the menu as undone.
  PostMessageW(editor, WM_CLOSE, 0, 0);
  ASSERT_TRUE(WaitForDialog(L"Confirm")) << "the exit asks before the Undo is lost";
  std::wstring const question = MessageText(FindTitled(L"Confirm"));
  EXPECT_NE(std::wstring::npos, question.find(L"default.menu")) << std::string(question.begin(), question.end());
  PressKey('N');
  ASSERT_TRUE(WaitUntil([] { return FindTitled(L"Confirm") == nullptr; }));
  EXPECT_TRUE(inFront()) << "the editor stays, in front";
  EXPECT_TRUE(count(items));

  // Once the file can be written, the exit writes the menu as undone.
  Unblock();
  PostMessageW(editor, WM_CLOSE, 0, 0);
  ASSERT_EQ(0u, program.WaitForExit(10000));
  EXPECT_EQ(records, MenuFileRecords(L"default.menu").size());
}
