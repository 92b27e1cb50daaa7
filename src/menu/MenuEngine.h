// The two menus as they live in the editor's tree view: the tree, its two roots, the
// pending cut and the tree's icons.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "menu/DrawnItems.h"
#include "ui/IconList.h"

class ChangeRecorder;
class MenuItem;

// A menu file's bytes kept as they are, shared by whoever needs them.
using KeptFile = std::shared_ptr<std::vector<std::uint8_t> const>;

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
  // 0 for the right-key menu's root and everything under it, 1 for the left one's (and for
  // an item under neither), -1 for null.
  int MenuIndexOf(HTREEITEM item) const;
  bool IsRoot(HTREEITEM item) const { return item && (item == roots[0] || item == roots[1]); }
  // The tree view's caret item, or null.
  HTREEITEM Selection() const;
  HTREEITEM Parent(HTREEITEM item) const;
  HTREEITEM FirstChild(HTREEITEM item) const;
  HTREEITEM NextSibling(HTREEITEM item) const;
  HTREEITEM PreviousSibling(HTREEITEM item) const;

  // Deletes one tree item with its subtree; a pending cut inside it is dropped.
  void DeleteTreeItem(HTREEITEM item);
  // True when `item` is `ancestor` or lies inside its subtree.
  bool IsWithin(HTREEITEM item, HTREEITEM ancestor) const;
  // The items behind the entries of a menu's built popups, by entry identifier.
  std::vector<MenuItem*>& EntryItems(int menu) { return entryItems_[menu]; }
  // The items of a menu's built popups by their tree items, for drawing them.
  DrawnItems& Drawn(int menu) { return drawnItems_[menu]; }
  // The record of an owner-drawn entry's tree item: from the built popups, else the tree's.
  MenuItem* DrawnItem(HTREEITEM item) const;

  // What the program does when a menu's items have changed or have been loaded, before the
  // menu's file is written (the program rebuilds the menu's popups there). None by default.
  // `within`, when not null, is the popup item whose children alone changed (the item itself
  // and everything outside it are as they were); null means anything may have changed.
  using ChangeListener = std::function<void(MenuEngine&, int menu, HTREEITEM within)>;
  void SetChangeListener(ChangeListener listener) { listener_ = std::move(listener); }
  // Tells the listener that menu `menu` has changed.
  void AnnounceChange(int menu, HTREEITEM within = nullptr) {
    if (openChanges == 0) ++untold_;
    if (listener_) listener_(*this, menu, within);
  }
  // How many changes were announced outside any open change (a menu read again): whoever keeps
  // the changes sees that the tree is no longer the one it was told of.
  unsigned UntoldChanges() const { return untold_; }

  // Whoever keeps the changes (the program's Undo), told of each change as it is made
  // (menu/MenuChanges.h); null: nobody.
  void SetRecorder(ChangeRecorder* recorder) { recorder_ = recorder; }
  ChangeRecorder* Recorder() const { return recorder_; }
  // The changes begun and not yet ended (ChangeStep, an Undo): a change made inside another
  // belongs to it.
  int openChanges = 0;

  // Grows whenever tree items are deleted: a walk that kept item handles starts over.
  unsigned Generation() const { return generation_; }

  HWND TreeView() const { return treeView_; }
  HWND Owner() const { return owner_; }
  IconList& Icons() { return *icons_; }

  HTREEITEM pendingCut = nullptr;
  HTREEITEM roots[2] = {nullptr, nullptr};
  // Set when a menu's file was damaged at load: its first save keeps a copy of it.
  bool keepDamagedCopy[2] = {false, false};
  // Set when a menu's file exists but could not be read (locked, denied, failing): the menu
  // shows empty and is never saved over the file.
  bool unreadable[2] = {false, false};
  // Set while a menu's last change could not be written: the user has been told.
  bool unsaved[2] = {false, false};
  // Where this editing session stands with the menu's earlier copy: a session keeps the menu
  // as it was before its first write, and nothing after that.
  enum EarlierCopy : unsigned char {
    kEarlierToKeep,  // the session has not written the menu yet
    kEarlierKept,    // its copy is kept; the oldest go once the menu's file is written
    kEarlierDone,    // the session wrote the menu, or was told its copy could not be kept
  };
  EarlierCopy earlier[2] = {kEarlierToKeep, kEarlierToKeep};
  // The size of the last menu file read or written, to size the next save's buffer.
  std::size_t lastFileSize = 0;
  // The bytes a menu's file holds for the tree as it is now, where the program would write the
  // tree otherwise (a file read as it came, or given back as it was by Undo): a save writes
  // them. Null when the program writes the file from the tree.
  KeptFile fileAsIs[2];

 private:
  HTREEITEM Next(HTREEITEM item, UINT relation) const;
  void ForgetBuiltEntries(HTREEITEM item);

  HWND treeView_;
  HWND owner_;
  unsigned generation_ = 0;
  unsigned untold_ = 0;
  ChangeRecorder* recorder_ = nullptr;
  std::vector<MenuItem*> entryItems_[2];
  DrawnItems drawnItems_[2];
  std::unique_ptr<IconList> icons_;
  ChangeListener listener_;
};

// The tree view tells its parent of every deleted item; the item's MenuItem goes with it.
// Moved items have their data cleared first and lose nothing.
void DestroyDeletedItemData(NMTREEVIEWW const& notice);
