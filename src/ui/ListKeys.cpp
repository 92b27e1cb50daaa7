/*
 * Gives lists in dialogs an Enter command and draws their rows. PostCommandOnEnter subclasses the
 * list and stores the command as the subclass's reference data, so no other state is needed. For a
 * row, PaintListRow goes first: it fills the background and leaves the text colour and transparent
 * mode in the device context, which DrawListRowContent then uses for its text.
 */
#include "ui/ListKeys.h"

#include <commctrl.h>

#include "support/Gdi.h"
#include "support/Program.h"

namespace {

LRESULT CALLBACK ListSubclass(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR command) {
  switch (message) {
    // Without this answer the dialog manager would take Enter for its default button and the
    // WM_KEYDOWN below would not arrive.
    case WM_GETDLGCODE: return DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
      if (wParam == VK_RETURN) {
        // Posted, not sent, so the list is done with the key before the dialog acts on the
        // command.
        PostMessageW(GetParent(list), WM_COMMAND, static_cast<WPARAM>(command), 0);
        return 0;
      }
      break;
    // The subclass has to come off before the window is gone; the message still goes on to the
    // default procedure.
    case WM_NCDESTROY: RemoveWindowSubclass(list, ListSubclass, 1); break;
    default: break;
  }
  return DefSubclassProc(list, message, wParam, lParam);
}

}  // namespace

// A second call for the same list replaces the command, as the procedure and the id 1 are the
// same.
void PostCommandOnEnter(HWND list, UINT command) { SetWindowSubclass(list, ListSubclass, 1, command); }

void PaintListRow(DRAWITEMSTRUCT const& draw) {
  bool const selected = (draw.itemState & ODS_SELECTED) != 0;
  FillRect(draw.hDC, &draw.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  SetTextColor(draw.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  SetBkMode(draw.hDC, TRANSPARENT);
}

UINT ListRowHeight(HWND list) {
  int text = 0;
  if (HDC dc = GetDC(list)) {
    HGDIOBJ const font = reinterpret_cast<HGDIOBJ>(SendMessageW(list, WM_GETFONT, 0, 0));
    HGDIOBJ const previous = font ? SelectObject(dc, font) : nullptr;
    TEXTMETRICW metrics = {};
    if (GetTextMetricsW(dc, &metrics)) text = metrics.tmHeight;
    if (previous) SelectObject(dc, previous);
    ReleaseDC(list, dc);
  }
  // The tallest of three wins: a fixed minimum, the icon and the text, the last two with a gap.
  // Where Scaled changes nothing, a 16-pixel icon asks for 20 and a 19-pixel font for 23, so the
  // row is 23 high.
  int height = Scaled(20);
  if (GetSystemMetrics(SM_CYSMICON) + Scaled(4) > height) height = GetSystemMetrics(SM_CYSMICON) + Scaled(4);
  if (text + Scaled(4) > height) height = text + Scaled(4);
  return static_cast<UINT>(height);
}

void DrawListRowContent(DRAWITEMSTRUCT const& draw, HIMAGELIST icons, int icon, wchar_t const* text) {
  RECT r = draw.rcItem;
  int const size = GetSystemMetrics(SM_CYSMICON);
  r.left += Scaled(2);
  // Half the spare height goes above the icon: in a 24-pixel row a 16-pixel icon starts 4 below
  // the top.
  ImageList_Draw(icons, icon, draw.hDC, r.left, r.top + (r.bottom - r.top - size) / 2, ILD_TRANSPARENT);
  r.left += GetSystemMetrics(SM_CXSMICON) + Scaled(4);
  DrawTextW(draw.hDC, text, -1, &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

void MakeRowList(HWND list) {
  LVCOLUMNW column = {};
  column.mask = LVCF_WIDTH;
  column.cx = 100;
  SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  // The rows were measured before the dialog could answer; setting the font measures again.
  SendMessageW(list, WM_SETFONT, SendMessageW(list, WM_GETFONT, 0, 0), TRUE);
}

void AppendListRow(HWND list, wchar_t const* text) {
  LVITEMW item = {};
  item.mask = LVIF_TEXT;
  // The present count is the index just past the last row, so the item is appended.
  item.iItem = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  item.pszText = const_cast<wchar_t*>(text);
  SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

void SelectListRow(HWND list, int index) {
  LVITEMW state = {};
  state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  state.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(list, LVM_SETITEMSTATE, index, reinterpret_cast<LPARAM>(&state));
  SendMessageW(list, LVM_ENSUREVISIBLE, index, FALSE);
}
