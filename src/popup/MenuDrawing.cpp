/*
 * Decodes the item data that the popup builder stored in an entry, then sizes the entry, paints it
 * or matches it to a typed digit. Painting runs in a fixed order: the surface size is found first,
 * because the background picture is aligned to it, then come the background and the icon, label
 * and caption or the line. Measured widths, surface sizes and the fallback font are cached in the
 * menu's skin, so measuring and drawing both modify it. Digit matching reads the same item data,
 * and so needs no skin.
 */
#include "popup/MenuDrawing.h"

#include <commctrl.h>

#include "support/Program.h"
#include "menu/MenuEngine.h"
#include "menu/MenuItem.h"
#include "popup/PageRoom.h"
#include "popup/PopupBuilder.h"
#include "popup/Skin.h"
#include "resources/resource.h"
#include "support/Gdi.h"
#include "ui/IconList.h"
#include "ui/Text.h"

namespace {

// One owner-drawn entry, decoded from its item data.
struct Entry {
  enum Kind { kMore, kSeparatorEntry, kItem } kind;
  int menu = 0;
  bool topLevel = false;
  // Null for "More" and separators, and for an item whose data leads to no record; such an item
  // gets a background and nothing else.
  MenuItem* item = nullptr;
  int icon = 0;
};

// Values 0 to 3 are "More" entries, holding twice the menu plus the top-level bit: 3 gives menu 1,
// top level. Separators use the same scheme above kSeparatorEntryData, and anything else is taken
// as a tree item handle.
Entry Decode(MenuEngine* engine, ULONG_PTR data) {
  Entry entry{Entry::kItem};
  if (data <= 3) {
    entry.kind = Entry::kMore;
    entry.menu = static_cast<int>(data >> 1);
    entry.topLevel = data & 1;
  } else if (data >= kSeparatorEntryData && data <= kSeparatorEntryData + 3) {
    entry.kind = Entry::kSeparatorEntry;
    entry.menu = static_cast<int>((data - kSeparatorEntryData) >> 1);
    // The base is not subtracted here, which relies on kSeparatorEntryData being even.
    entry.topLevel = data & 1;
  } else if (engine) {
    entry.item = engine->DrawnItem(reinterpret_cast<HTREEITEM>(data));
    if (entry.item) {
      entry.icon = entry.item->icon;
      // The low two bits of the flags hold the menu, the next one the top-level mark, and the rest
      // the row number.
      entry.menu = entry.item->flags & 3;
      entry.topLevel = (entry.item->flags & 4) != 0;
    }
  }
  // Two bits can hold up to 3, but the result indexes an array of two skins.
  if (entry.menu > 1) entry.menu = 1;
  return entry;
}

// The size of the popup being drawn: desktop menus draw straight into their window, so the
// window's client area is the surface.
void FindSurface(MenuDrawingContext const& context, Skin& skin, DRAWITEMSTRUCT const& draw) {
  HMENU const menu = reinterpret_cast<HMENU>(draw.hwndItem);
  // The first entry drawn settles the size for its menu handle; later entries reuse it for as long
  // as the cache keeps that handle.
  auto const found = skin.SizeCache.find(menu);
  if (found != skin.SizeCache.end()) {
    *context.surfaceWidth = found->second.first;
    *context.surfaceHeight = found->second.second;
    return;
  }
  RECT client = {};
  HWND popup = WindowFromDC(draw.hDC);
  if (popup && GetClientRect(popup, &client) && client.right > 0) {
    *context.surfaceWidth = client.right;
    *context.surfaceHeight = client.bottom;
  } else if (HGDIOBJ bitmap = GetCurrentObject(draw.hDC, OBJ_BITMAP)) {
    // A DC without a window draws into a bitmap, whose size then stands for the surface. If that
    // fails too, the earlier surface size stays and nothing is cached, so the next entry tries
    // again.
    BITMAP info = {};
    if (!GetObjectW(bitmap, sizeof(info), &info)) return;
    *context.surfaceWidth = info.bmWidth;
    *context.surfaceHeight = info.bmHeight;
  } else {
    return;
  }
  skin.SizeCache[menu] = {*context.surfaceWidth, *context.surfaceHeight};
}

void FillBand(HDC dc, int left, int top, int right, int bottom, COLORREF colour) {
  // Callers pass computed edges unchecked; a band that comes out empty or reversed is skipped
  // here.
  if (right <= left || bottom <= top) return;
  FillSolid(dc, RECT{left, top, right, bottom}, colour);
}

// The picture under an unselected item, with bands and margins where the picture ends.
void PaintPicture(HDC dc, RECT const& r, HDC picture, int w, int h, int srcX, int srcY, COLORREF colour) {
  // The source position may lie outside the picture, so the bands must come after this copy to
  // cover what it could not supply.
  BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, picture, srcX, srcY, SRCCOPY);
  if (srcY < 0) {
    // With the entry at 0 to 20 and srcY -15, the picture starts at 15, and 0 to 15 takes the
    // colour of its top left pixel.
    int const edge = r.top - srcY;
    FillBand(dc, r.left, r.top, r.right, edge >= r.bottom ? r.bottom : edge, GetPixel(picture, 0, 0));
  } else if ((r.bottom - r.top) + srcY > h) {
    // With a picture 50 high and an entry from 40 to 60 at srcY 40, the edge is 50, and the last
    // 10 rows take the bottom left pixel's colour. An entry wholly below the picture is filled
    // from its own top.
    int edge = r.top + h - srcY;
    if (edge < r.top) edge = r.top;
    FillBand(dc, r.left, edge, r.right, r.bottom, GetPixel(picture, 0, h - 1));
  }
  if (srcX < 0) FillBand(dc, r.left, r.top, r.left - srcX, r.bottom, colour);
  FillBand(dc, r.left + w - srcX, r.top, r.right, r.bottom, colour);
}

