// Menus of 20, 200 and 2,000 items: loading into the tree and to the moment both popups are
// built, one edit split into its parts, the popup rebuild and the icon lookups, each against
// its floor measured in the same run.
//
//   load floor:     one ReadFile of the whole file plus inserting as many plain tree items
//   ready floor:    the load floor plus plain popups with the same entries
//   tree floor:     deleting and inserting one plain tree item
//   rebuild floor:  creating (and destroying) plain popups with the same entries: all of the
//                   menu's, or the one popup an edit changed
//   write floor:    the same bytes written at once to a temporary file and moved into place
//                   with the same replace (and flush) as the program's save
//   icons floor:    the shell's icon of each distinct target, asked once from a worker, then
//                   every shortcut's picture set in one message to this thread
//
// An Undo and a Redo of the edit are timed whole (tree, popup rebuild, write) beside the edit's
// own figure and against the edit's floor; the memory Undo keeps for one step of each kind
// follows.
#include <windows.h>
#include <commctrl.h>
#include <stdio.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "BenchSupport.h"
#include "support/Program.h"
#include "history/History.h"
#include "menu/IconRefresh.h"
#include "ui/IconList.h"
#include "menu/MenuEditing.h"
#include "menu/MenuEngine.h"
#include "menu/MenuFile.h"
#include "menu/MenuItem.h"
#include "menu/MenuRecord.h"
#include "app/AppWindow.h"
#include "popup/MenuDrawing.h"
#include "popup/PopupBuilder.h"
#include "popup/Skin.h"
#include "popup/SkinLoader.h"

namespace {

MenuEngine* iconEngine = nullptr;  // the engine whose icon steps the owner window runs
UINT const UM_FLOOR_STEP = WM_APP + 41;

LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == TVN_DELETEITEMW) {
    DestroyDeletedItemData(*reinterpret_cast<NMTREEVIEWW*>(lParam));
    return 0;
  }
  if (message == UM_ICON_STEP) {
    RunIconStep(iconEngine, wParam, *reinterpret_cast<IconStep*>(lParam));
    return 0;
  }
  if (message == UM_FLOOR_STEP) {  // every item's picture set, as the icon floor asks
    for (HTREEITEM item : *reinterpret_cast<std::vector<HTREEITEM> const*>(lParam)) {
      TVITEMW change = {};
      change.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
      change.hItem = item;
      change.iImage = change.iSelectedImage = static_cast<int>(wParam);
      SendMessageW(iconEngine->TreeView(), TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&change));
    }
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// Runs `work` on a worker thread while this thread answers its messages; the time it took.
double OnWorker(std::function<void()> const& work) {
  LARGE_INTEGER frequency, start, end;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  std::atomic<bool> done{false};
  std::thread worker([&] {
    work();
    done = true;
  });
  MSG message;
  while (!done) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }
  worker.join();
  QueryPerformanceCounter(&end);
  return 1e6 * static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// The plain popups of a menu: one per popup record, an entry per child record.
struct PlainPopups {
  explicit PlainPopups(std::vector<menufile::MenuFileNode> const& nodes) : nodes_(nodes) {}
  void Create() {
    menus_.assign(nodes_.size(), nullptr);
    for (std::size_t i = 0; i < nodes_.size(); ++i)
      if (nodes_[i].record.kind == 1) menus_[i] = CreatePopupMenu();
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
      int const parent = nodes_[i].parent;
      if (parent < 0 || !menus_[parent]) continue;
      std::wstring const caption(nodes_[i].record.caption.begin(), nodes_[i].record.caption.end());
      if (menus_[i])
        AppendMenuW(menus_[parent], MF_POPUP, reinterpret_cast<UINT_PTR>(menus_[i]), caption.c_str());
      else
        AppendMenuW(menus_[parent], MF_STRING, i + 1, caption.c_str());
    }
  }
  void Destroy() {
    if (!menus_.empty() && menus_[0]) DestroyMenu(menus_[0]);  // with every submenu in it
    menus_.clear();
  }

 private:
  std::vector<menufile::MenuFileNode> const& nodes_;
  std::vector<HMENU> menus_;
};

// The save floor: the bytes written at once and moved into place as the save does it.
void PlainSafeWrite(wchar_t const* path, std::vector<std::uint8_t> const& bytes) {
  std::wstring const temporary = std::wstring(path) + L".floor";
  HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  FlushFileBuffers(file);
  CloseHandle(file);
  MoveFileExW(temporary.c_str(), path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

// The load floor: one read of the file, then the same number of plain items, same parents.
void PlainLoad(HWND tree, wchar_t const* path, std::vector<menufile::MenuFileNode> const& nodes) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  std::vector<std::uint8_t> bytes(GetFileSize(file, nullptr));
  DWORD got = 0;
  ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
  CloseHandle(file);
  std::vector<HTREEITEM> items(nodes.size());
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    TVINSERTSTRUCTW insert = {};
    insert.hParent = nodes[i].parent < 0 ? TVI_ROOT : items[nodes[i].parent];
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT;
    insert.item.pszText = const_cast<wchar_t*>(L"Program item");
    items[i] = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
  }
}

