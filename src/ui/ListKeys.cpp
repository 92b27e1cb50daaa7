#include "ui/ListKeys.h"

#include <commctrl.h>

namespace {

LRESULT CALLBACK ListSubclass(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR command) {
  switch (message) {
    case WM_GETDLGCODE: return DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
      if (wParam == VK_RETURN) {
        PostMessageW(GetParent(list), WM_COMMAND, static_cast<WPARAM>(command), 0);
        return 0;
      }
      break;
    case WM_NCDESTROY: RemoveWindowSubclass(list, ListSubclass, 1); break;
    default: break;
  }
  return DefSubclassProc(list, message, wParam, lParam);
}

}  // namespace

void PostCommandOnEnter(HWND list, UINT command) { SetWindowSubclass(list, ListSubclass, 1, command); }

void PaintListRow(DRAWITEMSTRUCT const& draw) {
  bool const selected = (draw.itemState & ODS_SELECTED) != 0;
  FillRect(draw.hDC, &draw.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  SetTextColor(draw.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  SetBkMode(draw.hDC, TRANSPARENT);
}
