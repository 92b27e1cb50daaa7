#include "support/DirListing.h"

#include <windows.h>
#include <wchar.h>

namespace {

int const kNameCapacity = MAX_PATH;

void FreeName(void* name) { delete[] static_cast<wchar_t*>(name); }

bool AppendName(PtrArray& list, wchar_t const* name) {
  auto* copy = new wchar_t[kNameCapacity];
  lstrcpynW(copy, name, kNameCapacity);
  if (list.Append(copy)) return true;
  delete[] copy;
  return false;
}

bool IsDotEntry(wchar_t const* name) {
  return (name[0] == L'.' && name[1] == L'\0') || (name[0] == L'.' && name[1] == L'.' && name[2] == L'\0');
}

}  // namespace

int CompareNames(void* name, void* pivot, void* ascending) {
  auto const* a = static_cast<wchar_t const*>(name);
  auto const* b = static_cast<wchar_t const*>(pivot);
  bool const up = *static_cast<bool const*>(ascending);
  while (*a && *a == *b) {
    ++a;
    ++b;
  }
  if (*a == *b) return 0;
  // A shorter name (a prefix of the other) ends with NUL, the smallest code unit.
  int const order = static_cast<unsigned>(*a) < static_cast<unsigned>(*b) ? -1 : 1;
  return up ? order : -order;
}

DirListing::DirListing(wchar_t const* folder, wchar_t const* const* extensions, int extensionCount,
                       bool foldersOnly)
    : extensions_(extensions), extensionCount_(extensionCount) {
  wchar_t pattern[kNameCapacity + 4] = {};
  lstrcpynW(pattern, folder, kNameCapacity);
  lstrcatW(pattern, L"*.*");
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileW(pattern, &entry);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      if (!IsDotEntry(entry.cFileName)) AppendName(folders_, entry.cFileName);
    } else if (!foldersOnly && Accepts(entry.cFileName)) {
      AppendName(files_, entry.cFileName);
    }
  } while (FindNextFileW(search, &entry));
  FindClose(search);
  bool ascending = true;
  folders_.Sort(CompareNames, &ascending);
  files_.Sort(CompareNames, &ascending);
}

DirListing::~DirListing() {
  folders_.ForEach(FreeName);
  files_.ForEach(FreeName);
}

bool DirListing::Accepts(wchar_t const* name) const {
  wchar_t const* dot = wcsrchr(name, L'.');
  wchar_t const* extension = dot ? dot + 1 : L"";
  for (int i = 0; i < extensionCount_; ++i) {
    wchar_t const* accepted = extensions_[i];
    if (!accepted) continue;
    if (accepted[0] == L'*') return true;
    if (_wcsicmp(extension, accepted) == 0) return true;
  }
  return false;
}
