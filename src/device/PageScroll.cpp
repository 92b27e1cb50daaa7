// Pages taller than the screen: a dialog with a vertical scroll bar moves its controls up and
// down so that the focused one is whole on the screen, as the phone's long option pages do.
#include "device/Device.h"

namespace device {
namespace {

int const kMargin = 4;

// A control's rectangle in its dialog's client coordinates.
RECT PlaceOf(HWND dialog, HWND control) {
  RECT rect;
  GetWindowRect(control, &rect);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// The lowest bottom edge of the dialog's controls that are meant to show (the page itself may
// not be shown yet), measured from the page's top.
int PageHeight(HWND dialog, int position) {
  int bottom = 0;
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!(GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE)) continue;
    RECT const rect = PlaceOf(dialog, child);
    if (rect.bottom + position > bottom) bottom = rect.bottom + position;
  }
  return bottom + kMargin;
}

bool Scrolls(HWND dialog) { return (GetWindowLongW(dialog, GWL_STYLE) & WS_VSCROLL) != 0; }

int Position(HWND dialog) { return GetScrollPos(dialog, SB_VERT); }

int VisibleHeight(HWND dialog) {
  RECT client;
  GetClientRect(dialog, &client);
  return client.bottom;
}

// Moves the page to `position`, kept within the page.
void ScrollTo(HWND dialog, int position) {
  SCROLLINFO info = {};
  info.cbSize = sizeof(info);
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  GetScrollInfo(dialog, SB_VERT, &info);
  int const last = info.nMax - static_cast<int>(info.nPage) + 1;
  if (position > last) position = last;
  if (position < 0) position = 0;
  if (position == info.nPos) return;
  ScrollWindowEx(dialog, 0, info.nPos - position, nullptr, nullptr, nullptr, nullptr,
                 SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
  info.fMask = SIF_POS;
  info.nPos = position;
  SetScrollInfo(dialog, SB_VERT, &info, TRUE);
}

}  // namespace

void UpdatePageScrollRange(HWND dialog) {
  if (!Scrolls(dialog)) return;
  int const position = Position(dialog);
  SCROLLINFO info = {};
  info.cbSize = sizeof(info);
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL;
  info.nMin = 0;
  info.nMax = PageHeight(dialog, position) - 1;
  info.nPage = static_cast<UINT>(VisibleHeight(dialog));
  SetScrollInfo(dialog, SB_VERT, &info, TRUE);
  ScrollTo(dialog, position);  // a page that grew shorter keeps no empty space below it
}

void ScrollIntoView(HWND dialog, HWND control) {
  if (!Scrolls(dialog) || !control || GetAncestor(control, GA_ROOT) != dialog || control == dialog) return;
  RECT const rect = PlaceOf(dialog, control);
  int const height = VisibleHeight(dialog);
  int const position = Position(dialog);
  if (rect.top < kMargin) ScrollTo(dialog, position + rect.top - kMargin);
  else if (rect.bottom > height - kMargin) ScrollTo(dialog, position + rect.bottom - height + kMargin);
}

void ScrollWhenTall(HWND dialog) {
  if (Scrolls(dialog) || PageHeight(dialog, 0) <= VisibleHeight(dialog)) return;
  SetWindowLongW(dialog, GWL_STYLE, GetWindowLongW(dialog, GWL_STYLE) | WS_VSCROLL);
  SetWindowPos(dialog, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  UpdatePageScrollRange(dialog);
}

void FollowPageContents(HWND dialog) {
  if (!IsWindow(dialog)) return;
  if (Scrolls(dialog)) UpdatePageScrollRange(dialog);
  else ScrollWhenTall(dialog);
  ScrollIntoView(dialog, GetFocus());
}

void FitPageWidth(HWND dialog) {
  RECT client;
  GetClientRect(dialog, &client);
  int left = client.right;
  int right = 0;
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!(GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE)) continue;
    RECT const rect = PlaceOf(dialog, child);
    if (rect.left < left) left = rect.left;
    if (rect.right > right) right = rect.right;
  }
  // The page keeps as much room on its right as on its left.
  int const width = client.right - (left > 0 ? left : 0);
  if (right <= width || right <= 0 || width <= 0) return;
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    RECT const rect = PlaceOf(dialog, child);
    int const newLeft = MulDiv(rect.left, width, right);
    int const newRight = MulDiv(rect.right, width, right);
    MoveWindow(child, newLeft, rect.top, newRight - newLeft, rect.bottom - rect.top, TRUE);
  }
}

void OnPageScroll(HWND dialog, WPARAM request) {
  int const position = Position(dialog);
  int const line = 16;
  int const page = VisibleHeight(dialog) - line;
  switch (LOWORD(request)) {
    case SB_LINEUP: ScrollTo(dialog, position - line); break;
    case SB_LINEDOWN: ScrollTo(dialog, position + line); break;
    case SB_PAGEUP: ScrollTo(dialog, position - page); break;
    case SB_PAGEDOWN: ScrollTo(dialog, position + page); break;
    case SB_TOP: ScrollTo(dialog, 0); break;
    case SB_BOTTOM: ScrollTo(dialog, 0x7FFFFFFF); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: ScrollTo(dialog, HIWORD(request)); break;
    default: break;
  }
}

}  // namespace device
