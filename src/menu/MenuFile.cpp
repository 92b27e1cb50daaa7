#include "menu/MenuFile.h"

#include <memory>
#include <string>
#include <vector>

#include "support/Program.h"
#include "menu/EarlierMenus.h"
#include "menu/MenuEditing.h"
#include "menu/MenuEngine.h"
#include "menu/MenuItem.h"
#include "menu/MenuRecord.h"
#include "support/Files.h"
#include "ui/IconList.h"
#include "resources/resource.h"
#include "ui/Text.h"

#include <wchar.h>

namespace {

// A menu file is small; anything beyond this is not a menu file and is read only this far.
DWORD const kLargestMenuFile = 16 * 1024 * 1024;


int TreeIcon(bool topLevel, std::uint32_t kind) {
  if (topLevel) return kIconRoot;
  if (kind == kPopup) return kIconFolder;
  if (kind == kSeparator) return kIconSeparator;
  return kIconItem;
}

HTREEITEM InsertLoaded(HWND tree, HTREEITEM parent, HTREEITEM after, MenuItem* item, int icon) {
  TVINSERTSTRUCTW insert = {};
  insert.hParent = parent ? parent : TVI_ROOT;
  insert.hInsertAfter = after;
  insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
  insert.item.pszText = const_cast<wchar_t*>(item->Caption().c_str());
  insert.item.iImage = insert.item.iSelectedImage = icon;
  insert.item.lParam = reinterpret_cast<LPARAM>(item);
  return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}

void WriteItem(menufile::MenuFileWriter& writer, MenuItem const* item) {
  writer.Record<wchar_t>(static_cast<std::uint32_t>(item->kind), item->Caption(), item->Target(), item->Parameters());
  if (item->kind != kPopup) return;
  for (MenuItem const* child = item->FirstChild(); child; child = child->NextSibling()) WriteItem(writer, child);
  writer.EndList();
}

// Windows is little-endian: the file's UTF-16LE is already wchar_t text, and every string of
// a record starts at an even offset of the file's (heap-aligned) bytes.
std::wstring_view AsWide(menufile::TextView const& text) {
  return {reinterpret_cast<wchar_t const*>(text.bytes), text.units};
}

// Puts each record of a menu file into the tree, under the tree item of its parent.
class MenuLoader : public menufile::MenuFileVisitor {
 public:
  // Top-level records go after `topLevelAfter` (TVI_FIRST, TVI_LAST or a top-level item).
  MenuLoader(MenuEngine& engine, HTREEITEM topLevelAfter) : engine_(engine), topLevelAfter_(topLevelAfter) {}

  void Record(int parent, menufile::RecordView const& view) override {
    bool const topLevel = parent < 0;
    MenuItem* parentItem = topLevel ? nullptr : records_[parent];
    if (!topLevel && !parentItem) {  // its popup could not be inserted
      records_.push_back(nullptr);
      writtenForm = false;
      refused = true;
      return;
    }
    auto* item = new MenuItem(AsWide(view.caption), AsWide(view.target), AsWide(view.parameters),
                              static_cast<int>(view.kind));
    HTREEITEM inserted = InsertLoaded(engine_.TreeView(), topLevel ? nullptr : parentItem->treeItem,
                                      topLevel ? topLevelAfter_ : TVI_LAST, item, TreeIcon(topLevel, view.kind));
    if (!inserted) {
      delete item;
      records_.push_back(nullptr);
      writtenForm = false;
      refused = true;
      return;
    }
    item->treeItem = inserted;
    item->icon = TreeIcon(topLevel, view.kind);
    item->AttachTo(parentItem, nullptr);
    records_.push_back(item);
    if (topLevel) lastTopLevel = topLevelAfter_ = inserted;
    writtenForm = writtenForm && menufile::IsWrittenForm(view);
    topLevels += topLevel ? 1 : 0;
  }

  HTREEITEM lastTopLevel = nullptr;
  // Whether every record was read into the tree and is written back as it was read.
  bool writtenForm = true;
  bool refused = false;  // the tree refused a record
  int topLevels = 0;

 private:
  MenuEngine& engine_;
  HTREEITEM topLevelAfter_;
  std::vector<MenuItem*> records_;
};

}  // namespace

void MenuFilePath(int menu, wchar_t* path) {
  if (ProgramFolder(path, true) == 0) return;
  JoinPath(path, MAX_PATH, menu == kRightMenu ? L"default.menu" : L"left.menu");
}

bool LoadMenus(MenuEngine& engine, int first) {
  if (first != kRightMenu && first != kLeftMenu) return false;
  engine.DeleteMenuTree(first);
  HWND const tree = engine.TreeView();
  SendMessageW(tree, WM_SETREDRAW, FALSE, 0);
  int const second = first == kRightMenu ? kLeftMenu : kRightMenu;
  for (int menu : {first, second}) {
    wchar_t path[MAX_PATH] = {};
    MenuFilePath(menu, path);
    engine.roots[menu] = LoadMenuFile(engine, path, menu);
  }
  for (HTREEITEM root : engine.roots) {
    if (root) SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root));
  }
  SendMessageW(tree, WM_SETREDRAW, TRUE, 0);
  HTREEITEM top = engine.FirstChild(nullptr);
  if (top) SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(top));
  engine.AnnounceChange(kRightMenu);
  engine.AnnounceChange(kLeftMenu);
  return engine.roots[0] || engine.roots[1];
}

