/*
 * Keeps the tree view's items, the MenuItem records they carry and the look-ups of the built
 * popups in step, above all when items are deleted. The tree view holds the structure: navigation
 * asks it by message, and ItemOf leads from a tree item to its record. Deletion runs through
 * DeleteTreeItem, which clears what refers to the subtree before the control drops it; the
 * control's notice then reaches DestroyDeletedItemData, which frees the record.
 */
#include "menu/MenuEngine.h"

#include "menu/MenuItem.h"

#include <unordered_set>

MenuEngine::MenuEngine(HWND owner, HWND treeView)
    : treeView_(treeView), owner_(owner), icons_(std::make_unique<IconList>()) {
  SendMessageW(treeView_, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(icons_->Handle()));
}

MenuEngine::~MenuEngine() {
  DeleteMenuTree(kLeftMenu);
  DeleteMenuTree(kRightMenu);
  // The image list comes off the tree before icons_ is destroyed with the other members; the
  // window may already be gone by then.
  if (IsWindow(treeView_)) SendMessageW(treeView_, TVM_SETIMAGELIST, TVSIL_NORMAL, 0);
}

void MenuEngine::DeleteMenuTree(int menu) {
  if (roots[menu]) DeleteTreeItem(roots[menu]);
}

void MenuEngine::DeleteTreeItem(HTREEITEM item) {
  if (!item) return;
  // IsWithin climbs through the control's parent links, so this has to be asked while the items
  // still exist.
  if (pendingCut && IsWithin(pendingCut, item)) pendingCut = nullptr;
  ++generation_;
  ForgetBuiltEntries(item);
  SendMessageW(treeView_, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item));
}

// The records about to go with a subtree leave the look-ups of the built popups first: until
// the menu is built again, a digit or a drawing finds nothing there rather than freed memory,
// and the tree items that the tree view hands out again lead to no old record.
void MenuEngine::ForgetBuiltEntries(HTREEITEM item) {
  MenuItem const* top = ItemOf(item);
  if (!top) return;
  std::vector<HTREEITEM> trees;
  std::unordered_set<MenuItem const*> records;
  // Walks the records in pre-order without recursion: down to the first child, else on to the next
  // sibling, climbing as far as needed. Stopping at `top` keeps its own siblings out.
  for (MenuItem const* at = top; at;) {
    records.insert(at);
    if (at->treeItem) trees.push_back(at->treeItem);
    if (at->FirstChild()) {
      at = at->FirstChild();
      continue;
    }
    while (at != top && !at->NextSibling()) at = at->Parent();
    at = at == top ? nullptr : at->NextSibling();
  }
  for (int menu : {kRightMenu, kLeftMenu}) {
    drawnItems_[menu].Remove(trees);
    for (MenuItem*& entry : entryItems_[menu]) {
      if (entry && records.count(entry)) entry = nullptr;
    }
  }
}

bool MenuEngine::IsWithin(HTREEITEM item, HTREEITEM ancestor) const {
  for (HTREEITEM at = item; at; at = Parent(at)) {
    if (at == ancestor) return true;
  }
  return false;
}

int MenuEngine::MenuIndexOf(HTREEITEM item) const {
  if (!item) return -1;
  for (HTREEITEM at = item; at; at = Parent(at)) {
    if (at == roots[0]) return 0;
    if (at == roots[1]) return 1;
  }
  return 1;
}

HTREEITEM MenuEngine::Next(HTREEITEM item, UINT relation) const {
  return reinterpret_cast<HTREEITEM>(SendMessageW(treeView_, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
}

HTREEITEM MenuEngine::Selection() const { return Next(nullptr, TVGN_CARET); }
HTREEITEM MenuEngine::Parent(HTREEITEM item) const { return item ? Next(item, TVGN_PARENT) : nullptr; }
// Unlike its neighbours it passes null on: LoadMenus asks that way for the first top-level item.
HTREEITEM MenuEngine::FirstChild(HTREEITEM item) const { return Next(item, TVGN_CHILD); }
HTREEITEM MenuEngine::NextSibling(HTREEITEM item) const { return item ? Next(item, TVGN_NEXT) : nullptr; }
HTREEITEM MenuEngine::PreviousSibling(HTREEITEM item) const { return item ? Next(item, TVGN_PREVIOUS) : nullptr; }

MenuItem* MenuEngine::ItemOf(HTREEITEM item) const {
  if (!item) return nullptr;
  TVITEMW tvItem = {};
  tvItem.mask = TVIF_PARAM;
  tvItem.hItem = item;
  if (!SendMessageW(treeView_, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tvItem))) return nullptr;
  return reinterpret_cast<MenuItem*>(tvItem.lParam);
}

void DestroyDeletedItemData(NMTREEVIEWW const& notice) {
  // An item whose lParam was cleared has null here, and deleting null does nothing.
  delete reinterpret_cast<MenuItem*>(notice.itemOld.lParam);
}

MenuItem* MenuEngine::DrawnItem(HTREEITEM item) const {
  for (auto const& items : drawnItems_) {
    if (MenuItem* found = items.Find(item)) return found;
  }
  return ItemOf(item);
}
