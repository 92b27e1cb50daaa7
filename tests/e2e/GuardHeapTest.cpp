// The program on the test phone is the guard heap's build: a fault planted in it as it starts
// stops it at once, with a report beside it that says what and where. Were the end-to-end tests
// run on the shipped build, this would fail.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "Phone.h"

namespace {

using namespace phone;

class GuardedProgram : public PhoneTest {};

}  // namespace

TEST_F(GuardedProgram, APlantedFaultStopsItWithAReport) {
  struct Case {
    wchar_t const* fault;
    char const* says;
  } const cases[] = {{L"after-free", "bytes into a block of 24 bytes at"}, {L"past-end", "bytes past the end of a block of 32 bytes"}};
  for (auto const& c : cases) {
    std::wstring const report = GuardHeapReportPath();
    DeleteFileW(report.c_str());
    SetEnvironmentVariableW(L"GUARD_HEAP_PLANT", c.fault);
    Program program;
    bool const started = program.Start(L"");
    SetEnvironmentVariableW(L"GUARD_HEAP_PLANT", nullptr);
    ASSERT_TRUE(started);
    EXPECT_EQ(86u, program.WaitForExit(20000));
    std::vector<std::uint8_t> const bytes = ReadFileBytes(report);
    std::string const text(bytes.begin(), bytes.end());
    EXPECT_NE(std::string::npos, text.find(c.says)) << text;
    EXPECT_NE(std::string::npos, text.find("popdeck.exe+0x")) << text;
    DeleteFileW(report.c_str());
  }
}
