// Undo and Redo: a step's operations played backwards or forwards on the tree, then the
// menus it changed built again and saved as after any change.
#include "history/History.h"

#include "menu/MenuEditing.h"
#include "menu/MenuItem.h"

// Plays operations in one direction and notes what the menus' popups need built again.
class History::Replay {
 public:
  Replay(MenuEngine& engine, bool forwards) : engine_(engine), forwards_(forwards) {}

  bool Run(Operation& operation) {
    switch (operation.type) {
      case Operation::kPutIn: return forwards_ ? PutIn(operation) : TakeOut(operation);
      case Operation::kTakeOut: return forwards_ ? TakeOut(operation) : PutIn(operation);
      case Operation::kMove: return Move(operation);
      case Operation::kEdit: return Edit(operation);
    }
    return false;
  }

  // The popup item whose children alone changed in `menu`, or null for the whole menu.
  HTREEITEM Within(int menu) const {
    return !whole_[menu] && within_[menu] ? within_[menu]->treeItem : nullptr;
  }

 private:
  MenuItem* ParentAt(ItemPath const& at) const { return at.IsRoot() ? nullptr : ItemAt(engine_, at.Parent()); }

  // Takes the items at `at` out of the tree, keeping their records in the operation. A root
  // is found by its place among the top-level items: a restore has two roots of one menu for a
  // moment.
  bool TakeOut(Operation& operation) {
    ItemPath const& at = operation.at;
    MenuItem* parent = ParentAt(at);
    MenuItem* first = at.IsRoot() ? engine_.ItemOf(TopLevelAt(engine_, at.top)) : ChildAt(parent, at.Index());
    if (!first || (!at.IsRoot() && !parent)) return false;
    operation.records = ItemRecords::Copy(first, operation.count);
    if (!operation.records) return false;
    std::vector<HTREEITEM> going;
    MenuItem* item = first;
    for (std::uint32_t i = 0; i < operation.count; ++i, item = item->NextSibling()) going.push_back(item->treeItem);
    bool const root = at.IsRoot() && first->treeItem == engine_.roots[at.menu];
    for (HTREEITEM tree : going) engine_.DeleteTreeItem(tree);
    if (root) engine_.roots[at.menu] = nullptr;
    Note(at.menu, parent);
    SetKind(parent, at.menu, operation.parents[0]);
    return true;
  }

  // Puts the operation's records back in at `at`.
  bool PutIn(Operation& operation) {
    ItemPath const& at = operation.at;
    if (!operation.records) return false;
    if (at.IsRoot()) {
      HTREEITEM root = operation.records->PutBack(engine_, nullptr, PlaceBefore(engine_, nullptr, at.top));
      if (!root) return false;
      engine_.roots[at.menu] = root;
      SendMessageW(engine_.TreeView(), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root));
      Note(at.menu, nullptr);
    } else {
      MenuItem* parent = ParentAt(at);
      if (!parent) return false;
      if (!operation.records->PutBack(engine_, parent->treeItem, PlaceBefore(engine_, parent, at.Index())))
        return false;
      SendMessageW(engine_.TreeView(), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(parent->treeItem));
      Note(at.menu, parent);
      SetKind(parent, at.menu, operation.parents[0]);
    }
    operation.records.reset();
    return true;
  }

  // Moves the item from `at` to `to` (forwards) or back.
  bool Move(Operation const& operation) {
    ItemPath const& from = forwards_ ? operation.at : operation.to;
    ItemPath const& to = forwards_ ? operation.to : operation.at;
    ItemPath const& toParent = forwards_ ? operation.toParent : operation.atParent;
    MenuItem* item = ItemAt(engine_, from);
    if (!item || !item->Parent()) return false;
    MenuItem* oldParent = item->Parent();
    MenuItem* newParent = ItemAt(engine_, toParent, item);
    if (!newParent) return false;
    HTREEITEM const after = PlaceBefore(engine_, newParent, to.Index(), item);
    if (!MoveSubtree(engine_, item->treeItem, newParent->treeItem, after)) return false;
    Note(from.menu, oldParent);
    Note(to.menu, newParent);
    if (from.menu != to.menu) whole_[from.menu] = whole_[to.menu] = true;
    SetKind(oldParent, from.menu, operation.parents[forwards_ ? 0 : 1]);
    SetKind(newParent, to.menu, operation.parents[forwards_ ? 1 : 0]);
    return true;
  }

  bool Edit(Operation const& operation) {
    MenuItem* item = ItemAt(engine_, operation.at);
    ItemTexts const* texts = forwards_ ? operation.textsAfter.get() : operation.textsBefore.get();
    if (!item || !texts) return false;
    SetItemTexts(engine_, item->treeItem, texts->caption.c_str(), texts->target.c_str(), texts->parameters.c_str(),
                 texts->icon);
    Note(operation.at.menu, item->Parent());
    return true;
  }

  // Gives a parent the kind it had on this side of the change. A built popup left without
  // entries would read as a shortcut at its next build: it loses its built popup now (the
  // menu's popups are all built again) and keeps the kind it is given.
  void SetKind(MenuItem* item, int menu, KindChange const& change) {
    if (!item || !change.known) return;
    if (!item->FirstChild() && item->popup) {
      if (!item->Parent()) DestroyMenu(item->popup);  // a root's popup hangs in no other
      item->popup = nullptr;
      whole_[menu] = true;
    }
    item->kind = forwards_ ? change.after : change.before;
  }

  void Note(int menu, MenuItem* parent) {
    if (!parent || (within_[menu] && within_[menu] != parent)) whole_[menu] = true;
    within_[menu] = parent;
  }

  MenuEngine& engine_;
  bool forwards_;
  bool whole_[2] = {false, false};
  MenuItem* within_[2] = {nullptr, nullptr};
};