// The picture only in the margin of a selected item, the selected colour elsewhere.
void PaintSelectedPicture(HDC dc, RECT const& r, HDC picture, int w, int margin, int srcX, int srcY, COLORREF colour) {
  // -srcX is how far right of the entry's edge the picture begins. With srcX -100 and a margin of
  // 24 none of it falls in the margin, so the other branch shows its full width with colour on
  // both sides.
  if (margin > -srcX) {
    BitBlt(dc, r.left, r.top, margin, r.bottom - r.top, picture, srcX, srcY, SRCCOPY);
    if (srcX < 0) FillBand(dc, r.left, r.top, r.left - srcX, r.bottom, colour);
    // A picture that ends inside the margin hands over to the colour there: width 16, srcX 0 and
    // margin 24 give 16.
    int const from = margin < w - srcX ? margin : w - srcX;
    FillBand(dc, r.left + from, r.top, r.right, r.bottom, colour);
  } else {
    BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, picture, srcX, srcY, SRCCOPY);
    FillBand(dc, r.left, r.top, r.left - srcX, r.bottom, colour);
    FillBand(dc, r.left + w - srcX, r.top, r.right, r.bottom, colour);
  }
}

void PaintBackground(MenuDrawingContext const& context, Skin const& skin, DRAWITEMSTRUCT const& draw, int sel,
                     int margin) {
  RECT const& r = draw.rcItem;
  bool const selected = (draw.itemState & ODS_SELECTED) != 0;
  HBITMAP image = skin.Image[sel];
  if (!image) {
    FillSolid(draw.hDC, r, selected ? skin.BackGroundSelectedColor : skin.BackGroundColor);
    return;
  }
  int const w = skin.ImageWidth[sel];
  int const h = skin.ImageHeight[sel];
  // Bits 8 and 9 of Option place the picture across, bits 10 and 11 down: 2 centres it, 3 puts it
  // at the far edge, other values at the near one. A surface 200 wide and a picture 120 wide give
  // x0 40 when centred.
  int const horizontal = (skin.Option >> 8) & 3;
  int const vertical = (skin.Option >> 10) & 3;
  int const x0 = horizontal == 2 ? (*context.surfaceWidth - w) / 2 : horizontal == 3 ? *context.surfaceWidth - w : 0;
  int const y0 = vertical == 2 ? (*context.surfaceHeight - h) / 2 : vertical == 3 ? *context.surfaceHeight - h : 0;
  // The entry's position in picture coordinates; successive entries thus show successive strips of
  // one picture.
  int const srcX = r.left - x0;
  int const srcY = r.top - y0;
  MemoryDC picture(draw.hDC);
  ScopedSelect chosen(picture.Get(), image);
  // Without a selected colour, a selected entry shows the picture just as an unselected one does.
  if (selected && skin.BackGroundSelectedColor != kNoColour)
    PaintSelectedPicture(draw.hDC, r, picture.Get(), w, margin, srcX, srcY, skin.BackGroundSelectedColor);
  else
    PaintPicture(draw.hDC, r, picture.Get(), w, h, srcX, srcY, skin.BackGroundColor);
}

