// Menus of 20, 200 and 2,000 items: loading into the tree, one edit's save, and the icon
// refresh, each against its floor measured in the same run.
//
//   load floor: one ReadFile of the whole file plus inserting as many plain tree items
//   save floor: the same bytes written at once to a temporary file and moved into place
//               with the same replace (and flush) as the program's save
#include <windows.h>
#include <commctrl.h>
#include <stdio.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "support/Program.h"
#include "menu/IconRefresh.h"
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

LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == TVN_DELETEITEMW) {
    DestroyDeletedItemData(*reinterpret_cast<NMTREEVIEWW*>(lParam));
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// A menu of `count` items under one root: popups of nine items, every third popup nested in
// the previous one, shortcuts pointing at a program with parameters.
std::vector<std::uint8_t> MakeMenu(int count) {
  menufile::MenuFileWriter writer;
  menufile::MenuRecord root;
  root.kind = 1;
  root.caption = u"Popdeck";
  writer.Record(root);
  int written = 0;
  int open = 0;
  while (written < count) {
    menufile::MenuRecord popup;
    popup.kind = 1;
    popup.caption = u"Folder " + std::u16string(1, static_cast<char16_t>(u'A' + written % 26));
    writer.Record(popup);
    ++written;
    ++open;
    for (int i = 0; i < 9 && written < count; ++i, ++written) {
      menufile::MenuRecord item;
      item.caption = u"Program item";
      item.target = u"\\Windows\\phoneshell.exe";
      item.parameters = u"-open something";
      writer.Record(item);
    }
    if (open == 2 || written >= count) {  // close the nested pair
      for (; open > 0; --open) writer.EndList();
    }
  }
  writer.EndList();  // the root's list
  writer.EndList();  // the file
  return writer.Bytes();
}

void WriteBytes(wchar_t const* path, std::vector<std::uint8_t> const& bytes) {
  HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
}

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
void PlainLoad(HWND tree, wchar_t const* path, std::vector<int> const& parents) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  std::vector<std::uint8_t> bytes(GetFileSize(file, nullptr));
  DWORD got = 0;
  ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
  CloseHandle(file);
  std::vector<HTREEITEM> items(parents.size());
  for (std::size_t i = 0; i < parents.size(); ++i) {
    TVINSERTSTRUCTW insert = {};
    insert.hParent = parents[i] < 0 ? TVI_ROOT : items[parents[i]];
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT;
    insert.item.pszText = const_cast<wchar_t*>(L"Program item");
    items[i] = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
  }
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

}  // namespace

