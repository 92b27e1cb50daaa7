#include "history/History.h"

#include <stdio.h>

#include "device/Device.h"
#include "resources/resource.h"
#include "ui/Text.h"

namespace {

// Whether the entries name an action after the item as it is once the change is made (an
// inserted item, an edited caption, a restored root) rather than as it was.
bool NamedAfterTheChange(ChangeAction action) {
  return action == ChangeAction::kInsert || action == ChangeAction::kEdit || action == ChangeAction::kRestore;
}

}  // namespace

History::History(MenuEngine& engine, std::size_t budget, Question question)
    : engine_(engine), budget_(budget), question_(std::move(question)), untold_(engine.UntoldChanges()) {
  engine_.SetRecorder(this);
}

History::~History() {
  if (engine_.Recorder() == this) engine_.SetRecorder(nullptr);
}

bool History::NextUndo(ChangeAction& action, std::wstring& caption, bool& separator) const {
  if (!CanUndo()) return false;
  Step const& step = steps_[done_ - 1];
  action = step.action;
  bool const after = NamedAfterTheChange(action);
  caption = after ? step.endCaption : step.beginCaption;
  separator = after ? step.endSeparator : step.beginSeparator;
  return true;
}

bool History::NextRedo(ChangeAction& action, std::wstring& caption, bool& separator) const {
  if (!CanRedo()) return false;
  Step const& step = steps_[done_];
  action = step.action;
  // An edit not yet made again shows the caption the item has now, from before it.
  bool const after = NamedAfterTheChange(action) && action != ChangeAction::kEdit;
  caption = after ? step.endCaption : step.beginCaption;
  separator = after ? step.endSeparator : step.beginSeparator;
  return true;
}

bool History::Undo() { return Play(false); }
bool History::Redo() { return Play(true); }

void History::Clear() {
  steps_.clear();
  done_ = 0;
  for (KeptFile& file : base_) file = nullptr;
  current_ = Step{};
  watched_.clear();
  putIn_.clear();
  moving_ = editing_ = false;
}

std::size_t History::UndoBytes() const {
  std::size_t total = 0;
  for (std::size_t i = 0; i < done_; ++i) total += steps_[i].bytes;
  for (int menu : {kRightMenu, kLeftMenu}) {
    if (base_[menu] && TouchedByDone(menu)) total += base_[menu]->size();
  }
  return total;
}

std::size_t History::RedoBytes() const {
  std::size_t total = 0;
  for (std::size_t i = done_; i < steps_.size(); ++i) total += steps_[i].bytes;
  return total;
}

bool History::TouchedByDone(int menu) const {
  for (std::size_t i = 0; i < done_; ++i) {
    if (steps_[i].menus[menu]) return true;
  }
  return false;
}

KeptFile History::FileNow(int menu) const {
  for (std::size_t i = done_; i > 0; --i) {
    if (steps_[i - 1].menus[menu]) return steps_[i - 1].fileAfter[menu];
  }
  return base_[menu];
}

// Lets the oldest steps go until what can be undone fits the budget. The newest step that can be
// undone stays: a change too large to undo on its own is asked about before it is made (NeedFor)
// and then kept by no step at all.
void History::Trim() {
  while (done_ > 1 && UndoBytes() > budget_) DropOldest();
}

void History::DropOldest() {
  Step const& oldest = steps_.front();
  // The menus it changed start from where it left them.
  for (int menu : {kRightMenu, kLeftMenu}) {
    if (oldest.menus[menu]) base_[menu] = oldest.fileAfter[menu];
  }
  steps_.pop_front();
  --done_;
}

bool History::AskToGoOn(std::size_t bytes) const {
  if (question_) return question_(bytes, budget_);
  wchar_t format[kTextCapacity] = {};
  wchar_t title[kTextCapacity] = {};
  wchar_t text[kTextCapacity + 64] = {};
  LoadText(format, IDS_CANNOT_UNDO);
  LoadText(title, IDS_WARNING);
  swprintf(text, ARRAYSIZE(text), format, static_cast<unsigned>((bytes + 1023) / 1024),
           static_cast<unsigned>(budget_ / 1024));
  return device::ShowMessageBox(engine_.Owner(), text, title, MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
}
