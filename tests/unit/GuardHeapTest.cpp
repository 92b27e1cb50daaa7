// The unit tests run on the guard heap: a block's end lies against a page no one may touch,
// and a fault planted in a program of this build stops it with a report that says what and
// where. Were the guard heap left out of the build, these would fail.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <new>
#include <string>
#include <vector>

namespace {

struct Outcome {
  DWORD exitCode = 0;
  std::string report;
};

// This test program again, listing its tests only, with GUARD_HEAP_PLANT set to `fault`.
Outcome RunPlanted(wchar_t const* fault) {
  wchar_t program[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, program, MAX_PATH);
  wchar_t folder[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, folder);
  std::wstring const reportPath = std::wstring(folder) + L"guard-plant-" + fault + L".txt";
  DeleteFileW(reportPath.c_str());

  SetEnvironmentVariableW(L"GUARD_HEAP_PLANT", fault);
  SetEnvironmentVariableW(L"GUARD_HEAP_REPORT", reportPath.c_str());
  std::wstring command = L"\"" + std::wstring(program) + L"\" --gtest_list_tests --gtest_filter=None";
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = startup.hStdError = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  PROCESS_INFORMATION process = {};
  BOOL const started = CreateProcessW(program, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
  SetEnvironmentVariableW(L"GUARD_HEAP_PLANT", nullptr);
  SetEnvironmentVariableW(L"GUARD_HEAP_REPORT", nullptr);
  CloseHandle(startup.hStdOutput);
  Outcome run;
  EXPECT_TRUE(started) << "the test program did not start again";
  if (!started) return run;
  if (WaitForSingleObject(process.hProcess, 60000) != WAIT_OBJECT_0) {
    ADD_FAILURE() << "the test program did not end";
    TerminateProcess(process.hProcess, 1);
  }
  GetExitCodeProcess(process.hProcess, &run.exitCode);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  HANDLE file = CreateFileW(reportPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0) run.report.append(buffer, read);
    CloseHandle(file);
  }
  DeleteFileW(reportPath.c_str());
  return run;
}

}  // namespace

TEST(GuardHeap, APlantedFaultStopsTheProgramAndSaysWhatAndWhere) {
  struct Case {
    wchar_t const* fault;
    char const* says;
  } const cases[] = {
      {L"after-free", "a read at"},
      {L"past-end", "a write at"},
      {L"past-end-unaligned", "a write past the end of a block, found at its delete"},
  };
  for (auto const& c : cases) {
    Outcome const run = RunPlanted(c.fault);
    EXPECT_EQ(86u, run.exitCode) << "planted " << std::string(c.fault, c.fault + wcslen(c.fault));
    EXPECT_NE(std::string::npos, run.report.find(c.says)) << run.report;
    EXPECT_NE(std::string::npos, run.report.find("unit_tests.exe+0x")) << "the report names the code: " << run.report;
  }
  Outcome const after = RunPlanted(L"after-free");
  EXPECT_NE(std::string::npos, after.report.find("8 bytes into a block of 24 bytes")) << after.report;
  EXPECT_NE(std::string::npos, after.report.find("deleted at:")) << after.report;
  Outcome const past = RunPlanted(L"past-end");
  EXPECT_NE(std::string::npos, past.report.find("0 bytes past the end of a block of 32 bytes")) << past.report;
}

TEST(GuardHeap, WithNothingPlantedTheProgramRunsOn) {
  Outcome const run = RunPlanted(L"nothing");
  EXPECT_EQ(0u, run.exitCode);
  EXPECT_EQ("", run.report);
}

TEST(GuardHeap, ABlockEndsAgainstAnInaccessiblePageAndIsInaccessibleOnceDeleted) {
  for (std::size_t size : {std::size_t(1), std::size_t(16), std::size_t(100), std::size_t(4096), std::size_t(70000)}) {
    auto* block = new unsigned char[size];
    std::uintptr_t volatile const at = reinterpret_cast<std::uintptr_t>(block);
    std::uintptr_t const end = at + size;
    MEMORY_BASIC_INFORMATION after = {};
    ASSERT_NE(0u, VirtualQuery(reinterpret_cast<void*>((end + 4095) / 4096 * 4096), &after, sizeof(after)));
    EXPECT_NE(static_cast<DWORD>(MEM_COMMIT), after.State) << "the page after a block of " << size;
    EXPECT_LT((end + 4095) / 4096 * 4096 - end, 16u) << "a block of " << size << " ends within its alignment of the page";
    delete[] block;
    MEMORY_BASIC_INFORMATION freed = {};
    ASSERT_NE(0u, VirtualQuery(reinterpret_cast<void*>(at), &freed, sizeof(freed)));
    EXPECT_NE(static_cast<DWORD>(MEM_COMMIT), freed.State) << "a deleted block of " << size;
    auto* again = new unsigned char[size];
    EXPECT_NE(at, reinterpret_cast<std::uintptr_t>(again)) << "a deleted block's address is not given out again";
    delete[] again;
  }
}

// Every form of operator new: the block is aligned as asked and ends within its alignment (and
// the bytes that keep it 16-byte aligned) of the guard page.
TEST(GuardHeap, EveryFormOfNewIsAlignedAndEndsAgainstTheGuardPage) {
  struct Case {
    char const* form;
    std::size_t size;
    std::size_t align;
    void* block;
  };
  std::vector<Case> const cases = {
      {"new", 24, 16, ::operator new(24)},
      {"new, nothing thrown", 0, 16, ::operator new(0, std::nothrow)},
      {"new[]", 33, 16, ::operator new[](33)},
      {"new aligned 32", 40, 32, ::operator new(40, std::align_val_t{32})},
      {"new[] aligned 4096", 100, 4096, ::operator new[](100, std::align_val_t{4096})},
      {"new aligned 8192, nothing thrown", 5000, 8192, ::operator new(5000, std::align_val_t{8192}, std::nothrow)},
  };
  for (Case const& c : cases) {
    auto const at = reinterpret_cast<std::uintptr_t>(c.block);
    ASSERT_NE(0u, at) << c.form;
    EXPECT_EQ(0u, at % c.align) << c.form;
    // The first page from the block's end on that cannot be touched.
    std::uintptr_t guard = (at + c.size + 4095) / 4096 * 4096;
    for (MEMORY_BASIC_INFORMATION page = {};
         VirtualQuery(reinterpret_cast<void*>(guard), &page, sizeof(page)) && page.State == MEM_COMMIT;)
      guard += 4096;
    EXPECT_LT(guard - at - c.size, c.align + 16) << c.form;
  }
  ::operator delete(cases[0].block);
  ::operator delete(cases[1].block, std::nothrow);
  ::operator delete[](cases[2].block);
  ::operator delete(cases[3].block, std::align_val_t{32});
  ::operator delete[](cases[4].block, std::align_val_t{4096});
  ::operator delete(cases[5].block, std::align_val_t{8192}, std::nothrow);
}
