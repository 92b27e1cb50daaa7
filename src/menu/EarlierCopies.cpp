#include "menu/EarlierCopies.h"

#include <algorithm>

#include "menu/MenuRecord.h"

namespace earlier {

std::string CopyName(int menu, std::uint32_t number) {
  std::string digits = std::to_string(number);
  if (digits.size() < 6) digits.insert(0, 6 - digits.size(), '0');
  return (menu == 0 ? "default." : "left.") + digits + ".menu";
}

namespace {

// Counts the records as the reader meets them: the top-level ones, the popups (each of which
// opens a list that a 0 must end) and the bytes the records take.
class Counter : public menufile::MenuFileVisitor {
 public:
  void Record(int parent, menufile::RecordView const& record) override {
    if (parent < 0) {
      ++topLevel;
      if (topLevel == 1) rootCaption = record.caption.ToString();
    }
    ++records;
    if (record.kind == menufile::kKindPopup) ++popups;
    recordBytes += 4 + record.size;
  }

  std::size_t topLevel = 0;
  std::size_t records = 0;
  std::size_t popups = 0;
  std::size_t recordBytes = 0;
  std::u16string rootCaption;
};

}  // namespace

CopyContents ReadCopy(std::uint8_t const* data, std::size_t size) {
  Counter counter;
  bool const damaged = menufile::ScanMenuFile(data, size, counter);
  CopyContents contents;
  // The reader takes a file that stops at the end of a record as sound, with its open lists
  // ended there; a whole file also has the 0 that ends each popup's list and the file's own.
  std::size_t const ends = counter.popups + 1;
  contents.whole = !damaged && counter.topLevel == 1 && size == counter.recordBytes + 4 * ends;
  if (!contents.whole) return contents;
  contents.items = counter.records - 1;
  contents.rootCaption = std::move(counter.rootCaption);
  return contents;
}

std::vector<std::uint32_t> CopiesToDrop(std::vector<KeptCopy> copies, Limits const& limits) {
  std::sort(copies.begin(), copies.end(), [](KeptCopy const& a, KeptCopy const& b) { return a.number > b.number; });
  std::vector<std::uint32_t> drop;
  std::size_t kept = 0;
  std::uint64_t bytes = 0;
  for (KeptCopy const& copy : copies) {
    // Once one copy goes, every older one goes too: the copies left are always the newest.
    bool const fits = drop.empty() && kept < limits.copies && copy.size <= limits.bytes - bytes;
    if (fits) {
      ++kept;
      bytes += copy.size;
    } else {
      drop.push_back(copy.number);
    }
  }
  return drop;
}

std::vector<std::size_t> ListOrder(std::vector<ListedCopy> const& copies) {
  std::vector<std::size_t> byMenu[2];
  for (std::size_t i = 0; i < copies.size(); ++i) byMenu[copies[i].menu == 0 ? 0 : 1].push_back(i);
  for (auto& indexes : byMenu) {
    std::sort(indexes.begin(), indexes.end(),
              [&](std::size_t a, std::size_t b) { return copies[a].number > copies[b].number; });
  }
  std::vector<std::size_t> order;
  order.reserve(copies.size());
  std::size_t next[2] = {0, 0};
  while (next[0] < byMenu[0].size() || next[1] < byMenu[1].size()) {
    int from = 0;
    if (next[0] == byMenu[0].size()) from = 1;
    else if (next[1] < byMenu[1].size() && copies[byMenu[1][next[1]]].kept > copies[byMenu[0][next[0]]].kept) from = 1;
    order.push_back(byMenu[from][next[from]++]);
  }
  return order;
}

std::vector<std::uint32_t> MissingCopies(std::vector<std::uint32_t> numbers, std::size_t window) {
  std::vector<std::uint32_t> missing;
  if (numbers.empty() || window == 0) return missing;
  std::sort(numbers.begin(), numbers.end());
  std::uint32_t const newest = numbers.back();
  std::uint64_t const windowStart = newest + 1 >= window ? newest + 1 - window : 0;
  std::uint64_t const start = std::max<std::uint64_t>(windowStart, numbers.front());
  auto present = std::lower_bound(numbers.begin(), numbers.end(), start);
  for (std::uint64_t number = start; number <= newest; ++number) {
    while (present != numbers.end() && *present < number) ++present;
    if (present == numbers.end() || *present != number) missing.push_back(static_cast<std::uint32_t>(number));
  }
  return missing;
}

}  // namespace earlier
