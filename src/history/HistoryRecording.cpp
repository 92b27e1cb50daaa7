// The history's side of each change as the editor makes it: the operations and the records
// they need, gathered into one step between the change's start and its end.
#include "history/History.h"

#include <algorithm>

#include "menu/MenuItem.h"

namespace {

// What any change other than a removal can need: its step, a few places, an item's texts
// before and after (the longest texts a menu file holds).
std::size_t const kSmallChange = 32 * 1024;

bool Within(MenuItem const* item, MenuItem const* ancestor) {
  for (MenuItem const* at = item; at; at = at->Parent()) {
    if (at == ancestor) return true;
  }
  return false;
}

void Forget(std::unordered_set<MenuItem const*>& items, MenuItem const* item) {
  items.erase(item);
  for (MenuItem const* child = item->FirstChild(); child; child = child->NextSibling()) Forget(items, child);
}

// Whether two places are children of the same parent.
bool SameParent(ItemPath const& a, ItemPath const& b) {
  return a.menu == b.menu && !a.IsRoot() && a.indexes.size() == b.indexes.size() &&
         std::equal(a.indexes.begin(), a.indexes.end() - 1, b.indexes.begin());
}

std::unique_ptr<ItemTexts> TextsOf(MenuItem const* item) {
  return std::make_unique<ItemTexts>(ItemTexts{std::wstring(item->Caption()), std::wstring(item->Target()),
                                               std::wstring(item->Parameters()), item->icon});
}

}  // namespace

void History::MenusOf(ChangeAction action, HTREEITEM item, bool (&menus)[2]) const {
  int const menu = engine_.MenuIndexOf(item);
  if (menu < 0) {
    // A change that names no item (a new root) may touch either.
    menus[kRightMenu] = menus[kLeftMenu] = true;
    return;
  }
  menus[menu] = true;
  // A paste names the item cut; the place it goes to may lie in the other menu.
  if (action == ChangeAction::kPaste) {
    int const target = engine_.MenuIndexOf(engine_.Selection());
    if (target >= 0) menus[target] = true;
    else menus[kRightMenu] = menus[kLeftMenu] = true;
  }
}

std::size_t History::NeedFor(ChangeAction action, HTREEITEM item, std::size_t keptBytes) const {
  std::size_t need = kSmallChange + keptBytes;
  MenuItem const* record = engine_.ItemOf(item);
  bool const removes =
      action == ChangeAction::kDelete || action == ChangeAction::kDeleteAll || action == ChangeAction::kRestore;
  if (record && removes) need += ItemRecords::BytesFor(record, 1);
  // Once every older step has gone to make room, the budget holds this change's step and the
  // file of each menu it touches as that file is before the change (UndoBytes): the one the
  // newest step left, or the one the menu was read with when no step that can be undone touched
  // it. A menu only older steps touched costs nothing once they have gone: its file is the
  // menu's own, which the engine keeps anyway.
  bool touches[2] = {false, false};
  MenusOf(action, item, touches);
  for (int menu : {kRightMenu, kLeftMenu}) {
    if (!touches[menu]) continue;
    KeptFile const before = TouchedByDone(menu) ? FileNow(menu) : engine_.fileAsIs[menu];
    need += before ? before->size() : 0;
  }
  return need;
}

bool History::BeginChange(ChangeAction action, HTREEITEM item, std::size_t keptBytes) {
  if (playing_) return true;
  // A change made without telling (a menu read again) leaves nothing to undo.
  if (engine_.UntoldChanges() != untold_) {
    Clear();
    untold_ = engine_.UntoldChanges();
  }
  current_ = Step{};
  current_.action = action;
  watched_.clear();
  putIn_.clear();
  moving_ = editing_ = false;
  open_ = true;
  std::size_t const need = NeedFor(action, item, keptBytes);
  if (need > budget_) {
    // Whatever happens meanwhile is not kept either.
    unrecorded_ = true;
    if (!AskToGoOn(need)) {
      open_ = false;
      return false;
    }
    return true;
  }
  unrecorded_ = false;
  if (MenuItem const* record = engine_.ItemOf(item)) {
    current_.beginCaption = record->Caption();
    current_.beginSeparator = record->kind == kSeparator;
    if (!PathOf(engine_, record, current_.focusBefore)) current_.focusBefore.menu = -1;
  }
  return true;
}

void History::EndChange(HTREEITEM item) {
  if (playing_ || !open_) return;
  open_ = false;
  if (unrecorded_ || moving_ || editing_) {
    // The tree has changed in a way no step describes: nothing before it can be undone.
    Clear();
    return;
  }
  for (Watched const& watched : watched_) {
    KindChange& change = current_.operations[watched.operation].parents[watched.slot];
    change.after = watched.parent ? watched.parent->kind : change.before;
  }
  watched_.clear();
  putIn_.clear();
  if (current_.operations.empty()) return;  // nothing changed: what can be done again stays
  if (MenuItem const* record = engine_.ItemOf(item)) {
    current_.endCaption = record->Caption();
    current_.endSeparator = record->kind == kSeparator;
    if (!PathOf(engine_, record, current_.focusAfter)) current_.focusAfter.menu = -1;
  }
  for (int menu : {kRightMenu, kLeftMenu}) {
    if (current_.menus[menu]) current_.fileAfter[menu] = engine_.fileAsIs[menu];
  }
  steps_.erase(steps_.begin() + static_cast<std::ptrdiff_t>(done_), steps_.end());
  current_.operations.shrink_to_fit();
  current_.bytes = current_.Bytes();
  steps_.push_back(std::move(current_));
  current_ = Step{};
  done_ = steps_.size();
  // NeedFor counted what it keeps with the files before it: it fits on its own.
  Trim();
}

