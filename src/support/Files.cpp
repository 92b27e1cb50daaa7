#include "support/Files.h"

#include <windows.h>

#include <string>

bool ReadFileBytes(wchar_t const* path, FileBytes& bytes, std::uint32_t limit, bool* missing) {
  FileBytes().swap(bytes);
  if (missing) *missing = false;
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    DWORD const error = GetLastError();
    if (missing) *missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    return false;
  }
  LARGE_INTEGER size = {};
  bool read = GetFileSizeEx(file, &size) != FALSE;
  if (read) {
    bytes.resize(size.QuadPart > limit ? limit : static_cast<std::size_t>(size.QuadPart));
    DWORD got = 0;
    read = bytes.empty() || (ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) &&
                             got == bytes.size());
  }
  CloseHandle(file);
  if (!read) FileBytes().swap(bytes);
  return read;
}

bool JoinPath(wchar_t* buffer, std::size_t capacity, wchar_t const* tail) {
  std::size_t const length = wcsnlen(buffer, capacity);
  std::size_t const more = wcslen(tail);
  if (length >= capacity || more >= capacity - length) {
    if (capacity) buffer[0] = L'\0';
    return false;
  }
  wmemcpy(buffer + length, tail, more + 1);
  return true;
}

namespace {

// Another program reading the file at this moment (a backup, a file viewer) keeps it from
// being replaced for as long as it holds it open; the move is tried again for a while
// before the save counts as failed.
bool MoveOver(wchar_t const* from, wchar_t const* to) {
  int const kTries = 20;
  for (int attempt = 1;; ++attempt) {
    if (MoveFileExW(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    DWORD const error = GetLastError();
    bool const held = error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION;
    if (!held || attempt == kTries) return false;
    Sleep(10);
  }
}

}  // namespace

bool ReplaceFileWith(wchar_t const* path, std::vector<std::uint8_t> const& bytes) {
  std::wstring const temporary = std::wstring(path) + L".tmp";
  HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
            written == bytes.size() && FlushFileBuffers(file);
  CloseHandle(file);
  ok = ok && MoveOver(temporary.c_str(), path);
  if (!ok) DeleteFileW(temporary.c_str());
  return ok;
}
