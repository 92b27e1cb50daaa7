// Popups built from menu trees: pages, "More" entries, row numbers and owner-draw data.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "PopupUse.h"
#include "TestWindows.h"
#include "menu/MenuEditing.h"
#include "menu/MenuEngine.h"
#include "menu/MenuFile.h"
#include "menu/MenuItem.h"
#include "popup/MenuDrawing.h"
#include "popup/PopupBuilder.h"

namespace {

class Popups : public ::testing::Test {
 protected:
  void SetUp() override {
    owner = testing_windows::CreateOwner();
    tree = testing_windows::CreateTreeView(owner);
    engine = new MenuEngine(owner, tree);
    // As the program wires it: a changed menu gets its popups built again.
    engine->SetChangeListener([](MenuEngine& changed, int menu, HTREEITEM within) { RebuildChanged(changed, menu, within); });
    for (int menu : {kRightMenu, kLeftMenu}) {
      wchar_t path[MAX_PATH];
      MenuFilePath(menu, path);
      DeleteFileW(path);
      engine->roots[menu] = CreateRoot(*engine, menu, false);
    }
  }
  void TearDown() override {
    delete engine;
    DestroyWindow(owner);
    for (int menu : {kRightMenu, kLeftMenu}) {
      wchar_t path[MAX_PATH];
      MenuFilePath(menu, path);
      DeleteFileW(path);
    }
  }
  HTREEITEM Add(HTREEITEM parent, int kind, wchar_t const* caption = L"item") {
    return InsertItem(*engine, parent, caption, L"", L"", kind, 0);
  }
  void AddShortcuts(HTREEITEM parent, int count) {
    for (int i = 0; i < count; ++i) Add(parent, kShortcut);
  }
  HMENU RootPopup(int menu) { return engine->ItemOf(engine->roots[menu])->popup; }

  // A page as "1 2 - 3 More": row numbers, separators and the "More" entry.
  std::wstring Page(HMENU page) {
    std::wstring shape;
    for (int i = 0; i < GetMenuItemCount(page); ++i) {
      wchar_t text[64] = {};
      MENUITEMINFOW info = {};
      info.cbSize = sizeof(info);
      info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
      info.dwTypeData = text;
      info.cch = 64;
      GetMenuItemInfoW(page, i, TRUE, &info);
      if (!shape.empty()) shape += L" ";
      if (info.fType & MFT_SEPARATOR) shape += L"-";
      else if (info.hSubMenu && std::wstring(text) == L"More") shape += L"More";
      else if (MenuItem* item = EntryItem(*engine, info.wID)) shape += std::to_wstring(item->flags >> 3);
      else shape += L"?";
    }
    return shape;
  }
  // Every page of a popup, following its "More" entries.
  std::vector<std::wstring> Pages(HMENU popup) {
    std::vector<std::wstring> pages;
    while (popup) {
      pages.push_back(Page(popup));
      int const last = GetMenuItemCount(popup) - 1;
      HMENU next = GetSubMenu(popup, last);
      wchar_t text[16] = {};
      GetMenuStringW(popup, last, text, 16, MF_BYPOSITION);
      popup = next && std::wstring(text) == L"More" ? next : nullptr;
    }
    return pages;
  }

  HWND owner = nullptr;
  HWND tree = nullptr;
  MenuEngine* engine = nullptr;
};

using Pages_ = std::vector<std::wstring>;

}  // namespace

TEST_F(Popups, PagingSplitsLongPopupsSoThatZeroReachesMore) {
  struct Case {
    int rows;
    int shortcuts;
    Pages_ pages;
  } const cases[] = {
      {10, 25, {L"1 2 3 4 5 6 7 8 9 More", L"1 2 3 4 5 6 7 8 9 More", L"1 2 3 4 5 6 7"}},
      {12, 30, {L"1 2 3 4 5 6 7 8 9 11 11 More", L"1 2 3 4 5 6 7 8 9 11 11 More", L"1 2 3 4 5 6 7 8"}},
      {5, 5, {L"1 2 3 4 5"}},
      {2, 3, {L"1 More", L"1 2"}},
  };
  for (auto const& c : cases) {
    engine->DeleteMenuTree(kRightMenu);
    engine->roots[kRightMenu] = CreateRoot(*engine, kRightMenu, false);
    AddShortcuts(engine->roots[kRightMenu], c.shortcuts);
    RebuildMenu(*engine, kRightMenu, {true, c.rows, false, {}});
    EXPECT_EQ(c.pages, Pages(RootPopup(kRightMenu))) << c.rows << " rows, " << c.shortcuts << " shortcuts";
  }
}

