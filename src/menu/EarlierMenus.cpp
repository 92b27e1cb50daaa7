#include "menu/EarlierMenus.h"

#include <algorithm>
#include <cstring>

#include "menu/MenuEngine.h"
#include "resources/resource.h"
#include "support/Program.h"
#include "ui/Text.h"

namespace {

// A copy's file as the folder lists it.
struct FoundCopy {
  std::uint32_t number = 0;
  std::uint64_t size = 0;
  FILETIME written = {};
  std::wstring path;
};

std::uint32_t ReadLimit(earlier::Limits const& limits) {
  // One byte more than the bound, so that a larger file is seen to be larger.
  return limits.bytes >= 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(limits.bytes + 1);
}

// "folder\name", or empty when it would not fit in a path.
std::wstring PathIn(wchar_t const* folder, std::wstring const& name) {
  std::wstring path = std::wstring(folder) + L"\\" + name;
  if (path.size() >= MAX_PATH) path.clear();
  return path;
}

std::wstring Wide(std::string const& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

// The copies of menu `menu` in the folder, in no particular order.
std::vector<FoundCopy> FindCopies(wchar_t const* folder, int menu) {
  std::vector<FoundCopy> found;
  std::wstring const pattern = PathIn(folder, L"*.menu");
  if (pattern.empty()) return found;
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileW(pattern.c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return found;
  do {
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    auto const named = earlier::ParseCopyName(std::wstring_view(entry.cFileName));
    if (!named || named->menu != menu) continue;
    FoundCopy copy;
    copy.number = named->number;
    copy.size = (static_cast<std::uint64_t>(entry.nFileSizeHigh) << 32) | entry.nFileSizeLow;
    copy.written = entry.ftLastWriteTime;
    copy.path = PathIn(folder, entry.cFileName);
    if (!copy.path.empty()) found.push_back(std::move(copy));
  } while (FindNextFileW(search, &entry));
  FindClose(search);
  return found;
}

// One file for each copy: a number written with more leading zeros ("default.0000012.menu"
// beside "default.000012.menu") names the same copy, listed and counted once, under the
// shortest of its names (the one the program gives it).
std::vector<FoundCopy> OneForEachNumber(std::vector<FoundCopy> found) {
  std::sort(found.begin(), found.end(), [](FoundCopy const& a, FoundCopy const& b) {
    return a.number != b.number ? a.number < b.number
                                : a.path.size() != b.path.size() ? a.path.size() < b.path.size() : a.path < b.path;
  });
  found.erase(std::unique(found.begin(), found.end(), [](FoundCopy const& a, FoundCopy const& b) { return a.number == b.number; }),
              found.end());
  return found;
}

bool SameBytes(FileBytes const& a, FileBytes const& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0);
}

// The copy that holds these very bytes, or null; only a copy of the same size is read.
FoundCopy const* KeptAlready(std::vector<FoundCopy> const& found, FileBytes const& bytes, earlier::Limits const& limits) {
  for (FoundCopy const& copy : found) {
    if (copy.size != bytes.size()) continue;
    FileBytes kept;
    if (ReadFileBytes(copy.path.c_str(), kept, ReadLimit(limits)) && SameBytes(bytes, kept)) return &copy;
  }
  return nullptr;
}

// The copy's time made now: it is when the menu was last this way.
void MarkKeptNow(std::wstring const& path) {
  HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  FILETIME now = {};
  GetSystemTimeAsFileTime(&now);
  SetFileTime(file, nullptr, nullptr, &now);
  CloseHandle(file);
}

// Makes `copy` the newest of menu `menu`'s copies (`found`, one for each number), as a copy
// kept now would be, and closes the gap it leaves: each newer copy moves down one number, in
// the order they were kept. The copy itself moves first, past the newest, so that a move that
// fails part way loses no copy (it leaves a gap, which the list counts as a missing copy).
// False when the copy could not be moved.
bool MakeNewest(wchar_t const* folder, int menu, std::vector<FoundCopy> const& found, FoundCopy const& copy) {
  std::uint32_t const newest = found.back().number;
  if (copy.number == newest) {
    MarkKeptNow(copy.path);
    return true;
  }
  if (newest >= earlier::kLastNumber) return true;  // no number past it: it stays where it is
  std::wstring const past = PathIn(folder, Wide(earlier::CopyName(menu, newest + 1)));
  if (past.empty() || !MoveFileW(copy.path.c_str(), past.c_str())) return false;
  MarkKeptNow(past);
  std::uint32_t gap = copy.number;
  for (FoundCopy const& newer : found) {
    if (newer.number <= copy.number) continue;
    std::wstring const to = PathIn(folder, Wide(earlier::CopyName(menu, gap)));
    if (to.empty() || !MoveFileW(newer.path.c_str(), to.c_str())) return true;
    gap = newer.number;
  }
  std::wstring const last = PathIn(folder, Wide(earlier::CopyName(menu, gap)));
  if (!last.empty()) MoveFileW(past.c_str(), last.c_str());
  return true;
}

}  // namespace

bool EarlierFolder(wchar_t* folder) {
  folder[0] = L'\0';
  if (ProgramFolder(folder, true) == 0) return false;
  return JoinPath(folder, MAX_PATH, Wide(earlier::kFolderName).c_str());
}

EarlierMenuList ListEarlierMenus(wchar_t const* folder, earlier::Limits const& limits) {
  EarlierMenuList list;
  for (int menu : {kRightMenu, kLeftMenu}) {
    std::vector<FoundCopy> const found = OneForEachNumber(FindCopies(folder, menu));
    std::vector<std::uint32_t> numbers;
    for (FoundCopy const& copy : found) numbers.push_back(copy.number);
    list.missing += earlier::MissingCopies(numbers, limits.copies).size();
    for (FoundCopy const& copy : found) {
      FileBytes bytes;
      bool gone = false;
      if (!ReadFileBytes(copy.path.c_str(), bytes, ReadLimit(limits), &gone)) {
        ++(gone ? list.missing : list.damaged);
        continue;
      }
      earlier::CopyContents const contents =
          bytes.size() > limits.bytes ? earlier::CopyContents{} : earlier::ReadCopy(bytes.data(), bytes.size());
      if (!contents.whole) {
        ++list.damaged;
        continue;
      }
      list.copies.push_back({menu, copy.number, copy.written, contents.items, copy.path});
    }
  }
  // Each menu's copies by number: a clock set back since would put them out of order by time.
  std::vector<earlier::ListedCopy> listed;
  for (EarlierMenu const& copy : list.copies) {
    ULARGE_INTEGER const ticks = {{copy.kept.dwLowDateTime, copy.kept.dwHighDateTime}};
    listed.push_back({copy.menu, copy.number, static_cast<std::int64_t>(ticks.QuadPart)});
  }
  std::vector<EarlierMenu> ordered;
  ordered.reserve(list.copies.size());
  for (std::size_t index : earlier::ListOrder(listed)) ordered.push_back(std::move(list.copies[index]));
  list.copies = std::move(ordered);
  return list;
}

void DropOldestEarlierMenus(wchar_t const* folder, int menu, earlier::Limits const& limits) {
  std::vector<FoundCopy> const found = FindCopies(folder, menu);
  std::vector<earlier::KeptCopy> kept;
  for (FoundCopy const& copy : OneForEachNumber(found)) kept.push_back({copy.number, copy.size});
  // Every name of a copy that goes goes with it.
  for (std::uint32_t drop : earlier::CopiesToDrop(kept, limits)) {
    for (FoundCopy const& copy : found)
      if (copy.number == drop) DeleteFileW(copy.path.c_str());
  }
}

bool KeepEarlierMenu(wchar_t const* folder, int menu, wchar_t const* menuPath, earlier::Limits const& limits,
                     bool dropOldest) {
  FileBytes bytes;
  bool missing = false;
  if (!ReadFileBytes(menuPath, bytes, ReadLimit(limits), &missing)) return missing;
  // Too large for the bound, or not a menu that could be restored: nothing to keep.
  if (bytes.size() > limits.bytes || !earlier::ReadCopy(bytes.data(), bytes.size()).whole) return true;

  std::vector<FoundCopy> const found = OneForEachNumber(FindCopies(folder, menu));
  // A menu that is the same as a copy kept of it is there already: keeping it again would push
  // an older copy out for nothing. That copy is the menu as it was until now (a menu restored
  // from it, say), so it becomes the newest, and goes no sooner than a session's copy kept now.
  if (FoundCopy const* same = KeptAlready(found, bytes, limits)) return MakeNewest(folder, menu, found, *same);
  if (!found.empty() && found.back().number >= earlier::kLastNumber) return true;
  std::uint32_t const number = found.empty() ? 1 : found.back().number + 1;
  std::wstring const path = PathIn(folder, Wide(earlier::CopyName(menu, number)));
  if (path.empty()) return false;
  CreateDirectoryW(folder, nullptr);
  if (!ReplaceFileWith(path.c_str(), std::vector<std::uint8_t>(bytes.begin(), bytes.end()))) return false;

  // Only once the new copy is whole do the oldest go.
  if (dropOldest) DropOldestEarlierMenus(folder, menu, limits);
  return true;
}

bool ReadEarlierMenu(EarlierMenu const& copy, FileBytes& bytes, earlier::Limits const& limits) {
  if (!ReadFileBytes(copy.path.c_str(), bytes, ReadLimit(limits))) return false;
  if (bytes.size() <= limits.bytes && earlier::ReadCopy(bytes.data(), bytes.size()).whole) return true;
  FileBytes().swap(bytes);
  return false;
}

void KeepEarlierBeforeWriting(MenuEngine& engine, int menu, wchar_t const* menuPath) {
  if (engine.earlier[menu] != MenuEngine::kEarlierToKeep) return;
  wchar_t folder[MAX_PATH] = {};
  if (EarlierFolder(folder) && KeepEarlierMenu(folder, menu, menuPath, {}, false)) {
    engine.earlier[menu] = MenuEngine::kEarlierKept;
    return;
  }
  // Told once a session; the change is written all the same.
  engine.earlier[menu] = MenuEngine::kEarlierDone;
  ShowFileWarning(engine.Owner(), IDS_EARLIER_NOT_KEPT, folder[0] ? folder : menuPath);
}

void WrittenThisSession(MenuEngine& engine, int menu) {
  // The oldest copies go once the menu's own file is written: a copy the session restored
  // stays on disk until the restored menu is.
  wchar_t folder[MAX_PATH] = {};
  if (engine.earlier[menu] == MenuEngine::kEarlierKept && EarlierFolder(folder)) DropOldestEarlierMenus(folder, menu);
  engine.earlier[menu] = MenuEngine::kEarlierDone;
}

void BeginEditingSession(MenuEngine& engine) {
  engine.earlier[kRightMenu] = MenuEngine::kEarlierToKeep;
  engine.earlier[kLeftMenu] = MenuEngine::kEarlierToKeep;
}
