#include "history/ReplaceMenu.h"

#include <memory>
#include <vector>

#include "menu/IconRefresh.h"
#include "menu/MenuChanges.h"
#include "menu/MenuEditing.h"
#include "menu/MenuEngine.h"
#include "menu/MenuFile.h"
#include "menu/MenuRecord.h"

bool ReplaceMenu(MenuEngine& engine, int menu, std::uint8_t const* bytes, std::size_t size, bool* notWhole) {
  if (notWhole) *notWhole = false;
  if ((menu != kRightMenu && menu != kLeftMenu) || !bytes || !menufile::IsWholeMenuFile(bytes, size)) return false;
  // A menu whose file could not be read is never saved over that file: the restore would show
  // in the tree and reach no file.
  if (engine.unreadable[menu]) return false;
  // A file the program would write otherwise is kept, so that the menu's file is the one restored.
  KeptFile file;
  if (!menufile::IsWrittenMenuFile(bytes, size))
    file = std::make_shared<std::vector<std::uint8_t> const>(bytes, bytes + size);

  HTREEITEM const old = engine.roots[menu];
  ChangeStep change(engine, ChangeAction::kRestore, old, file ? file->size() : 0);
  if (!change.Allowed()) return false;
  // The new root takes the old one's place among the top-level items; the old one goes once
  // the new one is in.
  HTREEITEM const previous = old ? engine.PreviousSibling(old) : nullptr;
  HTREEITEM const after = old ? (previous ? previous : TVI_FIRST) : TVI_LAST;
  bool refused = false;
  HTREEITEM const root = LoadMenuBytes(engine, bytes, size, after, nullptr, nullptr, &refused);
  if (!root || refused) {
    // A menu restored in part would be saved in part, or leave its file and the editor apart:
    // what went in goes again, and the menu and its file stay as they were.
    if (root) {
      engine.roots[menu] = root;
      engine.DeleteMenuTree(menu);
      engine.roots[menu] = old;
    }
    if (notWhole) *notWhole = true;
    return false;
  }
  ChangeRecorder* const recorder = engine.Recorder();
  engine.roots[menu] = root;
  if (recorder) recorder->Inserted(root);
  if (old) {
    engine.roots[menu] = old;
    if (recorder) recorder->Removing(old);
    engine.DeleteMenuTree(menu);
    engine.roots[menu] = root;
  }
  HWND const tree = engine.TreeView();
  SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root));
  SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(root));
  RefreshIcons(engine, menu);
  MenuChangedTo(engine, menu, nullptr, file);
  change.Concerns(root);
  return true;
}