// A page also ends where the screen has no room for it, paging on or off: here a room of five
// entries of 20 pixels (a separator takes 10) inside a frame of 6.
TEST_F(Popups, APageNeverHoldsMoreThanTheScreenHasRoomFor) {
  PageRoom const room{6 + 5 * 20, 6, 20, 10, 0};
  struct Case {
    bool paging;
    int rows;
    wchar_t const* shape;  // s a shortcut, - a separator
    Pages_ pages;
  } const cases[] = {
      {false, 10, L"sssss", {L"1 2 3 4 5"}},                                   // fits exactly
      {false, 10, L"ssssss", {L"1 2 3 4 More", L"1 2"}},                       // one more: "More" takes a row
      {false, 10, L"ssssssssssss", {L"1 2 3 4 More", L"1 2 3 4 More", L"1 2 3 4"}},
      {true, 10, L"ssssssssssss", {L"1 2 3 4 More", L"1 2 3 4 More", L"1 2 3 4"}},  // the room is smaller
      {true, 3, L"ssssss", {L"1 2 More", L"1 2 More", L"1 2"}},                 // the user's rows are
      {false, 10, L"ss-ss-ss", {L"1 2 - 3 More", L"1 - 2 3"}},                  // separators take half
      {false, 10, L"s-s-s-s-s", {L"1 - 2 - 3 More", L"- 1 - 2"}},
  };
  for (auto const& c : cases) {
    engine->DeleteMenuTree(kRightMenu);
    engine->roots[kRightMenu] = CreateRoot(*engine, kRightMenu, false);
    for (wchar_t const* k = c.shape; *k; ++k) Add(engine->roots[kRightMenu], *k == L'-' ? kSeparator : kShortcut);
    RebuildMenu(*engine, kRightMenu, {c.paging, c.rows, false, room});
    EXPECT_EQ(c.pages, Pages(RootPopup(kRightMenu))) << c.shape << ", paging " << c.paging << ", " << c.rows << " rows";
  }
}

TEST_F(Popups, APlainCaptionWiderThanTheScreenEndsInAnEllipsis) {
  std::wstring const longCaption(200, L'W');
  HTREEITEM root = engine->roots[kRightMenu];
  Add(root, kShortcut, longCaption.c_str());
  Add(root, kShortcut, L"Notes");
  PageRoom const room = PageRoomOnScreen(false);
  ASSERT_GT(room.textWidth, 0);
  RebuildMenu(*engine, kRightMenu, {false, 10, false, room});
  HMENU popup = RootPopup(kRightMenu);
  wchar_t shown[256] = {};
  GetMenuStringW(popup, 0, shown, 256, MF_BYPOSITION);
  std::wstring const cut(shown);
  ASSERT_FALSE(cut.empty());
  EXPECT_EQ(L'\x2026', cut.back());
  EXPECT_LT(cut.size(), longCaption.size());
  HDC dc = GetDC(nullptr);
  HFONT font = CreateMenuFont();
  HGDIOBJ old = SelectObject(dc, font);
  SIZE extent = {};
  GetTextExtentPoint32W(dc, shown, static_cast<int>(cut.size()), &extent);
  SelectObject(dc, old);
  DeleteObject(font);
  ReleaseDC(nullptr, dc);
  EXPECT_LE(extent.cx, room.textWidth);
  GetMenuStringW(popup, 1, shown, 256, MF_BYPOSITION);
  EXPECT_STREQ(L"Notes", shown) << "a caption that fits is left whole";
  EXPECT_EQ(longCaption, std::wstring(engine->ItemOf(engine->FirstChild(root))->Caption())) << "the item keeps its caption";
}

