#include <gtest/gtest.h>

#include <windows.h>

#include <string>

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