HTREEITEM LoadMenuFile(MenuEngine& engine, wchar_t const* path, int menu) {
  FileBytes bytes;
  bool missing = false;
  engine.unreadable[menu] = false;
  engine.fileAsIs[menu] = nullptr;
  if (!ReadFileBytes(path, bytes, kLargestMenuFile + 1, &missing)) {
    if (!missing) {
      // The user's menu is there but cannot be read now: it stays as it is, and says so.
      engine.unreadable[menu] = true;
      ShowFileWarning(engine.Owner(), IDS_MENU_UNREADABLE, path);
      return CreateRoot(engine, menu, false);
    }
    HTREEITEM root = CreateRoot(engine, menu, true);
    SaveMenuFile(engine, path, root);
    return root;
  }
  bool const cut = bytes.size() > kLargestMenuFile;
  if (cut) bytes.resize(kLargestMenuFile);
  engine.lastFileSize = bytes.size();

  bool damaged = false;
  bool asWritten = false;
  HTREEITEM const root = LoadMenuBytes(engine, bytes.data(), bytes.size(), TVI_LAST, &damaged, &asWritten);
  engine.keepDamagedCopy[menu] = cut || damaged;
  // A file the program would not write the same from what it read (damaged, made by hand or by
  // another program) is kept, so that Undo can give it back as it was.
  if (!cut && !asWritten && bytes.size() <= kKeptFileBytes)
    engine.fileAsIs[menu] = std::make_shared<std::vector<std::uint8_t> const>(bytes.begin(), bytes.end());
  return root;
}

HTREEITEM LoadMenuBytes(MenuEngine& engine, std::uint8_t const* bytes, std::size_t size, HTREEITEM after,
                        bool* damaged, bool* asWritten, bool* refused) {
  MenuLoader loader(engine, after);
  bool whole = false;
  bool const cutShort = menufile::ScanMenuFile(bytes, size, loader, &whole);
  if (damaged) *damaged = cutShort;
  if (asWritten) *asWritten = whole && loader.topLevels == 1 && loader.writtenForm;
  if (refused) *refused = loader.refused;
  return loader.lastTopLevel;
}

bool SaveMenu(MenuEngine& engine, int menu) {
  if (menu != kRightMenu && menu != kLeftMenu) return false;
  wchar_t path[MAX_PATH] = {};
  MenuFilePath(menu, path);
  if (engine.unreadable[menu]) return false;
  // The menu as it was before this session's first write stays among the earlier menus.
  KeepEarlierBeforeWriting(engine, menu, path);
  if (engine.keepDamagedCopy[menu]) {
    // What could not be read stays beside the new file rather than being dropped: no save
    // over the damaged file until its copy exists.
    std::wstring const copy = std::wstring(path) + L".bak";
    if (!CopyFileW(path, copy.c_str(), FALSE)) return false;
    engine.keepDamagedCopy[menu] = false;
  }
  if (KeptFile const file = engine.fileAsIs[menu]) {
    engine.lastFileSize = file->size();
    if (!ReplaceFileWith(path, *file)) return false;
  } else if (!SaveMenuFile(engine, path, engine.roots[menu])) {
    return false;
  }
  WrittenThisSession(engine, menu);
  return true;
}

bool SaveChangedMenu(MenuEngine& engine, int menu) {
  if (menu != kRightMenu && menu != kLeftMenu) return false;
  if (SaveMenu(engine, menu)) {
    engine.unsaved[menu] = false;
    return true;
  }
  if (engine.unreadable[menu]) return false;  // the user was told at the start
  if (!engine.unsaved[menu]) {
    wchar_t path[MAX_PATH] = {};
    MenuFilePath(menu, path);
    ShowFileWarning(engine.Owner(), IDS_MENU_NOT_SAVED, path);
  }
  engine.unsaved[menu] = true;
  return false;
}

bool SaveMenuFile(MenuEngine& engine, wchar_t const* path, HTREEITEM root) {
  if (!path || !path[0]) return false;
  // Growing a large buffer step by step costs more than the writing; the last size is a guide.
  std::vector<std::uint8_t> const bytes = MenuFileBytes(engine, root, engine.lastFileSize + 4096);
  engine.lastFileSize = bytes.size();
  return ReplaceFileWith(path, bytes);
}

std::vector<std::uint8_t> MenuFileBytes(MenuEngine const& engine, HTREEITEM root, std::size_t expected) {
  menufile::MenuFileWriter writer;
  writer.Reserve(expected);
  if (MenuItem const* item = engine.ItemOf(root)) WriteItem(writer, item);
  writer.EndList();
  return writer.Bytes();
}
