#include "popup/PopupBuilder.h"

#include "menu/MenuEngine.h"
#include "menu/MenuItem.h"
#include "resources/resource.h"
#include "settings/Settings.h"
#include "ui/Text.h"

namespace {

// Entry identifiers: small positive numbers, one range per menu, that lead back to the item.
UINT const kEntryRange = 0x4000;

std::uint8_t const kMenuBits = 0x03;
std::uint8_t const kTopLevelBit = 0x04;
int const kRowShift = 3;

int RowOf(MenuItem const* item) { return item->flags >> kRowShift; }
void SetRow(MenuItem* item, int row) {
  item->flags = static_cast<std::uint8_t>((item->flags & 0x07) | ((row & 0x1F) << kRowShift));
}

class Builder {
 public:
  Builder(MenuEngine& engine, int menu, PopupOptions const& options)
      : engine_(engine), menu_(menu), options_(options), entries_(engine.EntryItems(menu)),
        drawn_(engine.Drawn(menu)), captions_(options.ownerDraw ? 0 : options.room.textWidth) {
    LoadText(more_, IDS_MORE);
  }

  void BuildNode(MenuItem* node, HMENU parentMenu) {
    bool const topLevel = MarkNode(node);
    if (!node->FirstChild()) {
      if (node->kind != kPopup) AppendLeaf(node, parentMenu, topLevel);
      return;
    }
    HMENU popup = CreatePopupMenu();
    node->kind = kPopup;
    node->popup = popup;
    if (parentMenu) AppendPopup(parentMenu, popup, node);
    FillPopup(node, popup);
  }

  // Builds a popup item (with children) again into the entry it already has, at `position` of
  // `holder`. The new popup is put in the entry while it is still empty and filled there, as a
  // whole build fills each popup after appending it: the platform refuses to put a popup into
  // an entry when what hangs below it is deeper than it accepts on that path (about 30 levels,
  // "More" pages counted), a depth a long or deeply nested popup reaches. False, with nothing
  // built, when even the empty popup cannot be put in the entry.
  bool RebuildInto(MenuItem* node, HMENU holder, int position) {
    MarkNode(node);
    HMENU popup = CreatePopupMenu();
    MENUITEMINFOW info = {};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_SUBMENU;
    info.hSubMenu = popup;
    if (!popup || !SetMenuItemInfoW(holder, position, TRUE, &info)) {
      if (popup) DestroyMenu(popup);
      return false;
    }
    node->kind = kPopup;
    node->popup = popup;
    FillPopup(node, popup);
    return true;
  }

 private:
  // The node's menu bits and top-level bit; its record joins the drawn ones. True for a
  // top-level node.
  bool MarkNode(MenuItem* node) {
    bool const topLevel = node->Parent() && !node->Parent()->Parent();
    node->flags = static_cast<std::uint8_t>((node->flags & ~(kMenuBits | kTopLevelBit)) | (menu_ & kMenuBits) |
                                            (topLevel ? kTopLevelBit : 0));
    if (node->treeItem) drawn_.Add(node->treeItem, node);
    return topLevel;
  }

  // The node's children into its popup, paged and numbered.
  void FillPopup(MenuItem* node, HMENU popup) {
    HMENU current = popup;
    int row = 1;
    MenuItem* tenth = nullptr;
    bool const isRoot = !node->Parent();
    PageRoom const& room = options_.room;
    int const roomLeft = room.height - room.frame;
    int used = 0;  // the height of the page's entries so far
    int rest = 0;  // the height of the entries still to come
    if (room.height > 0) {
      for (MenuItem* child = node->FirstChild(); child; child = child->NextSibling()) rest += EntryHeight(child);
    }
    for (MenuItem* child = node->FirstChild(); child; child = child->NextSibling()) {
      int const height = room.height > 0 ? EntryHeight(child) : 0;
      // The page ends where the rest will not fit and this entry would leave no room for "More".
      bool const full = room.height > 0 && used > 0 && used + rest > roomLeft && used + height + room.entry > roomLeft;
      if ((options_.paging && row == options_.rows && child->NextSibling()) || full) {
        HMENU page = CreatePopupMenu();
        AppendMore(current, page, isRoot);
        if (tenth) SetRow(tenth, RowOf(tenth) + 1);  // 0 must reach "More", not the tenth entry
        current = page;
        row = 1;
        tenth = nullptr;  // each page has its own tenth entry, or none
        used = 0;
      }
      used += height;
      rest -= height;
      bool const numbered = child->kind != kSeparator && !(child->kind == kPopup && !child->FirstChild());
      if (numbered) {
        SetRow(child, row);
        if (row == 10) tenth = child;
        ++row;
      }
      BuildNode(child, current);
    }
  }

