#include "menu/MenuChanges.h"

#include "menu/MenuEngine.h"

ChangeStep::ChangeStep(MenuEngine& engine, ChangeAction action, HTREEITEM item, std::size_t keptBytes)
    : engine_(engine) {
  if (engine_.openChanges++ > 0) return;
  if (ChangeRecorder* recorder = engine_.Recorder()) {
    allowed_ = recorder->BeginChange(action, item, keptBytes);
    if (allowed_) told_ = recorder;
  }
}

ChangeStep::~ChangeStep() {
  --engine_.openChanges;
  // Only the recorder told of the start hears of the end (none once it has been taken away).
  if (told_ && engine_.Recorder() == told_) told_->EndChange(concerns_);
}
