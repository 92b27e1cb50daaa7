// The batch editor on real batch files in the program's toolkit folder.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "TestWindows.h"
#include "batch/BatchEditorDialog.h"
#include "batch/BatchFile.h"
#include "support/Program.h"

namespace {

std::string ReadAll(std::wstring const& path) {
  std::string bytes;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "(unreadable)";
  char buffer[65536];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof(buffer), &got, nullptr) && got > 0) bytes.append(buffer, got);
  CloseHandle(file);
  return bytes;
}

bool WriteAll(std::wstring const& path, std::string const& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool const ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size();
  CloseHandle(file);
  return ok;
}

// What the user saw when the editor was asked to open a batch: the warning's text (empty
// without one) and whether the editor itself came up. Each is answered: the warning with OK,
// the editor with Cancel.
struct Seen {
  std::wstring warning;
  bool editorShown = false;
  INT_PTR result = 0;
};

Seen OpenForEditing(wchar_t const* name) {
  HWND owner = testing_windows::CreateOwner();
  Seen seen;
  std::atomic<bool> ended{false};
  std::thread answerer([&] {
    for (DWORD start = GetTickCount(); !ended && GetTickCount() - start < 10000; Sleep(10)) {
      if (HWND box = FindWindowW(L"#32770", L"Warning")) {
        wchar_t text[1024] = {};
        for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
          GetWindowTextW(child, text, 1024);
          if (wcsstr(text, name)) seen.warning = text;
        }
        if (seen.warning.empty()) seen.warning = L"(a warning without the file's name)";
        PostMessageW(box, WM_COMMAND, IDOK, 0);
      }
      HWND editor = FindWindowW(nullptr, L"Batch Command");
      if (editor && IsWindowVisible(editor)) {
        seen.editorShown = true;
        PostMessageW(editor, WM_COMMAND, IDM_BATCH_CANCEL, 0);
      }
    }
  });
  BatchEditorDialog editor(name, false);
  seen.result = editor.DoModal(owner);
  ended = true;
  answerer.join();
  DestroyWindow(owner);
  return seen;
}

}  // namespace

// A batch the editor cannot read whole would show empty or cut short, and Save would write
// that over it: it is not opened, the user is told which file, and the file stays as it was.
TEST(BatchEditor, ABatchThatCannotBeReadWholeIsNotOpenedAndStaysAsItWas) {
  wchar_t folder[MAX_PATH] = {};
  ProgramFolder(folder, true);
  CreateDirectoryW((std::wstring(folder) + L"toolkit").c_str(), nullptr);
  std::string const line("b\0\r\0\n\0", 6);
  struct Case {
    char const* what;
    bool locked;        // another program holds it open, sharing nothing
    std::size_t lines;  // of "b", after the byte-order mark
  } const cases[] = {
      {"locked by another program", true, 3},
      {"over the read limit", false, 1024 * 1024 / 6 + 1},
      {"read whole", false, 3},
  };
  wchar_t const name[] = L"popdeck unit test batch";
  std::wstring const path = BatchFilePath(name);
  for (Case const& test : cases) {
    std::string bytes("\xFF\xFE", 2);
    for (std::size_t i = 0; i < test.lines; ++i) bytes += line;
    ASSERT_TRUE(WriteAll(path, bytes)) << test.what;
    HANDLE lock = test.locked ? CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)
                              : INVALID_HANDLE_VALUE;
    if (test.locked) {
      ASSERT_NE(INVALID_HANDLE_VALUE, lock) << test.what;
    }
    Seen const seen = OpenForEditing(name);
    if (lock != INVALID_HANDLE_VALUE) CloseHandle(lock);
    bool const readable = !test.locked && bytes.size() <= 1024 * 1024;
    EXPECT_EQ(readable, seen.editorShown) << test.what;
    EXPECT_EQ(readable, seen.warning.empty()) << test.what;
    if (!readable) {
      EXPECT_NE(std::wstring::npos, seen.warning.find(name)) << test.what << ": the file is named";
    }
    EXPECT_EQ(2, seen.result) << test.what;
    EXPECT_TRUE(ReadAll(path) == bytes) << test.what << ": the file changed";
  }
  DeleteFileW(path.c_str());
}

