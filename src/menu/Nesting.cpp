// How deep the menus nest: no edit makes a menu deeper than its file can hold.
#include "menu/MenuEditing.h"
#include "menu/MenuEngine.h"
#include "menu/MenuItem.h"
#include "menu/MenuRecord.h"
#include "resources/resource.h"
#include "ui/Text.h"

#include <utility>
#include <vector>

namespace {

int DepthOf(MenuItem const* item) {
  int depth = 0;
  for (MenuItem const* parent = item->Parent(); parent; parent = parent->Parent()) ++depth;
  return depth;
}

// The depth of an item that InsertItem places at `anchor`: a child of a root or popup, or
// else a sibling before the anchor.
int PlacementDepth(MenuEngine const& engine, HTREEITEM anchor) {
  if (anchor == TVI_ROOT) return 0;
  MenuItem const* item = engine.ItemOf(anchor);
  if (!item) return 0;
  bool const asChild = engine.IsRoot(anchor) || item->kind == kPopup;
  return DepthOf(item) + (asChild ? 1 : 0);
}

}  // namespace

int LevelsBelow(MenuEngine const& engine, HTREEITEM item) {
  MenuItem const* top = engine.ItemOf(item);
  if (!top) return 0;
  int deepest = 0;
  std::vector<std::pair<MenuItem const*, int>> pending = {{top, 0}};
  while (!pending.empty()) {
    auto const [record, level] = pending.back();
    pending.pop_back();
    if (level > deepest) deepest = level;
    for (MenuItem const* child = record->FirstChild(); child; child = child->NextSibling())
      pending.push_back({child, level + 1});
  }
  return deepest;
}

bool FitsTheNesting(MenuEngine const& engine, HTREEITEM anchor, int height) {
  return PlacementDepth(engine, anchor) + height <= static_cast<int>(menufile::kDeepestNesting);
}

bool RoomToInsert(MenuEngine const& engine, HTREEITEM anchor, int height) {
  if (FitsTheNesting(engine, anchor, height)) return true;
  ShowMessage(engine.Owner(), IDS_TOO_DEEP, IDS_WARNING);
  return false;
}
