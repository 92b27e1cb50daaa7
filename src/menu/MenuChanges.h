// The editor's changes as they are made, for whoever keeps them (the program's Undo): each
// change is told from its start to its end, with every item put in, taken out, moved or edited
// on the way.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <cstddef>
#include <cstdint>

class MenuEngine;

// What a change does, as the user asked for it.
enum class ChangeAction : std::uint8_t {
  kInsert, kDelete, kDeleteAll, kPaste, kMoveUp, kMoveDown, kEdit, kImport, kRestore
};

class ChangeRecorder {
 public:
  // A change that concerns `item` is about to be made; it keeps `keptBytes` beside the tree
  // (a file restored as it came). False when it must not be made (the user chose not to make
  // a change that could not be undone).
  virtual bool BeginChange(ChangeAction action, HTREEITEM item, std::size_t keptBytes) = 0;
  // The change is made and saved; `item` is the one it concerns now (null: none).
  virtual void EndChange(HTREEITEM item) = 0;
  // `item`, with everything under it, has been put in (a root: once it is its menu's root).
  virtual void Inserted(HTREEITEM item) = 0;
  // `item`, with everything under it, is about to be taken out.
  virtual void Removing(HTREEITEM item) = 0;
  // `item` is about to move elsewhere; Moved follows with its new tree item (null: it could
  // not be moved whole).
  virtual void Moving(HTREEITEM item) = 0;
  virtual void Moved(HTREEITEM item) = 0;
  // The texts of `item` are about to change; Edited follows once they have.
  virtual void Editing(HTREEITEM item) = 0;
  virtual void Edited(HTREEITEM item) = 0;

 protected:
  ~ChangeRecorder() = default;
};

// One change, from its construction to its end. Of nested changes only the outermost is told:
// the inner ones belong to it.
class ChangeStep {
 public:
  ChangeStep(MenuEngine& engine, ChangeAction action, HTREEITEM item, std::size_t keptBytes = 0);
  ~ChangeStep();
  ChangeStep(ChangeStep const&) = delete;
  ChangeStep& operator=(ChangeStep const&) = delete;

  // False when the change must not be made.
  bool Allowed() const { return allowed_; }
  // The item the change concerns once it is made.
  void Concerns(HTREEITEM item) { concerns_ = item; }

 private:
  MenuEngine& engine_;
  ChangeRecorder* told_ = nullptr;
  bool allowed_ = true;
  HTREEITEM concerns_ = nullptr;
};