// The shortcut in the middle of the menu, selected for the edit.
HTREEITEM MiddleShortcut(MenuEngine& engine, int menu) {
  std::vector<HTREEITEM> shortcuts;
  std::function<void(HTREEITEM)> walk = [&](HTREEITEM parent) {
    for (HTREEITEM child = engine.FirstChild(parent); child; child = engine.NextSibling(child)) {
      MenuItem const* item = engine.ItemOf(child);
      if (item && item->kind == kShortcut && engine.NextSibling(child)) shortcuts.push_back(child);
      walk(child);
    }
  };
  walk(engine.roots[menu]);
  return shortcuts.empty() ? nullptr : shortcuts[shortcuts.size() / 2];
}

// A page of 20 owner-drawn entries painted into a surface of the popup's size, with the
// sample skin "ocean" (a centred picture) against the default skin, in the same run.
void DrawPageBench(HWND owner, HWND tree) {
  MenuEngine engine(owner, tree);
  engine.roots[kRightMenu] = CreateRoot(engine, kRightMenu, false);
  for (int i = 0; i < 20; ++i)
    InsertItem(engine, engine.roots[kRightMenu], L"Program item", L"\\x.exe", L"", kShortcut, 0);
  RebuildMenu(engine, kRightMenu, {true, 20, true});
  HMENU page = engine.ItemOf(engine.roots[kRightMenu])->popup;
  int const width = 200;
  int const height = 20 * Scaled(20);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP surface = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ old = SelectObject(dc, surface);
  wchar_t folder[MAX_PATH] = {};
  ProgramFolder(folder, true);
  Skin plain, skinned;
  ResetSkin(plain);
  LoadSkin(skinned, std::wstring(folder) + L"skins\\ocean.cfg");
  int surfaceWidth = 0, surfaceHeight = 0;
  auto paint = [&](Skin& skin) {
    skin.SizeCache.clear();
    MenuDrawingContext context{&engine, {&skin, &skin}, &surfaceWidth, &surfaceHeight};
    for (int i = 0; i < GetMenuItemCount(page); ++i) {
      MENUITEMINFOW info = {};
      info.cbSize = sizeof(info);
      info.fMask = MIIM_DATA;
      GetMenuItemInfoW(page, i, TRUE, &info);
      DRAWITEMSTRUCT draw = {};
      draw.CtlType = ODT_MENU;
      draw.itemState = i == 3 ? ODS_SELECTED : 0;
      draw.hwndItem = reinterpret_cast<HWND>(page);
      draw.hDC = dc;
      draw.rcItem = {0, i * Scaled(20), width, (i + 1) * Scaled(20)};
      draw.itemData = info.dwItemData;
      DrawMenuItem(context, draw);
    }
  };
  double const skinnedTime = MedianMicros(41, [] {}, [&] { paint(skinned); });
  double const plainTime = MedianMicros(41, [] {}, [&] { paint(plain); });
  Report("draw page", 20, skinnedTime, plainTime);
  printf("               one page with the skin's picture: %.1f ms (a frame is 16.7 ms)\n", skinnedTime / 1000.0);
  SelectObject(dc, old);
  DeleteObject(surface);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
}

