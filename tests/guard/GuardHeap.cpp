#include "GuardHeap.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <new>

// The guard heap reserves address space in large chunks and hands each block the next pages
// of the current chunk, beside one page that is never committed: the guard. In the forward mode
// (the default) the guard follows the block's pages and the object ends on it; a small header
// just before the object leads back to the block's record. The object is aligned as an object
// of its size can need (a size that is a multiple of 16 at 16, an odd size at 1, as the
// language asks of operator new), so it ends right at the guard and the first byte past it
// faults; an alignment asked for beyond that leaves a few bytes, filled with a pattern checked
// at the delete. In the backward mode the guard comes first and the object starts right after
// it, so the first byte before it faults; the bytes after its end up to the end of its last
// page are filled with the pattern. A delete decommits the block's pages and never gives its
// addresses out again, so any later access faults. The records live in address space of their
// own, so a program that writes over its blocks cannot damage them.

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
  std::size_t firstIndex;  // the record of the chunk's first block; its blocks' records follow
};

SRWLOCK lock = SRWLOCK_INIT;
Chunk chunks[kMaxChunks];
std::size_t chunkCount = 0;
std::uintptr_t next = 0;  // the free part of the newest chunk
std::uintptr_t end = 0;
Block* blocks = nullptr;
std::atomic<std::size_t> blockCount{0};  // records made; a record is whole before it counts
std::size_t blocksCommitted = 0;         // records whose pages are committed
bool started = false;  // the fault handler installed, the mode read and the heap's code known
bool backward = false;  // GUARD_HEAP_MODE=backward
// Where each function of the guard heap itself starts: a block's stacks leave their frames out
// and start at the code that made or deleted it.
std::size_t const kMaxOwnCode = 32;
std::uintptr_t ownCode[kMaxOwnCode];
std::size_t ownCodeCount = 0;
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
  chunks[chunkCount++] = {reinterpret_cast<std::uintptr_t>(base), size, blockCount.load(std::memory_order_relaxed)};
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

std::size_t LowestBit(std::size_t value) { return value & (~value + 1); }

// The start of the function that holds `code`, or 0.
std::uintptr_t FunctionStart(std::uintptr_t code) {
  DWORD64 imageBase = 0;
  PRUNTIME_FUNCTION const function = RtlLookupFunctionEntry(code, &imageBase, nullptr);
  return function ? static_cast<std::uintptr_t>(imageBase + function->BeginAddress) : 0;
}

void KnowOwnCode(std::initializer_list<void const*> functions) {
  for (void const* function : functions) {
    std::uintptr_t const start = FunctionStart(reinterpret_cast<std::uintptr_t>(function));
    if (start && ownCodeCount < kMaxOwnCode) ownCode[ownCodeCount++] = start;
  }
}

bool IsOwnCode(void const* frame) {
  std::uintptr_t const start = FunctionStart(reinterpret_cast<std::uintptr_t>(frame));
  for (std::size_t i = 0; i < ownCodeCount; ++i) {
    if (ownCode[i] == start) return true;
  }
  return false;
}

// The program's own image (the guard heap is linked into it): its frames are the ones kept.
std::uintptr_t imageStart = 0;
std::uintptr_t imageEnd = 0;

void KnowImage() {
  HMODULE module = nullptr;
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          reinterpret_cast<LPCWSTR>(&KnowImage), &module))
    return;
  auto const base = reinterpret_cast<std::uintptr_t>(module);
  auto const* dos = reinterpret_cast<IMAGE_DOS_HEADER const*>(base);
  auto const* nt = reinterpret_cast<IMAGE_NT_HEADERS const*>(base + dos->e_lfanew);
  imageStart = base;
  imageEnd = base + nt->OptionalHeader.SizeOfImage;
}

// The calling thread's stack into `frames`: the program's own frames from the first one
// outside the guard heap on, each run of the platform's frames between them (a window
// procedure called back by the tree view, say) as one kOtherFrames. The heap's functions that
// can be on the stack are kept whole (no inlining into callers, no clones), so that each is
// known by where it starts.
[[gnu::noipa]] void CaptureStack(void* (&frames)[Block::kFrames]) {
  void* all[62] = {};
  USHORT const count = RtlCaptureStackBackTrace(0, 62, all, nullptr);
  USHORT from = 0;
  while (from < count && IsOwnCode(all[from])) ++from;
  int kept = 0;
  for (USHORT i = from; i < count && kept < Block::kFrames; ++i) {
    auto const at = reinterpret_cast<std::uintptr_t>(all[i]);
    if (at - imageStart < imageEnd - imageStart) {
      frames[kept++] = all[i];
    } else if (kept > 0 && frames[kept - 1] != kOtherFrames) {
      frames[kept++] = kOtherFrames;
    }
  }
  while (kept < Block::kFrames) frames[kept++] = nullptr;
}

