#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <thread>
#include <vector>

#include "support/Files.h"
#include "support/Program.h"

TEST(Program, FolderEndsWithABackslashAndPrefixesTheProgramPath) {
  wchar_t full[MAX_PATH] = {};
  wchar_t folder[MAX_PATH] = {};
  int const fullLength = ProgramFolder(full, false);
  int const folderLength = ProgramFolder(folder, true);
  EXPECT_EQ(static_cast<int>(wcslen(full)), fullLength);
  EXPECT_EQ(static_cast<int>(wcslen(folder)), folderLength);
  ASSERT_GT(folderLength, 0);
  EXPECT_EQ(L'\\', folder[folderLength - 1]);
  EXPECT_EQ(std::wstring(full).substr(0, folderLength), std::wstring(folder));
  EXPECT_EQ(std::wstring(L"unit_tests.exe"), std::wstring(full + folderLength));
}

TEST(Program, APathJoinThatDoesNotFitLeavesNoPathRatherThanACutOne) {
  struct Case {
    std::size_t capacity;
    wchar_t const* start;
    wchar_t const* tail;
    bool fits;
    wchar_t const* result;
  };
  Case const cases[] = {
      {18, L"P:\\a\\", L"default.menu", true, L"P:\\a\\default.menu"},  // exactly fits
      {17, L"P:\\a\\", L"default.menu", false, L""},
      {8, L"P:\\", L"", true, L"P:\\"},
      {4, L"P:\\", L"x", false, L""},
  };
  for (Case const& c : cases) {
    std::wstring buffer(c.capacity, L'#');
    wcsncpy(buffer.data(), c.start, c.capacity);
    buffer[c.capacity - 1] = L'\0';
    EXPECT_EQ(c.fits, JoinPath(buffer.data(), c.capacity, c.tail));
    EXPECT_EQ(std::wstring(c.result), std::wstring(buffer.c_str()));
  }
}

namespace {

std::string ReadAll(std::wstring const& path) {
  FileBytes bytes;
  if (!ReadFileBytes(path.c_str(), bytes, 1 << 20)) return "(unreadable)";
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace

// A replace that begins while another program reads the file (its temporary file is there)
// ends with the new file once the reader lets go; one whose reader keeps the file fails and
// leaves the file and no temporary. (Whether the reader let go before the first try to move,
// which a busy machine can make it, is not seen from here.)
TEST(Files, AReplaceBegunWhileTheFileIsReadEndsWithTheNewFileOrFailsCleanly) {
  wchar_t folder[MAX_PATH] = {};
  ASSERT_NE(0u, GetTempPathW(MAX_PATH, folder));
  std::wstring const path = std::wstring(folder) + L"popdeck-replace-test.menu";
  ASSERT_TRUE(ReplaceFileWith(path.c_str(), {'o', 'l', 'd'}));
  auto openForReading = [&] {
    return CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
                       nullptr);
  };

  // Another program reads the file for a moment while it is replaced.
  HANDLE reader = openForReading();
  ASSERT_NE(INVALID_HANDLE_VALUE, reader);
  std::wstring const temporary = path + L".tmp";
  std::thread letGo([&] {
    for (DWORD start = GetTickCount(); GetTickCount() - start < 5000; Sleep(1)) {
      if (GetFileAttributesW(temporary.c_str()) != INVALID_FILE_ATTRIBUTES) break;  // the replace has begun
    }
    CloseHandle(reader);
  });
  EXPECT_TRUE(ReplaceFileWith(path.c_str(), {'n', 'e', 'w'}));
  letGo.join();
  EXPECT_EQ("new", ReadAll(path));

  // One that keeps it open: the save fails and the file is as it was, with no temporary left.
  reader = openForReading();
  ASSERT_NE(INVALID_HANDLE_VALUE, reader);
  // (The phone's file system, like this one, does not replace a file that is open.)
  EXPECT_FALSE(ReplaceFileWith(path.c_str(), {'l', 'o', 's', 't'}));
  CloseHandle(reader);
  EXPECT_EQ("new", ReadAll(path));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((path + L".tmp").c_str()));
  DeleteFileW(path.c_str());
}
