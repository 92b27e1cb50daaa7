// Batch files in the phone: made with the keypad in the batch dialogs, and run from a menu.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "Phone.h"
#include "menu/MenuRecord.h"
#include "resources/resource.h"

using namespace phone;

namespace {

std::wstring const kToolkit = ProgramFolder() + L"toolkit\\";

std::wstring ReadBatch(std::wstring const& name) {
  HANDLE file = CreateFileW((kToolkit + name + L".btr").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return L"(missing)";
  wchar_t text[512] = {};
  DWORD got = 0;
  ReadFile(file, text, sizeof(text) - 2, &got, nullptr);
  CloseHandle(file);
  return std::wstring(text, got / 2);
}

HWND Messaging() { return FindWindowW(L"PhoneMessaging", nullptr); }

class Batch : public PhoneTest {
 protected:
  void TearDown() override {
    EXPECT_TRUE(CloseProgramOf(FindEditor()));
    for (wchar_t const* name : {L"New Batch Command.btr", L"copy New Batch Command.btr", L"Note.btr", L"copy Note.btr",
                                L"copy (2) Note.btr", L"Renamed.btr"})
      DeleteFileW((kToolkit + name).c_str());
    DeleteFileW((ProgramFolder() + L"Evil.btr").c_str());  // where a name with ..\ would lead
    ClearSettings();
    ResetMenuFiles();
  }
  Program program;
};

// Inserts a command with the batch editor's Edit > Insert menu and waits for its dialog.
::testing::AssertionResult Insert(UINT command) {
  if (auto chosen = ChooseCommand(VK_F2, IDR_BATCH_EDITOR_MENU, command); !chosen) return chosen;
  return WaitForDialog(L"Edit Batch");
}

}  // namespace

TEST_F(Batch, ANewBatchMadeWithTheKeypadIsSavedAndCopied) {
  DeleteFileW((kToolkit + L"New Batch Command.btr").c_str());
  DeleteFileW((kToolkit + L"copy New Batch Command.btr").c_str());
  ResetMenuFiles();
  ASSERT_TRUE(program.Start(L""));
  HWND editor = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (editor = FindEditor()) != nullptr && GetForegroundWindow() == editor; }));
  HWND manager = nullptr;
  ASSERT_TRUE(OpenBatchManager(editor, manager));

  HWND batch = nullptr;
  ASSERT_TRUE(OpenNewBatch(manager, batch));
  auto inFront = [](HWND window) { return WaitUntil([&] { return GetForegroundWindow() == window; }); };
  auto focusOn = [](int control) { return WaitUntil([&] { return GetDlgCtrlID(FocusedWindow()) == control; }); };

  ASSERT_TRUE(Insert(IDM_BATCH_INSERT_RUN));
  PressKey(VK_DOWN);  // from the type to the path
  ASSERT_TRUE(focusOn(1002));
  ASSERT_TRUE(TypeText(L"\\windows\\tmail.exe"));
  PressKey(VK_F1);
  ASSERT_TRUE(inFront(batch));
  ASSERT_TRUE(Insert(IDM_BATCH_INSERT_SLEEP));
  PressKey(VK_DOWN);
  ASSERT_TRUE(focusOn(1002));
  ASSERT_TRUE(TypeText(L"500"));
  PressKey(VK_F1);
  ASSERT_TRUE(inFront(batch));
  ASSERT_TRUE(Insert(IDM_BATCH_INSERT_PRESS));  // its value only by capture
  HWND edit = FindTitled(L"Edit Batch");
  PressKey(VK_DOWN);  // the key edit is disabled: "..."
  ASSERT_TRUE(WaitUntil([&] {
    HWND focus = FocusedWindow();
    return focus && IsChild(edit, focus) && GetDlgCtrlID(focus) != 1001;
  }));
  PressKey(VK_RETURN);
  ASSERT_TRUE(WaitUntil([] {
    HWND front = GetForegroundWindow();
    wchar_t text[32] = {};
    GetDlgItemTextW(front, 1017, text, 32);
    return std::wstring(text) == L"Press Any Key...";
  }));
  PressKey(VK_F2);  // captured, not taken by the shell or the menu bar
  ASSERT_TRUE(WaitForDialog(L"Edit Batch"));
  wchar_t value[16] = {};
  GetDlgItemTextW(FindTitled(L"Edit Batch"), 1002, value, 16);
  EXPECT_STREQ(L"113", value);
  PressKey(VK_F1);
  ASSERT_TRUE(inFront(batch));

  PressKey(VK_F1);  // Save
  ASSERT_TRUE(inFront(manager));
  std::wstring const saved = ReadBatch(L"New Batch Command");
  EXPECT_EQ(L"\xFEFFr\\windows\\tmail.exe\r\ns500\r\nk113\r\n", saved);

  // The new file is listed; Copy on its row makes "copy New Batch Command", the same commands.
  HWND list = GetDlgItem(manager, IDC_COMMAND_LIST);
  int row = -1;
  ASSERT_TRUE(WaitUntil([&] {
    for (int i = 0, count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); i < count; ++i)
      if (ListRowText(list, i) == L"New Batch Command") row = i;
    return row >= 0;
  }));
  ASSERT_TRUE(WaitUntil([&] { return FocusedWindow() == list && SelectedListRow(list) >= 0; }));
  while (SelectedListRow(list) != row) {
    int const from = SelectedListRow(list);
    int const step = from < row ? 1 : -1;
    PressKey(step > 0 ? VK_DOWN : VK_UP);
    ASSERT_TRUE(WaitUntil([&] { return SelectedListRow(list) == from + step; }));
  }
  ASSERT_TRUE(ChooseCommand(VK_F2, IDR_BATCH_MANAGER_MENU, IDM_BATCH_COPY));
  EXPECT_TRUE(WaitUntil([&] { return ReadBatch(L"copy New Batch Command") == saved; }));

  PressKey(VK_ESCAPE);  // Back closes the manager
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(manager); }));
}

