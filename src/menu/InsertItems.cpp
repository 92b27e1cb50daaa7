// Inserting, creating and editing items.
#include "support/Program.h"
#include "device/Device.h"
#include "menu/BuiltinItems.h"
#include "menu/MenuChanges.h"
#include "menu/MenuEditing.h"
#include "menu/MenuEngine.h"
#include "menu/MenuFile.h"
#include "menu/MenuItem.h"
#include "resources/resource.h"
#include "ui/IconList.h"
#include "menu/ItemSettingsDialog.h"
#include "ui/Text.h"
#include "support/Files.h"

namespace {

// Both image fields are set, or the tree would show another picture while the item is selected.
void SetTreeItem(HWND tree, HTREEITEM item, wchar_t const* text, int icon) {
  TVITEMW change = {};
  change.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  change.hItem = item;
  change.pszText = const_cast<wchar_t*>(text);
  change.iImage = change.iSelectedImage = icon;
  SendMessageW(tree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&change));
}

// A new item from the settings dialog, or nothing after Cancel.
HTREEITEM InsertWithDialog(MenuEngine& engine, HTREEITEM anchor, int kind) {
  // Checked before the dialog opens, so that nobody fills in texts for an item that can't be
  // placed.
  if (!RoomToInsert(engine, anchor)) return nullptr;
  ItemSettingsDialog dialog(L"", L"", L"", kind, false);
  // ItemSettingsDialog closes with 1 when its texts are accepted and with 2 on Cancel.
  if (dialog.DoModal(engine.Owner()) != 1) return nullptr;
  return InsertItem(engine, anchor, dialog.Caption(), dialog.Target(), dialog.Parameters(), dialog.Kind(), -1);
}

}  // namespace

bool MenuChanged(MenuEngine& engine, int menu, HTREEITEM within) { return MenuChangedTo(engine, menu, within, nullptr); }

bool MenuChangedTo(MenuEngine& engine, int menu, HTREEITEM within, KeptFile file) {
  // A menu without a root passes only when there are kept bytes to write for it.
  if (menu < 0 || menu > 1 || (!engine.roots[menu] && !file)) return false;
  // The listener first: building the popups settles which items are popups, and the file
  // says so.
  engine.AnnounceChange(menu, within);
  // Stored even when null: an ordinary change thereby drops bytes kept earlier, which the tree no
  // longer stands for.
  engine.fileAsIs[menu] = std::move(file);
  return SaveChangedMenu(engine, menu);
}

