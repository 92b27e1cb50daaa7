// Editing the menus on a real tree view, and what each edit leaves in the menu files.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "TestWindows.h"
#include "support/Program.h"
#include "menu/MenuEditing.h"
#include "menu/MenuEngine.h"
#include "menu/MenuFile.h"
#include "menu/MenuItem.h"
#include "menu/MenuRecord.h"
#include "resources/resource.h"
#include "ui/IconList.h"

namespace {

std::vector<std::uint8_t> ReadFileBytes(wchar_t const* path) {
  std::vector<std::uint8_t> bytes;
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return bytes;
  DWORD size = GetFileSize(file, nullptr), got = 0;
  bytes.resize(size);
  ReadFile(file, bytes.data(), size, &got, nullptr);
  CloseHandle(file);
  return bytes;
}

class MenuEditing : public ::testing::Test {
 protected:
  void SetUp() override {
    owner = testing_windows::CreateOwner();
    tree = testing_windows::CreateTreeView(owner);
    engine = new MenuEngine(owner, tree);
    for (int menu : {kRightMenu, kLeftMenu}) {
      MenuFilePath(menu, paths[menu]);
      DeleteFileW(paths[menu]);
    }
    // Two menus as the editor starts with them, written at once.
    ASSERT_TRUE(LoadMenus(*engine, kRightMenu));
  }
  void TearDown() override {
    // Whatever the test did, the records beside the tree hold the same menus.
    for (HTREEITEM root : engine->roots) {
      if (root) ExpectRecordsMatchTree(root);
    }
    delete engine;
    DestroyWindow(owner);
    for (auto const* path : paths) DeleteFileW(path);
  }

  void ExpectRecordsMatchTree(HTREEITEM item) {
    MenuItem* record = engine->ItemOf(item);
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(item, record->treeItem);
    MenuItem* childRecord = record->FirstChild();
    for (HTREEITEM child = engine->FirstChild(item); child; child = engine->NextSibling(child)) {
      ASSERT_NE(nullptr, childRecord) << "the records miss a child of " << std::string(Text(item).begin(), Text(item).end());
      EXPECT_EQ(engine->ItemOf(child), childRecord);
      EXPECT_EQ(record, childRecord->Parent());
      ExpectRecordsMatchTree(child);
      childRecord = childRecord->NextSibling();
    }
    EXPECT_EQ(nullptr, childRecord) << "the records hold more children than the tree";
  }

  void Select(HTREEITEM item) { SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item)); }
  HTREEITEM Add(HTREEITEM anchor, wchar_t const* caption, int kind = kShortcut) {
    return InsertItem(*engine, anchor, caption, kind == kShortcut ? L"\\x.exe" : L"", L"", kind, 0);
  }
  std::wstring Text(HTREEITEM item) { return testing_windows::TreeText(tree, item); }
  // The tree under `item` as "caption(child,child(...))".
  std::wstring Shape(HTREEITEM item) { return testing_windows::TreeShape(tree, item); }
  std::wstring Menu(int menu) { return Shape(engine->roots[menu]); }
  // The menu as its file holds it.
  std::wstring FileShape(int menu) {
    auto const bytes = ReadFileBytes(paths[menu]);
    auto const contents = menufile::ParseMenuFile(bytes.data(), bytes.size());
    std::vector<std::wstring> shapes(contents.nodes.size());
    std::wstring out;
    // Rebuild the text bottom-up: a node's children follow it in the file.
    for (int i = static_cast<int>(contents.nodes.size()) - 1; i >= 0; --i) {
      auto const& caption = contents.nodes[i].record.caption;
      std::wstring children;
      for (std::size_t j = i + 1; j < contents.nodes.size(); ++j) {
        if (contents.nodes[j].parent == i) children = (children.empty() ? L"" : children + L",") + shapes[j];
      }
      shapes[i] = std::wstring(caption.begin(), caption.end()) + (children.empty() ? L"" : L"(" + children + L")");
    }
    return shapes.empty() ? L"" : shapes[0];
  }

  HWND owner = nullptr;
  HWND tree = nullptr;
  MenuEngine* engine = nullptr;
  wchar_t paths[2][MAX_PATH] = {};
};

}  // namespace

TEST_F(MenuEditing, StartupCreatesBothDefaultMenusRightMenuFirstAndSelected) {
  EXPECT_EQ(engine->roots[kRightMenu], engine->FirstChild(nullptr));
  EXPECT_EQ(engine->roots[kRightMenu], engine->Selection());
  EXPECT_EQ(L"Popdeck(Popdeck Editor)", Menu(kRightMenu));
  EXPECT_EQ(L"Left Menu(Popdeck Editor)", Menu(kLeftMenu));
  EXPECT_EQ(L"Popdeck(Popdeck Editor)", FileShape(kRightMenu));
  EXPECT_EQ(L"Left Menu(Popdeck Editor)", FileShape(kLeftMenu));
}

