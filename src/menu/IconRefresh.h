// Gives each shortcut in a menu the shell's icon of its target. The walk over the tree runs
// step by step on the editor's thread, so it never meets an item an edit has deleted; the
// slow shell lookups can run on a worker thread in between.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <deque>
#include <string>

class MenuEngine;
class MenuItem;

// Sent to the main window by a worker: wParam 0 walks on (setting every icon the list knows)
// until a target needs the shell, 1 first adds the shell's icon for that target and sets it;
// lParam is the IconStep.
UINT const UM_ICON_STEP = WM_APP + 40;

class IconWalk {
 public:
  // Walks `menu`, then `then` (-1: no second menu; a menu out of range is skipped).
  explicit IconWalk(int menu, int then = -1) : menus_{menu, then} {}

  // The next shortcut whose icon to look up, breadth first over each menu's records; null when
  // the walk is over. The record is valid until the tree loses items.
  MenuItem* Next(MenuEngine& engine);
  // Sets the icon unless the tree lost items since Next handed the record out, or (when
  // `target` is given) the item's target is no longer the one the icon was looked up for:
  // an edit changed it meanwhile and set the new target's icon itself.
  void Apply(MenuEngine& engine, MenuItem* item, int icon, std::wstring const* target = nullptr);

 private:
  void Restart(MenuEngine& engine);

  int menus_[2];
  int menuAt_ = 0;  // which of the two is being walked
  std::deque<MenuItem*> queue_;
  int visited_ = 0;
  int restarts_ = 0;
  bool started_ = false;
  unsigned generation_ = 0;
};

// One step of a worker's walk, carried through UM_ICON_STEP. The icon list stays on the
// editor's thread: the worker only asks the shell for the icon of a target the list has no
// picture for yet (`pending`), and the editor's thread adds it.
struct IconStep {
  IconWalk* walk = nullptr;
  bool more = false;     // the walk goes on
  bool pending = false;  // `item` waits for the shell's icon of `target`
  MenuItem* item = nullptr;
  std::wstring target;
  HICON shellIcon = nullptr;
  // Set for the walk of the program's start: its last step also takes the keys, on the
  // editor's thread and before anything else runs there.
  bool captureKeysAfter = false;
};

// Runs one UM_ICON_STEP on the editor's thread.
void RunIconStep(MenuEngine* engine, WPARAM what, IconStep& step);

// The whole walk, on the editor's thread.
void RefreshIcons(MenuEngine& engine, int menu);
// The whole walk from a worker thread, through the main window, going on from wherever `step`
// is (a first step may have run on the editor's thread); it ends early once `stop` is
// signalled. The last message sent is a step that finds the walk over.
void RefreshIconsFromWorker(HWND mainWindow, IconStep& step, HANDLE stop = nullptr);
// The same for one menu's walk.
void RefreshIconsFromWorker(HWND mainWindow, int menu, HANDLE stop = nullptr);
