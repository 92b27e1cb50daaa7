#include "GuardHeap.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>

// The guard heap reserves address space in large chunks and hands each block the next pages
// of the current chunk, followed by one page that is never committed: the guard. The block's
// object ends on the guard page (less the few bytes that keep it 16-byte aligned, which are
// filled with a pattern checked at the delete), and a small header just before the object
// leads back to the block's record. A delete decommits the block's pages and never gives its
// addresses out again, so any later access faults. The records live in address space of
// their own, so a program that writes over its blocks cannot damage them.

namespace guard_heap {
namespace {

std::size_t const kPage = 4096;
std::size_t const kChunk = std::size_t(1) << 32;      // 4 GB of addresses at a time
std::size_t const kMaxChunks = 8192;
std::size_t const kMaxBlocks = std::size_t(1) << 25;  // records for 32 million blocks
std::size_t const kHeader = 16;
std::size_t const kMinAlign = 16;
std::uint64_t const kMagic = 0x6b636f6c42647247ull;   // "GrdBlock"
unsigned char const kSlackFill = 0xFD;

struct Header {
  std::uint64_t magic;  // kMagic xor the record's index
  std::uint64_t index;
};

struct Chunk {
  std::uintptr_t base;
  std::size_t size;
};

SRWLOCK lock = SRWLOCK_INIT;
Chunk chunks[kMaxChunks];
std::size_t chunkCount = 0;
std::uintptr_t next = 0;  // the free part of the newest chunk
std::uintptr_t end = 0;
Block* blocks = nullptr;
std::atomic<std::size_t> blockCount{0};  // records made; a record is whole before it counts
std::size_t blocksCommitted = 0;         // records whose pages are committed
bool handlerInstalled = false;
// The thread inside a delete's first read of its block, for the report: a global rather than a
// thread's own, whose first use may allocate.
std::atomic<DWORD> deletingThread{0};

class Locked {
 public:
  Locked() { AcquireSRWLockExclusive(&lock); }
  ~Locked() { ReleaseSRWLockExclusive(&lock); }
  Locked(Locked const&) = delete;
  Locked& operator=(Locked const&) = delete;
};

std::size_t RoundUp(std::size_t value, std::size_t unit) { return (value + unit - 1) / unit * unit; }

void Say(char const* text) {
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), text, static_cast<DWORD>(std::strlen(text)), &written, nullptr);
}

LONG CALLBACK OnException(EXCEPTION_POINTERS* pointers) {
  EXCEPTION_RECORD const* record = pointers->ExceptionRecord;
  if (record->ExceptionCode != EXCEPTION_ACCESS_VIOLATION || record->NumberParameters < 2)
    return EXCEPTION_CONTINUE_SEARCH;
  std::uintptr_t const address = record->ExceptionInformation[1];
  if (!Owns(address)) return EXCEPTION_CONTINUE_SEARCH;
  char const* what = record->ExceptionInformation[0] == 1 ? "a write" : "a read";
  if (deletingThread.load() == GetCurrentThreadId()) what = "a delete of a block deleted before";
  Stop(what, address, pointers->ContextRecord);
}

// Address space for `bytes` more, under the lock: the newest chunk's rest, or a new chunk.
bool Reserve(std::size_t bytes) {
  if (end - next >= bytes) return true;
  if (chunkCount == kMaxChunks) return false;
  std::size_t const size = bytes > kChunk ? RoundUp(bytes, kChunk) : kChunk;
  void* base = VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS);
  if (!base) return false;
  chunks[chunkCount++] = {reinterpret_cast<std::uintptr_t>(base), size};
  next = reinterpret_cast<std::uintptr_t>(base);
  end = next + size;
  return true;
}

// A new record, under the lock; null when the records are used up.
Block* NewRecord(std::size_t& index) {
  if (!blocks) {
    blocks = static_cast<Block*>(VirtualAlloc(nullptr, kMaxBlocks * sizeof(Block), MEM_RESERVE, PAGE_NOACCESS));
    if (!blocks) return nullptr;
  }
  std::size_t const count = blockCount.load(std::memory_order_relaxed);
  if (count == kMaxBlocks) return nullptr;
  if (count == blocksCommitted) {
    std::size_t const more = 65536 / sizeof(Block) + 1;
    std::size_t const upTo = blocksCommitted + more < kMaxBlocks ? blocksCommitted + more : kMaxBlocks;
    std::uintptr_t const from = reinterpret_cast<std::uintptr_t>(blocks + blocksCommitted) / kPage * kPage;
    std::uintptr_t const to = reinterpret_cast<std::uintptr_t>(blocks + upTo);
    if (!VirtualAlloc(reinterpret_cast<void*>(from), to - from, MEM_COMMIT, PAGE_READWRITE)) return nullptr;
    blocksCommitted = upTo;
  }
  index = count;
  return &blocks[index];
}

