#include "menu/IconRefresh.h"

#include "menu/MenuEngine.h"
#include "menu/MenuItem.h"
#include "ui/IconList.h"

namespace {

int const kMostItems = 2000;   // the walk's bound for one menu
int const kMostRestarts = 50;  // edits that keep deleting items end the walk
int const kItemsPerStep = 200; // shortcuts one step of a worker's walk handles on the editor's thread

}  // namespace

void IconWalk::Restart(MenuEngine& engine) {
  queue_.clear();
  visited_ = 0;
  generation_ = engine.Generation();
  if (menu_ == kRightMenu || menu_ == kLeftMenu) {
    if (HTREEITEM root = engine.roots[menu_]) queue_.push_back(root);
  }
}

bool IconWalk::Next(MenuEngine& engine, HTREEITEM& item, std::wstring& target) {
  if (!started_ || generation_ != engine.Generation()) {
    // Items held in the queue may have been deleted: walk again from the root.
    if (started_ && ++restarts_ > kMostRestarts) return false;
    started_ = true;
    Restart(engine);
  }
  while (!queue_.empty() && visited_ < kMostItems) {
    HTREEITEM const current = queue_.front();
    queue_.pop_front();
    ++visited_;
    for (HTREEITEM child = engine.FirstChild(current); child; child = engine.NextSibling(child))
      queue_.push_back(child);
    MenuItem const* record = engine.ItemOf(current);
    if (record && record->kind == kShortcut && !engine.IsRoot(current)) {
      item = current;
      target = record->Target().c_str();
      return true;
    }
  }
  return false;
}

void IconWalk::Apply(MenuEngine& engine, HTREEITEM item, int icon) {
  if (generation_ != engine.Generation()) return;
  if (MenuItem* record = engine.ItemOf(item)) record->icon = icon;
  TVITEMW change = {};
  change.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  change.hItem = item;
  change.iImage = change.iSelectedImage = icon;
  SendMessageW(engine.TreeView(), TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&change));
}

void RunIconStep(MenuEngine* engine, WPARAM what, IconStep& step) {
  if (!engine || !step.walk) {
    if (step.shellIcon) DestroyIcon(step.shellIcon);
    step.shellIcon = nullptr;
    step.more = step.pending = false;
    return;
  }
  if (what == 0) {
    // Targets the list already has a picture for are set here and now; the step returns to the
    // worker for a target the shell must be asked about, or after a bounded number of items so
    // that a key pressed meanwhile waits no longer than that.
    step.pending = false;
    for (int handled = 0; handled < kItemsPerStep; ++handled) {
      step.more = step.walk->Next(*engine, step.item, step.target);
      if (!step.more) return;
      step.icon = engine->Icons().Known(step.target.c_str());
      if (step.icon < 0) {
        step.pending = true;
        return;
      }
      step.walk->Apply(*engine, step.item, step.icon);
    }
  } else {
    step.icon = engine->Icons().Add(step.target.c_str(), step.shellIcon);
    step.shellIcon = nullptr;
    step.walk->Apply(*engine, step.item, step.icon);
  }
}

void RefreshIcons(MenuEngine& engine, int menu) {
  IconWalk walk(menu);
  HTREEITEM item = nullptr;
  std::wstring target;
  while (walk.Next(engine, item, target)) walk.Apply(engine, item, engine.Icons().IconFor(target.c_str()));
}

void RefreshIconsFromWorker(HWND mainWindow, int menu, HANDLE stop) {
  IconWalk walk(menu);
  IconStep step;
  step.walk = &walk;
  while (WaitForSingleObject(stop, 0) != WAIT_OBJECT_0) {
    step.more = step.pending = false;
    SendMessageW(mainWindow, UM_ICON_STEP, 0, reinterpret_cast<LPARAM>(&step));
    if (step.pending) {
      step.shellIcon = IconList::ShellIconFor(step.target.c_str());
      SendMessageW(mainWindow, UM_ICON_STEP, 1, reinterpret_cast<LPARAM>(&step));
      if (step.shellIcon) DestroyIcon(step.shellIcon);  // the window was gone: nobody took it
      step.shellIcon = nullptr;
    }
    if (!step.more) break;
  }
}