bool History::Ready() {
  if (open_ || playing_ || engine_.openChanges > 0) return false;
  if (engine_.UntoldChanges() != untold_) {
    // The menus changed without telling (read again): the steps no longer fit them.
    Clear();
    untold_ = engine_.UntoldChanges();
    return false;
  }
  return true;
}

bool History::Play(bool forwards) {
  if (!Ready() || !(forwards ? CanRedo() : CanUndo())) return true;
  Step& step = steps_[forwards ? done_ : done_ - 1];
  HWND const tree = engine_.TreeView();
  // Open as a change until it is saved: what it announces is told, and no other change or
  // step starts inside it.
  ++engine_.openChanges;
  playing_ = true;
  SendMessageW(tree, WM_SETREDRAW, FALSE, 0);
  std::size_t const count = step.operations.size();
  auto const nth = [&](std::size_t i) -> Operation& { return step.operations[forwards ? i : count - 1 - i]; };
  Replay replay(engine_, forwards);
  std::size_t played = 0;
  while (played < count && replay.Run(nth(played))) ++played;
  bool const whole = played == count;
  // A step that stops before its end is taken back over the operations it made (an operation
  // that fails leaves the tree as it found it), so that the menus stay as they were.
  bool restored = true;
  if (!whole) {
    Replay back(engine_, !forwards);
    while (played > 0 && back.Run(nth(played - 1))) --played;
    restored = played == 0;
  }
  if (whole) done_ = forwards ? done_ + 1 : done_ - 1;
  step.bytes = step.Bytes();
  // The item the step concerns on the side of it the menus are on now.
  if (MenuItem* focus = ItemAt(engine_, forwards == whole ? step.focusAfter : step.focusBefore)) {
    SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(focus->treeItem));
    SendMessageW(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(focus->treeItem));
  }
  SendMessageW(tree, WM_SETREDRAW, TRUE, 0);
  playing_ = false;
  bool const menus[2] = {step.menus[0], step.menus[1]};
  // A tree that could not be taken back either is one the steps no longer describe.
  if (!restored) Clear();
  for (int menu : {kRightMenu, kLeftMenu}) {
    // After a step taken back the whole menu is built again: two plays touched it.
    if (menus[menu])
      MenuChangedTo(engine_, menu, whole ? replay.Within(menu) : nullptr, restored ? FileNow(menu) : nullptr);
  }
  --engine_.openChanges;
  Trim();
  return whole;
}
