// The two menus as they live in the editor's tree view: the tree, its two roots, the
// pending cut and the tree's icons.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <memory>

#include "support/IconList.h"

class MenuItem;

int const kRightMenu = 0;
int const kLeftMenu = 1;

class MenuEngine {
 public:
  MenuEngine(HWND owner, HWND treeView);
  MenuEngine(MenuEngine const&) = delete;
  MenuEngine& operator=(MenuEngine const&) = delete;
  virtual ~MenuEngine();

  // Deletes a menu's whole tree; its MenuItem records go with their tree items. The root
  // field keeps its old value until the caller stores a new root.
  void DeleteMenuTree(int menu);

  // The MenuItem carried by a tree item, or null.
  MenuItem* ItemOf(HTREEITEM item) const;

  HWND TreeView() const { return treeView_; }
  HWND Owner() const { return owner_; }
  IconList& Icons() { return *icons_; }

  HTREEITEM pendingCut = nullptr;
  HTREEITEM roots[2] = {nullptr, nullptr};

 private:
  HWND treeView_;
  HWND owner_;
  std::unique_ptr<IconList> icons_;
};

// The tree view tells its parent of every deleted item; the item's MenuItem goes with it.
// Moved items have their data cleared first and lose nothing.
void DestroyDeletedItemData(NMTREEVIEWW const& notice);
