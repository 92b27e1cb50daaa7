// The words of the shell's box for a file it could not open.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "device/Device.h"

namespace {

std::wstring const kFile = L"\\Windows\\gone.exe";

TEST(OpenFailureText, NamesTheFileAndLeavesNoInsertOrLineEnd) {
  struct Case {
    DWORD error;
    bool noProgram;
    bool namesTheFile;
  } const cases[] = {
      {ERROR_FILE_NOT_FOUND, false, false},
      {ERROR_BAD_EXE_FORMAT, false, true},  // the system's words say "%1"
      {0x2000FFFF, false, true},            // no system words: the program's own
      {ERROR_SUCCESS, true, true},          // no program opens its kind
  };
  for (Case const& c : cases) {
    std::wstring const text = device::OpenFailureText(kFile, c.error, c.noProgram);
    SCOPED_TRACE(std::to_string(c.error) + (c.noProgram ? " no program" : ""));
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(std::wstring::npos, text.find(L'%')) << std::string(text.begin(), text.end());
    EXPECT_EQ(std::wstring::npos, text.find_first_of(L"\r\n"));
    EXPECT_EQ(c.namesTheFile, text.find(L"\"" + kFile + L"\"") != std::wstring::npos)
        << std::string(text.begin(), text.end());
  }
  EXPECT_EQ(L"No program opens \"\\Windows\\gone.exe\".", device::OpenFailureText(kFile, 0, true));
}

}  // namespace
