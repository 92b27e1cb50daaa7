// '*' in a popup: the popup closes and Find opens over its menu's whole tree; the item found
// runs as the popup would have run it.
#pragma once

#include <windows.h>

#include "find/FindCandidates.h"
#include "find/FindDialog.h"

class MenuEngine;
class MenuItem;

// Asked by the '*' key while a popup is open: the popup closes (with its open submenus), and
// TakeFindRequest then tells its caller to open Find.
void RequestFind();
// Takes '*' for `window` while a popup is shown (hotkey kPopupFindHotKey); false when another
// window holds the key: '*' is then not the popup's, and asks for no Find.
bool TakeFindKey(HWND window);
// Lets '*' go after the popup, when TakeFindKey took it.
void GiveFindKeyBack(HWND window);
// Whether a '*' now asks for Find: only while a popup is tracked and '*' is the popup's (a
// request left from an earlier popup is dropped when the next one begins).
void AcceptFindRequests(bool accept);
// True, once, after RequestFind.
bool TakeFindRequest();

// Find over menu 0 (any other number: menu 1), opened from one of its popups. Only items a
// popup shows are listed. The page is kept while the popups found in it are shown, so that Back
// in one of them returns to Find with the digits typed.
class PopupFind {
 public:
  PopupFind(MenuEngine& engine, int menu);
  PopupFind(PopupFind const&) = delete;
  PopupFind& operator=(PopupFind const&) = delete;

  // Shows the page owned by `owner`: the item the user took, or null when it was closed
  // without one.
  MenuItem* Run(HWND owner);
  // Ends the page as Cancel would, from a key handled inside its loop.
  void Close();

 private:
  FindCandidates candidates_;
  FindToRunDialog page_;
};
