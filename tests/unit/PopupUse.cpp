#include "PopupUse.h"

#include <functional>
#include <unordered_set>

#include "menu/MenuEngine.h"
#include "menu/MenuItem.h"
#include "popup/MenuDrawing.h"
#include "popup/Skin.h"

namespace popup_use {
namespace {

// A skin with a picture behind the entries, as the sample skins have.
void GivePictures(Skin& skin, HDC screen) {
  ResetSkin(skin);
  for (int i = 0; i < 2; ++i) {
    skin.Image[i] = CreateCompatibleBitmap(screen, 40, 40);
    skin.ImageWidth[i] = skin.ImageHeight[i] = 40;
  }
}

void UsePage(MenuDrawingContext const& context, HMENU page, HDC dc, int& drawn) {
  for (wchar_t digit = L'0'; digit <= L'9'; ++digit) MenuCharToItem(context, digit, MF_POPUP, page);
  for (int i = 0; i < GetMenuItemCount(page); ++i) {
    MENUITEMINFOW info = {};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU | MIIM_DATA;
    if (!GetMenuItemInfoW(page, i, TRUE, &info)) continue;
    if (info.fType & MFT_OWNERDRAW) {
      MEASUREITEMSTRUCT measure = {};
      measure.CtlType = ODT_MENU;
      measure.itemID = info.wID;
      measure.itemData = info.dwItemData;
      MeasureMenuItem(context, measure);
      DRAWITEMSTRUCT draw = {};
      draw.CtlType = ODT_MENU;
      draw.itemID = info.wID;
      draw.itemState = i == 0 ? ODS_SELECTED : 0;
      draw.hwndItem = reinterpret_cast<HWND>(page);
      draw.hDC = dc;
      draw.rcItem = {0, 0, static_cast<LONG>(measure.itemWidth), static_cast<LONG>(measure.itemHeight)};
      draw.itemData = info.dwItemData;
      DrawMenuItem(context, draw);
      ++drawn;
    }
    if (info.hSubMenu) UsePage(context, info.hSubMenu, dc, drawn);
  }
}

}  // namespace

int UseEveryPage(MenuEngine& engine, int menu) {
  MenuItem const* root = engine.ItemOf(engine.roots[menu]);
  if (!root || !root->popup) return 0;
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP surface = CreateCompatibleBitmap(screen, 400, 60);
  HGDIOBJ old = SelectObject(dc, surface);
  Skin skins[2];
  GivePictures(skins[0], screen);
  GivePictures(skins[1], screen);
  int surfaceWidth = 0;
  int surfaceHeight = 0;
  MenuDrawingContext const context{&engine, {&skins[0], &skins[1]}, &surfaceWidth, &surfaceHeight};
  int drawn = 0;
  UsePage(context, root->popup, dc, drawn);
  SelectObject(dc, old);
  DeleteObject(surface);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return drawn;
}

::testing::AssertionResult LookUpsLeadToLiveRecords(MenuEngine& engine, std::vector<HTREEITEM> const& gone, bool exact) {
  std::unordered_set<MenuItem const*> live;
  std::vector<HTREEITEM> trees;
  std::function<void(HTREEITEM)> walk = [&](HTREEITEM item) {
    for (; item; item = engine.NextSibling(item)) {
      live.insert(engine.ItemOf(item));
      trees.push_back(item);
      walk(engine.FirstChild(item));
    }
  };
  walk(engine.FirstChild(nullptr));
  for (int menu : {kRightMenu, kLeftMenu}) {
    std::vector<MenuItem*> const& entries = engine.EntryItems(menu);
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (entries[i] && !live.count(entries[i]))
        return ::testing::AssertionFailure() << "menu " << menu << "'s entry " << i + 1 << " leads to a record no longer in the tree";
    }
    for (HTREEITEM item : trees) {
      MenuItem const* found = engine.Drawn(menu).Find(item);
      if (found && found != engine.ItemOf(item) && (exact || !live.count(found)))
        return ::testing::AssertionFailure() << "menu " << menu << " draws a tree item with the record of another";
    }
    for (HTREEITEM item : gone) {
      MenuItem const* found = engine.Drawn(menu).Find(item);
      if (found && !live.count(found))
        return ::testing::AssertionFailure() << "menu " << menu << " draws a deleted tree item with a record no longer in the tree";
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult PopupsHoldLiveMenus(MenuEngine& engine, bool records) {
  std::function<bool(HMENU)> live = [&](HMENU popup) {
    if (!IsMenu(popup)) return false;
    for (int i = 0; i < GetMenuItemCount(popup); ++i) {
      HMENU const inner = GetSubMenu(popup, i);
      if (inner && !live(inner)) return false;
    }
    return true;
  };
  for (int menu : {kRightMenu, kLeftMenu}) {
    MenuItem const* root = engine.ItemOf(engine.roots[menu]);
    if (root && root->popup && !live(root->popup))
      return ::testing::AssertionFailure() << "menu " << menu << "'s popups lead to a popup destroyed before";
  }
  if (!records) return ::testing::AssertionSuccess();
  std::function<::testing::AssertionResult(HTREEITEM)> walk = [&](HTREEITEM item) {
    for (; item; item = engine.NextSibling(item)) {
      MenuItem const* record = engine.ItemOf(item);
      if (record && record->popup && !IsMenu(record->popup))
        return ::testing::AssertionFailure() << "a record in the tree holds a popup destroyed before";
      ::testing::AssertionResult const below = walk(engine.FirstChild(item));
      if (!below) return below;
    }
    return ::testing::AssertionSuccess();
  };
  return walk(engine.FirstChild(nullptr));
}

}  // namespace popup_use
