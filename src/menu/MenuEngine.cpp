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
  if (roots[menu]) SendMessageW(treeView_, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(roots[menu]));
}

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