TEST_F(Popups, SeparatorsAndEmptyPopupsAreNotNumberedNorCounted) {
  HTREEITEM root = engine->roots[kRightMenu];
  Add(root, kShortcut);
  Add(root, kSeparator);
  Add(root, kPopup, L"empty");
  Add(root, kShortcut);
  Add(root, kShortcut);
  Add(root, kSeparator);
  Add(root, kShortcut);
  RebuildMenu(*engine, kRightMenu, {true, 3, false, {}});
  EXPECT_EQ((Pages_{L"1 - 2 More", L"1 - 2"}), Pages(RootPopup(kRightMenu))) << "the empty popup has no entry";
  RebuildMenu(*engine, kRightMenu, {false, 3, false, {}});
  EXPECT_EQ((Pages_{L"1 - 2 3 - 4"}), Pages(RootPopup(kRightMenu)));
}

TEST_F(Popups, NestedPopupsGetSubmenusAndEntriesLeadBackToTheirItems) {
  HTREEITEM root = engine->roots[kLeftMenu];
  HTREEITEM games = Add(root, kPopup, L"Games");
  HTREEITEM chess = Add(games, kShortcut, L"Chess");
  RebuildMenu(*engine, kLeftMenu, {false, 10, false, {}});
  HMENU popup = RootPopup(kLeftMenu);
  ASSERT_NE(nullptr, popup);
  ASSERT_EQ(1, GetMenuItemCount(popup));
  HMENU submenu = GetSubMenu(popup, 0);
  ASSERT_EQ(engine->ItemOf(games)->popup, submenu);
  MenuItem* item = EntryItem(*engine, GetMenuItemID(submenu, 0));
  EXPECT_EQ(engine->ItemOf(chess), item);
  EXPECT_EQ(1, item->flags & 3) << "built for menu 1";
  EXPECT_EQ(0, item->flags & 4) << "not top level";
  EXPECT_EQ(4, engine->ItemOf(games)->flags & 4) << "a root's child is top level";

  // Deleting the last child turns the popup into a shortcut entry with its caption.
  SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(chess));
  DeleteSelected(*engine);
  EXPECT_EQ(kShortcut, engine->ItemOf(games)->kind);
  popup = RootPopup(kLeftMenu);
  wchar_t text[16] = {};
  GetMenuStringW(popup, 0, text, 16, MF_BYPOSITION);
  EXPECT_STREQ(L"Games", text);
  EXPECT_EQ(nullptr, GetSubMenu(popup, 0));
}

TEST_F(Popups, OwnerDrawnEntriesCarryTheirTreeItemsAndCodes) {
  HTREEITEM root = engine->roots[kLeftMenu];
  HTREEITEM first = Add(root, kShortcut);
  Add(root, kSeparator);
  AddShortcuts(root, 3);
  RebuildMenu(*engine, kLeftMenu, {true, 3, true, {}});
  HMENU popup = RootPopup(kLeftMenu);
  auto data = [](HMENU menu, int position, UINT* type) {
    MENUITEMINFOW info = {};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_FTYPE | MIIM_DATA;
    GetMenuItemInfoW(menu, position, TRUE, &info);
    *type = info.fType;
    return info.dwItemData;
  };
  UINT type = 0;
  EXPECT_EQ(reinterpret_cast<ULONG_PTR>(first), data(popup, 0, &type));
  EXPECT_TRUE(type & MFT_OWNERDRAW);
  EXPECT_EQ(0x803u, data(popup, 1, &type)) << "a top-level separator of menu 1";
  EXPECT_EQ(3u, data(popup, GetMenuItemCount(popup) - 1, &type)) << "More of menu 1's root";

  RebuildMenu(*engine, kRightMenu, {false, 10, false, {}});
  EXPECT_EQ(nullptr, RootPopup(kRightMenu)) << "a root without children has no popup";
}