void* Allocate(std::size_t size, std::size_t align) {
  if (align < kMinAlign) align = kMinAlign;
  if (size > 0xFFFFFFFFu - kPage || align > (std::size_t(1) << 20)) return nullptr;
  std::size_t const tail = RoundUp(size, kMinAlign);
  std::size_t const pages = RoundUp(tail + kHeader + (align > kMinAlign ? align : 0), kPage) / kPage;
  std::uintptr_t first = 0;
  Block* block = nullptr;
  std::size_t index = 0;
  {
    Locked locked;
    if (!handlerInstalled) {
      if (!AddVectoredExceptionHandler(1, OnException)) Stop("the guard heap could not watch for faults", 0, nullptr);
      handlerInstalled = true;
    }
    if (!Reserve((pages + 1) * kPage)) return nullptr;
    block = NewRecord(index);
    if (!block) {
      Say("guard heap: no room left for the records of its blocks\n");
      return nullptr;
    }
    first = next;
    next += (pages + 1) * kPage;
    std::uintptr_t const guard = first + pages * kPage;
    block->first = first;
    block->object = (guard - tail) & ~static_cast<std::uintptr_t>(align - 1);
    block->size = static_cast<std::uint32_t>(size);
    block->pages = static_cast<std::uint32_t>(pages);
    block->freed = 0;
    std::memset(block->freedAt, 0, sizeof(block->freedAt));
    blockCount.store(index + 1, std::memory_order_release);
  }
  std::uintptr_t const guard = first + pages * kPage;
  std::uintptr_t const object = block->object;
  RtlCaptureStackBackTrace(2, Block::kFrames, block->allocatedAt, nullptr);
  if (!VirtualAlloc(reinterpret_cast<void*>(first), pages * kPage, MEM_COMMIT, PAGE_READWRITE)) {
    char text[160];
    std::snprintf(text, sizeof(text), "guard heap: committing %zu pages failed (error %lu)\n", pages,
                  GetLastError());
    Say(text);
    block->freed = 1;
    return nullptr;
  }
  auto* header = reinterpret_cast<Header*>(object - kHeader);
  header->magic = kMagic ^ index;
  header->index = index;
  std::memset(reinterpret_cast<void*>(object + size), kSlackFill, guard - object - size);
  return reinterpret_cast<void*>(object);
}

void Free(void* pointer) {
  if (!pointer) return;
  auto const object = reinterpret_cast<std::uintptr_t>(pointer);
  deletingThread.store(GetCurrentThreadId());
  auto const* header = reinterpret_cast<Header const*>(object - kHeader);
  std::uint64_t const index = header->index;
  deletingThread.store(0);
  bool const sound = (header->magic ^ kMagic) == index && index < blockCount.load(std::memory_order_acquire) &&
                     blocks[index].object == object;
  if (!sound) Stop("a delete of memory the guard heap did not give out, or whose header was written over", object, nullptr);
  Block& block = blocks[index];
  // Two threads deleting one block at once: the second finds it deleted.
  if (InterlockedExchange(&block.freed, 1) != 0) Stop("a delete of a block deleted before", object, nullptr);
  std::uintptr_t const guard = block.first + block.pages * kPage;
  for (std::uintptr_t at = object + block.size; at < guard; ++at) {
    if (*reinterpret_cast<unsigned char const*>(at) != kSlackFill) Stop("a write past the end of a block, found at its delete", at, nullptr);
  }
  RtlCaptureStackBackTrace(2, Block::kFrames, block.freedAt, nullptr);
  if (!VirtualFree(reinterpret_cast<void*>(block.first), block.pages * kPage, MEM_DECOMMIT))
    Stop("the guard heap could not make a deleted block inaccessible", object, nullptr);
}

void* AllocateOrThrow(std::size_t size, std::size_t align) {
  if (void* pointer = Allocate(size, align)) return pointer;
  throw std::bad_alloc();
}

}  // namespace

bool Owns(std::uintptr_t address) {
  for (std::size_t i = 0; i < chunkCount; ++i) {
    if (address - chunks[i].base < chunks[i].size) return true;
  }
  return false;
}

Block const* BlockAt(std::uintptr_t address) {
  for (std::size_t i = blockCount.load(std::memory_order_acquire); i-- > 0;) {
    Block const& block = blocks[i];
    if (address - block.first <= block.pages * kPage + kPage - 1) return &block;
  }
  return nullptr;
}

}  // namespace guard_heap

using guard_heap::AllocateOrThrow;

void* operator new(std::size_t size) { return AllocateOrThrow(size, 0); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size, 0); }
void* operator new(std::size_t size, std::nothrow_t const&) noexcept { return guard_heap::Allocate(size, 0); }
void* operator new[](std::size_t size, std::nothrow_t const&) noexcept { return guard_heap::Allocate(size, 0); }
void* operator new(std::size_t size, std::align_val_t align) { return AllocateOrThrow(size, static_cast<std::size_t>(align)); }
void* operator new[](std::size_t size, std::align_val_t align) { return AllocateOrThrow(size, static_cast<std::size_t>(align)); }
void* operator new(std::size_t size, std::align_val_t align, std::nothrow_t const&) noexcept {
  return guard_heap::Allocate(size, static_cast<std::size_t>(align));
}
void* operator new[](std::size_t size, std::align_val_t align, std::nothrow_t const&) noexcept {
  return guard_heap::Allocate(size, static_cast<std::size_t>(align));
}

void operator delete(void* pointer) noexcept { guard_heap::Free(pointer); }
void operator delete[](void* pointer) noexcept { guard_heap::Free(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { guard_heap::Free(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { guard_heap::Free(pointer); }
void operator delete(void* pointer, std::nothrow_t const&) noexcept { guard_heap::Free(pointer); }
void operator delete[](void* pointer, std::nothrow_t const&) noexcept { guard_heap::Free(pointer); }
void operator delete(void* pointer, std::align_val_t) noexcept { guard_heap::Free(pointer); }
void operator delete[](void* pointer, std::align_val_t) noexcept { guard_heap::Free(pointer); }
void operator delete(void* pointer, std::size_t, std::align_val_t) noexcept { guard_heap::Free(pointer); }
void operator delete[](void* pointer, std::size_t, std::align_val_t) noexcept { guard_heap::Free(pointer); }
void operator delete(void* pointer, std::align_val_t, std::nothrow_t const&) noexcept { guard_heap::Free(pointer); }
void operator delete[](void* pointer, std::align_val_t, std::nothrow_t const&) noexcept { guard_heap::Free(pointer); }
