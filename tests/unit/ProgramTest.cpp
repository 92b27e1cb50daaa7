#include <gtest/gtest.h>

#include <windows.h>

#include <string>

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
