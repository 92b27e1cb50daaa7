#include "menu/DrawnItems.h"

#include <algorithm>

namespace {

bool ByTree(std::pair<HTREEITEM, MenuItem*> const& a, std::pair<HTREEITEM, MenuItem*> const& b) {
  return a.first < b.first;
}

}  // namespace

void DrawnItems::Clear() {
  entries_.clear();
  sorted_ = 0;
}

void DrawnItems::Add(HTREEITEM tree, MenuItem* item) {
  if (item) entries_.emplace_back(tree, item);
}

MenuItem* DrawnItems::Find(HTREEITEM tree) const {
  // The entries added since the last sort hold the newest records: the last one wins.
  auto const tailBegin = entries_.begin() + static_cast<std::ptrdiff_t>(sorted_);
  for (auto at = entries_.end(); at != tailBegin;) {
    --at;
    if (at->first == tree) return at->second;
  }
  auto const found = std::lower_bound(entries_.begin(), tailBegin, Entry{tree, nullptr}, ByTree);
  return found != tailBegin && found->first == tree ? found->second : nullptr;
}

void DrawnItems::Remove(std::vector<HTREEITEM> const& trees) {
  if (trees.empty()) return;
  // Each removed entry is marked by a null record (keys stay as they are, so the binary search
  // stays sound), found among the sorted entries by a binary search and among the few added
  // since by a look through them; then one pass drops the marked ones, keeping the order of
  // the rest.
  auto const tailBegin = entries_.begin() + static_cast<std::ptrdiff_t>(sorted_);
  std::size_t sortedGone = 0;
  for (HTREEITEM tree : trees) {
    auto const found = std::lower_bound(entries_.begin(), tailBegin, Entry{tree, nullptr}, ByTree);
    if (found != tailBegin && found->first == tree && found->second) {
      found->second = nullptr;
      ++sortedGone;
    }
    for (auto at = tailBegin; at != entries_.end(); ++at) {
      if (at->first == tree) at->second = nullptr;
    }
  }
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](Entry const& entry) { return !entry.second; }),
                 entries_.end());
  sorted_ -= sortedGone;
}

void DrawnItems::Sort() {
  if (sorted_ == entries_.size()) return;
  // A rebuild inside one popup adds a few entries to many sorted ones: the new ones are sorted
  // and merged in. Both steps are stable, so that of two entries for one tree item the one added
  // last comes last and stays.
  auto const tailBegin = entries_.begin() + static_cast<std::ptrdiff_t>(sorted_);
  std::stable_sort(tailBegin, entries_.end(), ByTree);
  std::inplace_merge(entries_.begin(), tailBegin, entries_.end(), ByTree);
  auto kept = entries_.begin();
  for (auto at = entries_.begin(); at != entries_.end(); ++at) {
    auto const next = at + 1;
    if (next != entries_.end() && next->first == at->first) continue;
    *kept++ = *at;
  }
  entries_.erase(kept, entries_.end());
  sorted_ = entries_.size();
}
