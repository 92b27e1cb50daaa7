// How much of a popup page the screen has room for: a page ends above the soft-key bar, in its
// corner, whole, and no entry is wider than the screen.
#pragma once

#include <windows.h>

#include <string>

#include "ui/MenuTextFit.h"

// The room of a page and the heights its entries take in it, in pixels. A zero `height` puts no
// bound on a page (as for a popup built with nowhere to be shown).
struct PageRoom {
  int height = 0;     // from the top of the screen to the popup's bottom edge
  int frame = 0;      // what the menu window adds above and below its entries
  int entry = 0;      // one entry, "More" included
  int separator = 0;
  int textWidth = 0;  // the widest caption a plain entry may show; 0: no bound
};

// The room of a page on this screen, for entries the program draws or the platform draws.
PageRoom PageRoomOnScreen(bool ownerDraw);

// The widest an owner-drawn entry may measure on this screen.
int WidestDrawnEntry();