TEST_F(Popups, DigitsChooseByRowWhetherTheProgramDrawsTheEntriesOrNot) {
  HTREEITEM root = engine->roots[kRightMenu];
  Add(root, kShortcut);
  Add(root, kSeparator);
  Add(root, kShortcut);
  AddShortcuts(root, 10);  // twelve numbered rows: paging makes a "More" page
  for (bool const drawn : {false, true}) {
    RebuildMenu(*engine, kRightMenu, {true, 10, drawn, {}});
    MenuDrawingContext const context{engine, {nullptr, nullptr}, nullptr, nullptr};
    HMENU const popup = RootPopup(kRightMenu);
    // Rows: 1, separator, 2, 3 ... 9, then "More" as the eleventh entry, which 0 opens.
    EXPECT_EQ(MAKELRESULT(0, MNC_EXECUTE), MenuCharToItem(context, L'1', MF_POPUP, popup)) << drawn;
    EXPECT_EQ(MAKELRESULT(2, MNC_EXECUTE), MenuCharToItem(context, L'2', MF_POPUP, popup)) << drawn;
    EXPECT_EQ(MAKELRESULT(9, MNC_EXECUTE), MenuCharToItem(context, L'9', MF_POPUP, popup)) << drawn;
    EXPECT_EQ(MAKELRESULT(10, MNC_EXECUTE), MenuCharToItem(context, L'0', MF_POPUP, popup)) << drawn;
  }
}

namespace {

// A popup and everything inside it, as captions and row numbers, each entry read back through
// the engine as a key or a drawing would: "1:a1 2:A[1:b1] - More[1:a4]".
std::wstring Describe(MenuEngine& engine, HMENU popup) {
  std::wstring shape;
  for (int i = 0; i < GetMenuItemCount(popup); ++i) {
    MENUITEMINFOW info = {};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU | MIIM_DATA;
    GetMenuItemInfoW(popup, i, TRUE, &info);
    if (!shape.empty()) shape += L" ";
    if ((info.fType & MFT_SEPARATOR) || (info.dwItemData >= kSeparatorEntryData && info.dwItemData < kSeparatorEntryData + 4)) {
      shape += L"-";
      continue;
    }
    if (info.hSubMenu && info.dwItemData < kMoreEntryData + 4) {
      shape += L"More[" + Describe(engine, info.hSubMenu) + L"]";
      continue;
    }
    MenuItem* item = info.hSubMenu ? engine.DrawnItem(reinterpret_cast<HTREEITEM>(info.dwItemData))
                                   : EntryItem(engine, info.wID);
    if (!item || engine.DrawnItem(reinterpret_cast<HTREEITEM>(info.dwItemData)) != item) {
      shape += L"?";
      continue;
    }
    shape += std::to_wstring(item->flags >> 3) + L":" + item->Caption().c_str();
    if (info.hSubMenu) shape += L"[" + Describe(engine, info.hSubMenu) + L"]";
  }
  return shape;
}

}  // namespace

TEST_F(Popups, AChangeInsideOnePopupRebuildsItAloneAsAWholeBuildWould) {
  PopupOptions const options{true, 3, true, {}};  // pages of three, drawn by the program
  engine->SetChangeListener([&](MenuEngine& changed, int menu, HTREEITEM within) {
    RebuildChanged(changed, menu, within, options);
  });
  HTREEITEM const root = engine->roots[kRightMenu];
  HTREEITEM const a = Add(root, kPopup, L"A");
  HTREEITEM const c = Add(root, kPopup, L"C");
  HTREEITEM const c1 = Add(c, kShortcut, L"c1");
  for (wchar_t const* caption : {L"a1", L"a2", L"a3", L"a4"}) Add(a, kShortcut, caption);
  HTREEITEM const b = Add(a, kPopup, L"B");
  Add(b, kShortcut, L"b1");
  Add(b, kShortcut, L"b2");
  RebuildMenu(*engine, kRightMenu, options);

  // After each edit: what the edit built equals what a whole build makes of the same tree. A
  // popup built alone takes new entry identifiers after the old ones (a whole build starts
  // them again), which tells the two apart.
  auto const sameAsAWholeBuild = [&](char const* edit, bool alone) {
    std::wstring const built = Describe(*engine, RootPopup(kRightMenu));
    std::size_t const identifiers = engine->EntryItems(kRightMenu).size();
    RebuildMenu(*engine, kRightMenu, options);
    std::wstring const whole = Describe(*engine, RootPopup(kRightMenu));
    EXPECT_EQ(whole, built) << edit;
    EXPECT_EQ(std::wstring::npos, whole.find(L'?')) << edit;
    if (alone) EXPECT_GT(identifiers, engine->EntryItems(kRightMenu).size()) << edit << ": not built alone";
    else EXPECT_EQ(identifiers, engine->EntryItems(kRightMenu).size()) << edit << ": not built whole";
    return whole;
  };

  SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(engine->FirstChild(a)));
  MoveDown(*engine);
  EXPECT_EQ(L"1:A[1:a2 2:a1 More[1:a3 2:a4 3:B[1:b1 2:b2]]] 2:C[1:c1]", sameAsAWholeBuild("move a1 down", true));

  SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(b));
  DeleteSelected(*engine);
  EXPECT_EQ(L"1:A[1:a2 2:a1 More[1:a3 2:a4]] 2:C[1:c1]", sameAsAWholeBuild("delete popup B", true));

  Add(a, kShortcut, L"a5");
  EXPECT_EQ(L"1:A[1:a2 2:a1 More[1:a3 2:a4 3:a5]] 2:C[1:c1]", sameAsAWholeBuild("insert a5", true));

  // C loses its last entry, which changes C's own entry in the root: the whole menu is built.
  SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(c1));
  DeleteSelected(*engine);
  EXPECT_EQ(L"1:A[1:a2 2:a1 More[1:a3 2:a4 3:a5]] 2:C", sameAsAWholeBuild("empty C", false));
}

