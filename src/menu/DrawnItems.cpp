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

void DrawnItems::Add(HTREEITEM tree, MenuItem* item) { entries_.emplace_back(tree, item); }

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

void DrawnItems::Remove(std::vector<HTREEITEM> trees) {
  if (trees.empty()) return;
  std::sort(trees.begin(), trees.end());
  auto const gone = [&](Entry const& entry) { return std::binary_search(trees.begin(), trees.end(), entry.first); };
  auto const sortedEnd = entries_.begin() + static_cast<std::ptrdiff_t>(sorted_);
  std::size_t const sortedGone = static_cast<std::size_t>(std::count_if(entries_.begin(), sortedEnd, gone));
  // Keeps the order of what stays, so the sorted entries stay sorted.
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(), gone), entries_.end());
  sorted_ -= sortedGone;
}

void DrawnItems::Sort() {
  if (sorted_ == entries_.size()) return;
  // Stable, so that of two entries for one tree item the one added last comes last and stays.
  std::stable_sort(entries_.begin(), entries_.end(), ByTree);
  auto kept = entries_.begin();
  for (auto at = entries_.begin(); at != entries_.end(); ++at) {
    auto const next = at + 1;
    if (next != entries_.end() && next->first == at->first) continue;
    *kept++ = *at;
  }
  entries_.erase(kept, entries_.end());
  sorted_ = entries_.size();
}
