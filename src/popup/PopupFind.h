// '*' in a popup: the popup closes and Find opens over its menu's whole tree; the item found
// runs as the popup would have run it.
#pragma once

#include <windows.h>

class MenuEngine;
class MenuItem;

// Asked by the '*' key while a popup is open: the popup closes (with its open submenus), and
// TakeFindRequest then tells its caller to open Find.
void RequestFind();
// Whether a '*' now asks for Find: only while a popup is tracked (a request left from an
// earlier popup is dropped when the next one begins).
void AcceptFindRequests(bool accept);
// True, once, after RequestFind.
bool TakeFindRequest();

// Find over menu 0 (any other number: menu 1), owned by `owner`: the item the user took, or
// null when Find was closed without one. Only items a popup shows are listed.
MenuItem* FindInMenu(MenuEngine& engine, int menu, HWND owner);