// What Undo keeps for one step of each kind: a move, the deletion of a shortcut and of a popup
// with its entries, and Delete All. Each is undone afterwards.
void UndoMemory(MenuEngine& engine, History& history, int items) {
  HTREEITEM const shortcut = MiddleShortcut(engine, kRightMenu);
  std::function<int(HTREEITEM)> count = [&](HTREEITEM item) {
    int under = 0;
    for (HTREEITEM child = engine.FirstChild(item); child; child = engine.NextSibling(child)) under += 1 + count(child);
    return under;
  };
  int const entries = count(engine.Parent(shortcut));
  auto cost = [&](std::function<void()> const& change) {
    std::size_t const before = history.UndoBytes();
    std::size_t const steps = history.UndoSteps();
    change();
    if (history.UndoSteps() != steps + 1) Fail("a change was not kept for Undo");
    std::size_t const bytes = history.UndoBytes() - before;
    history.Undo();
    return bytes;
  };
  auto select = [&](HTREEITEM item) {
    SendMessageW(engine.TreeView(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
  };
  std::size_t const move = cost([&] { select(shortcut); MoveDown(engine); });
  std::size_t const one = cost([&] { select(MiddleShortcut(engine, kRightMenu)); DeleteSelected(engine); });
  std::size_t const nine = cost([&] { select(engine.Parent(MiddleShortcut(engine, kRightMenu))); DeleteSelected(engine); });
  std::size_t const all = cost([&] { DeleteMenu(engine, kRightMenu); });
  printf("%-18s %6d items   bytes kept per step: move %zu, delete a shortcut %zu, delete a popup with %d below it %zu, "
         "delete all %zu (Undo keeps up to %zu)\n",
         "undo memory", items, move, one, entries, nine, all, history.Budget());
}

}  // namespace

int main() {
  BenchWindows const windows = CreateBenchWindows(OwnerProc);
  HWND const owner = windows.owner;
  HWND const tree = windows.tree;

  wchar_t path[MAX_PATH] = {};
  MenuFilePath(kRightMenu, path);
  wchar_t leftPath[MAX_PATH] = {};
  MenuFilePath(kLeftMenu, leftPath);
  PopupOptions const drawn{false, 10, true};  // owner-drawn, as by default
  printf("Menu benchmarks (median of repeated runs after a warm-up; Wine, this machine)\n");
  for (int count : {20, 200, 2000}) {
    int const runs = count >= 2000 ? 15 : 41;
    std::vector<std::uint8_t> const bytes = MakeFolderMenu(count);
    auto const contents = menufile::ParseMenuFile(bytes.data(), bytes.size());
    std::vector<std::uint8_t> const leftBytes = MakeFolderMenu(0);
    auto const leftContents = menufile::ParseMenuFile(leftBytes.data(), leftBytes.size());
    if (!WriteWholeFile(path, bytes) || !WriteWholeFile(leftPath, leftBytes)) Fail("the menu files could not be written");
    int const items = static_cast<int>(contents.nodes.size());

    MenuEngine engine(owner, tree);
    iconEngine = &engine;
    engine.SetChangeListener(
        [&](MenuEngine& changed, int menu, HTREEITEM within) { RebuildChanged(changed, menu, within, drawn); });
    auto clearTree = [&] {
      for (int menu : {kRightMenu, kLeftMenu}) {
        engine.DeleteMenuTree(menu);
        engine.roots[menu] = nullptr;
      }
      SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    };
    double const load = MedianMicros(runs, clearTree, [&] { engine.roots[kRightMenu] = LoadMenuFile(engine, path, kRightMenu); });
    double const loadFloor = MedianMicros(runs, clearTree, [&] { PlainLoad(tree, path, contents.nodes); });
    Report("load", items, load, loadFloor);

    // What a start waits for: both files read, the roots expanded, both menus' popups built.
    PlainPopups plainRight(contents.nodes), plainLeft(leftContents.nodes);
    double const ready = MedianMicros(runs, clearTree, [&] { LoadMenus(engine, kRightMenu); });
    double const readyFloor = MedianMicros(
        runs, [&] { clearTree(); plainRight.Destroy(); plainLeft.Destroy(); },
        [&] {
          PlainLoad(tree, path, contents.nodes);
          PlainLoad(tree, leftPath, leftContents.nodes);
          plainRight.Create();
          plainLeft.Create();
        });
    plainRight.Destroy();
    plainLeft.Destroy();
    Report("load to ready", items, ready, readyFloor);

    // One edit: the selected shortcut moved down a row and back, alternately. Its parts are
    // timed on their own: the tree operation (nothing rebuilt or written), the rebuild of the
    // menu's popups, and the file's write.
    clearTree();
    LoadMenus(engine, kRightMenu);
    // Every edit is kept for Undo, as in the program.
    History history(engine);
    HTREEITEM const moved = MiddleShortcut(engine, kRightMenu);
    if (!moved) Fail("no shortcut to move");
    SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(moved));
    bool down = true;
    auto move = [&] {
      if (down) MoveDown(engine);
      else MoveUp(engine);
      down = !down;
    };
    double const edit = MedianMicros(runs, [] {}, move);
    engine.SetChangeListener([](MenuEngine&, int, HTREEITEM) {});
    engine.unreadable[kRightMenu] = true;  // no write either: the tree alone
    double const treeOp = MedianMicros(runs, [] {}, move);
    engine.unreadable[kRightMenu] = false;
    engine.SetChangeListener(
        [&](MenuEngine& changed, int menu, HTREEITEM within) { RebuildChanged(changed, menu, within, drawn); });
    double const treeFloor = MedianMicros(runs, [] {}, [&] {
      SendMessageW(tree, WM_SETREDRAW, FALSE, 0);  // as the program's move does
      TVINSERTSTRUCTW insert = {};
      insert.hParent = engine.Parent(moved);
      insert.hInsertAfter = TVI_LAST;
      insert.item.mask = TVIF_TEXT;
      insert.item.pszText = const_cast<wchar_t*>(L"Program item");
      auto const made = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
      SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(made));
      SendMessageW(tree, WM_SETREDRAW, TRUE, 0);
    });
    // The whole menu's popups, as a load or a changed option builds them.
    double const rebuildAll = MedianMicros(runs, [] {}, [&] { RebuildMenu(engine, kRightMenu, drawn); });
    double const rebuildAllFloor = MedianMicros(runs, [&] { plainRight.Destroy(); }, [&] {
      plainRight.Destroy();
      plainRight.Create();
    });
    plainRight.Destroy();
    // What the edit builds: the popup it changed, put in place of the old one in its parent.
    HTREEITEM const changed = engine.Parent(moved);
    double const rebuild = MedianMicros(runs, [] {}, [&] { RebuildChanged(engine, kRightMenu, changed, drawn); });
    int entries = 0;
    for (HTREEITEM child = engine.FirstChild(changed); child; child = engine.NextSibling(child)) ++entries;
    HMENU holder = CreatePopupMenu();
    AppendMenuW(holder, MF_POPUP, reinterpret_cast<UINT_PTR>(CreatePopupMenu()), L"Folder");
    double const rebuildFloor = MedianMicros(runs, [] {}, [&] {
      HMENU const old = GetSubMenu(holder, 0);
      DestroyMenu(old);
      HMENU const popup = CreatePopupMenu();
      for (int i = 0; i < entries; ++i) AppendMenuW(popup, MF_STRING, i + 1, L"Program item");
      MENUITEMINFOW info = {};
      info.cbSize = sizeof(info);
      info.fMask = MIIM_SUBMENU;
      info.hSubMenu = popup;
      SetMenuItemInfoW(holder, 0, TRUE, &info);
    });
    DestroyMenu(holder);
    // Interleaved, so that both see the same state of the file system.
    std::vector<double> writes, writeFloors;
    for (int i = 0; i <= runs; ++i) {
      double const write = MedianMicros(1, [] {}, [&] { SaveMenu(engine, kRightMenu); });
      double const writeFloor = MedianMicros(1, [] {}, [&] { PlainSafeWrite(path, bytes); });
      if (i == 0) continue;
      writes.push_back(write);
      writeFloors.push_back(writeFloor);
    }
    Report("edit: tree", items, treeOp, treeFloor);
    Report("rebuild menu", items, rebuildAll, rebuildAllFloor);
    Report("edit: rebuild", items, rebuild, rebuildFloor);
    Report("edit: write", items, Median(writes), Median(writeFloors));
    double const editFloor = treeFloor + rebuildFloor + Median(writeFloors);
    Report("edit, whole", items, edit, editFloor);
    printf("%-18s %6d items %10.1f ms   a frame is 16.7 ms\n", "", items, edit / 1000.0);

    // The same edit undone, and done again: each whole, against the edit's floor.
    double const undo = MedianMicros(runs, move, [&] { history.Undo(); });
    double const redo = MedianMicros(runs, [&] { history.Undo(); }, [&] { history.Redo(); });
    history.Undo();
    Report("undo the edit", items, undo, editFloor);
    Report("redo the edit", items, redo, editFloor);
    printf("%-18s %6d items %10.1f ms undo, %.1f ms redo, %.1f ms the edit itself; a frame is 16.7 ms\n", "", items,
           undo / 1000.0, redo / 1000.0, edit / 1000.0);
    UndoMemory(engine, history, items);

    // The icons as the program looks them up: from a worker, each step on this thread.
    std::vector<HTREEITEM> shortcuts;
    std::function<void(HTREEITEM)> collect = [&](HTREEITEM parent) {
      for (HTREEITEM child = engine.FirstChild(parent); child; child = engine.NextSibling(child)) {
        if (MenuItem const* item = engine.ItemOf(child); item && item->kind == kShortcut) shortcuts.push_back(child);
        collect(child);
      }
    };
    collect(engine.roots[kRightMenu]);
    std::vector<double> icons, iconFloors;
    for (int i = 0; i <= 5; ++i) {
      engine.Icons().Reset();
      double const walk = OnWorker([&] { RefreshIconsFromWorker(owner, kRightMenu); });
      // The floor: the shell asked once for the one target, then every shortcut's picture set on
      // this thread in one message.
      double const floor = OnWorker([&] {
        if (HICON icon = IconList::ShellIconFor(L"\\Windows\\phoneshell.exe")) DestroyIcon(icon);
        SendMessageW(owner, UM_FLOOR_STEP, kIconItem, reinterpret_cast<LPARAM>(&shortcuts));
      });
      if (i == 0) continue;
      icons.push_back(walk);
      iconFloors.push_back(floor);
    }
    Report("refresh icons", items, Median(icons), Median(iconFloors));
    clearTree();
    iconEngine = nullptr;
  }
  DrawPageBench(owner, tree);
  DeleteFileW(path);
  DeleteFileW(leftPath);
  DestroyWindow(owner);
  return 0;
}
