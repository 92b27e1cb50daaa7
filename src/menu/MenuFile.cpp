#include "menu/MenuFile.h"

#include <string>
#include <vector>

#include "app/Program.h"
#include "menu/MenuEditing.h"
#include "menu/MenuEngine.h"
#include "menu/MenuItem.h"
#include "menu/MenuRecord.h"
#include "support/IconList.h"

namespace {

// A menu file is small; anything beyond this is not a menu file and is read only this far.
DWORD const kLargestMenuFile = 16 * 1024 * 1024;

std::u16string ToU16(std::wstring const& text) { return std::u16string(text.begin(), text.end()); }
std::wstring ToWide(std::u16string const& text) { return std::wstring(text.begin(), text.end()); }

int TreeIcon(bool topLevel, std::uint32_t kind) {
  if (topLevel) return kIconRoot;
  if (kind == kPopup) return kIconFolder;
  if (kind == kSeparator) return kIconSeparator;
  return kIconItem;
}

HTREEITEM InsertLoaded(HWND tree, HTREEITEM parent, MenuItem* item, int icon) {
  TVINSERTSTRUCTW insert = {};
  insert.hParent = parent ? parent : TVI_ROOT;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
  insert.item.pszText = const_cast<wchar_t*>(item->Caption().c_str());
  insert.item.iImage = insert.item.iSelectedImage = icon;
  insert.item.lParam = reinterpret_cast<LPARAM>(item);
  return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}

bool ReadWholeFile(HANDLE file, std::vector<std::uint8_t>& bytes, bool& cut) {
  LARGE_INTEGER size = {};
  if (!GetFileSizeEx(file, &size)) return false;
  cut = size.QuadPart > kLargestMenuFile;
  DWORD const wanted = cut ? kLargestMenuFile : static_cast<DWORD>(size.QuadPart);
  bytes.resize(wanted);
  DWORD got = 0;
  if (wanted && !ReadFile(file, bytes.data(), wanted, &got, nullptr)) return false;
  bytes.resize(got);
  return true;
}

void WriteItem(MenuEngine& engine, menufile::MenuFileWriter& writer, HTREEITEM treeItem) {
  MenuItem const* item = engine.ItemOf(treeItem);
  if (!item) return;
  menufile::MenuRecord record;
  record.kind = static_cast<std::uint32_t>(item->kind);
  record.caption = ToU16(item->Caption());
  record.target = ToU16(item->Target());
  record.parameters = ToU16(item->Parameters());
  writer.Record(record);
  if (item->kind != kPopup) return;
  for (HTREEITEM child = engine.FirstChild(treeItem); child; child = engine.NextSibling(child))
    WriteItem(engine, writer, child);
  writer.EndList();
}

bool WriteFileSafely(wchar_t const* path, std::vector<std::uint8_t> const& bytes) {
  std::wstring const temporary = std::wstring(path) + L".tmp";
  HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
            written == bytes.size() && FlushFileBuffers(file);
  CloseHandle(file);
  ok = ok && MoveFileExW(temporary.c_str(), path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!ok) DeleteFileW(temporary.c_str());
  return ok;
}

}  // namespace

void MenuFilePath(int menu, wchar_t* path) {
  ProgramFolder(path, true);
  lstrcatW(path, menu == kRightMenu ? L"default.menu" : L"left.menu");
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
  return engine.roots[0] || engine.roots[1];
}

HTREEITEM LoadMenuFile(MenuEngine& engine, wchar_t const* path, int menu) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    HTREEITEM root = CreateRoot(engine, menu, true);
    SaveMenuFile(engine, path, root);
    return root;
  }
  std::vector<std::uint8_t> bytes;
  bool cut = false;
  bool const read = ReadWholeFile(file, bytes, cut);
  CloseHandle(file);

  menufile::MenuFileContents contents = menufile::ParseMenuFile(bytes.data(), bytes.size());
  engine.keepDamagedCopy[menu] = !read || cut || contents.damaged;
  std::vector<HTREEITEM> inserted(contents.nodes.size());
  HTREEITEM lastTopLevel = nullptr;
  for (std::size_t i = 0; i < contents.nodes.size(); ++i) {
    auto& node = contents.nodes[i];
    auto* item = new MenuItem(ToWide(node.record.caption).c_str(), ToWide(node.record.target).c_str(),
                              ToWide(node.record.parameters).c_str(), static_cast<int>(node.record.kind));
    bool const topLevel = node.parent < 0;
    HTREEITEM parent = topLevel ? nullptr : inserted[node.parent];
    if (!topLevel && !parent) {  // its popup could not be inserted
      delete item;
      continue;
    }
    inserted[i] = InsertLoaded(engine.TreeView(), parent, item, TreeIcon(topLevel, node.record.kind));
    if (!inserted[i]) {
      delete item;  // the tree refused it; its children go nowhere either
      continue;
    }
    if (topLevel) lastTopLevel = inserted[i];
  }
  return lastTopLevel;
}

bool SaveMenu(MenuEngine& engine, int menu) {
  if (menu != kRightMenu && menu != kLeftMenu) return false;
  wchar_t path[MAX_PATH] = {};
  MenuFilePath(menu, path);
  if (engine.keepDamagedCopy[menu]) {
    // What could not be read stays beside the new file rather than being dropped.
    std::wstring const copy = std::wstring(path) + L".bak";
    CopyFileW(path, copy.c_str(), FALSE);
    engine.keepDamagedCopy[menu] = false;
  }
  return SaveMenuFile(engine, path, engine.roots[menu]);
}

bool SaveMenuFile(MenuEngine& engine, wchar_t const* path, HTREEITEM root) {
  if (!path || !path[0]) return false;
  menufile::MenuFileWriter writer;
  WriteItem(engine, writer, root);
  writer.EndList();
  return WriteFileSafely(path, writer.Bytes());
}