int main() {
  SetProgramInstance(GetModuleHandleW(nullptr));
  INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_TREEVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  WNDCLASSW wc = {};
  wc.lpfnWndProc = OwnerProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"BenchOwner";
  RegisterClassW(&wc);
  HWND owner = CreateWindowExW(0, L"BenchOwner", L"", WS_OVERLAPPEDWINDOW, 0, 0, 240, 300, nullptr, nullptr, nullptr, nullptr);
  HWND tree = CreateWindowExW(0, WC_TREEVIEWW, L"", WS_CHILD | WS_VISIBLE | TVS_HASLINES, 0, 0, 200, 200, owner,
                              reinterpret_cast<HMENU>(1007), nullptr, nullptr);

  wchar_t path[MAX_PATH] = {};
  MenuFilePath(kRightMenu, path);
  printf("Menu benchmarks (median of repeated runs; Wine, this machine)\n");
  for (int count : {20, 200, 2000}) {
    int const runs = count >= 2000 ? 15 : 41;
    std::vector<std::uint8_t> const bytes = MakeMenu(count);
    auto const contents = menufile::ParseMenuFile(bytes.data(), bytes.size());
    std::vector<int> parents;
    for (auto const& node : contents.nodes) parents.push_back(node.parent);
    WriteBytes(path, bytes);

    MenuEngine engine(owner, tree);
    engine.SetChangeListener([](MenuEngine& changed, int menu) { RebuildMenu(changed, menu); });
    auto clearTree = [&] {
      engine.DeleteMenuTree(kRightMenu);
      engine.roots[kRightMenu] = nullptr;
      SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    };
    double const load = MedianMicros(runs, clearTree, [&] { engine.roots[kRightMenu] = LoadMenuFile(engine, path, kRightMenu); });
    double const loadFloor = MedianMicros(runs, clearTree, [&] { PlainLoad(tree, path, parents); });
    Report("load", static_cast<int>(contents.nodes.size()), load, loadFloor);

    clearTree();
    engine.roots[kRightMenu] = LoadMenuFile(engine, path, kRightMenu);
    // Interleaved, so that both see the same state of the file system.
    std::vector<double> saves, floors;
    for (int i = 0; i < runs; ++i) {
      saves.push_back(MedianMicros(1, [] {}, [&] { MenuChanged(engine, kRightMenu); }));
      floors.push_back(MedianMicros(1, [] {}, [&] { PlainSafeWrite(path, bytes); }));
    }
    std::sort(saves.begin(), saves.end());
    std::sort(floors.begin(), floors.end());
    double const save = saves[saves.size() / 2];
    double const saveFloor = floors[floors.size() / 2];
    Report("edit (save)", static_cast<int>(contents.nodes.size()), save, saveFloor);

    // Popups: the build against creating the same popups and entries from a ready list.
    struct PlainEntry {
      int popup;     // index of the popup it goes into
      int submenu;   // index of the popup it opens, or -1
      std::wstring caption;
    };
    std::vector<PlainEntry> plan;
    int popups = 0;
    std::function<void(MenuItem*, int)> collect = [&](MenuItem* item, int into) {
      for (MenuItem* child = item->FirstChild(); child; child = child->NextSibling()) {
        int submenu = -1;
        if (child->FirstChild()) submenu = popups++;
        plan.push_back({into, submenu, std::wstring(child->Caption().c_str())});
        if (submenu >= 0) collect(child, submenu);
      }
    };
    collect(engine.ItemOf(engine.roots[kRightMenu]), popups++);
    std::vector<HMENU> made;
    auto destroyMade = [&] {
      if (!made.empty()) DestroyMenu(made[0]);
      made.clear();
    };
    double const rebuild = MedianMicros(runs, [] {}, [&] { RebuildMenu(engine, kRightMenu, {false, 10, false}); });
    auto createMade = [&] {
      made.resize(popups);
      for (auto& menu : made) menu = CreatePopupMenu();
      for (auto const& entry : plan) {
        if (entry.submenu >= 0)
          AppendMenuW(made[entry.popup], MF_POPUP, reinterpret_cast<UINT_PTR>(made[entry.submenu]), entry.caption.c_str());
        else
          AppendMenuW(made[entry.popup], MF_STRING, 1, entry.caption.c_str());
      }
    };
    double const rebuildFloor = MedianMicros(runs, destroyMade, createMade);
    // A rebuild also has to take the previous popups down; so does this floor.
    double const replaceFloor = MedianMicros(runs, [&] { destroyMade(); createMade(); }, [&] {
      destroyMade();
      createMade();
    });
    destroyMade();
    Report("rebuild popups", static_cast<int>(contents.nodes.size()), rebuild, rebuildFloor);
    Report("  vs replace", static_cast<int>(contents.nodes.size()), rebuild, replaceFloor);

    double const icons = MedianMicros(count >= 2000 ? 3 : 7, [&] { engine.Icons().Reset(); },
                                      [&] { RefreshIcons(engine, kRightMenu); });
    Report("refresh icons", static_cast<int>(contents.nodes.size()), icons, 0);
    clearTree();
  }
  DrawPageBench(owner, tree);
  DeleteFileW(path);
  DestroyWindow(owner);
  return 0;
}
