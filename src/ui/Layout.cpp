/*
 * Measures controls and moves them sideways within a dialog. The functions that move a control
 * first get its place from ClientPlacement, since GetWindowRect answers in screen coordinates
 * while MoveWindow expects the parent's client ones, and they keep its top and height. The text
 * measurements select the control's own font, without which the device context would measure in
 * its default one.
 */
#include "ui/Layout.h"

#include <commctrl.h>

#include <string>

#include "support/Gdi.h"

RECT ClientPlacement(HWND control, HWND dialog) {
  RECT rect = {};
  GetWindowRect(control, &rect);
  POINT topLeft = {rect.left, rect.top};
  ScreenToClient(dialog, &topLeft);
  // Only the corner is converted; the size is the same in both systems. With the client origin at
  // (100, 200), a control at (110, 250)-(190, 270) becomes (10, 50)-(90, 70).
  return {topLeft.x, topLeft.y, topLeft.x + (rect.right - rect.left), topLeft.y + (rect.bottom - rect.top)};
}

void StretchToRightEdge(HWND control, HWND dialog, int clientWidth, int margin) {
  RECT const r = ClientPlacement(control, dialog);
  MoveWindow(control, r.left, r.top, clientWidth - r.left - margin, r.bottom - r.top, TRUE);
}

void AlignToRightEdge(HWND control, HWND dialog, int clientWidth, int margin) {
  RECT const r = ClientPlacement(control, dialog);
  int const width = r.right - r.left;
  MoveWindow(control, clientWidth - margin - width, r.top, width, r.bottom - r.top, TRUE);
}

int TextWidth(HWND control, wchar_t const* text) {
  // A control's own text is measured up to 255 characters; GetWindowTextW cuts the rest.
  wchar_t own[256] = {};
  if (!text) {
    GetWindowTextW(control, own, ARRAYSIZE(own));
    text = own;
  }
  HDC const dc = GetDC(control);
  if (!dc) return 0;
  HGDIOBJ const old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
  SIZE size = {};
  GetTextExtentPoint32W(dc, text, lstrlenW(text), &size);
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  return size.cx;
}

int PlaceAcross(HWND control, HWND dialog, int left, int width) {
  RECT const r = ClientPlacement(control, dialog);
  MoveWindow(control, left, r.top, width, r.bottom - r.top, TRUE);
  return left + width;
}

int GetSelectedListIndex(HWND listView) {
  // Starting from -1 makes the search include row 0.
  return static_cast<int>(SendMessageW(listView, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

int WrappedTextHeight(HWND control, int width) {
  int const length = GetWindowTextLengthW(control);
  if (length == 0 || width <= 0) return 0;
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  GetWindowTextW(control, text.data(), length + 1);
  HDC dc = GetDC(control);
  if (!dc) return 0;
  RECT bounds = {0, 0, width, 0};
  {
    ScopedSelect font(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
    // DT_CALCRECT draws nothing and only extends the bottom of `bounds`. The block ends before
    // ReleaseDC, so the selection ends while the context is still held.
    DrawTextW(dc, text.c_str(), length, &bounds, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  }
  ReleaseDC(control, dc);
  return bounds.bottom - bounds.top;
}
