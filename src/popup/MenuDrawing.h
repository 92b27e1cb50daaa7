// Measuring and drawing owner-drawn popup entries with their menu's skin, and digit keys.
#pragma once

#include <windows.h>

class MenuEngine;
struct Skin;

// What drawing needs from the program: the tree's items and icons, and both menus' skins.
struct MenuDrawingContext {
  MenuEngine* engine;
  Skin* skins[2];
  int* surfaceWidth;
  int* surfaceHeight;
};

void MeasureMenuItem(MenuDrawingContext const& context, MEASUREITEMSTRUCT& measure);
void DrawMenuItem(MenuDrawingContext const& context, DRAWITEMSTRUCT const& draw);
// The WM_MENUCHAR answer: digits 1 to 9 run the entry of that number, 0 the tenth or "More".
LRESULT MenuCharToItem(MenuDrawingContext const& context, wchar_t character, UINT flags, HMENU menu);