void DrawSeparator(Skin const& skin, DRAWITEMSTRUCT const& draw, int sel, int margin) {
  RECT const& r = draw.rcItem;
  GdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, skin.LineColor));
  ScopedSelect chosen(draw.hDC, pen.Get());
  int const y = (r.top + r.bottom) >> 1;
  // The margin counts only when there is a picture to keep clear of.
  int const left = skin.Image[sel] ? r.left + margin + Scaled(8) : r.left + Scaled(8);
  MoveToEx(draw.hDC, left, y, nullptr);
  LineTo(draw.hDC, r.right - Scaled(8), y);
}

void DrawContent(MenuEngine* engine, DRAWITEMSTRUCT const& draw, int margin, wchar_t const* caption, int icon,
                 int number) {
  RECT const& r = draw.rcItem;
  int const iconX = r.left + margin + Scaled(2);
  int const iconY = r.top + ((r.bottom - r.top - GetSystemMetrics(SM_CYSMICON)) >> 1);
  if (engine) ImageList_Draw(engine->Icons().Handle(), icon, draw.hDC, iconX, iconY, ILD_TRANSPARENT);
  RECT text = {r.left + margin + 2 * Scaled(2) + GetSystemMetrics(SM_CXSMICON), r.top, r.right, r.bottom};
  int top = iconY;
  // Numbers above 10 draw no label, and the caption then moves left into its place. Both -1 and 10
  // are shown as 0.
  if (number <= 10) {
    wchar_t label[2] = {static_cast<wchar_t>(number == -1 || number == 10 ? L'0' : L'0' + number), 0};
    DrawTextW(draw.hDC, label, -1, &text, DT_VCENTER);
    text.left += Scaled(10);
    top = r.top;
  }
  text.top = top;
  // A caption wider than the entry (the entry is never wider than the screen) ends in "...".
  DrawTextW(draw.hDC, caption, -1, &text, DT_SINGLELINE | DT_END_ELLIPSIS);
}

// The width of a caption in the font it is drawn with: the skin's, selected or not (the wider
// counts), or the platform's menu font, which the skin keeps once made. Measured once a caption.
int CaptionWidth(Skin& skin, ItemText const& caption) {
  // The key holds no font, so cached widths are right only while the skin's fonts stay the same.
  std::wstring key(caption);
  if (auto const found = skin.CaptionWidths.find(key); found != skin.CaptionWidths.end()) return found->second;
  if (skin.CaptionWidths.size() >= kMostCaptionWidths) skin.CaptionWidths.clear();
  ScreenDC screen;
  int widest = 0;
  HFONT const fonts[2] = {skin.TextFont, skin.SelectFont};
  for (int i = 0; i < 2; ++i) {
    HFONT font = fonts[i];
    // One font for both states, or none for either, needs a single measurement.
    if (i == 1 && font == fonts[0]) break;
    if (!font) {
      if (!skin.MenuFont) skin.MenuFont = CreateMenuFont();
      font = skin.MenuFont;
    }
    ScopedSelect chosen(screen.Get(), font);
    SIZE extent = {};
    GetTextExtentPoint32W(screen.Get(), caption.c_str(), static_cast<int>(caption.size()), &extent);
    if (extent.cx > widest) widest = extent.cx;
  }
  skin.CaptionWidths.emplace(std::move(key), widest);
  return widest;
}

}  // namespace

