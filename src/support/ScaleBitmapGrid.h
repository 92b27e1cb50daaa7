// Scales a bitmap made of columns x rows equal cells so that each cell gets a new size.
#pragma once

#include <windows.h>

// True when the cells already had, or now have, the requested size; `bitmap` may be replaced.
bool ScaleBitmapGrid(HBITMAP& bitmap, int cellWidth, int cellHeight, int columns, int rows);