TEST_F(MenuEditing, InsertGoesIntoPopupsAndBeforeOtherItems) {
  HTREEITEM root = engine->roots[kRightMenu];
  HTREEITEM editorItem = engine->FirstChild(root);
  HTREEITEM games = Add(root, L"Games", kPopup);
  Add(games, L"Chess");
  Add(editorItem, L"Mail");
  Select(editorItem);
  InsertSeparator(*engine);
  EXPECT_EQ(L"Popdeck(Mail,[--],Popdeck Editor,Games(Chess))", Menu(kRightMenu));
  EXPECT_EQ(L"Popdeck(Mail,[--],Popdeck Editor,Games(Chess))", FileShape(kRightMenu));

  Select(games);
  InsertBuiltin(*engine, 6);
  HTREEITEM paste = engine->NextSibling(engine->FirstChild(games));
  MenuItem const* item = engine->ItemOf(paste);
  ASSERT_NE(nullptr, item);
  EXPECT_EQ(L"Paste", item->Caption());
  EXPECT_EQ(std::wstring(L"|\x06"), item->Target());
  EXPECT_EQ(L"Popdeck(Mail,[--],Popdeck Editor,Games(Chess,Paste))", FileShape(kRightMenu));
}

TEST_F(MenuEditing, CutAndPasteAcrossMenusWritesBothFiles) {
  HTREEITEM rightRoot = engine->roots[kRightMenu];
  HTREEITEM games = Add(rightRoot, L"Games", kPopup);
  Add(games, L"Chess");
  Add(games, L"Go");
  HTREEITEM leftEditor = engine->FirstChild(engine->roots[kLeftMenu]);

  Select(games);
  CutSelected(*engine);
  Select(leftEditor);
  PasteOnSelected(*engine);
  EXPECT_EQ(nullptr, engine->pendingCut);
  EXPECT_EQ(L"Popdeck(Popdeck Editor)", FileShape(kRightMenu));
  EXPECT_EQ(L"Left Menu(Popdeck Editor,Games(Chess,Go))", FileShape(kLeftMenu)) << "below a shortcut";

  HTREEITEM moved = engine->NextSibling(leftEditor);
  Select(leftEditor);
  CutSelected(*engine);
  Select(moved);
  PasteOnSelected(*engine);
  EXPECT_EQ(L"Left Menu(Games(Chess,Go,Popdeck Editor))", FileShape(kLeftMenu)) << "at the end of a popup";
}

TEST_F(MenuEditing, PasteIntoTheCutItemOrItsSubtreeDoesNothing) {
  HTREEITEM games = Add(engine->roots[kRightMenu], L"Games", kPopup);
  HTREEITEM chess = Add(games, L"Chess");
  Select(games);
  CutSelected(*engine);
  for (HTREEITEM target : {games, chess}) {
    Select(target);
    EXPECT_FALSE(CanPasteOn(*engine, target));
    PasteOnSelected(*engine);
  }
  EXPECT_EQ(L"Popdeck(Popdeck Editor,Games(Chess))", Menu(kRightMenu));
  EXPECT_EQ(games, engine->pendingCut);
}

TEST_F(MenuEditing, OnlyTheLastCutItemMovesAndDeletingItDropsTheCut) {
  HTREEITEM root = engine->roots[kRightMenu];
  HTREEITEM a = Add(root, L"A");
  HTREEITEM b = Add(root, L"B");
  Select(a);
  CutSelected(*engine);
  Select(b);
  CutSelected(*engine);
  EXPECT_EQ(0u, SendMessageW(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(a), TVIS_CUT) & TVIS_CUT);
  EXPECT_EQ(b, engine->pendingCut);

  HTREEITEM popup = Add(root, L"P", kPopup);
  Select(b);
  CutSelected(*engine);
  Select(popup);
  DeleteSelected(*engine);
  Select(b);
  DeleteSelected(*engine);
  EXPECT_EQ(nullptr, engine->pendingCut) << "a pending cut never names a deleted item";
  EXPECT_EQ(L"Popdeck(Popdeck Editor,A)", FileShape(kRightMenu));
}

