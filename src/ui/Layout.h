// Layout helpers shared by the dialogs. Margins are pixels.
#pragma once

#include <windows.h>

// Moves the control's right edge to `margin` pixels from the client's right edge.
void StretchToRightEdge(HWND control, HWND dialog, int clientWidth, int margin);
// Moves the whole control so that its right edge lands `margin` pixels from the client's right edge.
void AlignToRightEdge(HWND control, HWND dialog, int clientWidth, int margin);
// The first selected row of a list view, or -1.
int GetSelectedListIndex(HWND listView);
// The height a static control's text takes when it wraps at `width` pixels; 0 without text.
int WrappedTextHeight(HWND control, int width);
