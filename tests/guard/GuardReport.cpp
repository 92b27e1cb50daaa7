// What the guard heap says when it stops the program: the fault, the block it touched, and
// the code that faulted, made and deleted the block, as module+offset lines that
// tools/guard-symbols turns into functions and lines.
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "GuardHeap.h"

namespace guard_heap {
namespace {

// The report is put together without the heap: the program may be stopping inside it.
char report[16384];
std::size_t reportSize = 0;

void Add(char const* format, ...) {
  if (reportSize >= sizeof(report) - 1) return;
  va_list args;
  va_start(args, format);
  int const written = std::vsnprintf(report + reportSize, sizeof(report) - reportSize, format, args);
  va_end(args);
  if (written > 0) reportSize += static_cast<std::size_t>(written);
  if (reportSize > sizeof(report) - 1) reportSize = sizeof(report) - 1;
}

// One code address as "module+0xOFFSET".
void AddFrame(void const* address) {
  HMODULE module = nullptr;
  char path[MAX_PATH] = "?";
  if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         static_cast<char const*>(address), &module)) {
    GetModuleFileNameA(module, path, MAX_PATH);
  }
  char const* name = std::strrchr(path, '\\');
  name = name ? name + 1 : path;
  Add("    %s+0x%llx\n", name,
      static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(address) - reinterpret_cast<std::uintptr_t>(module)));
}

void AddFrames(void* const* frames, int count) {
  for (int i = 0; i < count && frames[i]; ++i) {
    if (frames[i] == kOtherFrames) {
      Add("    ... (frames of the platform's modules)\n");
    } else {
      AddFrame(frames[i]);
    }
  }
}

// The faulting thread's stack, unwound from its context, as long as the unwinding stays on the
// thread's stack.
void AddStack(CONTEXT const* context) {
  // The thread's stack: from its reservation's start to the end of the part in use, which holds
  // this very frame (the handler runs on the faulting thread).
  MEMORY_BASIC_INFORMATION stack = {};
  VirtualQuery(&stack, &stack, sizeof(stack));
  auto const low = reinterpret_cast<DWORD64>(stack.AllocationBase);
  auto const high = reinterpret_cast<DWORD64>(stack.BaseAddress) + stack.RegionSize;
  CONTEXT at = *context;
  for (int depth = 0; depth < 24 && at.Rip; ++depth) {
    AddFrame(reinterpret_cast<void const*>(at.Rip));
    if (at.Rsp < low || at.Rsp + 8 > high) break;
    DWORD64 imageBase = 0;
    PRUNTIME_FUNCTION function = RtlLookupFunctionEntry(at.Rip, &imageBase, nullptr);
    if (!function) {
      // A leaf function: its return address is on top of the stack.
      at.Rip = *reinterpret_cast<DWORD64 const*>(at.Rsp);
      at.Rsp += 8;
      continue;
    }
    void* handlerData = nullptr;
    DWORD64 establisher = 0;
    RtlVirtualUnwind(UNW_FLAG_NHANDLER, imageBase, at.Rip, function, &at, &handlerData, &establisher, nullptr);
  }
}

void AddBlock(std::uintptr_t address) {
  Block const* block = BlockAt(address);
  if (!block) return;
  std::uintptr_t const object = block->object;
  std::uintptr_t const objectEnd = object + block->size;
  if (address >= objectEnd) {
    Add("  %llu bytes past the end of a block of %u bytes at 0x%llx%s\n",
        static_cast<unsigned long long>(address - objectEnd), block->size, static_cast<unsigned long long>(object),
        block->freed ? ", deleted before" : "");
  } else if (address >= object) {
    Add("  %llu bytes into a block of %u bytes at 0x%llx%s\n", static_cast<unsigned long long>(address - object),
        block->size, static_cast<unsigned long long>(object), block->freed ? ", deleted before" : "");
  } else {
    Add("  %llu bytes before a block of %u bytes at 0x%llx%s\n", static_cast<unsigned long long>(object - address),
        block->size, static_cast<unsigned long long>(object), block->freed ? ", deleted before" : "");
  }
  Add("  the block was made at:\n");
  AddFrames(block->allocatedAt, Block::kFrames);
  if (block->freed) {
    Add("  and deleted at:\n");
    AddFrames(block->freedAt, Block::kFrames);
  }
}

// The report from `from` on.
void WriteFrom(HANDLE file, std::size_t from) {
  if (file == INVALID_HANDLE_VALUE || !file || from >= reportSize) return;
  DWORD written = 0;
  WriteFile(file, report + from, static_cast<DWORD>(reportSize - from), &written, nullptr);
}

void Write(HANDLE file) { WriteFrom(file, 0); }

// The report file: GUARD_HEAP_REPORT when it is set, else guard-heap-report.txt beside the
// program.
void WriteReportFile(std::size_t from) {
  char path[MAX_PATH] = {};
  DWORD const named = GetEnvironmentVariableA("GUARD_HEAP_REPORT", path, MAX_PATH);
  if (named == 0 || named >= MAX_PATH) {
    DWORD const length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    char* slash = length > 0 && length < MAX_PATH ? std::strrchr(path, '\\') : nullptr;
    if (!slash || static_cast<std::size_t>(slash - path) + 24 >= MAX_PATH) return;
    std::strcpy(slash + 1, "guard-heap-report.txt");
  }
  HANDLE file = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  WriteFrom(file, from);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
}

}  // namespace

void Stop(char const* what, std::uintptr_t address, CONTEXT const* context) {
  // One report: a second thread that faults meanwhile waits for the end.
  static LONG stopping = 0;
  if (InterlockedExchange(&stopping, 1) != 0) {
    for (;;) Sleep(INFINITE);
  }
  char program[MAX_PATH] = "?";
  GetModuleFileNameA(nullptr, program, MAX_PATH);
  Add("guard heap: %s at 0x%llx stopped %s (process %lu, thread %lu)\n", what, static_cast<unsigned long long>(address),
      program, GetCurrentProcessId(), GetCurrentThreadId());
  AddBlock(address);
  // What is known so far goes out first: unwinding a damaged stack may fault again.
  Write(GetStdHandle(STD_ERROR_HANDLE));
  WriteReportFile(0);
  std::size_t const written = reportSize;
  Add("  where:\n");
  if (context) {
    AddStack(context);
  } else {
    void* frames[24] = {};
    USHORT const count = RtlCaptureStackBackTrace(1, 24, frames, nullptr);
    AddFrames(frames, count);
  }
  WriteFrom(GetStdHandle(STD_ERROR_HANDLE), written);
  WriteReportFile(written);
  TerminateProcess(GetCurrentProcess(), kStoppedExitCode);
  for (;;) Sleep(INFINITE);
}

}  // namespace guard_heap
