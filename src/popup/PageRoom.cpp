/*
 * Turns screen metrics, the display scale and the menu font's height into the limits by which the
 * builder splits pages and the width cap that measuring applies.
 */
#include "popup/PageRoom.h"

#include <wchar.h>

#include "support/Program.h"

namespace {

// The menu window's margin above and below its entries (the same at every display scale).
int const kMenuFrame = 6;

int MenuFontHeight() {
  HFONT font = CreateMenuFont();
  HDC dc = GetDC(nullptr);
  HGDIOBJ previous = SelectObject(dc, font);
  TEXTMETRICW metrics = {};
  GetTextMetricsW(dc, &metrics);
  // The font must leave the DC before it can be deleted.
  SelectObject(dc, previous);
  ReleaseDC(nullptr, dc);
  DeleteObject(font);
  return metrics.tmHeight;
}

}  // namespace

PageRoom PageRoomOnScreen(bool ownerDraw) {
  PageRoom room;
  room.height = GetSystemMetrics(SM_CYSCREEN) - Scaled(20);
  room.frame = kMenuFrame;
  if (ownerDraw) {
    // Must equal the heights MeasureMenuItem reports, or pages break in the wrong place.
    room.entry = Scaled(20);
    room.separator = Scaled(10);
  } else {
    room.entry = MenuFontHeight() + 4;
    room.separator = GetSystemMetrics(SM_CYMENUSIZE) / 2;
    room.textWidth = PlainMenuTextWidth();
  }
  return room;
}

int WidestDrawnEntry() { return GetSystemMetrics(SM_CXSCREEN) - 2 * GetSystemMetrics(SM_CXMENUCHECK); }