  // The height an item's entry takes on a page: a popup with nothing in it shows none.
  int EntryHeight(MenuItem const* item) const {
    if (item->kind == kSeparator) return options_.room.separator;
    if (item->kind == kPopup && !item->FirstChild()) return 0;
    return options_.room.entry;
  }

  UINT NewEntry(MenuItem* item) {
    if (entries_.size() + 1 >= kEntryRange) return 0;  // beyond the range the entry cannot be chosen
    entries_.push_back(item);
    return static_cast<UINT>(menu_ * kEntryRange + entries_.size());
  }

  // An entry: drawn by the program (its item data is all it has), or a plain text entry that
  // carries the same item data, so that digits find entries the same way in both.
  void Append(HMENU menu, UINT flags, UINT_PTR id, wchar_t const* text, ULONG_PTR data) {
    if (options_.ownerDraw) {
      AppendMenuW(menu, flags | MF_OWNERDRAW, id, reinterpret_cast<wchar_t const*>(data));
      return;
    }
    std::wstring shortened;
    AppendMenuW(menu, flags, id, captions_.Fit(text, shortened));
    MENUITEMINFOW info = {};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_DATA;
    info.dwItemData = data;
    SetMenuItemInfoW(menu, GetMenuItemCount(menu) - 1, TRUE, &info);
  }

  void AppendLeaf(MenuItem* item, HMENU parentMenu, bool topLevel) {
    UINT_PTR const id = NewEntry(item);
    ULONG_PTR data = reinterpret_cast<ULONG_PTR>(item->treeItem);
    if (item->kind == kSeparator) data = kSeparatorEntryData + 2 * menu_ + (topLevel ? 1 : 0);
    Append(parentMenu, item->MenuFlagsForKind(), id, item->Caption().c_str(), data);
  }

  void AppendPopup(HMENU parentMenu, HMENU popup, MenuItem* item) {
    Append(parentMenu, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), item->Caption().c_str(),
           reinterpret_cast<ULONG_PTR>(item->treeItem));
  }

  void AppendMore(HMENU current, HMENU page, bool pagingRoot) {
    Append(current, MF_POPUP, reinterpret_cast<UINT_PTR>(page), more_, kMoreEntryData + 2 * menu_ + (pagingRoot ? 1 : 0));
  }

  MenuEngine& engine_;
  int menu_;
  PopupOptions options_;
  std::vector<MenuItem*>& entries_;
  DrawnItems& drawn_;
  CaptionFitter captions_;
  wchar_t more_[kTextCapacity] = {};
};

void ForgetPopups(MenuItem* item) {
  for (MenuItem* child = item->FirstChild(); child; child = child->NextSibling()) ForgetPopups(child);
  item->ForgetSubmenu();
}

// The entry of `menu` (or of one of its "More" pages) whose submenu is `popup`.
bool FindEntryOf(HMENU menu, HMENU popup, HMENU& holder, int& position) {
  int const count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    MENUITEMINFOW info = {};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_SUBMENU | MIIM_DATA;
    if (!GetMenuItemInfoW(menu, i, TRUE, &info) || !info.hSubMenu) continue;
    if (info.hSubMenu == popup) {
      holder = menu;
      position = i;
      return true;
    }
    bool const morePage = info.dwItemData < kMoreEntryData + 4;
    if (morePage && FindEntryOf(info.hSubMenu, popup, holder, position)) return true;
  }
  return false;
}

