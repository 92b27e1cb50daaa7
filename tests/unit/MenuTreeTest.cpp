/*
 * Runs menu records, the tree view that shows them and the icon refresh against real windows. The
 * fixture's Insert stores a MenuItem pointer in each tree item's lParam and attaches the record to
 * its parent's, so a test can build a menu and then delete, move or refresh it through the engine.
 * An icon refresh runs in steps: one finds a shortcut and leaves it pending, the shell is asked
 * for its icon, and a later step takes the answer. Where a worker does this, the test's thread
 * pumps messages until the worker is done, and only then joins it.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <thread>
#include <vector>

#include "TestWindows.h"
#include "menu/MenuEngine.h"
#include "menu/IconRefresh.h"
#include "menu/MenuItem.h"
#include "ui/IconList.h"

namespace {

// A menu item that counts its destructions.
class CountedItem : public MenuItem {
 public:
  explicit CountedItem(int itemKind = kShortcut) : MenuItem(L"c", L"t", L"p", itemKind) {}
  ~CountedItem() override { ++destroyed; }
  // Shared by all instances, so SetUp sets it back to zero and each MenuTree test counts only its
  // own destructions.
  static int destroyed;
};
int CountedItem::destroyed = 0;

class MenuTree : public ::testing::Test {
 protected:
  void SetUp() override {
    CountedItem::destroyed = 0;
    owner = testing_windows::CreateOwner();
    tree = testing_windows::CreateTreeView(owner);
    engine = new MenuEngine(owner, tree);
  }
  void TearDown() override {
    // The engine goes while the windows it was given still exist. A test that deletes it early
    // must set the pointer to null, which makes this delete do nothing.
    delete engine;
    DestroyWindow(owner);
  }
  // Appends the item as the last child of parent, or as a root when parent is null. The heap
  // record then belongs to the menu, so tests don't delete it themselves.
  HTREEITEM Insert(HTREEITEM parent, MenuItem* item) {
    TVINSERTSTRUCTW insert = {};
    insert.hParent = parent ? parent : TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    // No image is given, so a new tree item has image 0, which the icon tests read as not
    // refreshed yet.
    insert.item.mask = TVIF_TEXT | TVIF_PARAM;
    insert.item.pszText = const_cast<wchar_t*>(item->Caption().c_str());
    insert.item.lParam = reinterpret_cast<LPARAM>(item);
    auto const inserted =
        reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
    // The records mirror the tree, as the program keeps them.
    item->treeItem = inserted;
    // For a root, ItemOf(nullptr) is null and the record gets no parent.
    item->AttachTo(engine->ItemOf(parent), nullptr);
    return inserted;
  }
  HWND owner = nullptr;
  HWND tree = nullptr;
  MenuEngine* engine = nullptr;
};

}  // namespace

TEST(MenuItem, NullTextsBecomeEmptyStrings) {
  MenuItem item(nullptr, nullptr, nullptr, kPopup);
  EXPECT_TRUE(item.Caption().empty());
  EXPECT_TRUE(item.Target().empty());
  EXPECT_TRUE(item.Parameters().empty());
  EXPECT_EQ(0, item.flags);
  EXPECT_EQ(nullptr, item.popup);
  item.SetCaption(L"Games");
  item.SetTarget(nullptr);
  EXPECT_EQ(L"Games", item.Caption());
  EXPECT_TRUE(item.Target().empty());
}

TEST(MenuItem, MenuFlagsFollowTheKind) {
  EXPECT_EQ(static_cast<UINT>(MF_STRING), MenuItem(L"", L"", L"", kShortcut).MenuFlagsForKind());
  EXPECT_EQ(static_cast<UINT>(MF_POPUP), MenuItem(L"", L"", L"", kPopup).MenuFlagsForKind());
  EXPECT_EQ(static_cast<UINT>(MF_SEPARATOR), MenuItem(L"", L"", L"", kSeparator).MenuFlagsForKind());
  // A kind that is none of the three above falls back to a plain text entry.
  EXPECT_EQ(static_cast<UINT>(MF_STRING), MenuItem(L"", L"", L"", 7).MenuFlagsForKind());
}

TEST(MenuItem, DestroySubmenuFreesABuiltPopupAndMakesTheItemAShortcut) {
  MenuItem built(L"p", L"", L"", kPopup);
  built.popup = CreatePopupMenu();
  // Kept aside because DestroySubmenu clears the popup member, and the old handle is needed to see
  // that the menu itself is gone.
  HMENU const handle = built.popup;
  built.DestroySubmenu();
  EXPECT_FALSE(IsMenu(handle));
  EXPECT_EQ(nullptr, built.popup);
  EXPECT_EQ(kShortcut, built.kind);

  MenuItem empty(L"p", L"", L"", kPopup);
  empty.DestroySubmenu();
  EXPECT_EQ(kPopup, empty.kind) << "a popup never built keeps its kind";
}

// Image indexes stored in tree items only mean something if the tree draws from the engine's own
// image list.
TEST_F(MenuTree, EngineGivesTheTreeItsIcons) {
  EXPECT_EQ(engine->Icons().Handle(),
            reinterpret_cast<HIMAGELIST>(SendMessageW(tree, TVM_GETIMAGELIST, TVSIL_NORMAL, 0)));
}

TEST_F(MenuTree, DeletingAMenuDestroysEachOfItsItemsOnceAndSparesTheOtherMenu) {
  auto* rightRoot = new CountedItem(kPopup);
  engine->roots[kRightMenu] = Insert(nullptr, rightRoot);
  HTREEITEM popup = Insert(engine->roots[kRightMenu], new CountedItem(kPopup));
  Insert(popup, new CountedItem);
  Insert(popup, new CountedItem);
  Insert(engine->roots[kRightMenu], new CountedItem(kSeparator));
  auto* leftItem = new CountedItem;
  engine->roots[kLeftMenu] = Insert(nullptr, new CountedItem(kPopup));
  HTREEITEM left = Insert(engine->roots[kLeftMenu], leftItem);

  EXPECT_EQ(rightRoot, engine->ItemOf(engine->roots[kRightMenu]));
  engine->DeleteMenuTree(kRightMenu);
  // The right menu holds its root, a popup, two shortcuts in it and a separator: five records. The
  // left menu's root and item make the seven counted after the engine is deleted.
  EXPECT_EQ(5, CountedItem::destroyed);
  EXPECT_EQ(leftItem, engine->ItemOf(left));

  delete engine;
  engine = nullptr;
  EXPECT_EQ(7, CountedItem::destroyed) << "the engine takes the left menu with it";
}

TEST_F(MenuTree, AnItemWhoseDataWasClearedSurvivesItsTreeItem) {
  engine->roots[kRightMenu] = Insert(nullptr, new CountedItem(kPopup));
  auto* moved = new CountedItem;
  HTREEITEM old = Insert(engine->roots[kRightMenu], moved);

  // Moving re-creates the tree item elsewhere and clears the old one's data first.
  HTREEITEM copy = Insert(engine->roots[kRightMenu], moved);
  TVITEMW clear = {};
  clear.mask = TVIF_PARAM;
  clear.hItem = old;
  // With a null lParam the old tree item no longer leads to the record, so deleting it leaves
  // alone the record that the copy still uses.
  clear.lParam = 0;
  SendMessageW(tree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&clear));
  SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(old));

  EXPECT_EQ(0, CountedItem::destroyed);
  EXPECT_EQ(moved, engine->ItemOf(copy));
  EXPECT_EQ(nullptr, engine->ItemOf(nullptr));
}

namespace {

// Returns 0 as well when the query fails, since the structure starts zeroed.
int ImageOf(HWND tree, HTREEITEM item) {
  TVITEMW query = {};
  query.mask = TVIF_IMAGE;
  query.hItem = item;
  SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&query));
  return query.iImage;
}

// The running test program is a file sure to exist, so the shell can be asked for its icon. The
// static buffer keeps the pointer valid after the return.
wchar_t const* ThisProgram() {
  static wchar_t path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return path;
}

}  // namespace

TEST_F(MenuTree, IconRefreshGivesShortcutsTheirTargetsIcons) {
  engine->roots[kRightMenu] = Insert(nullptr, new MenuItem(L"root", L"", L"", kPopup));
  HTREEITEM popup = Insert(engine->roots[kRightMenu], new MenuItem(L"p", L"", L"", kPopup));
  HTREEITEM program = Insert(popup, new MenuItem(L"me", ThisProgram(), L"", kShortcut));
  HTREEITEM batch = Insert(engine->roots[kRightMenu], new MenuItem(L"b", L"\\toolkit\\x.btr", L"", kShortcut));
  HTREEITEM separator = Insert(engine->roots[kRightMenu], new MenuItem(L"[--]", L"", L"", kSeparator));
  RefreshIcons(*engine, kRightMenu);
  // The fixed pictures come first in the list, so the first icon fetched from the shell lands at
  // index kFixedIconCount.
  EXPECT_EQ(kFixedIconCount, ImageOf(tree, program));
  EXPECT_EQ(kIconBatch, ImageOf(tree, batch));
  EXPECT_EQ(0, ImageOf(tree, separator)) << "only shortcuts change";
}

TEST_F(MenuTree, IconRefreshFromAWorkerSurvivesDeletionsMeanwhile) {
  engine->roots[kRightMenu] = Insert(nullptr, new MenuItem(L"root", L"", L"", kPopup));
  // Twelve spellings of this program's path, so that the walk asks the shell again and again.
  std::wstring const program = ThisProgram();
  std::size_t const name = program.rfind(L'\\') + 1;
  std::vector<HTREEITEM> shortcuts;
  for (int i = 0; i < 60; ++i) {
    std::wstring target = program.substr(0, name);
    // Each ".\" names the same folder again: i = 14 adds two, giving "folder\.\.\name". The text
    // differs but the file is the same, and each spelling is used by five of the 60 shortcuts.
    for (int dot = 0; dot < i % 12; ++dot) target += L".\\";
    target += program.substr(name);
    shortcuts.push_back(Insert(engine->roots[kRightMenu], new MenuItem(L"me", target.c_str(), L"", kShortcut)));
  }
  testing_windows::iconEngine = engine;
  std::atomic<bool> done{false};
  std::thread worker([&] {
    RefreshIconsFromWorker(owner, kRightMenu);
    done = true;
  });
  // The editor keeps deleting items while the worker walks.
  for (int i = 0; !done; ++i) {
    // Deletes from the end on every third pass until 30 are left. Dropping the handle along with
    // the tree item means the final check reads only live items.
    if (i % 3 == 0 && shortcuts.size() > 30) {
      engine->DeleteTreeItem(shortcuts.back());
      shortcuts.pop_back();
    }
    // A message the worker sends to a window of this thread is answered only while this thread
    // handles messages, so a bare join here could wait forever.
    testing_windows::Pump();
    Sleep(1);
  }
  worker.join();
  testing_windows::iconEngine = nullptr;
  // The spellings may get separate pictures, so any index past the fixed ones will do.
  for (HTREEITEM item : shortcuts) EXPECT_GE(ImageOf(tree, item), kFixedIconCount);
}

TEST_F(MenuTree, AWorkerGoesOnFromAFirstStepOnTheEditorsThreadThroughBothMenus) {
  std::vector<HTREEITEM> shortcuts;
  for (int menu : {kRightMenu, kLeftMenu}) {
    engine->roots[menu] = Insert(nullptr, new MenuItem(L"root", L"", L"", kPopup));
    HTREEITEM popup = Insert(engine->roots[menu], new MenuItem(L"p", L"", L"", kPopup));
    // Odd shortcuts go into the popup and even ones into the root, so the walk must go down a
    // level and come back, in both menus.
    for (int i = 0; i < 6; ++i)
      shortcuts.push_back(Insert(i % 2 ? popup : engine->roots[menu], new MenuItem(L"me", ThisProgram(), L"", kShortcut)));
  }
  IconWalk walk(kRightMenu, kLeftMenu);
  IconStep step;
  // The step only points to the walk, so the walk must outlive it, and both must outlive the
  // worker that continues them.
  step.walk = &walk;
  RunIconStep(engine, 0, step);
  ASSERT_TRUE(step.more && step.pending) << "the first shortcut waits for the shell";
  EXPECT_EQ(0, ImageOf(tree, shortcuts.front()));
  testing_windows::iconEngine = engine;
  std::atomic<bool> done{false};
  std::thread worker([&] {
    // Carries on with the same step instead of starting a new walk. The test leaves step alone
    // until the join.
    RefreshIconsFromWorker(owner, step);
    done = true;
  });
  while (!done) {
    testing_windows::Pump();
    Sleep(1);
  }
  worker.join();
  testing_windows::iconEngine = nullptr;
  EXPECT_FALSE(step.more);
  EXPECT_FALSE(step.pending);
  // All twelve shortcuts name the same program, so they share the first index after the fixed
  // pictures.
  for (HTREEITEM item : shortcuts) EXPECT_EQ(kFixedIconCount, ImageOf(tree, item)) << "one picture for the one target";
}

// The user changes a shortcut's target while the worker asks the shell about the old one: the
// old target's icon does not come back over the new one's.
TEST_F(MenuTree, AnIconLookedUpForATargetChangedMeanwhileIsNotSet) {
  engine->roots[kRightMenu] = Insert(nullptr, new MenuItem(L"root", L"", L"", kPopup));
  HTREEITEM const shortcut = Insert(engine->roots[kRightMenu], new MenuItem(L"me", ThisProgram(), L"", kShortcut));
  IconWalk walk(kRightMenu);
  IconStep step;
  step.walk = &walk;
  RunIconStep(engine, 0, step);
  ASSERT_TRUE(step.pending) << "the shortcut waits for the shell";
  // Fetched for the target recorded in the step, before the edit below, so the answer is out of
  // date by the time it is handed in.
  step.shellIcon = IconList::ShellIconFor(step.target.c_str());  // as the worker does
  ASSERT_NE(nullptr, step.shellIcon);

  // The edit, as the item settings dialog's OK makes it: new target, its icon.
  MenuItem* item = engine->ItemOf(shortcut);
  item->SetTarget(L"\\toolkit\\x.btr");
  int const newIcon = engine->Icons().IconFor(item->Target().c_str());
  TVITEMW change = {};
  change.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  change.hItem = shortcut;
  change.iImage = change.iSelectedImage = newIcon;
  SendMessageW(tree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&change));
  // The record keeps its own copy of the index beside the tree item's, so an edit sets both, and
  // both are checked afterwards.
  item->icon = newIcon;

  RunIconStep(engine, 1, step);  // the shell's answer for the old target arrives
  EXPECT_EQ(newIcon, ImageOf(tree, shortcut));
  EXPECT_EQ(newIcon, item->icon);
  // The menu's only shortcut has been dealt with, so the walk ends even though the answer was
  // dropped.
  EXPECT_FALSE(step.more);
}
