#include <gtest/gtest.h>

#include <windows.h>

#include "support/ScaleBitmapGrid.h"

namespace {

COLORREF const kCells[3] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};

// Three cells of 10 x 10 in a row, each filled with one colour.
HBITMAP MakeStrip() {
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 30, 10);
  HDC dc = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  for (int c = 0; c < 3; ++c) {
    RECT cell = {c * 10, 0, c * 10 + 10, 10};
    HBRUSH brush = CreateSolidBrush(kCells[c]);
    FillRect(dc, &cell, brush);
    DeleteObject(brush);
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  return bitmap;
}

SIZE SizeOf(HBITMAP bitmap) {
  BITMAP info = {};
  GetObjectW(bitmap, sizeof(info), &info);
  return {info.bmWidth, info.bmHeight};
}

COLORREF PixelAt(HBITMAP bitmap, int x, int y) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  COLORREF const colour = GetPixel(dc, x, y);
  SelectObject(dc, old);
  DeleteDC(dc);
  return colour;
}

}  // namespace

TEST(ScaleBitmapGrid, EachCellLandsInItsOwnScaledCell) {
  HBITMAP bitmap = MakeStrip();
  ASSERT_TRUE(ScaleBitmapGrid(bitmap, 16, 16, 3, 1));
  EXPECT_EQ(48, SizeOf(bitmap).cx);
  EXPECT_EQ(16, SizeOf(bitmap).cy);
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(kCells[c], PixelAt(bitmap, c * 16 + 1, 1)) << "cell " << c;
    EXPECT_EQ(kCells[c], PixelAt(bitmap, c * 16 + 14, 14)) << "cell " << c;
  }
  DeleteObject(bitmap);
}

TEST(ScaleBitmapGrid, RightSizeIsKeptAndBadArgumentsAreRefused) {
  HBITMAP bitmap = MakeStrip();
  HBITMAP const original = bitmap;
  EXPECT_TRUE(ScaleBitmapGrid(bitmap, 10, 10, 3, 1));
  EXPECT_EQ(original, bitmap);
  EXPECT_FALSE(ScaleBitmapGrid(bitmap, 0, 0, 3, 1));
  EXPECT_FALSE(ScaleBitmapGrid(bitmap, 16, 16, 0, 1));
  EXPECT_FALSE(ScaleBitmapGrid(bitmap, 16, 16, 3, 0));
  EXPECT_EQ(original, bitmap);
  HBITMAP none = nullptr;
  EXPECT_FALSE(ScaleBitmapGrid(none, 16, 16, 3, 1));
  DeleteObject(bitmap);
}