void MeasureMenuItem(MenuDrawingContext const& context, MEASUREITEMSTRUCT& measure) {
  Entry const entry = Decode(context.engine, measure.itemData);
  if (entry.kind == Entry::kMore) {
    measure.itemHeight = Scaled(20);
    return;
  }
  if (entry.kind == Entry::kSeparatorEntry) {
    measure.itemHeight = Scaled(10);
    return;
  }
  measure.itemHeight = Scaled(20);
  // The width is left as it came when no item is found, as it is for "More" and separators.
  if (!entry.item) return;
  Skin& skin = *context.skins[entry.menu];
  int const margin = entry.topLevel ? skin.Offset[0] : skin.Offset[1];
  // Must cover what DrawContent places before the caption. Unscaled, with a 16 pixel icon, no
  // margin and a caption of 80, this is 117; the caption is drawn from 30 to 110, leaving 7 at the
  // right.
  int const width = CaptionWidth(skin, entry.item->Caption()) + GetSystemMetrics(SM_CXSMICON) + Scaled(15) +
                    3 * Scaled(2) + margin;
  // Zero or less means not yet worked out.
  if (skin.WidestEntry <= 0) skin.WidestEntry = WidestDrawnEntry();
  int const widest = skin.WidestEntry;
  measure.itemWidth = static_cast<UINT>(width < widest ? width : widest);
}

void DrawMenuItem(MenuDrawingContext const& context, DRAWITEMSTRUCT const& draw) {
  Entry const entry = Decode(context.engine, draw.itemData);
  Skin& skin = *context.skins[entry.menu];
  FindSurface(context, skin, draw);
  // Top-level entries use picture 0; deeper ones use picture 1 if the skin has it, else 0. The
  // margin follows the same choice.
  int const sel = !entry.topLevel && skin.Image[1] ? 1 : 0;
  int const margin = skin.Offset[sel];
  PaintBackground(context, skin, draw, sel, margin);

  bool const selected = (draw.itemState & ODS_SELECTED) != 0;
  HFONT font = selected ? skin.SelectFont : skin.TextFont;
  HGDIOBJ previous = font ? SelectObject(draw.hDC, font) : nullptr;
  SetTextColor(draw.hDC, selected ? skin.TextSelectedColor : skin.TextColor);
  SetBkMode(draw.hDC, TRANSPARENT);
  // Added to the row, this lifts it past 10, so DrawContent omits the label: row 3 becomes 103.
  int const hideLabels = (skin.Option & 4) ? 100 : 0;
  if (entry.kind == Entry::kMore) {
    wchar_t more[kTextCapacity] = {};
    LoadText(more, IDS_MORE);
    DrawContent(context.engine, draw, margin, more, kIconFolder, -1);
  } else if (entry.kind == Entry::kSeparatorEntry) {
    DrawSeparator(skin, draw, sel, margin);
  } else if (entry.item) {
    // A tenth entry that the builder renumbered to 11, because "More" follows, goes unlabelled
    // too.
    DrawContent(context.engine, draw, margin, entry.item->Caption().c_str(), entry.icon,
                (entry.item->flags >> 3) + hideLabels);
  }
  if (previous) SelectObject(draw.hDC, previous);
  // The platform draws a popup entry's arrow after the entry, as a two-colour picture in the
  // DC's text and background colours: the caption's colour on the entry's background colour
  // (a small box of it over a skin's picture; the unselected colour where a selected entry
  // shows the picture instead of a colour of its own).
  COLORREF const background = selected && skin.BackGroundSelectedColor != kNoColour ? skin.BackGroundSelectedColor
                                                                                      : skin.BackGroundColor;
  if (background != kNoColour) SetBkColor(draw.hDC, background);
}

LRESULT MenuCharToItem(MenuDrawingContext const& context, wchar_t character, UINT flags, HMENU menu) {
  if (!menu || !(flags & MF_POPUP)) return 0;
  // Rows count from 1, so 0 stands for 10 and 7 for 7.
  int const wanted = character == L'0' ? 10 : character - L'0';
  for (int i = 0;; ++i) {
    MENUITEMINFOW info = {};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_DATA;
    if (!GetMenuItemInfoW(menu, i, TRUE, &info)) break;
    ULONG_PTR const data = info.dwItemData;
    if (data >= kSeparatorEntryData && data <= kSeparatorEntryData + 3) continue;
    bool matches;
    if (data <= 3) {
      // The tenth entry of such a page has row 11, so it cannot take the 0 before "More" is
      // reached.
      matches = wanted == 10;
    } else {
      Entry const entry = Decode(context.engine, data);
      matches = entry.item && (entry.item->flags >> 3) == wanted;
    }
    if (matches) return MAKELRESULT(i, MNC_EXECUTE);
  }
  return 0;
}
