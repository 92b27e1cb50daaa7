// The guard heap of the test builds: every operator new of the program gets pages of its own,
// its end against a page that is never accessible, and a block once deleted is made
// inaccessible and never handed out again. A read or write past a block's end or after its
// delete stops the program at once, with a report of where (see GuardReport.cpp).
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace guard_heap {

// The exit code of a program the guard heap stopped.
UINT const kStoppedExitCode = 86;

// What the guard knows of one block, kept outside the block's own pages.
struct Block {
  std::uintptr_t first;   // the block's first page; its pages end at the guard page
  std::uintptr_t object;  // what operator new returned
  std::uint32_t size;     // the bytes asked for
  std::uint32_t pages;    // the pages before the guard page
  LONG volatile freed;  // 1 once deleted
  static int const kFrames = 6;
  void* allocatedAt[kFrames];
  void* freedAt[kFrames];
};

// The block whose pages or guard page hold `address`, or null. For the report only: it
// walks every block the run has made.
Block const* BlockAt(std::uintptr_t address);
// True when `address` lies in the address space the guard heap keeps.
bool Owns(std::uintptr_t address);

// Writes a report of a fault and ends the process with kStoppedExitCode. `context` is the
// faulting thread's, or null for a fault the heap itself found (a damaged block at its delete).
[[noreturn]] void Stop(char const* what, std::uintptr_t address, CONTEXT const* context);

}  // namespace guard_heap
