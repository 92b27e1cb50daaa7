/*
 * Flattens a run of sibling items and their subtrees into one array of records and one of
 * characters, and builds new items from them again. Copy measures the run with Count, reserves
 * that much, and lets Add write each parent before its children. PutBack reads in the same order:
 * child counts tell it which level a record belongs to, text lengths where the next texts start.
 * BytesFor and Bytes share one formula, so a copy can be weighed before it is made.
 */
#include "history/ItemRecords.h"

#include <string_view>

#include "menu/MenuEditing.h"
#include "menu/MenuEngine.h"
#include "menu/MenuItem.h"

namespace {

// What the heap adds to each block it hands out, counted with the block.
std::size_t const kBlockOverhead = 16;

// An empty array has no block and so no overhead: 0 stays 0, while 24 bytes count as 40.
std::size_t BlockBytes(std::size_t bytes) { return bytes ? bytes + kBlockOverhead : 0; }

std::size_t RecordsBytes(std::size_t records, std::size_t units, std::size_t recordSize) {
  return sizeof(ItemRecords) + kBlockOverhead + BlockBytes(records * recordSize) + BlockBytes(units * sizeof(wchar_t));
}

}  // namespace

void ItemRecords::Count(MenuItem const* item, std::size_t& records, std::size_t& units) {
  ++records;
  units += item->Caption().size() + item->Target().size() + item->Parameters().size();
  for (MenuItem const* child = item->FirstChild(); child; child = child->NextSibling()) Count(child, records, units);
}

std::size_t ItemRecords::BytesFor(MenuItem const* first, std::size_t count) {
  std::size_t records = 0, units = 0;
  // A run shorter than `count` is measured as far as it goes, where Copy refuses it.
  for (MenuItem const* item = first; item && count > 0; item = item->NextSibling(), --count)
    Count(item, records, units);
  return RecordsBytes(records, units, sizeof(Record));
}

std::unique_ptr<ItemRecords> ItemRecords::Copy(MenuItem const* first, std::size_t count) {
  std::size_t records = 0, units = 0;
  MenuItem const* item = first;
  // The whole run is checked and measured before anything is allocated for it.
  for (std::size_t i = 0; i < count; ++i, item = item->NextSibling()) {
    if (!item) return nullptr;
    Count(item, records, units);
  }
  auto copy = std::make_unique<ItemRecords>();
  copy->records_.reserve(records);
  copy->texts_.reserve(units);
  item = first;
  for (std::size_t i = 0; i < count; ++i, item = item->NextSibling()) copy->Add(item);
  copy->tops_ = static_cast<std::uint32_t>(count);
  return copy;
}

void ItemRecords::Add(MenuItem const* item) {
  std::size_t const at = records_.size();
  // The child count is known only after the recursion, so 0 holds its place. The record is found
  // again by index, which stays right however the array grows.
  records_.push_back({item->kind, item->icon, 0, static_cast<std::uint32_t>(item->Caption().size()),
                      static_cast<std::uint32_t>(item->Target().size()),
                      static_cast<std::uint32_t>(item->Parameters().size())});
  // No terminators are stored; PutBack relies on this order and on the three lengths.
  for (std::wstring_view text : {std::wstring_view(item->Caption()), std::wstring_view(item->Target()),
                                 std::wstring_view(item->Parameters())})
    texts_.insert(texts_.end(), text.begin(), text.end());
  std::uint32_t children = 0;
  for (MenuItem const* child = item->FirstChild(); child; child = child->NextSibling(), ++children) Add(child);
  records_[at].children = children;
}

HTREEITEM ItemRecords::PutBack(MenuEngine& engine, HTREEITEM parent, HTREEITEM after) const {
  // Each open level: its tree item and the children it still waits for.
  struct Level {
    HTREEITEM item;
    std::uint32_t waiting;
  };
  // The first level stands for `parent` and is never popped. For A with children B and C, then D,
  // the levels of C and A both wait for 0 once C is in, so both are popped and D lands beside A.
  std::vector<Level> levels = {{parent, tops_}};
  std::vector<HTREEITEM> tops;
  tops.reserve(tops_);
  std::size_t text = 0;
  for (Record const& record : records_) {
    while (levels.size() > 1 && levels.back().waiting == 0) levels.pop_back();
    Level& level = levels.back();
    --level.waiting;
    wchar_t const* texts = texts_.data() + text;
    text += record.caption + record.target + record.parameters;
    auto* item = new MenuItem(std::wstring_view(texts, record.caption),
                              std::wstring_view(texts + record.caption, record.target),
                              std::wstring_view(texts + record.caption + record.target, record.parameters), record.kind);
    item->icon = record.icon;
    bool const top = levels.size() == 1;
    HTREEITEM const put = PutItem(engine, item, level.item, top ? after : TVI_LAST);
    if (!put) {
      // Half a run would stand for items that are not there: what went in comes out again.
      for (HTREEITEM in : tops) engine.DeleteTreeItem(in);
      return nullptr;
    }
    if (top) {
      // The next top item follows this one; reusing TVI_FIRST for each would bring the run back
      // reversed.
      after = put;
      tops.push_back(put);
    }
    // This can move the levels in memory, so `level` must not be used after it.
    levels.push_back({put, record.children});
  }
  return tops.empty() ? nullptr : tops.front();
}

// Capacity, not size, is what the arrays hold on the heap.
std::size_t ItemRecords::Bytes() const { return RecordsBytes(records_.capacity(), texts_.capacity(), sizeof(Record)); }
