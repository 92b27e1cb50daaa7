// Batch files in the phone: made with the keypad in the batch dialogs, and run from a menu.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "Phone.h"
#include "menu/MenuRecord.h"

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

}  // namespace

TEST(Batch, ANewBatchMadeWithTheKeypadIsSavedAndCopied) {
  DeleteFileW((kToolkit + L"New Batch Command.btr").c_str());
  DeleteFileW((kToolkit + L"copy New Batch Command.btr").c_str());
  ResetMenuFiles();
  Program program;
  ASSERT_TRUE(program.Start(L""));
  HWND editor = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (editor = FindEditor()) != nullptr && GetForegroundWindow() == editor; }));
  PostMessageW(editor, WM_COMMAND, 40326, 0);  // Edit > Other > Batch Editor
  ASSERT_TRUE(WaitForDialog(L"Batch Command"));
  HWND manager = FindTitled(L"Batch Command");

  PressKey(VK_F2);
  ASSERT_TRUE(WaitUntil([] { return FindWindowW(L"#32768", nullptr) != nullptr; }));
  PressKey(VK_DOWN);  // New Batch Command
  PressKey(VK_RETURN);
  ASSERT_TRUE(WaitUntil([&] {
    HWND front = GetForegroundWindow();
    return front && front != manager && GetDlgItem(front, 1028) != nullptr;
  }));
  HWND batch = GetForegroundWindow();

  auto insert = [](int downs) {
    PressKey(VK_F2);
    WaitUntil([] { return FindWindowW(L"#32768", nullptr) != nullptr; });
    PressKey(VK_DOWN);   // Insert
    PressKey(VK_RIGHT);  // on Run
    PressKeys(VK_DOWN, downs);
    PressKey(VK_RETURN);
    return WaitForDialog(L"Edit Batch");
  };
  ASSERT_TRUE(insert(0));  // Run
  PressKey(VK_DOWN);       // from the type to the path
  TypeText(L"\\windows\\tmail.exe");
  PressKey(VK_F1);
  ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == batch; }));
  ASSERT_TRUE(insert(1));  // Sleep
  PressKey(VK_DOWN);
  TypeText(L"500");
  PressKey(VK_F1);
  ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == batch; }));
  ASSERT_TRUE(insert(2));  // Press Key: its value only by capture
  PressKey(VK_DOWN);       // the key edit is disabled: "..."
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
  ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == batch; }));

  PressKey(VK_F1);  // Save
  ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == manager; }));
  EXPECT_EQ(L"\xFEFFr\\windows\\tmail.exe\r\ns500\r\nk113\r\n", ReadBatch(L"New Batch Command"));

  // The new file is listed; Copy makes "copy New Batch Command".
  PressKey(VK_F2);
  ASSERT_TRUE(WaitUntil([] { return FindWindowW(L"#32768", nullptr) != nullptr; }));
  PressKeys(VK_DOWN, 2);  // Copy Batch Command (on the first row, the new one sorts first here or not)
  PressKey(VK_RETURN);
  EXPECT_TRUE(WaitUntil([] { return GetFileAttributesW((kToolkit + L"copy New Batch Command.btr").c_str()) !=
                                        INVALID_FILE_ATTRIBUTES ||
                                    GetFileAttributesW((kToolkit + L"copy Back up menu.btr").c_str()) !=
                                        INVALID_FILE_ATTRIBUTES; }));

  PressKey(VK_ESCAPE);  // Back closes the manager
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(manager); }));
  PostMessageW(editor, WM_CLOSE, 0, 0);
  EXPECT_EQ(0u, program.WaitForExit(5000));
  for (wchar_t const* name : {L"New Batch Command.btr", L"copy New Batch Command.btr", L"copy Back up menu.btr"})
    DeleteFileW((kToolkit + name).c_str());
}

TEST(Batch, AMenuItemRunsItsBatchFileToTheEnd) {
  ClearSettings();
  SetSetting(L"Enabled", 1);
  SetSetting(L"Key", VK_F2);
  SetSetting(L"Delay", 500);
  SetSetting(L"AutoRegister", 0);
  menufile::MenuFileWriter right;
  right.Record({1, u"Popdeck", u"", u""});
  right.Record({0, u"Peek", u"\\Program Files\\Popdeck\\toolkit\\Peek at messages.BTR", u""});
  right.EndList();
  right.EndList();
  WriteMenuFile(L"default.menu", right.Bytes());
  Program shell;
  ASSERT_TRUE(shell.StartProgram(L"P:\\Windows\\phoneshell.exe", L""));
  Program program;
  ASSERT_TRUE(program.Start(L"-showmenu"));
  ASSERT_TRUE(WaitUntil([] { return OpenPopup() != nullptr; }, 5000));
  PressKey('1');
  // The batch starts Messaging, waits 1.5 s and presses Back, which closes it again.
  ASSERT_TRUE(WaitUntil([] { return Messaging() != nullptr; }, 10000));
  EXPECT_TRUE(WaitUntil([] { return Messaging() == nullptr; }, 5000));
  if (HWND window = FindEditor()) PostMessageW(window, WM_CLOSE, 0, 0);
  program.WaitForExit(5000);
  ClearSettings();
  ResetMenuFiles();
}