bool History::Following() {
  if (playing_) return false;
  if (!open_) {
    // A change to the tree outside any change: the steps no longer describe it.
    Clear();
    return false;
  }
  return !unrecorded_;
}

void History::Touch(int menu) {
  if ((menu != kRightMenu && menu != kLeftMenu) || current_.menus[menu]) return;
  current_.menus[menu] = true;
  if (!TouchedByDone(menu)) base_[menu] = engine_.fileAsIs[menu];
}

void History::Watch(std::size_t operation, int slot, MenuItem* parent, std::int32_t before) {
  if (!parent) return;
  current_.operations[operation].parents[slot] = {true, before, before};
  watched_.push_back({operation, slot, parent});
}

void History::Inserted(HTREEITEM treeItem) {
  if (!Following()) return;
  MenuItem* item = engine_.ItemOf(treeItem);
  if (!item) return Unfollowable();
  putIn_.insert(item);
  MenuItem* parent = item->Parent();
  if (parent && putIn_.count(parent)) return;  // it came in with its parent
  ItemPath path;
  if (!PathOf(engine_, item, path)) return Unfollowable();
  Touch(path.menu);
  if (!current_.operations.empty()) {
    // Items put in one after another beside each other (an import) make one run.
    Operation& last = current_.operations.back();
    if (last.type == Operation::kPutIn && SameParent(last.at, path) && path.Index() >= last.at.Index() &&
        path.Index() <= last.at.Index() + last.count) {
      ++last.count;
      return;
    }
  }
  Operation operation;
  operation.type = Operation::kPutIn;
  operation.at = std::move(path);
  current_.operations.push_back(std::move(operation));
  if (parent) Watch(current_.operations.size() - 1, 0, parent, parent->kind);
}

void History::Removing(HTREEITEM treeItem) {
  if (!Following()) return;
  MenuItem* item = engine_.ItemOf(treeItem);
  ItemPath path;
  if (!item || !PathOf(engine_, item, path)) return Unfollowable();
  Touch(path.menu);
  Operation operation;
  operation.type = Operation::kTakeOut;
  operation.at = std::move(path);
  operation.records = ItemRecords::Copy(item, 1);
  if (!operation.records) return Unfollowable();
  for (Watched& watched : watched_) {
    if (watched.parent && Within(watched.parent, item)) watched.parent = nullptr;
  }
  if (!putIn_.empty()) Forget(putIn_, item);
  current_.operations.push_back(std::move(operation));
  if (MenuItem* parent = item->Parent()) Watch(current_.operations.size() - 1, 0, parent, parent->kind);
}

void History::Moving(HTREEITEM treeItem) {
  if (!Following()) return;
  MenuItem* item = engine_.ItemOf(treeItem);
  if (!item || !item->Parent() || moving_) return Unfollowable();
  move_ = Operation{};
  move_.type = Operation::kMove;
  if (!PathOf(engine_, item, move_.at) || !PathOf(engine_, item->Parent(), move_.atParent, item))
    return Unfollowable();
  Touch(move_.at.menu);
  moveFrom_ = item->Parent();
  moveFromKind_ = moveFrom_->kind;
  moving_ = true;
}

void History::Moved(HTREEITEM treeItem) {
  if (!Following()) return;
  moving_ = false;
  MenuItem* item = engine_.ItemOf(treeItem);
  if (!item || !item->Parent()) return Unfollowable();
  if (!PathOf(engine_, item, move_.to) || !PathOf(engine_, item->Parent(), move_.toParent, item))
    return Unfollowable();
  Touch(move_.to.menu);
  current_.operations.push_back(std::move(move_));
  move_ = Operation{};
  std::size_t const index = current_.operations.size() - 1;
  Watch(index, 0, moveFrom_, moveFromKind_);
  Watch(index, 1, item->Parent(), item->Parent()->kind);
}

void History::Editing(HTREEITEM treeItem) {
  if (!Following()) return;
  MenuItem* item = engine_.ItemOf(treeItem);
  if (!item || editing_) return Unfollowable();
  edit_ = Operation{};
  edit_.type = Operation::kEdit;
  if (!PathOf(engine_, item, edit_.at)) return Unfollowable();
  edit_.textsBefore = TextsOf(item);
  editing_ = true;
}

void History::Edited(HTREEITEM treeItem) {
  if (!Following()) return;
  editing_ = false;
  MenuItem* item = engine_.ItemOf(treeItem);
  if (!item) return Unfollowable();
  edit_.textsAfter = TextsOf(item);
  if (*edit_.textsAfter == *edit_.textsBefore) return;  // OK without a change
  Touch(edit_.at.menu);
  current_.operations.push_back(std::move(edit_));
  edit_ = Operation{};
}
