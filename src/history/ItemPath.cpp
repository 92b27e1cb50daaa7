/*
 * Turns menu items into places and places back into items by walking parent and sibling links.
 * PathOf climbs from an item to its root, counting earlier siblings, and ItemAt descends by the
 * same counts, so both need the same `skip` for a path to lead back to its item. Nothing is
 * cached: a result fits the tree only as it stood during the call.
 */
#include "history/ItemPath.h"

#include <algorithm>

#include "menu/MenuEngine.h"
#include "menu/MenuItem.h"

ItemPath ItemPath::Parent() const {
  ItemPath parent;
  parent.menu = menu;
  parent.indexes.assign(indexes.begin(), indexes.end() - 1);
  // The root's real place is not looked up here; ItemAt finds a root by its menu and does not read
  // `top`.
  if (parent.IsRoot()) parent.top = 0;
  return parent;
}

bool PathOf(MenuEngine const& engine, MenuItem const* item, ItemPath& path, MenuItem const* skip) {
  path.indexes.clear();
  if (!item) return false;
  MenuItem const* at = item;
  // The climb gathers indexes from the bottom up: the third child of the root's first child gives
  // 2, 0, reversed below to 0, 2.
  for (; at->Parent(); at = at->Parent()) {
    std::uint32_t index = 0;
    for (MenuItem const* before = at->PreviousSibling(); before; before = before->PreviousSibling())
      index += before == skip ? 0 : 1;
    path.indexes.push_back(index);
  }
  std::reverse(path.indexes.begin(), path.indexes.end());
  // Stays -1 for an item under neither root, and ItemAt answers such a path with null.
  path.menu = -1;
  for (int menu : {kRightMenu, kLeftMenu}) {
    if (engine.roots[menu] && at->treeItem == engine.roots[menu]) path.menu = menu;
  }
  if (path.menu < 0) return false;
  path.top = path.IsRoot() ? TopLevelIndex(engine, item->treeItem) : 0;
  return true;
}

bool PathOf(MenuEngine const& engine, HTREEITEM item, ItemPath& path, MenuItem const* skip) {
  return PathOf(engine, engine.ItemOf(item), path, skip);
}

MenuItem* ChildAt(MenuItem const* parent, std::size_t index, MenuItem const* skip) {
  if (!parent) return nullptr;
  for (MenuItem* child = parent->FirstChild(); child; child = child->NextSibling()) {
    if (child == skip) continue;
    if (index-- == 0) return child;
  }
  return nullptr;
}

MenuItem* ItemAt(MenuEngine const& engine, ItemPath const& path, MenuItem const* skip) {
  if (path.menu != kRightMenu && path.menu != kLeftMenu) return nullptr;
  MenuItem* item = engine.ItemOf(engine.roots[path.menu]);
  for (std::uint32_t index : path.indexes) {
    if (!item) return nullptr;
    item = ChildAt(item, index, skip);
  }
  return item;
}

HTREEITEM PlaceBefore(MenuEngine const& engine, MenuItem const* parent, std::size_t index, MenuItem const* skip) {
  if (index == 0) return TVI_FIRST;
  if (parent) {
    // For index 2 among A, B, C this finds B, so the item lands before C; with too few children it
    // goes last.
    MenuItem const* before = ChildAt(parent, index - 1, skip);
    return before ? before->treeItem : TVI_LAST;
  }
  HTREEITEM const before = TopLevelAt(engine, static_cast<std::uint32_t>(index - 1));
  return before ? before : TVI_LAST;
}

std::uint32_t TopLevelIndex(MenuEngine const& engine, HTREEITEM item) {
  std::uint32_t index = 0;
  for (HTREEITEM before = engine.PreviousSibling(item); before; before = engine.PreviousSibling(before)) ++index;
  return index;
}

HTREEITEM TopLevelAt(MenuEngine const& engine, std::uint32_t index) {
  HTREEITEM item = engine.FirstChild(nullptr);
  for (; item && index > 0; --index) item = engine.NextSibling(item);
  return item;
}
