/*
 * Resizes a bitmap that holds a grid of equal cells by stretching each cell on its own, so that a
 * new cell starts at an exact multiple of the new size; the caller's handle is replaced on success
 * and left as it was on failure.
 */
#include "popup/ScaleBitmapGrid.h"

bool ScaleBitmapGrid(HBITMAP& bitmap, int cellWidth, int cellHeight, int columns, int rows) {
  if (!bitmap || (cellWidth == 0 && cellHeight == 0) || columns <= 0 || rows <= 0) return false;
  BITMAP info = {};
  if (GetObjectW(bitmap, sizeof(info), &info) != sizeof(info)) return false;
  int const sourceWidth = info.bmWidth / columns;
  int const sourceHeight = info.bmHeight / rows;
  // Division drops leftover pixels: 100 across 3 columns gives cells of 33. Cells that already
  // have the right size keep the same bitmap.
  if (sourceWidth == cellWidth && sourceHeight == cellHeight) return true;

  HDC screen = GetDC(nullptr);
  HBITMAP scaled = CreateCompatibleBitmap(screen, cellWidth * columns, cellHeight * rows);
  HDC source = CreateCompatibleDC(screen);
  HDC target = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  if (!scaled || !source || !target) {
    if (scaled) DeleteObject(scaled);
    if (source) DeleteDC(source);
    if (target) DeleteDC(target);
    return false;
  }
  HGDIOBJ oldSource = SelectObject(source, bitmap);
  HGDIOBJ oldTarget = SelectObject(target, scaled);
  SetStretchBltMode(target, COLORONCOLOR);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      StretchBlt(target, c * cellWidth, r * cellHeight, cellWidth, cellHeight, source, c * sourceWidth,
                 r * sourceHeight, sourceWidth, sourceHeight, SRCCOPY);
    }
  }
  // A bitmap cannot be deleted while it is selected into a device context.
  SelectObject(source, oldSource);
  SelectObject(target, oldTarget);
  DeleteDC(source);
  DeleteDC(target);
  DeleteObject(bitmap);
  bitmap = scaled;
  return true;
}