TEST_F(Batch, AMenuItemRunsItsBatchFileToTheEnd) {
  ASSERT_TRUE(HoldRightSoftKeySettings(500));
  menufile::MenuFileWriter right;
  right.Record({1, u"Popdeck", u"", u""});
  right.Record({0, u"Peek", u"\\Program Files\\Popdeck\\toolkit\\Peek at messages.BTR", u""});
  right.EndList();
  right.EndList();
  ASSERT_TRUE(WriteMenuFile(L"default.menu", right.Bytes()));
  Program shell;
  ASSERT_TRUE(shell.StartProgram(L"P:\\Windows\\phoneshell.exe", L""));
  ASSERT_TRUE(WaitUntil([] { return FindWindowW(L"Tray", L"Tray") != nullptr; }));
  ASSERT_TRUE(program.Start(L"-showmenu"));
  ASSERT_TRUE(WaitForPopup());
  PressKey('1');
  // The batch starts Messaging, waits 1.5 s and presses Back, which closes it again.
  ASSERT_TRUE(WaitUntil([] { return Messaging() != nullptr; }, 10000));
  EXPECT_TRUE(WaitUntil([] { return Messaging() == nullptr; }));
  EXPECT_TRUE(CloseProgramOf(FindEditor()));
}

TEST_F(Batch, CopyNeverReplacesAFileAndRenameRefusesANameOutsideTheFolder) {
  ASSERT_TRUE(WriteWholeFile(kToolkit + L"Note.btr", std::string("\xFF\xFE" "b\0\r\0\n\0", 8)));
  ASSERT_TRUE(WriteWholeFile(kToolkit + L"copy Note.btr", std::string("\xFF\xFE" "s\0" "5\0\r\0\n\0", 10)));
  ASSERT_TRUE(program.Start(L""));
  HWND editor = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (editor = FindEditor()) != nullptr && GetForegroundWindow() == editor; }));
  HWND manager = nullptr;
  ASSERT_TRUE(OpenBatchManager(editor, manager));
  HWND list = GetDlgItem(manager, IDC_COMMAND_LIST);

  // "copy Note" is taken: the copy is "copy (2) Note", and the file in the way is kept.
  ASSERT_TRUE(SelectListRow(list, L"Note"));
  ASSERT_TRUE(ChooseCommand(VK_F2, IDR_BATCH_MANAGER_MENU, IDM_BATCH_COPY));
  EXPECT_TRUE(WaitUntil([&] { return ReadBatch(L"copy (2) Note") == L"\xFEFF" L"b\r\n"; }));
  EXPECT_EQ(L"\xFEFF" L"s5\r\n", ReadBatch(L"copy Note"));

  // A name that would leave the batch folder is refused and the prompt stays with it.
  ASSERT_TRUE(SelectListRow(list, L"Note"));
  ASSERT_TRUE(ChooseCommand(VK_F2, IDR_BATCH_MANAGER_MENU, IDM_BATCH_RENAME));
  HWND prompt = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    prompt = GetForegroundWindow();
    return prompt && prompt != manager && FocusedWindow() == GetDlgItem(prompt, IDC_NAME);
  }));
  HWND field = GetDlgItem(prompt, IDC_NAME);
  auto retype = [&](wchar_t const* text) {
    PressKeys(VK_BACK, 8);
    if (!WaitUntil([&] { return GetWindowTextLengthW(field) == 0; })) return ::testing::AssertionFailure() << "not cleared";
    return TypeText(text);
  };
  ASSERT_TRUE(retype(L"..\\Evil"));
  PressKey(VK_F1);  // OK
  ASSERT_TRUE(WaitForDialog(L"Warning"));
  PressKey(VK_RETURN);
  ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == prompt && FocusedWindow() == field; }));
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((kToolkit + L"Note.btr").c_str()));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((ProgramFolder() + L"Evil.btr").c_str()));

  ASSERT_TRUE(retype(L"Renamed"));
  PressKey(VK_F1);
  EXPECT_TRUE(WaitUntil([&] { return ReadBatch(L"Renamed") == L"\xFEFF" L"b\r\n"; }));
  EXPECT_EQ(L"(missing)", ReadBatch(L"Note"));
  ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == manager; }));
  PressKey(VK_ESCAPE);  // Back closes the manager
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(manager); }));
}
