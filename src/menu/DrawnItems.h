// The records behind the entries of a menu's built popups, by the tree item that each entry
// carries as its item data: drawing finds an entry's record without asking the tree view
// (whose look-ups grow with the tree on some platforms). A sorted array, 16 bytes an entry.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <cstddef>
#include <utility>
#include <vector>

class MenuItem;

class DrawnItems {
 public:
  void Clear();
  // Adds or replaces the record (not null) of a tree item; Sort makes the look-up fast again.
  void Add(HTREEITEM tree, MenuItem* item);
  // Removes every entry of these tree items, in one pass over the array.
  void Remove(std::vector<HTREEITEM> const& trees);
  // Called when a build is done; a later Add for the same tree item wins over an earlier one.
  void Sort();
  MenuItem* Find(HTREEITEM tree) const;
  std::size_t Size() const { return entries_.size(); }

 private:
  using Entry = std::pair<HTREEITEM, MenuItem*>;
  std::vector<Entry> entries_;
  std::size_t sorted_ = 0;  // the first entries are sorted by tree item, the rest in the order added
};
