// The guard heap of the test builds: every operator new of the program gets pages of its own,
// one end against a page that is never accessible, and a block once deleted is made
// inaccessible and never handed out again. A read or write past that end or after the delete,
// a delete that does not match its new, stops the program at once, with a report of where (see
// GuardReport.cpp). GUARD_HEAP_MODE=backward puts each block at the start of its pages, against
// a guard page before it; otherwise its end lies against the guard page after it.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace guard_heap {

// The exit code of a program the guard heap stopped.
UINT const kStoppedExitCode = 86;

// What the guard knows of one block, kept outside the block's own pages.
struct Block {
  std::uintptr_t first;   // the block's first page; its guard page comes after its pages, or
                          // just before the first one in the backward mode
  std::uintptr_t object;  // what operator new returned
  std::uint32_t size;     // the bytes asked for
  std::uint32_t pages;    // the pages of the block, less the guard page
  LONG volatile freed;    // 1 once deleted
  bool array;             // made by new[], so deleted by delete[]
  bool backward;          // the guard page lies before the block
  static int const kFrames = 10;
  void* allocatedAt[kFrames];
  void* freedAt[kFrames];
};

// In a block's stacks, where frames of other modules than the program's were left out.
void* const kOtherFrames = reinterpret_cast<void*>(1);

// The block whose pages or guard page hold `address`, nearest it when two do, or null. For the report only: it
// walks every block the run has made.
Block const* BlockAt(std::uintptr_t address);
// True when `address` lies in the address space the guard heap keeps.
bool Owns(std::uintptr_t address);

// Writes a report of a fault and ends the process with kStoppedExitCode. `context` is the
// faulting thread's, or null for a fault the heap itself found (a damaged block at its delete).
[[noreturn]] void Stop(char const* what, std::uintptr_t address, CONTEXT const* context);

}  // namespace guard_heap
