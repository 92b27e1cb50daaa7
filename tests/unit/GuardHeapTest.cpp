// The unit tests run on the guard heap, in either of its modes: a block's end (or, in the
// backward mode, its start) lies against a page no one may touch, and a fault planted in a
// program of this build stops it with a report that says what and where. Were the guard heap
// left out of the build, these would fail.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "guard/GuardPlant.h"

namespace {

bool Backward() {
  char const* mode = std::getenv("GUARD_HEAP_MODE");
  return mode && std::string(mode) == "backward";
}

struct Outcome {
  DWORD exitCode = 0;
  std::string report;
};

// This test program again, listing its tests only, with GUARD_HEAP_PLANT set to `fault`, in the
// guard heap's mode `mode` ("forward" or "backward").
Outcome RunPlanted(wchar_t const* fault, wchar_t const* mode = L"forward") {
  wchar_t program[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, program, MAX_PATH);
  wchar_t folder[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, folder);
  std::wstring const reportPath = std::wstring(folder) + L"guard-plant-" + fault + L".txt";
  DeleteFileW(reportPath.c_str());

  wchar_t modeBefore[16] = {};
  DWORD const hadMode = GetEnvironmentVariableW(L"GUARD_HEAP_MODE", modeBefore, 16);
  SetEnvironmentVariableW(L"GUARD_HEAP_PLANT", fault);
  SetEnvironmentVariableW(L"GUARD_HEAP_REPORT", reportPath.c_str());
  SetEnvironmentVariableW(L"GUARD_HEAP_MODE", mode);
  std::wstring command = L"\"" + std::wstring(program) + L"\" --gtest_list_tests --gtest_filter=None";
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = startup.hStdError = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  PROCESS_INFORMATION process = {};
  BOOL const started = CreateProcessW(program, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
  SetEnvironmentVariableW(L"GUARD_HEAP_PLANT", nullptr);
  SetEnvironmentVariableW(L"GUARD_HEAP_REPORT", nullptr);
  SetEnvironmentVariableW(L"GUARD_HEAP_MODE", hadMode > 0 && hadMode < 16 ? modeBefore : nullptr);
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

std::string Narrow(wchar_t const* text) { return std::string(text, text + wcslen(text)); }

// The offsets of the "unit_tests.exe+0x..." frames of the stack under `heading` in a report.
std::vector<std::uintptr_t> FramesAfter(std::string const& report, char const* heading) {
  std::vector<std::uintptr_t> frames;
  std::size_t at = report.find(heading);
  if (at == std::string::npos) return frames;
  for (at = report.find('\n', at); at != std::string::npos && report.compare(at + 1, 4, "    ") == 0; at = report.find('\n', at + 1)) {
    if (report.compare(at + 5, 17, "unit_tests.exe+0x") == 0)
      frames.push_back(std::strtoull(report.c_str() + at + 22, nullptr, 16));
  }
  return frames;
}

// The offset of the first "unit_tests.exe+0x..." frame after `heading` in a report, or 0.
std::uintptr_t FirstFrameAfter(std::string const& report, char const* heading) {
  std::size_t const at = report.find(heading);
  if (at == std::string::npos) return 0;
  std::size_t const frame = report.find("unit_tests.exe+0x", at);
  if (frame == std::string::npos || report.find('\n', at + std::strlen(heading) + 1) < frame - 4) return 0;
  return std::strtoull(report.c_str() + frame + std::strlen("unit_tests.exe+0x"), nullptr, 16);
}

// True when the code at `offset` into this program lies inside `function`.
bool Inside(std::uintptr_t offset, void const* function) {
  auto const base = reinterpret_cast<std::uintptr_t>(GetModuleHandleW(nullptr));
  DWORD64 imageBase = 0;
  PRUNTIME_FUNCTION const entry = RtlLookupFunctionEntry(reinterpret_cast<DWORD64>(function), &imageBase, nullptr);
  if (!entry) return false;
  // A frame's address is where its call returns to, just past the call.
  return offset > imageBase + entry->BeginAddress - base && offset <= imageBase + entry->EndAddress - base;
}

}  // namespace

// Each fault in each mode that sees it: the forward mode the bytes after a block, at once; the
// backward mode the bytes before it at once and those after its end at its delete.
TEST(GuardHeap, APlantedFaultStopsTheProgramAndSaysWhatAndWhere) {
  struct Case {
    wchar_t const* fault;
    wchar_t const* mode;
    char const* what;
    char const* where;
  } const cases[] = {
      {L"after-free", L"forward", "a read at", "8 bytes into a block of 24 bytes"},
      {L"after-free", L"backward", "a read at", "8 bytes into a block of 24 bytes"},
      {L"past-end", L"forward", "a write at", "0 bytes past the end of a block of 32 bytes"},
      {L"past-end", L"backward", "a write past the end of a block, found at its delete", "0 bytes past the end of a block of 32 bytes"},
      {L"past-end-unaligned", L"forward", "a write at", "0 bytes past the end of a block of 13 bytes"},
      {L"past-end-unaligned", L"backward", "a write past the end of a block, found at its delete", "0 bytes past the end of a block of 13 bytes"},
      {L"read-past-caption", L"forward", "a read at", "0 bytes past the end of a block of 26 bytes"},
      {L"before-start", L"backward", "a read at", "40 bytes before a block of 24 bytes"},
      {L"write-before-start", L"backward", "a write at", "1 bytes before a block of 4000 bytes"},
      {L"delete-of-new-array", L"forward", "a delete of a block made by new[]", "0 bytes into a block of 40 bytes"},
      {L"delete-of-new-array", L"backward", "a delete of a block made by new[]", "0 bytes into a block of 40 bytes"},
      {L"delete-array-of-new", L"forward", "a delete[] of a block made by new", "0 bytes into a block of 40 bytes"},
      {L"delete-array-of-new", L"backward", "a delete[] of a block made by new", "0 bytes into a block of 40 bytes"},
  };
  for (auto const& c : cases) {
    std::string const name = Narrow(c.fault) + " in the " + Narrow(c.mode) + " mode";
    Outcome const run = RunPlanted(c.fault, c.mode);
    EXPECT_EQ(86u, run.exitCode) << name;
    EXPECT_NE(std::string::npos, run.report.find(std::string("guard heap: ") + c.what)) << name << ": " << run.report;
    EXPECT_NE(std::string::npos, run.report.find(c.where)) << name << ": " << run.report;
    EXPECT_NE(std::string::npos, run.report.find("the block was made at:\n    unit_tests.exe+0x")) << name << ": " << run.report;
    EXPECT_NE(std::string::npos, run.report.find("where:\n    unit_tests.exe+0x")) << name << ": " << run.report;
  }
}

// A block deleted by a tree view's notification, as the menus' records are: the stack it was
// deleted at holds the program's own frames, from the notification's handler to the code that
// deleted the tree item, past the platform's frames between them.
TEST(GuardHeap, TheDeletedAtStackReachesPastThePlatformsFrames) {
  for (wchar_t const* mode : {L"forward", L"backward"}) {
    Outcome const run = RunPlanted(L"after-free-in-tree-view", mode);
    EXPECT_EQ(86u, run.exitCode) << Narrow(mode);
    std::vector<std::uintptr_t> const frames = FramesAfter(run.report, "and deleted at:");
    bool reached = false;
    for (std::uintptr_t frame : frames) reached = reached || Inside(frame, reinterpret_cast<void const*>(&guard_plant::DeleteThroughATreeView));
    EXPECT_TRUE(reached) << Narrow(mode) << ": " << run.report;
  }
}

// The stacks start at the program's own code: the functions that made and deleted the block,
// not the guard heap's nor their callers'.
TEST(GuardHeap, TheStacksOfABlockStartWhereTheProgramMadeAndDeletedIt) {
  for (wchar_t const* mode : {L"forward", L"backward"}) {
    Outcome const run = RunPlanted(L"after-free", mode);
    std::uintptr_t const made = FirstFrameAfter(run.report, "the block was made at:");
    std::uintptr_t const deleted = FirstFrameAfter(run.report, "and deleted at:");
    EXPECT_TRUE(Inside(made, reinterpret_cast<void const*>(&guard_plant::MakeForThePlant)))
        << Narrow(mode) << ", made at 0x" << std::hex << made << ": " << run.report;
    EXPECT_TRUE(Inside(deleted, reinterpret_cast<void const*>(&guard_plant::DeleteForThePlant)))
        << Narrow(mode) << ", deleted at 0x" << std::hex << deleted << ": " << run.report;
  }
}

TEST(GuardHeap, WithNothingPlantedTheProgramRunsOn) {
  Outcome const run = RunPlanted(L"nothing");
  EXPECT_EQ(0u, run.exitCode);
  EXPECT_EQ("", run.report);
}

// The forward mode: a block ends right at a page that is never committed, an odd-sized one too.
// The backward mode: it starts right after one. Either way its pages go once it is deleted.
TEST(GuardHeap, ABlockLiesAgainstAnInaccessiblePageAndIsInaccessibleOnceDeleted) {
  bool const backward = Backward();
  for (std::size_t size : {std::size_t(1), std::size_t(13), std::size_t(16), std::size_t(26), std::size_t(100),
                           std::size_t(4096), std::size_t(70000)}) {
    auto* block = new unsigned char[size];
    std::uintptr_t volatile const at = reinterpret_cast<std::uintptr_t>(block);
    std::uintptr_t const guard = backward ? at - 1 : at + size;
    MEMORY_BASIC_INFORMATION page = {};
    ASSERT_NE(0u, VirtualQuery(reinterpret_cast<void*>(guard), &page, sizeof(page)));
    EXPECT_NE(static_cast<DWORD>(MEM_COMMIT), page.State) << "the byte " << (backward ? "before" : "after") << " a block of " << size;
    MEMORY_BASIC_INFORMATION inside = {};
    ASSERT_NE(0u, VirtualQuery(reinterpret_cast<void*>(backward ? at : at + size - 1), &inside, sizeof(inside)));
    EXPECT_EQ(static_cast<DWORD>(MEM_COMMIT), inside.State) << "the block's own " << (backward ? "first" : "last") << " byte, " << size;
    delete[] block;
    MEMORY_BASIC_INFORMATION freed = {};
    ASSERT_NE(0u, VirtualQuery(reinterpret_cast<void*>(at), &freed, sizeof(freed)));
    EXPECT_NE(static_cast<DWORD>(MEM_COMMIT), freed.State) << "a deleted block of " << size;
    auto* again = new unsigned char[size];
    EXPECT_NE(at, reinterpret_cast<std::uintptr_t>(again)) << "a deleted block's address is not given out again";
    delete[] again;
  }
}

// Every form of operator new: the block is aligned as asked, or as an object of its size can
// need (24 bytes at 8, 33 at 1), and lies against its guard page: in the forward mode it ends
// on it (short of it by less than an alignment asked beyond that), in the backward mode it
// starts right after it.
TEST(GuardHeap, EveryFormOfNewIsAlignedAndLiesAgainstTheGuardPage) {
  struct Case {
    char const* form;
    std::size_t size;
    std::size_t align;
    bool asked;  // an alignment asked for, which may leave bytes before the guard page
    void* block;
  };
  std::vector<Case> const cases = {
      {"new", 24, 8, false, ::operator new(24)},
      {"new, nothing thrown", 0, 16, false, ::operator new(0, std::nothrow)},
      {"new[]", 33, 1, false, ::operator new[](33)},
      {"new[] of 48", 48, 16, false, ::operator new[](48)},
      {"new aligned 32", 40, 32, true, ::operator new(40, std::align_val_t{32})},
      {"new[] aligned 4096", 100, 4096, true, ::operator new[](100, std::align_val_t{4096})},
      {"new aligned 8192, nothing thrown", 5000, 8192, true, ::operator new(5000, std::align_val_t{8192}, std::nothrow)},
  };
  bool const backward = Backward();
  for (Case const& c : cases) {
    auto const at = reinterpret_cast<std::uintptr_t>(c.block);
    ASSERT_NE(0u, at) << c.form;
    EXPECT_EQ(0u, at % c.align) << c.form;
    if (backward) {
      MEMORY_BASIC_INFORMATION before = {};
      ASSERT_NE(0u, VirtualQuery(reinterpret_cast<void*>(at - 1), &before, sizeof(before)));
      EXPECT_NE(static_cast<DWORD>(MEM_COMMIT), before.State) << c.form;
      continue;
    }
    // The first page from the block's end on that cannot be touched.
    std::uintptr_t guard = (at + c.size + 4095) / 4096 * 4096;
    for (MEMORY_BASIC_INFORMATION page = {};
         VirtualQuery(reinterpret_cast<void*>(guard), &page, sizeof(page)) && page.State == MEM_COMMIT;)
      guard += 4096;
    if (c.asked) {
      EXPECT_LT(guard - at - c.size, c.align) << c.form;
    } else {
      EXPECT_EQ(guard, at + c.size) << c.form;
    }
  }
  ::operator delete(cases[0].block);
  ::operator delete(cases[1].block, std::nothrow);
  ::operator delete[](cases[2].block);
  ::operator delete[](cases[3].block);
  ::operator delete(cases[4].block, std::align_val_t{32});
  ::operator delete[](cases[5].block, std::align_val_t{4096});
  ::operator delete(cases[6].block, std::align_val_t{8192}, std::nothrow);
}
