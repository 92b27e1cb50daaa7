// Where an item is in its menu, as child indexes from the menu's root down: a place that stays
// the same when the tree view makes new tree items for the same menu.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <cstddef>
#include <cstdint>
#include <vector>

class MenuEngine;
class MenuItem;

struct ItemPath {
  int menu = -1;
  // A root's place among the tree's top-level items; only for a root.
  std::uint32_t top = 0;
  // The child index at each level below the root; empty for the root itself.
  std::vector<std::uint32_t> indexes;

  bool IsRoot() const { return indexes.empty(); }
  // The path of the item's parent (of a non-root item).
  ItemPath Parent() const;
  std::uint32_t Index() const { return indexes.back(); }
  // What its child indexes take on the heap.
  std::size_t Bytes() const { return indexes.capacity() ? indexes.capacity() * sizeof(std::uint32_t) + 16 : 0; }
  friend bool operator==(ItemPath const& a, ItemPath const& b) {
    return a.menu == b.menu && a.indexes == b.indexes && (!a.IsRoot() || a.top == b.top);
  }
};

// The place of `item`, counting its siblings (and those of the items above it) as if `skip`
// were not in the tree. False for an item under neither root.
bool PathOf(MenuEngine const& engine, MenuItem const* item, ItemPath& path, MenuItem const* skip = nullptr);
bool PathOf(MenuEngine const& engine, HTREEITEM item, ItemPath& path, MenuItem const* skip = nullptr);
// The item at `path`, counting as PathOf does; null when there is none.
MenuItem* ItemAt(MenuEngine const& engine, ItemPath const& path, MenuItem const* skip = nullptr);
// The child at `index` of `parent`, passing over `skip`; null when there is none.
MenuItem* ChildAt(MenuItem const* parent, std::size_t index, MenuItem const* skip = nullptr);
// The place in the tree after which an item goes to become child `index` of `parent` (or,
// for a null parent, top-level item `index`): TVI_FIRST or the tree item before it.
HTREEITEM PlaceBefore(MenuEngine const& engine, MenuItem const* parent, std::size_t index,
                      MenuItem const* skip = nullptr);
// The number of top-level tree items before `item`.
std::uint32_t TopLevelIndex(MenuEngine const& engine, HTREEITEM item);
// The top-level tree item at `index`, or null.
HTREEITEM TopLevelAt(MenuEngine const& engine, std::uint32_t index);