// An edit inside a popup whose pages or nested popups reach deeper than the platform lets a
// finished popup be put into an entry: the popup is still built alone, in its entry, and the
// root's popup (what the held key shows) still leads to every entry of it after each edit.
TEST_F(Popups, AnEditInsideALongOrDeepPopupKeepsItInTheHeldKeysPopup) {
  struct Case {
    char const* name;
    PopupOptions options;
    int entries;  // shortcuts in the edited popup
    int nested;   // popups nested one in another below the edited popup
  } const cases[] = {
      {"300 entries, pages of 10", {true, 10, false, {}}, 300, 0},
      {"40 entries, pages of 2", {true, 2, true, {}}, 40, 0},
      {"30 popups nested below", {false, 10, false, {}}, 3, 30},
  };
  for (Case const& test : cases) {
    engine->SetChangeListener([](MenuEngine&, int, HTREEITEM) {});  // built once, below
    engine->DeleteMenuTree(kRightMenu);
    engine->roots[kRightMenu] = CreateRoot(*engine, kRightMenu, false);
    HTREEITEM const root = engine->roots[kRightMenu];
    HTREEITEM const edited = Add(root, kPopup, L"E");
    for (int i = 0; i < test.entries; ++i) Add(edited, kShortcut, (L"e" + std::to_wstring(i)).c_str());
    HTREEITEM inner = edited;
    for (int level = 1; level <= test.nested; ++level) {
      inner = Add(inner, kPopup, (L"N" + std::to_wstring(level)).c_str());
      ASSERT_NE(nullptr, inner) << test.name << ": level " << level;
    }
    if (test.nested) {
      ASSERT_NE(nullptr, Add(inner, kShortcut, L"deepest")) << test.name;
    }
    engine->SetChangeListener([&](MenuEngine& changed, int menu, HTREEITEM within) {
      RebuildChanged(changed, menu, within, test.options);
    });
    RebuildMenu(*engine, kRightMenu, test.options);
    std::wstring const before = Describe(*engine, RootPopup(kRightMenu));

    for (int edit = 1; edit <= 3; ++edit) {
      // Move the first entry down, as the editor's '8' does: the popup E is built alone.
      SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(engine->FirstChild(edited)));
      std::size_t const identifiers = engine->EntryItems(kRightMenu).size();
      MoveDown(*engine);
      std::wstring const built = Describe(*engine, RootPopup(kRightMenu));
      EXPECT_LT(identifiers, engine->EntryItems(kRightMenu).size()) << test.name << ", edit " << edit << ": not built alone";
      RebuildMenu(*engine, kRightMenu, test.options);
      std::wstring const whole = Describe(*engine, RootPopup(kRightMenu));
      ASSERT_EQ(whole, built) << test.name << ", edit " << edit;
      EXPECT_EQ(before.size(), built.size()) << test.name << ", edit " << edit << ": entries lost";
      if (test.nested) {
        EXPECT_NE(std::wstring::npos, built.find(L":deepest")) << test.name << ", edit " << edit;
      }
    }
  }
}