void KnowOwnCode();

// Under the lock, once: the fault handler, the mode and the heap's own code.
void Start() {
  if (started) return;
  if (!AddVectoredExceptionHandler(1, OnException)) Stop("the guard heap could not watch for faults", 0, nullptr);
  char mode[16] = {};
  DWORD const length = GetEnvironmentVariableA("GUARD_HEAP_MODE", mode, sizeof(mode));
  backward = length > 0 && length < sizeof(mode) && std::strcmp(mode, "backward") == 0;
  KnowOwnCode();
  KnowImage();
  started = true;
}

[[gnu::noipa]] void* Allocate(std::size_t size, std::size_t align, bool array) {
  if (size > 0xFFFFFFFFu - 2 * kPage || align > (std::size_t(1) << 20)) return nullptr;
  // What an object of this size can need, less when it is odd: the block ends at the guard.
  std::size_t const natural = size == 0 || LowestBit(size) > kMinAlign ? kMinAlign : LowestBit(size);
  if (align < natural) align = natural;
  std::uintptr_t first = 0;
  std::size_t pages = 0;
  Block* block = nullptr;
  std::size_t index = 0;
  bool mode = false;
  {
    Locked locked;
    Start();
    mode = backward;
    if (mode) {
      // The guard page, then the block from the first page on that is aligned as asked.
      pages = size == 0 ? 1 : RoundUp(size, kPage) / kPage;
      if (!Reserve(kPage + (align > kPage ? align : 0) + pages * kPage)) return nullptr;
      first = RoundUp(next + kPage, align > kPage ? align : kPage);
    } else {
      pages = RoundUp(size + kHeader + (align > kMinAlign ? align : 0), kPage) / kPage;
      if (!Reserve((pages + 1) * kPage)) return nullptr;
      first = next;
    }
    block = NewRecord(index);
    if (!block) {
      Say("guard heap: no room left for the records of its blocks\n");
      return nullptr;
    }
    next = first + pages * kPage + (mode ? 0 : kPage);
    std::uintptr_t const guard = first + pages * kPage;
    block->first = first;
    block->object = mode ? first : (guard - size) & ~static_cast<std::uintptr_t>(align - 1);
    block->size = static_cast<std::uint32_t>(size);
    block->pages = static_cast<std::uint32_t>(pages);
    block->freed = 0;
    block->array = array;
    block->backward = mode;
    std::memset(block->freedAt, 0, sizeof(block->freedAt));
    blockCount.store(index + 1, std::memory_order_release);
  }
  std::uintptr_t const pagesEnd = first + pages * kPage;
  std::uintptr_t const object = block->object;
  CaptureStack(block->allocatedAt);
  if (!VirtualAlloc(reinterpret_cast<void*>(first), pages * kPage, MEM_COMMIT, PAGE_READWRITE)) {
    char text[160];
    std::snprintf(text, sizeof(text), "guard heap: committing %zu pages failed (error %lu)\n", pages,
                  GetLastError());
    Say(text);
    block->freed = 1;
    return nullptr;
  }
  if (!mode) {
    auto* header = reinterpret_cast<Header*>(object - kHeader);
    header->magic = kMagic ^ index;
    header->index = index;
  }
  std::memset(reinterpret_cast<void*>(object + size), kSlackFill, pagesEnd - object - size);
  return reinterpret_cast<void*>(object);
}

// The record of the block that starts at `object`, in the backward mode, which keeps no header:
// the chunk that holds it, then its records, which are in the order of their addresses.
Block* RecordOf(std::uintptr_t object) {
  AcquireSRWLockShared(&lock);
  Block* found = nullptr;
  std::size_t const count = blockCount.load(std::memory_order_acquire);
  for (std::size_t c = 0; c < chunkCount && !found; ++c) {
    if (object - chunks[c].base >= chunks[c].size) continue;
    std::size_t low = chunks[c].firstIndex;
    std::size_t high = c + 1 < chunkCount ? chunks[c + 1].firstIndex : count;
    // The last record whose pages start at or before `object`.
    while (high - low > 1) {
      std::size_t const middle = low + (high - low) / 2;
      (blocks[middle].first <= object ? low : high) = middle;
    }
    if (low < count && blocks[low].object == object) found = &blocks[low];
  }
  ReleaseSRWLockShared(&lock);
  return found;
}

