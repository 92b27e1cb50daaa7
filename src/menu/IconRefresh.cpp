#include "menu/IconRefresh.h"

#include "menu/MenuEngine.h"
#include "menu/MenuItem.h"
#include "ui/IconList.h"

namespace {

int const kMostItems = 2000;   // the walk's bound for one menu
int const kMostRestarts = 50;  // edits that keep deleting items end the walk

}  // namespace

void IconWalk::Restart(MenuEngine& engine) {
  queue_.clear();
  visited_ = 0;
  generation_ = engine.Generation();
  int const menu = menus_[menuAt_];
  if (menu == kRightMenu || menu == kLeftMenu) {
    if (MenuItem* root = engine.ItemOf(engine.roots[menu])) queue_.push_back(root);
  }
}

MenuItem* IconWalk::Next(MenuEngine& engine) {
  if (!started_ || generation_ != engine.Generation()) {
    // Records held in the queue may have been deleted: walk again from the root.
    if (started_ && ++restarts_ > kMostRestarts) return nullptr;
    started_ = true;
    Restart(engine);
  }
  for (;;) {
    while (!queue_.empty() && visited_ < kMostItems) {
      MenuItem* const current = queue_.front();
      queue_.pop_front();
      ++visited_;
      for (MenuItem* child = current->FirstChild(); child; child = child->NextSibling()) queue_.push_back(child);
      if (current->kind == kShortcut && current->Parent() && current->treeItem) return current;
    }
    if (menuAt_ == 1) return nullptr;
    menuAt_ = 1;
    Restart(engine);
  }
}

void IconWalk::Apply(MenuEngine& engine, MenuItem* item, int icon, std::wstring const* target) {
  if (generation_ != engine.Generation()) return;
  if (target && *target != item->Target().c_str()) return;
  item->icon = icon;
  TVITEMW change = {};
  change.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  change.hItem = item->treeItem;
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
  if (what != 0) {
    int const icon = engine->Icons().Add(step.target.c_str(), step.shellIcon);
    step.shellIcon = nullptr;
    step.walk->Apply(*engine, step.item, icon, &step.target);
  }
  // Targets the list already has a picture for are set here and now (the walk's bound keeps a
  // step within a few milliseconds); the step returns to the worker for a target the shell
  // must be asked about.
  step.pending = false;
  for (;;) {
    step.item = step.walk->Next(*engine);
    step.more = step.item != nullptr;
    if (!step.more) return;
    ItemText const target = step.item->Target();
    int const icon = engine->Icons().Known(target.c_str());
    if (icon < 0) {
      step.target.assign(target.c_str(), target.size());
      step.pending = true;
      return;
    }
    step.walk->Apply(*engine, step.item, icon);
  }
}

void RefreshIcons(MenuEngine& engine, int menu) {
  IconWalk walk(menu);
  while (MenuItem* item = walk.Next(engine)) walk.Apply(engine, item, engine.Icons().IconFor(item->Target().c_str()));
}

void RefreshIconsFromWorker(HWND mainWindow, IconStep& step, HANDLE stop) {
  while (WaitForSingleObject(stop, 0) != WAIT_OBJECT_0) {
    WPARAM const what = step.pending ? 1 : 0;
    if (step.pending) step.shellIcon = IconList::ShellIconFor(step.target.c_str());
    step.more = false;
    SendMessageW(mainWindow, UM_ICON_STEP, what, reinterpret_cast<LPARAM>(&step));
    if (step.shellIcon) DestroyIcon(step.shellIcon);  // the window was gone: nobody took it
    step.shellIcon = nullptr;
    if (!step.more) break;
  }
}

void RefreshIconsFromWorker(HWND mainWindow, int menu, HANDLE stop) {
  IconWalk walk(menu);
  IconStep step;
  step.walk = &walk;
  RefreshIconsFromWorker(mainWindow, step, stop);
}