// Lines the editor cannot read are dropped at the next save: the user hears how many when the
// batch opens, and the file is left as it is until a save.
TEST(BatchEditor, LinesTheEditorCannotReadAreCountedAndToldBeforeEditing) {
  wchar_t folder[MAX_PATH] = {};
  ProgramFolder(folder, true);
  CreateDirectoryW((std::wstring(folder) + L"toolkit").c_str(), nullptr);
  auto file = [](std::u16string const& text) {
    std::string bytes("\xFF\xFE", 2);
    for (char16_t unit : text) {
      bytes += static_cast<char>(unit & 0xFF);
      bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
  };
  struct Case {
    char const* what;
    std::u16string text;
    std::size_t loaded, dropped;
    wchar_t const* told;  // in the warning, or none
  } const cases[] = {
      {"every line read", u"b\r\nr\\Windows\\tmail.exe\r\ns500\r\n", 3, 0, nullptr},
      {"blank lines are no loss", u"b\r\n\r\n\r\nb\r\n", 2, 0, nullptr},
      {"a typo", u"b\r\nSleep 500\r\nb\r\n", 2, 1, L"1 line of"},
      {"an unknown letter and a Sleep without its number", u"q\\x.exe\r\nb\r\nsabc\r\n", 1, 2, L"2 lines of"},
  };
  wchar_t const name[] = L"popdeck unit test batch";
  std::wstring const path = BatchFilePath(name);
  for (Case const& test : cases) {
    std::string const bytes = file(test.text);
    ASSERT_TRUE(WriteAll(path, bytes)) << test.what;
    std::vector<batchfile::Command> commands;
    std::size_t dropped = 99;
    ASSERT_EQ(BatchLoad::kRead, LoadBatchCommands(path.c_str(), commands, &dropped)) << test.what;
    EXPECT_EQ(test.loaded, commands.size()) << test.what;
    EXPECT_EQ(test.dropped, dropped) << test.what;
    Seen const seen = OpenForEditing(name);
    EXPECT_TRUE(seen.editorShown) << test.what << ": the batch opens all the same";
    if (test.told) {
      EXPECT_NE(std::wstring::npos, seen.warning.find(test.told)) << test.what;
      EXPECT_NE(std::wstring::npos, seen.warning.find(L"leaves")) << test.what << ": what a save does";
    } else {
      EXPECT_TRUE(seen.warning.empty()) << test.what;
    }
    EXPECT_TRUE(ReadAll(path) == bytes) << test.what << ": the file changed";
  }
  DeleteFileW(path.c_str());
}

// A batch file's path is never longer than the platform's 260 characters: a name that would
// make it longer names no batch file, rather than a path cut short or one longer than the
// buffers that carry it.
TEST(BatchEditor, ANameThatMakesThePathTooLongNamesNoBatchFile) {
  wchar_t folder[MAX_PATH] = {};
  std::size_t const used = static_cast<std::size_t>(ProgramFolder(folder, true)) + wcslen(L"toolkit\\.btr");
  ASSERT_LT(used, static_cast<std::size_t>(MAX_PATH - 1));
  std::wstring const longest(MAX_PATH - 1 - used, L'a');
  EXPECT_EQ(std::wstring(folder) + L"toolkit\\" + longest + L".btr", BatchFilePath(longest));
  EXPECT_TRUE(IsBatchName(longest.c_str()));
  std::wstring const tooLong = longest + L"a";
  EXPECT_EQ(L"", BatchFilePath(tooLong));
  EXPECT_FALSE(IsBatchName(tooLong.c_str()));
}
