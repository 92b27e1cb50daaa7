// The built popups of a menu used as the held key's popup uses them, and a check that what
// they look their entries up in leads only to records still in the tree.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <vector>

class MenuEngine;

namespace popup_use {

// Every page of the menu's popups (nested popups and "More" pages included): each digit asked
// of each page, each owner-drawn entry measured and drawn with a skin that has pictures. The
// number of entries drawn.
int UseEveryPage(MenuEngine& engine, int menu);

// Whether the entry identifiers and the drawn entries of both menus lead only to records in
// the tree, and each tree item to its own record or none; `gone` are tree items deleted since
// the last build. No record the look-ups hold is read, so a freed one is seen, not touched.
// With `exact` false, a live tree item drawn with another live record passes (as between a move
// and the build after it): only records that went are looked for.
::testing::AssertionResult LookUpsLeadToLiveRecords(MenuEngine& engine, std::vector<HTREEITEM> const& gone = {},
                                                    bool exact = true);

// Whether every popup that the built popups of both menus lead to is a live menu (none destroyed
// while an entry still holds it), and with `records`, every popup a record in the tree holds.
::testing::AssertionResult PopupsHoldLiveMenus(MenuEngine& engine, bool records = true);

}  // namespace popup_use