// The record of the block at `object`, or a stop when the guard heap did not give it out.
Block& SoundRecord(std::uintptr_t object) {
  if (backward) {
    Block* const block = RecordOf(object);
    if (!block) Stop("a delete of memory the guard heap did not give out", object, nullptr);
    return *block;
  }
  deletingThread.store(GetCurrentThreadId());
  auto const* header = reinterpret_cast<Header const*>(object - kHeader);
  std::uint64_t const index = header->index;
  deletingThread.store(0);
  bool const sound = (header->magic ^ kMagic) == index && index < blockCount.load(std::memory_order_acquire) &&
                     blocks[index].object == object;
  if (!sound) Stop("a delete of memory the guard heap did not give out, or whose header was written over", object, nullptr);
  return blocks[index];
}

[[gnu::noipa]] void Free(void* pointer, bool array) {
  if (!pointer) return;
  auto const object = reinterpret_cast<std::uintptr_t>(pointer);
  Block& block = SoundRecord(object);
  if (block.freed) Stop("a delete of a block deleted before", object, nullptr);
  if (block.array != array) Stop(array ? "a delete[] of a block made by new" : "a delete of a block made by new[]", object, nullptr);
  // Two threads deleting one block at once: the second finds it deleted.
  if (InterlockedExchange(&block.freed, 1) != 0) Stop("a delete of a block deleted before", object, nullptr);
  std::uintptr_t const pagesEnd = block.first + block.pages * kPage;
  for (std::uintptr_t at = object + block.size; at < pagesEnd; ++at) {
    if (*reinterpret_cast<unsigned char const*>(at) != kSlackFill) Stop("a write past the end of a block, found at its delete", at, nullptr);
  }
  CaptureStack(block.freedAt);
  if (!VirtualFree(reinterpret_cast<void*>(block.first), block.pages * kPage, MEM_DECOMMIT))
    Stop("the guard heap could not make a deleted block inaccessible", object, nullptr);
}

[[gnu::noipa]] void* AllocateOrThrow(std::size_t size, std::size_t align, bool array) {
  if (void* pointer = Allocate(size, align, array)) return pointer;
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
  Block const* nearest = nullptr;
  std::uintptr_t nearestDistance = 0;
  for (std::size_t i = blockCount.load(std::memory_order_acquire); i-- > 0;) {
    Block const& block = blocks[i];
    std::uintptr_t const from = block.backward ? block.first - kPage : block.first;
    if (address - from > block.pages * kPage + kPage - 1) continue;
    std::uintptr_t const objectEnd = block.object + block.size;
    std::uintptr_t const distance =
        address < block.object ? block.object - address : address >= objectEnd ? address - objectEnd + 1 : 0;
    if (!nearest || distance < nearestDistance) {
      nearest = &block;
      nearestDistance = distance;
    }
    if (distance == 0) break;
  }
  return nearest;
}

}  // namespace guard_heap

using guard_heap::AllocateOrThrow;
using guard_heap::Allocate;
using guard_heap::Free;

void* operator new(std::size_t size) { return AllocateOrThrow(size, 0, false); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size, 0, true); }
void* operator new(std::size_t size, std::nothrow_t const&) noexcept { return Allocate(size, 0, false); }
void* operator new[](std::size_t size, std::nothrow_t const&) noexcept { return Allocate(size, 0, true); }
void* operator new(std::size_t size, std::align_val_t align) { return AllocateOrThrow(size, static_cast<std::size_t>(align), false); }
void* operator new[](std::size_t size, std::align_val_t align) { return AllocateOrThrow(size, static_cast<std::size_t>(align), true); }
void* operator new(std::size_t size, std::align_val_t align, std::nothrow_t const&) noexcept {
  return Allocate(size, static_cast<std::size_t>(align), false);
}
void* operator new[](std::size_t size, std::align_val_t align, std::nothrow_t const&) noexcept {
  return Allocate(size, static_cast<std::size_t>(align), true);
}