// Every entry of a popup about to be destroyed, and of the popups and pages inside it, stops
// leading to its item: its identifier and its tree item may be handed out again. The tree
// items are collected in `gone`.
void ForgetEntries(HMENU popup, std::vector<MenuItem*>& entries, std::vector<HTREEITEM>& gone) {
  int const count = GetMenuItemCount(popup);
  for (int i = 0; i < count; ++i) {
    MENUITEMINFOW info = {};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_SUBMENU | MIIM_DATA | MIIM_ID;
    if (!GetMenuItemInfoW(popup, i, TRUE, &info)) continue;
    gone.push_back(reinterpret_cast<HTREEITEM>(info.dwItemData));
    if (info.hSubMenu) {
      ForgetEntries(info.hSubMenu, entries, gone);
    } else {
      UINT const index = info.wID % kEntryRange;
      if (index > 0 && index <= entries.size()) entries[index - 1] = nullptr;
    }
  }
}

// Destroying the root's popup takes every popup and "More" page appended under it along,
// so the items below only forget their handles.
void DestroyPopups(MenuItem* root) {
  for (MenuItem* child = root->FirstChild(); child; child = child->NextSibling()) ForgetPopups(child);
  root->DestroySubmenu();
}

}  // namespace

PopupOptions PopupOptionsFor(int menu) {
  PopupOptions options;
  if (Settings const* settings = TheSettings()) {
    options.paging = settings->MultiRowsEnabled != 0;
    options.rows = settings->RowsNum;
    options.ownerDraw = (menu == 0 ? settings->OwnerDrawEnabled : settings->OwnerDrawEnabled2) != 0;
  }
  options.room = PageRoomOnScreen(options.ownerDraw);
  return options;
}

void RebuildMenu(MenuEngine& engine, int menu) { RebuildMenu(engine, menu, PopupOptionsFor(menu)); }

void RebuildMenu(MenuEngine& engine, int menu, PopupOptions const& options) {
  if (menu != 0 && menu != 1) return;
  MenuItem* root = engine.ItemOf(engine.roots[menu]);
  if (!root) return;
  DestroyPopups(root);
  engine.EntryItems(menu).clear();
  engine.Drawn(menu).Clear();
  Builder(engine, menu, options).BuildNode(root, nullptr);
  engine.Drawn(menu).Sort();
}

void RebuildChanged(MenuEngine& engine, int menu, HTREEITEM within) {
  RebuildChanged(engine, menu, within, PopupOptionsFor(menu));
}

void RebuildChanged(MenuEngine& engine, int menu, HTREEITEM within, PopupOptions const& options) {
  if (menu != 0 && menu != 1) return;
  MenuItem* node = within ? engine.ItemOf(within) : nullptr;
  MenuItem* parent = node ? node->Parent() : nullptr;
  auto& entries = engine.EntryItems(menu);
  HMENU holder = nullptr;
  int position = 0;
  // A popup that has no popup built, or none left to build (no children), changes its
  // parent's entries too; identifiers used up by earlier rebuilds are reclaimed by a whole one.
  bool const alone = parent && parent->popup && node->kind == kPopup && node->popup && node->FirstChild() &&
                     entries.size() < kEntryRange / 2 && FindEntryOf(parent->popup, node->popup, holder, position);
  if (!alone) {
    RebuildMenu(engine, menu, options);
    return;
  }
  HMENU const old = node->popup;
  std::vector<HTREEITEM> gone;
  ForgetEntries(old, entries, gone);
  engine.Drawn(menu).Remove(gone);
  for (MenuItem* child = node->FirstChild(); child; child = child->NextSibling()) ForgetPopups(child);
  node->popup = nullptr;
  // The old popup goes (with the popups and pages inside it) before any new one is made: a
  // handle freed with it may be handed out again to a new popup.
  DestroyMenu(old);
  if (!Builder(engine, menu, options).RebuildInto(node, holder, position)) {
    RebuildMenu(engine, menu, options);  // the entry would open nothing: build everything
    return;
  }
  engine.Drawn(menu).Sort();
}

MenuItem* EntryItem(MenuEngine const& engine, UINT id) {
  if (id == 0) return nullptr;
  int const menu = static_cast<int>(id / kEntryRange);
  UINT const index = id % kEntryRange;
  if (menu > 1 || index == 0) return nullptr;
  auto const& entries = const_cast<MenuEngine&>(engine).EntryItems(menu);
  return index <= entries.size() ? entries[index - 1] : nullptr;
}