// Keeps two structures in step: the tree control's items and the linked records behind them. The
// tree item carries the record's pointer in lParam, and the record gets the tree item's handle
// back.
HTREEITEM PutItem(MenuEngine& engine, MenuItem* item, HTREEITEM parent, HTREEITEM after) {
  TVINSERTSTRUCTW insert = {};
  insert.hParent = parent ? parent : TVI_ROOT;
  insert.hInsertAfter = after;
  insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
  insert.item.pszText = const_cast<wchar_t*>(item->Caption().c_str());
  insert.item.iImage = insert.item.iSelectedImage = item->icon;
  insert.item.lParam = reinterpret_cast<LPARAM>(item);
  auto inserted = reinterpret_cast<HTREEITEM>(
      SendMessageW(engine.TreeView(), TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
  // The record isn't linked to a parent yet, so it can be deleted without leaving a pointer to it
  // among other records.
  if (!inserted) {
    delete item;
    return nullptr;
  }
  item->treeItem = inserted;
  MenuItem* parentItem = parent == TVI_ROOT ? nullptr : engine.ItemOf(parent);
  MenuItem* before = nullptr;
  // The tree is told which item to insert after, the records which one to attach before, so the
  // position is converted. With children A, B, C and `after` = A, `before` is B; with TVI_FIRST it
  // is A. TVI_LAST leaves it null, which appends.
  if (after == TVI_FIRST) before = parentItem ? parentItem->FirstChild() : nullptr;
  else if (after != TVI_LAST) before = engine.ItemOf(after) ? engine.ItemOf(after)->NextSibling() : nullptr;
  item->AttachTo(parentItem, before);
  return inserted;
}

void SetItemTexts(MenuEngine& engine, HTREEITEM treeItem, wchar_t const* caption, wchar_t const* target,
                  wchar_t const* parameters, int icon) {
  MenuItem* item = engine.ItemOf(treeItem);
  if (!item) return;
  // The record is changed first because the tree is then given the caption as the record holds it.
  item->SetCaption(caption);
  item->SetTarget(target);
  item->SetParameters(parameters);
  SetTreeItem(engine.TreeView(), treeItem, item->Caption().c_str(), icon);
  item->icon = icon;
}

// Puts a new item in place, without the follow-up of an edit.
static HTREEITEM PlaceItem(MenuEngine& engine, HTREEITEM anchor, wchar_t const* caption, wchar_t const* target,
                    wchar_t const* parameters, int kind, int icon) {
  bool const topLevel = anchor == TVI_ROOT;
  MenuItem* anchorItem = topLevel ? nullptr : engine.ItemOf(anchor);
  bool const asChild = topLevel || engine.IsRoot(anchor) || (anchorItem && anchorItem->kind == kPopup);
  // Height 0: a new item has no entries below it yet.
  if (!FitsTheNesting(engine, anchor, 0)) return nullptr;

  auto* item = new MenuItem(caption, target, parameters, kind);
  // A separator gets its own icon whatever the caller passed. For the other kinds only -1 asks for
  // a choice; another value is used as given.
  if (kind == kSeparator) icon = kIconSeparator;
  else if (icon == -1) icon = kind == kPopup ? kIconFolder : engine.Icons().IconFor(item->Target().c_str());

  TVINSERTSTRUCTW insert = {};
  // Roots, popups and the top level take the new item as last child. For other anchors it goes
  // before them, but the tree control can only insert after an item or first. With siblings A, B
  // and anchor B it goes after A; with anchor A there is no previous sibling, so TVI_FIRST is
  // used.
  if (asChild) {
    insert.hParent = topLevel ? TVI_ROOT : anchor;
    insert.hInsertAfter = TVI_LAST;
  } else {
    insert.hParent = engine.Parent(anchor);
    HTREEITEM previous = engine.PreviousSibling(anchor);
    insert.hInsertAfter = previous ? previous : TVI_FIRST;
  }
  insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
  // The tree shows the fixed separator text, whatever caption the record was given.
  insert.item.pszText = const_cast<wchar_t*>(kind == kSeparator ? kSeparatorText : item->Caption().c_str());
  insert.item.iImage = insert.item.iSelectedImage = icon;
  insert.item.lParam = reinterpret_cast<LPARAM>(item);
  auto inserted = reinterpret_cast<HTREEITEM>(
      SendMessageW(engine.TreeView(), TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
  if (!inserted) {
    delete item;
    return nullptr;
  }
  item->treeItem = inserted;
  item->icon = icon;
  // The record takes the same place as the tree item: last under the anchor, or directly before
  // the anchor's own record.
  if (asChild) item->AttachTo(anchorItem, nullptr);
  else item->AttachTo(engine.ItemOf(insert.hParent), engine.ItemOf(anchor));
  // A new root is told of by its caller, once it is that menu's root.
  if (!topLevel && engine.Recorder()) engine.Recorder()->Inserted(inserted);
  return inserted;
}

HTREEITEM InsertItem(MenuEngine& engine, HTREEITEM anchor, wchar_t const* caption, wchar_t const* target,
                     wchar_t const* parameters, int kind, int icon) {
  // Tested before the ChangeStep exists, so an insertion that doesn't fit is never announced to
  // the recorder as a change.
  if (!RoomToInsert(engine, anchor)) return nullptr;
  // Opened before the tree is touched and closed by its destructor after the file is written, so
  // the recorder hears the start, PlaceItem's Inserted and the end in that order. The top level
  // has no item to name, hence null.
  ChangeStep change(engine, ChangeAction::kInsert, anchor == TVI_ROOT ? nullptr : anchor);
  if (!change.Allowed()) return nullptr;
  HTREEITEM inserted = PlaceItem(engine, anchor, caption, target, parameters, kind, icon);
  if (inserted && anchor != TVI_ROOT) {
    // Opens an anchor that has just received a child, so that the new item can be seen.
    SendMessageW(engine.TreeView(), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(anchor));
    // The popup that changed is the new item's parent, not always the anchor: an item inserted
    // before a shortcut changes the popup they share. A top-level item is not saved here, as its
    // caller has yet to make it a menu's root.
    MenuChanged(engine, engine.MenuIndexOf(anchor), engine.Parent(inserted));
  }
  // If PlaceItem failed this passes null, and the change ends concerning no item.
  change.Concerns(inserted);
  return inserted;
}

void InsertShortcut(MenuEngine& engine) {
  if (HTREEITEM selection = engine.Selection()) InsertWithDialog(engine, selection, kShortcut);
}

void InsertPopup(MenuEngine& engine) {
  HTREEITEM selection = engine.Selection();
  // A cancelled dialog gives null, and the selection then stays as it was, expanded or not.
  if (selection && InsertWithDialog(engine, selection, kPopup))
    SendMessageW(engine.TreeView(), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(selection));
}

void InsertSeparator(MenuEngine& engine) {
  if (HTREEITEM selection = engine.Selection())
    InsertItem(engine, selection, kSeparatorText, nullptr, nullptr, kSeparator, -1);
}

void InsertBuiltin(MenuEngine& engine, int number) {
  HTREEITEM selection = engine.Selection();
  BuiltinItem const* builtin = FindBuiltin(number);
  if (!selection || !builtin) return;
  wchar_t caption[kTextCapacity] = {};
  LoadText(caption, builtin->captionText);
  // A built-in is stored as a shortcut whose target is '|' followed by one character with the
  // built-in's number as its code: number 5 gives '|', 0x0005 and the terminator.
  // ItemSettingsDialog knows such an item by the leading '|'.
  wchar_t const target[3] = {L'|', static_cast<wchar_t>(number), L'\0'};
  InsertItem(engine, selection, caption, target, L"", kShortcut, -1);
}

// Builds with PlaceItem rather than InsertItem, so no change is opened and no file written while
// the menu is still incomplete. Null means the root itself could not be placed; a default item
// that fails is simply absent.
HTREEITEM CreateRoot(MenuEngine& engine, int menu, bool withDefaults) {
  wchar_t caption[kTextCapacity] = {};
  LoadText(caption, menu == kRightMenu ? IDS_APP_TITLE : IDS_LEFT_MENU);
  // An explicit icon keeps PlaceItem from giving the root a popup's folder picture.
  HTREEITEM root = PlaceItem(engine, TVI_ROOT, caption, L"", L"", kPopup, kIconRoot);
  if (!root || !withDefaults) return root;

  wchar_t text[kTextCapacity] = {};
  wchar_t program[MAX_PATH] = {};
  LoadText(text, IDS_EDITOR_ITEM);
  ProgramFolder(program, false);
  // The caller stores the root and writes the file once it is complete.
  PlaceItem(engine, root, text, program, L"", kShortcut, kIconRoot);
  if (menu == kRightMenu) {
    wchar_t contacts[MAX_PATH] = {};
    device::GetSpecialFolderPath(engine.Owner(), contacts, device::kFolderStartMenu, false);
    // A path too long to join counts as a missing file, so GetFileAttributesW never sees an
    // incomplete path.
    DWORD const attributes =
        JoinPath(contacts, MAX_PATH, L"\\Contacts.lnk") ? GetFileAttributesW(contacts) : INVALID_FILE_ATTRIBUTES;
    // A folder of that name doesn't count: the entry is to start a shortcut file.
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      LoadText(text, IDS_CONTACTS);
      PlaceItem(engine, root, text, contacts, L"", kShortcut, engine.Icons().IconFor(contacts));
    }
  }
  return root;
}

void EditSelected(MenuEngine& engine) {
  HTREEITEM selection = engine.Selection();
  MenuItem* item = engine.ItemOf(selection);
  if (!item) return;
  bool const root = engine.IsRoot(selection);
  ItemSettingsDialog dialog(item->Caption().c_str(), item->Target().c_str(), item->Parameters().c_str(), item->kind,
                            root);
  // The dialog works on its own copies of the texts, so leaving here has changed nothing in the
  // item.
  if (dialog.DoModal(engine.Owner()) != 1) return;
  ApplyItemSettings(engine, selection, dialog.Caption(), dialog.Target(), dialog.Parameters());
}

void ApplyItemSettings(MenuEngine& engine, HTREEITEM treeItem, wchar_t const* caption, wchar_t const* target,
                       wchar_t const* parameters) {
  MenuItem* item = engine.ItemOf(treeItem);
  if (!item) return;
  // Settings left as they were change nothing: the file stays as it is (a file kept as it came
  // keeps its very bytes). The picture is no setting: the tree may not show the target's own
  // yet (the icon walk has not reached the item), and the walk sets it without a change.
  auto const same = [](ItemText now, wchar_t const* text) { return now == std::wstring_view(text ? text : L""); };
  // This comes before the ChangeStep, so pressing OK without an edit doesn't reach the recorder
  // either. A null text equals an empty one.
  if (same(item->Caption(), caption) && same(item->Target(), target) && same(item->Parameters(), parameters))
    return;
  // Only a plain shortcut's picture depends on its target; the other kinds have fixed ones, and
  // the root test comes first because a root is a popup too.
  int icon;
  if (engine.IsRoot(treeItem)) icon = kIconRoot;
  else if (item->kind == kSeparator) icon = kIconSeparator;
  else if (item->kind == kPopup) icon = kIconFolder;
  else icon = engine.Icons().IconFor(target ? target : L"");
  ChangeStep change(engine, ChangeAction::kEdit, treeItem);
  if (!change.Allowed()) return;
  // Must precede SetItemTexts, which overwrites the old texts: this is the recorder's last chance
  // to read them.
  if (engine.Recorder()) engine.Recorder()->Editing(treeItem);
  SetItemTexts(engine, treeItem, caption, target, parameters, icon);
  if (engine.Recorder()) engine.Recorder()->Edited(treeItem);
  // The item's entry lies in its parent's popup.
  MenuChanged(engine, engine.MenuIndexOf(treeItem), engine.Parent(treeItem));
  change.Concerns(treeItem);
}