void operator delete(void* pointer) noexcept { Free(pointer, false); }
void operator delete[](void* pointer) noexcept { Free(pointer, true); }
void operator delete(void* pointer, std::size_t) noexcept { Free(pointer, false); }
void operator delete[](void* pointer, std::size_t) noexcept { Free(pointer, true); }
void operator delete(void* pointer, std::nothrow_t const&) noexcept { Free(pointer, false); }
void operator delete[](void* pointer, std::nothrow_t const&) noexcept { Free(pointer, true); }
void operator delete(void* pointer, std::align_val_t) noexcept { Free(pointer, false); }
void operator delete[](void* pointer, std::align_val_t) noexcept { Free(pointer, true); }
void operator delete(void* pointer, std::size_t, std::align_val_t) noexcept { Free(pointer, false); }
void operator delete[](void* pointer, std::size_t, std::align_val_t) noexcept { Free(pointer, true); }
void operator delete(void* pointer, std::align_val_t, std::nothrow_t const&) noexcept { Free(pointer, false); }
void operator delete[](void* pointer, std::align_val_t, std::nothrow_t const&) noexcept { Free(pointer, true); }

namespace guard_heap {
namespace {

// Every function of the guard heap that a stack made or deleted at can pass through.
void KnowOwnCode() {
  using New = void* (*)(std::size_t);
  using NewNothrow = void* (*)(std::size_t, std::nothrow_t const&) noexcept;
  using NewAligned = void* (*)(std::size_t, std::align_val_t);
  using NewAlignedNothrow = void* (*)(std::size_t, std::align_val_t, std::nothrow_t const&) noexcept;
  using Delete = void (*)(void*) noexcept;
  using DeleteSized = void (*)(void*, std::size_t) noexcept;
  using DeleteNothrow = void (*)(void*, std::nothrow_t const&) noexcept;
  using DeleteAligned = void (*)(void*, std::align_val_t) noexcept;
  using DeleteSizedAligned = void (*)(void*, std::size_t, std::align_val_t) noexcept;
  using DeleteAlignedNothrow = void (*)(void*, std::align_val_t, std::nothrow_t const&) noexcept;
  KnowOwnCode({
      reinterpret_cast<void const*>(&Allocate), reinterpret_cast<void const*>(&AllocateOrThrow),
      reinterpret_cast<void const*>(&Free), reinterpret_cast<void const*>(&CaptureStack),
      reinterpret_cast<void const*>(static_cast<New>(&::operator new)),
      reinterpret_cast<void const*>(static_cast<New>(&::operator new[])),
      reinterpret_cast<void const*>(static_cast<NewNothrow>(&::operator new)),
      reinterpret_cast<void const*>(static_cast<NewNothrow>(&::operator new[])),
      reinterpret_cast<void const*>(static_cast<NewAligned>(&::operator new)),
      reinterpret_cast<void const*>(static_cast<NewAligned>(&::operator new[])),
      reinterpret_cast<void const*>(static_cast<NewAlignedNothrow>(&::operator new)),
      reinterpret_cast<void const*>(static_cast<NewAlignedNothrow>(&::operator new[])),
      reinterpret_cast<void const*>(static_cast<Delete>(&::operator delete)),
      reinterpret_cast<void const*>(static_cast<Delete>(&::operator delete[])),
      reinterpret_cast<void const*>(static_cast<DeleteSized>(&::operator delete)),
      reinterpret_cast<void const*>(static_cast<DeleteSized>(&::operator delete[])),
      reinterpret_cast<void const*>(static_cast<DeleteNothrow>(&::operator delete)),
      reinterpret_cast<void const*>(static_cast<DeleteNothrow>(&::operator delete[])),
      reinterpret_cast<void const*>(static_cast<DeleteAligned>(&::operator delete)),
      reinterpret_cast<void const*>(static_cast<DeleteAligned>(&::operator delete[])),
      reinterpret_cast<void const*>(static_cast<DeleteSizedAligned>(&::operator delete)),
      reinterpret_cast<void const*>(static_cast<DeleteSizedAligned>(&::operator delete[])),
      reinterpret_cast<void const*>(static_cast<DeleteAlignedNothrow>(&::operator delete)),
      reinterpret_cast<void const*>(static_cast<DeleteAlignedNothrow>(&::operator delete[])),
  });
}

}  // namespace
}  // namespace guard_heap
