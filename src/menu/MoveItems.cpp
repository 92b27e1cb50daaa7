// Cutting, pasting, moving, expanding and deleting items.
#include "menu/MenuChanges.h"
#include "menu/MenuEditing.h"
#include "menu/MenuEngine.h"
#include "menu/MenuItem.h"

namespace {

// Declared ahead of its definition so that MoveSubtree, which wraps it for the recorder, can call
// it. It returns the new tree item, or null when the old one can't be read or the new one can't be
// inserted.
HTREEITEM MoveTree(MenuEngine& engine, HTREEITEM item, HTREEITEM parent, HTREEITEM after);

void SetCutMark(HWND tree, HTREEITEM item, bool cut) {
  TVITEMW change = {};
  change.mask = TVIF_STATE;
  change.hItem = item;
  // Limits the change to the cut bit, so the item's other states, such as being expanded, stay as
  // they are.
  change.stateMask = TVIS_CUT;
  change.state = cut ? TVIS_CUT : 0;
  SendMessageW(tree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&change));
}

void Select(MenuEngine& engine, HTREEITEM item) {
  SendMessageW(engine.TreeView(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
}

// Swaps two neighbours by re-creating one of them; `selected` stays selected.
void SwapAdjacent(MenuEngine& engine, HTREEITEM upper, HTREEITEM lower, HTREEITEM selected) {
  HWND const tree = engine.TreeView();
  SendMessageW(tree, WM_SETREDRAW, FALSE, 0);
  // Parent and menu index are read before the move, because `upper` may be re-created and its
  // handle is then dead.
  HTREEITEM const parent = engine.Parent(upper);
  int const menu = engine.MenuIndexOf(upper);
  // Re-creating the item without children is cheaper; a popup keeps its tree items.
  if (engine.FirstChild(upper)) {
    // A tree view inserts after a sibling, so `lower` goes behind the item before `upper`:
    // swapping B and C in A, B, C puts C after A. When `upper` is the first child there is no such
    // item, and TVI_FIRST takes its place.
    HTREEITEM before = engine.PreviousSibling(upper);
    HTREEITEM moved = MoveSubtree(engine, lower, parent, before ? before : TVI_FIRST);
    if (selected == lower) selected = moved;
  } else {
    HTREEITEM moved = MoveSubtree(engine, upper, parent, lower);
    if (selected == upper) selected = moved;
  }
  MenuChanged(engine, menu, parent);
  Select(engine, selected);
  SendMessageW(tree, WM_SETREDRAW, TRUE, 0);
}

}  // namespace

void CutSelected(MenuEngine& engine) {
  HTREEITEM selection = engine.Selection();
  if (!selection || engine.IsRoot(selection)) return;
  // One item at most is waiting to be pasted, so the earlier one loses its mark. Clearing comes
  // before marking, so cutting the same item twice leaves it marked.
  if (engine.pendingCut) SetCutMark(engine.TreeView(), engine.pendingCut, false);
  SetCutMark(engine.TreeView(), selection, true);
  engine.pendingCut = selection;
}

bool CanPasteOn(MenuEngine const& engine, HTREEITEM target) {
  return engine.pendingCut && target && !engine.IsWithin(target, engine.pendingCut);
}

void PasteOnSelected(MenuEngine& engine) {
  HTREEITEM selection = engine.Selection();
  if (!CanPasteOn(engine, selection)) return;
  // The whole subtree must fit, not just its top. Pasting into a popup at depth 30 puts the item
  // at depth 31; with two levels below it that makes 33, over the limit of 32, and the cut stays
  // pending.
  if (!RoomToInsert(engine, selection, LevelsBelow(engine, engine.pendingCut))) return;
  ChangeStep change(engine, ChangeAction::kPaste, engine.pendingCut);
  if (!change.Allowed()) return;
  // Both menu indexes are taken before the move, which deletes the source tree item.
  int const targetMenu = engine.MenuIndexOf(selection);
  int const sourceMenu = engine.MenuIndexOf(engine.pendingCut);
  MenuItem const* target = engine.ItemOf(selection);
  HTREEITEM moved;
  // A root or popup takes the item as its last child; on anything else it lands right behind the
  // selection, under the same parent.
  if (engine.IsRoot(selection) || (target && target->kind == kPopup))
    moved = MoveSubtree(engine, engine.pendingCut, selection, TVI_LAST);
  else
    moved = MoveSubtree(engine, engine.pendingCut, engine.Parent(selection), selection);
  // MoveTree marks a re-created pending item as cut again and points pendingCut at it, so a
  // finished paste has to undo both.
  if (moved) SetCutMark(engine.TreeView(), moved, false);
  engine.pendingCut = nullptr;
  MenuChanged(engine, targetMenu);
  if (sourceMenu != targetMenu) MenuChanged(engine, sourceMenu);
  change.Concerns(moved);
}

// The recorder hears of one move for the whole subtree, since the recursion stays inside MoveTree.
// Moving gets the old handle while it is still valid, Moved the new one, or null if the move
// failed.
HTREEITEM MoveSubtree(MenuEngine& engine, HTREEITEM item, HTREEITEM parent, HTREEITEM after) {
  ChangeRecorder* const recorder = engine.Recorder();
  if (recorder) recorder->Moving(item);
  HTREEITEM const moved = MoveTree(engine, item, parent, after);
  if (recorder) recorder->Moved(moved);
  return moved;
}

namespace {

// MoveSubtree's work: the children move with their parent, in its one move.
HTREEITEM MoveTree(MenuEngine& engine, HTREEITEM item, HTREEITEM parent, HTREEITEM after) {
  HWND const tree = engine.TreeView();
  wchar_t text[MAX_PATH] = {};
  TVITEMW old = {};
  old.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
  old.hItem = item;
  old.pszText = text;
  old.cchTextMax = MAX_PATH;
  if (!SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&old))) return nullptr;

  TVINSERTSTRUCTW insert = {};
  insert.hParent = parent ? parent : TVI_ROOT;
  insert.hInsertAfter = after;
  insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
  insert.item.pszText = text;
  insert.item.iImage = old.iImage;
  insert.item.iSelectedImage = old.iSelectedImage;
  insert.item.lParam = old.lParam;
  auto created = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
  // Up to here the old item and its record are untouched, so a failed insert loses nothing.
  if (!created) return nullptr;
  if (auto* record = reinterpret_cast<MenuItem*>(old.lParam)) {
    // The record follows to its new place among the records.
    record->Detach();
    // The tree names the sibling to follow, the records the sibling to precede: behind B in B, C,
    // `before` is C, and behind the last sibling it is null, as for TVI_LAST. The record is
    // detached first, or an item moved to where it already stands could find itself as `before`.
    MenuItem* newParent = engine.ItemOf(parent);
    MenuItem* before = nullptr;
    if (after == TVI_FIRST) before = newParent ? newParent->FirstChild() : nullptr;
    else if (after != TVI_LAST) before = engine.ItemOf(after) ? engine.ItemOf(after)->NextSibling() : nullptr;
    record->AttachTo(newParent, before);
    record->treeItem = created;
  }

  HTREEITEM child = engine.FirstChild(item);
  while (child) {
    // The next sibling is fetched first because the call deletes the child's tree item. Appending
    // each child in turn keeps their order.
    HTREEITEM next = engine.NextSibling(child);
    MoveTree(engine, child, created, TVI_LAST);
    child = next;
  }
  // The record now belongs to the new tree item; the old one goes without it.
  TVITEMW detach = {};
  detach.mask = TVIF_PARAM;
  detach.hItem = item;
  detach.lParam = 0;
  SendMessageW(tree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&detach));
  // Checked at each level of the recursion, so a cut item deep inside a moved popup stays pending
  // as well.
  bool const wasPending = engine.pendingCut == item;
  engine.DeleteTreeItem(item);
  if (wasPending) {
    // A cut item that is only re-created stays cut.
    engine.pendingCut = created;
    SetCutMark(tree, created, true);
  }
  return created;
}

}  // namespace