TEST_F(MenuEditing, MovingAPopupDownKeepsItSelectedWithItsChildren) {
  HTREEITEM root = engine->roots[kRightMenu];
  HTREEITEM games = Add(root, L"Games", kPopup);
  Add(games, L"Chess");
  Add(root, L"Mail");
  Select(games);
  MoveDown(*engine);
  EXPECT_EQ(L"Popdeck(Popdeck Editor,Mail,Games(Chess))", FileShape(kRightMenu));
  EXPECT_EQ(L"Games", Text(engine->Selection()));
  MoveUp(*engine);
  MoveUp(*engine);
  EXPECT_EQ(L"Popdeck(Games(Chess),Popdeck Editor,Mail)", FileShape(kRightMenu));
  MoveUp(*engine);  // the first child stays first
  EXPECT_EQ(L"Popdeck(Games(Chess),Popdeck Editor,Mail)", Menu(kRightMenu));
  Select(root);
  MoveDown(*engine);  // roots do not move
  EXPECT_EQ(engine->roots[kRightMenu], engine->FirstChild(nullptr));
}

TEST_F(MenuEditing, ACutItemMovedUpStaysCut) {
  HTREEITEM root = engine->roots[kRightMenu];
  HTREEITEM a = Add(root, L"A");
  Select(a);
  CutSelected(*engine);
  MoveUp(*engine);
  ASSERT_NE(nullptr, engine->pendingCut);
  EXPECT_EQ(L"A", Text(engine->pendingCut));
  EXPECT_EQ(L"A", Text(engine->FirstChild(root)));
}

TEST_F(MenuEditing, DeleteAllLeavesAnEmptyRootBelowTheOtherMenu) {
  Add(engine->roots[kRightMenu], L"A");
  Select(engine->FirstChild(engine->roots[kRightMenu]));
  DeleteMenu(*engine, kRightMenu);
  EXPECT_EQ(L"Popdeck", Menu(kRightMenu));
  EXPECT_EQ(engine->roots[kLeftMenu], engine->FirstChild(nullptr));
  menufile::MenuFileWriter expected;
  menufile::MenuRecord root;
  root.kind = 1;
  root.caption = u"Popdeck";
  expected.Record(root);
  expected.EndList();
  expected.EndList();
  EXPECT_EQ(expected.Bytes(), ReadFileBytes(paths[kRightMenu]));
}

TEST_F(MenuEditing, LeftCollapsesTheParentOfALeaf) {
  HTREEITEM games = Add(engine->roots[kRightMenu], L"Games", kPopup);
  HTREEITEM chess = Add(games, L"Chess");
  Select(chess);
  ExpandOrCollapse(*engine, false);
  EXPECT_EQ(0u, SendMessageW(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(games), TVIS_EXPANDED) & TVIS_EXPANDED);
  Select(games);
  ExpandOrCollapse(*engine, true);
  EXPECT_NE(0u, SendMessageW(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(games), TVIS_EXPANDED) & TVIS_EXPANDED);
}

TEST_F(MenuEditing, EditMenuGraysWhatDoesNotApply) {
  HMENU bar = LoadMenuW(ProgramInstance(), MAKEINTRESOURCEW(IDR_MAIN_MENU));
  HMENU edit = GetSubMenu(bar, 1);
  HMENU file = GetSubMenu(bar, 0);
  auto grayed = [&](HMENU menu, UINT command) { return (GetMenuState(menu, command, MF_BYCOMMAND) & MF_GRAYED) != 0; };
  UINT const selectionCommands[] = {IDM_INSERT_SHORTCUT, IDM_INSERT_POPUP, IDM_EDIT, IDM_DELETE, IDM_CUT, IDM_PASTE,
                                    IDM_UP, IDM_DOWN, IDM_INSERT_SHUTDOWN, IDM_INSERT_RESTART, IDM_INSERT_NEW_SMS,
                                    IDM_INSERT_BACKLIGHT, IDM_INSERT_CONTACTS, IDM_INSERT_COPY, IDM_INSERT_PASTE,
                                    IDM_INSERT_SHIFT};
  Select(nullptr);
  UpdateEditMenu(*engine, edit, IDM_EDIT_MENU);
  for (UINT command : selectionCommands) EXPECT_TRUE(grayed(edit, command)) << command;
  for (UINT command : {IDM_INSERT_SEPARATOR, IDM_DELETE_ALL, IDM_BATCH_EDITOR}) EXPECT_FALSE(grayed(edit, command));

  HTREEITEM root = engine->roots[kRightMenu];
  Select(root);
  UpdateEditMenu(*engine, edit, IDM_EDIT_MENU);
  for (UINT command : {IDM_DELETE, IDM_CUT, IDM_UP, IDM_DOWN, IDM_PASTE}) EXPECT_TRUE(grayed(edit, command)) << command;
  for (UINT command : {IDM_EDIT, IDM_INSERT_SHORTCUT, IDM_INSERT_SHIFT}) EXPECT_FALSE(grayed(edit, command)) << command;
  UpdateEditMenu(*engine, file, IDM_FILE);
  EXPECT_FALSE(grayed(file, IDM_IMPORT_SHORTCUT));

  Select(engine->FirstChild(root));
  InsertSeparator(*engine);
  HTREEITEM separator = engine->FirstChild(root);
  Select(separator);
  UpdateEditMenu(*engine, edit, IDM_EDIT_MENU);
  EXPECT_TRUE(grayed(edit, IDM_EDIT));
  EXPECT_TRUE(grayed(edit, IDM_UP)) << "first child";
  EXPECT_FALSE(grayed(edit, IDM_DOWN));
  EXPECT_FALSE(grayed(edit, IDM_DELETE));
  UpdateEditMenu(*engine, file, IDM_FILE);
  EXPECT_TRUE(grayed(file, IDM_IMPORT_SHORTCUT));
  DestroyMenu(bar);
}