// A popup with entries deleted from inside another popup, which is then built alone: its
// records go, and nothing the popups look entries up in may still lead to them, in either
// menu, when the tree view hands their tree items out again.
TEST_F(Popups, APopupTakenOutOfAnotherLeavesNoLookUpToItsRecords) {
  PopupOptions const options{true, 3, true, {}};  // pages of three, drawn by the program
  // The tree items that went with the popup taken out. What the built popups look up and hold
  // is checked as each change is announced, before the popups are built again: a digit or a
  // drawing can reach them then, and the next build would hide what it finds.
  std::vector<HTREEITEM> gone;
  engine->SetChangeListener([&](MenuEngine& changed, int menu, HTREEITEM within) {
    EXPECT_TRUE(popup_use::LookUpsLeadToLiveRecords(changed, gone, false)) << "as the change is announced";
    EXPECT_TRUE(popup_use::PopupsHoldLiveMenus(changed, false)) << "as the change is announced";
    RebuildChanged(changed, menu, within, options);
  });
  struct Case {
    char const* name;
    std::function<void(HTREEITEM)> takeOut;
  } const cases[] = {
      {"delete", [&](HTREEITEM inner) {
         SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(inner));
         DeleteSelected(*engine);
       }},
      {"cut and paste into the other menu", [&](HTREEITEM inner) {
         SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(inner));
         CutSelected(*engine);
         SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(engine->roots[kLeftMenu]));
         PasteOnSelected(*engine);
       }},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.name);
    for (int menu : {kRightMenu, kLeftMenu}) {
      engine->DeleteMenuTree(menu);
      engine->roots[menu] = CreateRoot(*engine, menu, false);
    }
    HTREEITEM const outer = Add(engine->roots[kRightMenu], kPopup, L"Outer");
    AddShortcuts(outer, 4);
    HTREEITEM const inner = Add(outer, kPopup, L"Inner");
    AddShortcuts(inner, 5);
    AddShortcuts(Add(inner, kPopup, L"Deepest"), 2);
    AddShortcuts(outer, 2);
    RebuildMenu(*engine, kRightMenu, options);
    RebuildMenu(*engine, kLeftMenu, options);
    gone.clear();
    std::function<void(HTREEITEM)> collect = [&](HTREEITEM item) {
      gone.push_back(item);
      for (HTREEITEM child = engine->FirstChild(item); child; child = engine->NextSibling(child)) collect(child);
    };
    collect(inner);

    c.takeOut(inner);
    EXPECT_TRUE(popup_use::LookUpsLeadToLiveRecords(*engine, gone));
    EXPECT_TRUE(popup_use::PopupsHoldLiveMenus(*engine));
    // New items in both menus take the freed tree items.
    AddShortcuts(engine->roots[kLeftMenu], 12);
    AddShortcuts(outer, 3);
    EXPECT_TRUE(popup_use::LookUpsLeadToLiveRecords(*engine, gone));
    for (int menu : {kRightMenu, kLeftMenu}) EXPECT_LT(0, popup_use::UseEveryPage(*engine, menu));
  }
}

// The tenth entry of a page is numbered past 0 (which opens "More") once, for its own page: a
// later page that breaks without a tenth entry of its own leaves it as it is.
TEST_F(Popups, EachPageNumbersItsOwnTenthEntry) {
  PageRoom const room{6 + 12 * 20, 6, 20, 10, 0};  // twelve entries of 20 pixels, separators 10
  HTREEITEM const root = engine->roots[kRightMenu];
  AddShortcuts(root, 11);
  for (int i = 0; i < 40; ++i) {
    Add(root, kSeparator);
    Add(root, kShortcut);
  }
  RebuildMenu(*engine, kRightMenu, {false, 10, false, room});
  Pages_ const pages = Pages(RootPopup(kRightMenu));
  ASSERT_LT(4u, pages.size());
  EXPECT_EQ(L"1 2 3 4 5 6 7 8 9 11 11 More", pages[0]);
  for (std::size_t i = 1; i + 1 < pages.size(); ++i)
    EXPECT_EQ(std::wstring::npos, pages[i].find(L"11")) << "page " << i + 1 << ": " << std::string(pages[i].begin(), pages[i].end());
}
