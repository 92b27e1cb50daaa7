// Whole files read and written at once; a write never leaves a half-written file behind.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

// Memory in pages of its own, given back to the system when it is freed: a file read whole
// for a moment (a large menu at start) leaves no hole in the program's heap that would stay
// part of its resident memory.
template <class T>
struct PageAllocator {
  using value_type = T;
  PageAllocator() = default;
  template <class U>
  PageAllocator(PageAllocator<U> const&) {}
  T* allocate(std::size_t count) {
    void* pages = VirtualAlloc(nullptr, count * sizeof(T), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (!pages) throw std::bad_alloc();
    return static_cast<T*>(pages);
  }
  void deallocate(T* pages, std::size_t) { VirtualFree(pages, 0, MEM_RELEASE); }
  friend bool operator==(PageAllocator const&, PageAllocator const&) { return true; }
  friend bool operator!=(PageAllocator const&, PageAllocator const&) { return false; }
};

// A file's bytes as read by ReadFileBytes.
using FileBytes = std::vector<std::uint8_t, PageAllocator<std::uint8_t>>;

// Reads at most `limit` bytes of the file. False, with `bytes` empty, when it cannot be opened
// or read that far; then `missing` (when given) tells whether there is no such file at all,
// rather than one that is locked, denied or failing.
bool ReadFileBytes(wchar_t const* path, FileBytes& bytes, std::uint32_t limit, bool* missing = nullptr);
// Appends `tail` to the path in `buffer`, which holds `capacity` characters with its NUL. When
// the whole path does not fit, the buffer is emptied and false returned: a path cut short could
// name another file.
bool JoinPath(wchar_t* buffer, std::size_t capacity, wchar_t const* tail);

// Writes the bytes to a temporary file beside `path`, flushes it, and moves it over `path` in
// one step; a `path` that another program holds open is tried again for up to 0.2 s. False
// (and `path` untouched) when any step fails.
bool ReplaceFileWith(wchar_t const* path, std::vector<std::uint8_t> const& bytes);