TEST_F(MenuEditing, ReloadingGivesBackTheSameTreesAndDamagedFilesKeepACopy) {
  HTREEITEM root = engine->roots[kRightMenu];
  HTREEITEM games = Add(root, L"Games", kPopup);
  Add(games, L"Chess");
  Add(root, L"Empty", kPopup);
  std::wstring const before = Menu(kRightMenu);
  ASSERT_TRUE(LoadMenus(*engine, kRightMenu));
  // LoadMenus replaces only the first menu's tree; the second is read again beside it.
  engine->DeleteMenuTree(kLeftMenu);
  engine->roots[kLeftMenu] = nullptr;
  EXPECT_EQ(before, Menu(kRightMenu));

  // Cut the file inside its last record: what was sound loads, and the first save keeps a copy.
  auto bytes = ReadFileBytes(paths[kRightMenu]);
  HANDLE file = CreateFileW(paths[kRightMenu], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size() - 14), &written, nullptr);
  CloseHandle(file);
  std::wstring const backup = std::wstring(paths[kRightMenu]) + L".bak";
  DeleteFileW(backup.c_str());
  engine->DeleteMenuTree(kRightMenu);
  engine->roots[kRightMenu] = LoadMenuFile(*engine, paths[kRightMenu], kRightMenu);
  EXPECT_EQ(L"Popdeck(Popdeck Editor,Games(Chess))", Menu(kRightMenu));
  Select(engine->roots[kRightMenu]);
  InsertSeparator(*engine);
  EXPECT_EQ(bytes.size() - 14, ReadFileBytes(backup.c_str()).size());
  EXPECT_EQ(L"Popdeck(Popdeck Editor,Games(Chess),[--])", FileShape(kRightMenu));
  DeleteFileW(backup.c_str());
}

TEST_F(MenuEditing, NothingNestsDeeperThanAMenuFileHolds) {
  // Popups down to the deepest level that still holds entries, and a shortcut there.
  HTREEITEM popup = engine->roots[kRightMenu];
  std::vector<HTREEITEM> popups;
  for (std::size_t depth = 1; depth < menufile::kDeepestNesting; ++depth) {
    popup = Add(popup, L"Level", kPopup);
    ASSERT_NE(nullptr, popup) << depth;
    popups.push_back(popup);
  }
  HTREEITEM bottom = Add(popup, L"Bottom");
  ASSERT_NE(nullptr, bottom) << "an entry at the deepest level";
  EXPECT_EQ(static_cast<int>(menufile::kDeepestNesting), LevelsBelow(*engine, engine->roots[kRightMenu]));
  EXPECT_EQ(0, LevelsBelow(*engine, bottom));

  EXPECT_TRUE(FitsTheNesting(*engine, bottom, 0)) << "beside the bottom entry";
  EXPECT_FALSE(FitsTheNesting(*engine, popup, 1)) << "a popup with entries under the deepest popup";
  HTREEITEM leftRoot = engine->roots[kLeftMenu];
  int const below = LevelsBelow(*engine, popups[0]);
  EXPECT_TRUE(FitsTheNesting(*engine, leftRoot, below)) << "the whole chain pasted into the other root";
  EXPECT_FALSE(FitsTheNesting(*engine, popups[1], below)) << "the chain pasted one level deeper";
  std::vector<std::uint8_t> const bytes = ReadFileBytes(paths[kRightMenu]);
  menufile::MenuFileContents const read = menufile::ParseMenuFile(bytes.data(), bytes.size());
  EXPECT_FALSE(read.damaged) << "the deepest menu the editor makes is a sound file";
  EXPECT_EQ(menufile::kDeepestNesting + 2, read.nodes.size()) << "the root, its editor item, the popups, the bottom";
}