void MoveUp(MenuEngine& engine) {
  HTREEITEM selection = engine.Selection();
  if (!selection || engine.IsRoot(selection)) return;
  HTREEITEM previous = engine.PreviousSibling(selection);
  if (!previous) return;
  ChangeStep change(engine, ChangeAction::kMoveUp, selection);
  if (!change.Allowed()) return;
  SwapAdjacent(engine, previous, selection, selection);
  // The swap may have re-created the selected item, so its current handle is read back from the
  // tree.
  change.Concerns(engine.Selection());
}

void MoveDown(MenuEngine& engine) {
  HTREEITEM selection = engine.Selection();
  if (!selection || engine.IsRoot(selection)) return;
  HTREEITEM next = engine.NextSibling(selection);
  if (!next) return;
  ChangeStep change(engine, ChangeAction::kMoveDown, selection);
  if (!change.Allowed()) return;
  // The selection is the upper one here. If it has children, its neighbour is re-created above it;
  // otherwise the selection itself is re-created below.
  SwapAdjacent(engine, selection, next, selection);
  change.Concerns(engine.Selection());
}

void ExpandOrCollapse(MenuEngine& engine, bool expand) {
  HTREEITEM item = engine.Selection();
  if (!item) return;
  // Collapsing an item without children folds the list it stands in. A childless root has no
  // parent, and then nothing happens.
  if (!expand && !engine.FirstChild(item)) item = engine.Parent(item);
  if (item)
    SendMessageW(engine.TreeView(), TVM_EXPAND, expand ? TVE_EXPAND : TVE_COLLAPSE, reinterpret_cast<LPARAM>(item));
}

void DeleteSelected(MenuEngine& engine) {
  HTREEITEM selection = engine.Selection();
  if (!selection || engine.IsRoot(selection)) return;
  ChangeStep change(engine, ChangeAction::kDelete, selection);
  if (!change.Allowed()) return;
  // Menu and parent can't be looked up once the item is gone, and the recorder too is told while
  // the subtree still exists.
  int const menu = engine.MenuIndexOf(selection);
  HTREEITEM const parent = engine.Parent(selection);
  if (engine.Recorder()) engine.Recorder()->Removing(selection);
  engine.DeleteTreeItem(selection);
  MenuChanged(engine, menu, parent);
  change.Concerns(engine.Selection());
}

// Replaces the whole tree of one menu with a new root. The recorder sees this as a removal of the
// old root and an insertion of the new one; if no root could be made, only the removal is
// recorded.
void DeleteMenu(MenuEngine& engine, int menu) {
  if (menu != 0 && menu != 1) return;
  ChangeStep change(engine, ChangeAction::kDeleteAll, engine.roots[menu]);
  if (!change.Allowed()) return;
  if (engine.roots[menu] && engine.Recorder()) engine.Recorder()->Removing(engine.roots[menu]);
  engine.DeleteMenuTree(menu);
  engine.roots[menu] = CreateRoot(engine, menu, false);
  if (engine.roots[menu]) {
    if (engine.Recorder()) engine.Recorder()->Inserted(engine.roots[menu]);
    SendMessageW(engine.TreeView(), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(engine.roots[menu]));
  }
  MenuChanged(engine, menu);
  change.Concerns(engine.roots[menu]);
}
