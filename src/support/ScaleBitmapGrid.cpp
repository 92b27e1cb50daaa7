#include "support/ScaleBitmapGrid.h"

#include "support/Gdi.h"

bool ScaleBitmapGrid(HBITMAP& bitmap, int cellWidth, int cellHeight, int columns, int rows) {
  if (!bitmap || (cellWidth == 0 && cellHeight == 0) || columns <= 0 || rows <= 0) return false;
  BITMAP info = {};
  if (GetObjectW(bitmap, sizeof(info), &info) != sizeof(info)) return false;
  int const sourceWidth = info.bmWidth / columns;
  int const sourceHeight = info.bmHeight / rows;
  if (sourceWidth == cellWidth && sourceHeight == cellHeight) return true;

  ScreenDC screen;
  Bitmap scaled(CreateCompatibleBitmap(screen.Get(), cellWidth * columns, cellHeight * rows));
  MemoryDC source(screen.Get());
  MemoryDC target(screen.Get());
  if (!scaled || !source.Get() || !target.Get()) return false;
  {
    ScopedSelect sourceBitmap(source.Get(), bitmap);
    ScopedSelect targetBitmap(target.Get(), scaled.Get());
    SetStretchBltMode(target.Get(), COLORONCOLOR);
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < columns; ++c) {
        StretchBlt(target.Get(), c * cellWidth, r * cellHeight, cellWidth, cellHeight, source.Get(), c * sourceWidth,
                   r * sourceHeight, sourceWidth, sourceHeight, SRCCOPY);
      }
    }
  }
  DeleteObject(bitmap);
  bitmap = scaled.Release();
  return true;
}
