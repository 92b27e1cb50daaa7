// Options, the Home-screen takeover, auto-run and the import of Start Menu shortcuts, in the phone.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "Phone.h"

using namespace phone;

namespace {

std::wstring ReadText(HKEY root, wchar_t const* path, wchar_t const* name) {
  wchar_t value[MAX_PATH] = {};
  DWORD size = sizeof(value);
  if (RegGetValueW(root, path, name, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS) return L"(none)";
  return value;
}

DWORD ReadNumber(wchar_t const* name) {
  DWORD value = 0xFFFFFFFF;
  DWORD size = sizeof(value);
  RegGetValueW(HKEY_CURRENT_USER, L"software\\pdeck", name, RRF_RT_REG_DWORD, nullptr, &value, &size);
  return value;
}

class Phone : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearSettings();
    ResetMenuFiles();
    DeleteFileW(L"P:\\Windows\\StartUp\\pdeck.lnk");
    ASSERT_TRUE(shell.StartProgram(L"P:\\Windows\\phoneshell.exe", L""));
    ASSERT_TRUE(WaitUntil([] { return FindWindowW(L"Tray", L"Tray") != nullptr; }));
  }
  void TearDown() override {
    if (HWND window = FindEditor()) PostMessageW(window, WM_CLOSE, 0, 0);
    program.WaitForExit(5000);
    DeleteFileW(L"P:\\Windows\\StartUp\\pdeck.lnk");
    ClearSettings();
    ResetMenuFiles();
  }
  HWND StartEditor() {
    HWND editor = nullptr;
    EXPECT_TRUE(program.Start(L""));
    EXPECT_TRUE(WaitUntil([&] { return (editor = FindEditor()) != nullptr && GetForegroundWindow() == editor; }));
    return editor;
  }
  Program shell;
  Program program;
};

}  // namespace

TEST_F(Phone, TheHomeScreensRightSoftKeyShowsTheMenuOnceTakenOver) {
  HWND editor = StartEditor();
  ASSERT_TRUE(WaitUntil([] { return ReadText(HKEY_CURRENT_USER, L"Software\\Microsoft\\home\\keys\\113", nullptr) == L"Popdeck"; }))
      << "the key is labelled after menu 0's root";
  EXPECT_EQ(L"Messaging", ReadText(HKEY_CURRENT_USER, L"Software\\Microsoft\\home\\keys\\113", L"DefaultBak"));
  PostMessageW(editor, WM_COMMAND, 40029, 0);  // Hide
  HWND home = FindWindowW(L"DesktopExplorerWindow", nullptr);
  ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == home; }));
  PressKey(VK_F2, 60);  // a tap: the Home screen opens what its key names, which is Popdeck's menu
  EXPECT_TRUE(WaitUntil([] { return OpenPopup() != nullptr; }, 8000));
  PressKey(VK_ESCAPE);
}

TEST_F(Phone, AutoRunStartsPopdeckSilentlyWithThePhone) {
  HANDLE file = CreateFileW(L"P:\\Windows\\StartUp\\pdeck.lnk", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  std::string const line = "\"P:\\Program Files\\Popdeck\\popdeck.exe\" -startup";
  std::string const text = std::to_string(line.size()) + "#" + line;
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
  Program restarted;
  shell.Stop();
  ASSERT_TRUE(restarted.StartProgram(L"P:\\Windows\\phoneshell.exe", L""));  // the phone starts again
  HWND editor = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (editor = FindEditor()) != nullptr; }, 10000)) << "started from StartUp";
  Sleep(500);
  EXPECT_FALSE(IsWindowVisible(editor)) << "silently";
  PostMessageW(editor, WM_CLOSE, 0, 0);
}

TEST_F(Phone, ImportBringsAStartMenuFolderIntoTheSelectedPopup) {
  StartEditor();
  ASSERT_TRUE(WaitUntil([] { return MenuFileShape(L"default.menu") == L"Popdeck(Popdeck Editor)"; }));
  PressKey(VK_F1);
  ASSERT_TRUE(WaitUntil([] { return FindWindowW(L"#32768", nullptr) != nullptr; }));
  PressKeys(VK_DOWN, 4);  // Preview, Hide, Option, Import Shortcut
  PressKey(VK_RETURN);
  ASSERT_TRUE(WaitForDialog(L"Select File"));
  HWND picker = FindTitled(L"Select File");
  wchar_t folder[MAX_PATH] = {};
  GetDlgItemTextW(picker, 1001, folder, MAX_PATH);
  EXPECT_STREQ(L"\\Windows\\Start Menu\\", folder) << "the picker starts in the Start Menu";
  Sleep(150);
  PressKey(VK_DOWN);  // "..", then Tools
  Sleep(150);
  PressKey(VK_F1);
  EXPECT_TRUE(WaitUntil([] {
    return MenuFileShape(L"default.menu") == L"Popdeck(Popdeck Editor,Message 555,Popdeck Editor)";
  })) << std::string("got ") + [] { auto s = MenuFileShape(L"default.menu"); return std::string(s.begin(), s.end()); }();
}

TEST_F(Phone, OptionsOkWritesEverySettingAndAChangedRowCount) {
  StartEditor();
  PressKey(VK_F1);
  ASSERT_TRUE(WaitUntil([] { return FindWindowW(L"#32768", nullptr) != nullptr; }));
  PressKeys(VK_DOWN, 3);  // Option
  PressKey(VK_RETURN);
  ASSERT_TRUE(WaitForDialog(L"Option"));
  PressKeys(VK_DOWN, 4);  // Auto Run, Use Key, the key list, Paging, the row count (its text selected)
  TypeText(L"12");
  PressKey(VK_F1);
  ASSERT_TRUE(WaitUntil([] { return ReadNumber(L"RowsNum") == 12; }));
  EXPECT_EQ(1u, ReadNumber(L"AutoRegister"));
  EXPECT_EQ(0u, ReadNumber(L"MultiRowsEnabled"));
  EXPECT_EQ(L"", ReadText(HKEY_CURRENT_USER, L"software\\pdeck", L"SkinName"));
}
