#include "history/ReplaceMenu.h"

#include <windows.h>
#include <commctrl.h>

#include "menu/EarlierCopies.h"
#include "menu/IconRefresh.h"
#include "menu/MenuEditing.h"
#include "menu/MenuEngine.h"
#include "menu/MenuFile.h"

bool ReplaceMenu(MenuEngine& engine, int menu, std::uint8_t const* bytes, std::size_t size) {
  if ((menu != kRightMenu && menu != kLeftMenu) || !earlier::ReadCopy(bytes, size).whole) return false;
  // The new root takes the old one's place among the top-level items.
  HTREEITEM const old = engine.roots[menu];
  HTREEITEM const previous = old ? engine.PreviousSibling(old) : nullptr;
  HTREEITEM const after = old ? (previous ? previous : TVI_FIRST) : TVI_LAST;
  HTREEITEM const root = LoadMenuBytes(engine, bytes, size, after);
  if (!root) return false;
  engine.DeleteMenuTree(menu);
  engine.roots[menu] = root;
  HWND const tree = engine.TreeView();
  SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root));
  SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(root));
  RefreshIcons(engine, menu);
  MenuChanged(engine, menu);
  return true;
}
