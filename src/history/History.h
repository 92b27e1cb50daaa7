// Undo and Redo for every change to either menu. Each change is kept as a step of small
// operations (items put in or taken out at a place, an item moved, an item's texts changed),
// each with the records it needs; an Undo plays a step backwards, a Redo forwards, and the
// menu's popups are built again and its file saved as after any change.
//
// Memory: the steps that can be undone hold at most the budget (1 MB by default); the oldest
// steps are let go to make room for a new one. A change that needs more than the whole budget
// on its own is not kept: the user is asked first whether to make it anyway, and then nothing
// before it can be undone either. What an Undo takes out of a menu waits for Redo until the next
// change, in less room than it took in the menu.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "history/Step.h"
#include "menu/MenuChanges.h"
#include "menu/MenuEngine.h"

class History : public ChangeRecorder {
 public:
  static std::size_t const kDefaultBudget = 1024 * 1024;
  // Asks whether to make a change that needs `bytes` to be undone, more than the budget;
  // true: make it without Undo.
  using Question = std::function<bool(std::size_t bytes, std::size_t budget)>;

  // Keeps the changes to `engine`'s menus from now on (it becomes the engine's recorder).
  // Without a question the user is asked with a message box.
  explicit History(MenuEngine& engine, std::size_t budget = kDefaultBudget, Question question = {});
  virtual ~History();
  History(History const&) = delete;
  History& operator=(History const&) = delete;

  bool CanUndo() const { return done_ > 0; }
  bool CanRedo() const { return done_ < steps_.size(); }
  // What Undo (Redo) would do, and the caption of the item it concerns as the tree shows it now;
  // `separator` when that item is a separator (whose caption is only the tree's mark).
  bool NextUndo(ChangeAction& action, std::wstring& caption, bool& separator) const;
  bool NextRedo(ChangeAction& action, std::wstring& caption, bool& separator) const;
  // False when the step could not be played whole: the menus and their files are left as they
  // were (and when even that fails, saved as they are, with nothing left to undo or redo).
  bool Undo();
  bool Redo();
  // Forgets every step.
  void Clear();

  // The steps that can be undone and done again.
  std::size_t UndoSteps() const { return done_; }
  std::size_t RedoSteps() const { return steps_.size() - done_; }
  // What the steps that can be undone hold, with the files kept for them: the budget's measure.
  std::size_t UndoBytes() const;
  std::size_t RedoBytes() const;
  std::size_t Budget() const { return budget_; }

  bool BeginChange(ChangeAction action, HTREEITEM item, std::size_t keptBytes) override;
  void EndChange(HTREEITEM item) override;
  void Inserted(HTREEITEM item) override;
  void Removing(HTREEITEM item) override;
  void Moving(HTREEITEM item) override;
  void Moved(HTREEITEM item) override;
  void Editing(HTREEITEM item) override;
  void Edited(HTREEITEM item) override;

 private:
  class Replay;

  // Recording
  bool Following();
  void Touch(int menu);
  void Watch(std::size_t operation, int slot, MenuItem* parent, std::int32_t before);
  void Unfollowable() { unrecorded_ = true; }
  // The menus a change that concerns `item` can touch.
  void MenusOf(ChangeAction action, HTREEITEM item, bool (&menus)[2]) const;
  std::size_t NeedFor(ChangeAction action, HTREEITEM item, std::size_t keptBytes) const;
  bool AskToGoOn(std::size_t bytes) const;

  // Playing steps
  bool Ready();
  bool Play(bool forwards);
  bool TouchedByDone(int menu) const;
  KeptFile FileNow(int menu) const;
  void Trim();
  void DropOldest();

  MenuEngine& engine_;
  std::size_t budget_;
  Question question_;
  std::deque<Step> steps_;
  std::size_t done_ = 0;  // steps_[0, done_) can be undone, the rest done again
  // A menu's file as it was before the oldest step that can be undone, when it is not what
  // the program writes from the tree (see MenuEngine::fileAsIs). Counted only while a step that
  // can be undone touches the menu: otherwise it is the menu's own file, which the engine keeps.
  KeptFile base_[2];
  // The engine's count of changes announced outside any change, when the steps last matched the tree.
  unsigned untold_ = 0;
  bool playing_ = false;

  // The change being made.
  bool open_ = false;
  bool unrecorded_ = false;  // not kept (too large, or it could not be followed): forget all at its end
  Step current_;
  struct Watched {
    std::size_t operation;
    int slot;
    MenuItem* parent;  // null once it has gone
  };
  std::vector<Watched> watched_;               // parents whose kind is read at the end
  std::unordered_set<MenuItem const*> putIn_;  // the items put in so far
  bool moving_ = false;
  Operation move_;
  MenuItem* moveFrom_ = nullptr;
  std::int32_t moveFromKind_ = 0;
  bool editing_ = false;
  Operation edit_;
};
