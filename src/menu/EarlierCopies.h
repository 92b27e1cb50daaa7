// The earlier menus kept beside the menus, as pure code over names and bytes: what a kept
// copy is called, what it holds, and which copies go when another one is kept.
//
// Each menu file as it was before each of the last ten editing sessions is kept as a plain
// menu file in the folder "Earlier" beside the menus, named after the menu's file and a number
// that grows by one with every copy of that menu: "default.000012.menu", "left.000003.menu".
// Per menu at most kCopiesPerMenu copies and kBytesPerMenu bytes of copies are kept; the oldest
// go first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace earlier {

std::size_t const kCopiesPerMenu = 10;
// 4 MB per menu, 8 MB for both: ten copies of a menu of 2,000 items (about 300 KB) fit well.
std::uint64_t const kBytesPerMenu = 4u * 1024u * 1024u;

struct Limits {
  std::size_t copies = kCopiesPerMenu;
  std::uint64_t bytes = kBytesPerMenu;
};

// The folder beside the menus that holds the copies.
char const kFolderName[] = "Earlier";

// A copy's file name: "default.000012.menu" for copy 12 of menu 0, "left.000012.menu" of menu 1.
std::string CopyName(int menu, std::uint32_t number);

struct NamedCopy {
  int menu = 0;
  std::uint32_t number = 0;
};

// The menu and number that a file name gives a copy; nothing for any other name. Letter case
// does not matter (the phone's file names ignore it).
template <class Char>
std::optional<NamedCopy> ParseCopyName(std::basic_string_view<Char> name) {
  auto lower = [](Char c) { return c >= 'A' && c <= 'Z' ? static_cast<Char>(c - 'A' + 'a') : c; };
  auto startsWith = [&](std::size_t at, char const* text) {
    for (std::size_t i = 0; text[i]; ++i)
      if (at + i >= name.size() || lower(name[at + i]) != static_cast<Char>(text[i])) return false;
    return true;
  };
  NamedCopy copy;
  std::size_t at = 0;
  if (startsWith(0, "default.")) {
    copy.menu = 0;
    at = 8;
  } else if (startsWith(0, "left.")) {
    copy.menu = 1;
    at = 5;
  } else {
    return std::nullopt;
  }
  std::size_t digits = 0;
  std::uint64_t number = 0;
  for (; at < name.size() && name[at] >= '0' && name[at] <= '9'; ++at, ++digits)
    number = number * 10 + static_cast<std::uint64_t>(name[at] - '0');
  if (digits < 6 || digits > 9 || !startsWith(at, ".menu") || at + 5 != name.size()) return std::nullopt;
  copy.number = static_cast<std::uint32_t>(number);
  return copy;
}

// The largest number a copy takes; a menu whose copies reach it keeps no more.
std::uint32_t const kLastNumber = 999999999;

struct CopyContents {
  // A whole, sound menu file: one root, every record sound, every list ended, nothing after
  // the file's end. Only such a file is kept or restored.
  bool whole = false;
  std::size_t items = 0;  // the entries under the root, at every depth
  std::u16string rootCaption;
};

// What a menu file's bytes hold.
CopyContents ReadCopy(std::uint8_t const* data, std::size_t size);

struct KeptCopy {
  std::uint32_t number = 0;
  std::uint64_t size = 0;
};

// The numbers of the copies that go so that the rest stay within the limits: the newest are
// kept while there are at most `limits.copies` of them with at most `limits.bytes` together.
std::vector<std::uint32_t> CopiesToDrop(std::vector<KeptCopy> copies, Limits const& limits);

// A copy as the list of earlier menus shows it: its menu, its number and when it was kept (any
// clock's ticks; larger is later).
struct ListedCopy {
  int menu = 0;
  std::uint32_t number = 0;
  std::int64_t kept = 0;
};

// The order the copies of both menus are listed in, as indexes into `copies`: each menu's copies
// by number, the newest first (numbers follow the order the copies were kept in, whatever the
// phone's clock said then), and the two menus merged by when their copies were kept, the
// right-key menu's first at the same moment.
std::vector<std::size_t> ListOrder(std::vector<ListedCopy> const& copies);

// The copies missing among those a menu should have: the numbers below the newest that are
// absent, looking back no further than `window` copies and no further than the oldest copy
// that is there. Oldest first.
std::vector<std::uint32_t> MissingCopies(std::vector<std::uint32_t> numbers, std::size_t window);

}  // namespace earlier
