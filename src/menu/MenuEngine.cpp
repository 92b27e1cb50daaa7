#include "menu/MenuEngine.h"

#include "menu/MenuItem.h"

MenuEngine::MenuEngine(HWND owner, HWND treeView)
    : treeView_(treeView), owner_(owner), icons_(std::make_unique<IconList>()) {
  SendMessageW(treeView_, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(icons_->Handle()));
}

MenuEngine::~MenuEngine() {
  DeleteMenuTree(kLeftMenu);
  DeleteMenuTree(kRightMenu);
  if (IsWindow(treeView_)) SendMessageW(treeView_, TVM_SETIMAGELIST, TVSIL_NORMAL, 0);
}

void MenuEngine::DeleteMenuTree(int menu) {
  if (roots[menu]) DeleteTreeItem(roots[menu]);
}

void MenuEngine::DeleteTreeItem(HTREEITEM item) {
  if (!item) return;
  if (pendingCut && IsWithin(pendingCut, item)) pendingCut = nullptr;
  ++generation_;
  SendMessageW(treeView_, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item));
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
  delete reinterpret_cast<MenuItem*>(notice.itemOld.lParam);
}

MenuItem* MenuEngine::DrawnItem(HTREEITEM item) const {
  for (auto const& items : drawnItems_) {
    if (MenuItem* found = items.Find(item)) return found;
  }
  return ItemOf(item);
}
