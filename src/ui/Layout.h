// Layout helpers shared by the dialogs. Margins are pixels.
#pragma once

#include <windows.h>

// The control's rectangle with its top-left corner in the dialog's client coordinates.
RECT ClientPlacement(HWND control, HWND dialog);
// Moves the control's right edge to `margin` pixels from the client's right edge.
void StretchToRightEdge(HWND control, HWND dialog, int clientWidth, int margin);
// Moves the whole control so that its right edge lands `margin` pixels from the client's right edge.
void AlignToRightEdge(HWND control, HWND dialog, int clientWidth, int margin);
// The width of `text` in the control's font; null measures the control's own text.
int TextWidth(HWND control, wchar_t const* text = nullptr);
// Gives the control a new left edge and width, keeping its top and height. Its new right edge.
int PlaceAcross(HWND control, HWND dialog, int left, int width);
// The first selected row of a list view, or -1.
int GetSelectedListIndex(HWND listView);
// The height a static control's text takes when it wraps at `width` pixels; 0 without text.
int WrappedTextHeight(HWND control, int width);
