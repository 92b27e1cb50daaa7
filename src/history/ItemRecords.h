// Items kept out of the tree for Undo and Redo: a run of neighbouring items with everything
// under them, as compact records (kind, picture, texts) in the order the tree shows them.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class MenuEngine;
class MenuItem;

class ItemRecords {
 public:
  // Copies `count` neighbouring items from `first` on, with everything under them; null when
  // there are fewer.
  static std::unique_ptr<ItemRecords> Copy(MenuItem const* first, std::size_t count);
  // The bytes that Copy of the same items takes.
  static std::size_t BytesFor(MenuItem const* first, std::size_t count);

  // Puts the items back into the tree under `parent` (null: the top level) after `after`, in
  // their order, each with its subtree. The first of them; null when the tree refused any of
  // them, and then none of them is left in the tree.
  HTREEITEM PutBack(MenuEngine& engine, HTREEITEM parent, HTREEITEM after) const;
  std::size_t Bytes() const;

 private:
  struct Record {
    std::int32_t kind;
    std::int32_t icon;
    std::uint32_t children;
    std::uint32_t caption;  // the lengths of its texts, which follow each other in texts_
    std::uint32_t target;
    std::uint32_t parameters;
  };
  static void Count(MenuItem const* item, std::size_t& records, std::size_t& units);
  void Add(MenuItem const* item);

  std::vector<Record> records_;  // depth first
  std::vector<wchar_t> texts_;
  std::uint32_t tops_ = 0;  // the items of the run; the others are under them
};
