#include "find/FindDialog.h"

#include <wchar.h>

#include "menu/MenuItem.h"
#include "support/Gdi.h"
#include "support/Program.h"
#include "ui/Layout.h"
#include "ui/ListKeys.h"
#include "ui/Text.h"

namespace {

bool IsDigitKey(WPARAM key) { return (key >= '0' && key <= '9') || (key >= VK_NUMPAD0 && key <= VK_NUMPAD9); }

char16_t DigitOf(WPARAM key) {
  return static_cast<char16_t>(key >= VK_NUMPAD0 ? u'0' + (key - VK_NUMPAD0) : key);
}

// The list takes every key: a digit goes to the page as a command, the action key takes the
// highlighted item, and no character reaches the list's own search by first letters.
LRESULT CALLBACK FindListKeys(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
  switch (message) {
    case WM_GETDLGCODE: return DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
      if (IsDigitKey(wParam)) {
        SendMessageW(GetParent(list), WM_COMMAND, MAKEWPARAM(kFindDigitCommand, DigitOf(wParam)),
                     reinterpret_cast<LPARAM>(list));
        return 0;
      }
      if (wParam == VK_RETURN) {
        PostMessageW(GetParent(list), WM_COMMAND, IDM_FIND_TAKE, 0);
        return 0;
      }
      break;
    case WM_CHAR: return 0;
    case WM_NCDESTROY: RemoveWindowSubclass(list, FindListKeys, 1); break;
    default: break;
  }
  return DefSubclassProc(list, message, wParam, lParam);
}

// The height of a line of the list's text.
int LineHeight(HWND list) {
  int height = 0;
  if (HDC dc = GetDC(list)) {
    {
      ScopedSelect font(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(list, WM_GETFONT, 0, 0)));
      TEXTMETRICW metrics = {};
      if (GetTextMetricsW(dc, &metrics)) height = metrics.tmHeight;
    }
    ReleaseDC(list, dc);
  }
  return height;
}

// The height `text` takes in the control's font when it wraps at `width` pixels.
int WrappedHeight(HWND control, wchar_t const* text, int width) {
  if (!text[0] || width <= 0) return 0;
  HDC dc = GetDC(control);
  if (!dc) return 0;
  RECT bounds = {0, 0, width, 0};
  {
    ScopedSelect font(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
    DrawTextW(dc, text, -1, &bounds, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  }
  ReleaseDC(control, dc);
  return bounds.bottom - bounds.top;
}

}  // namespace

void FindList::Attach(HWND list) {
  list_ = list;
  LoadText(joint_, IDS_FIND_JOINT);
  SetWindowSubclass(list, FindListKeys, 1, 0);
  MakeRowList(list);
}

void FindList::Show(std::u16string_view digits) { ShowRows(candidates_.Narrow(digits)); }

void FindList::ShowRows(std::vector<std::size_t> rows) {
  rows_ = std::move(rows);
  // The highlight goes from the one row that has it (clearing every row would tell the page of
  // each of them, thousands of notices), then the list takes its new count: it keeps no texts of
  // its own and asks for the rows it paints, so the count is all it needs, however long the list.
  LVITEMW none = {};
  none.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  for (UINT const state : {LVNI_SELECTED, LVNI_FOCUSED}) {
    auto const row = SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), state);
    if (row >= 0) SendMessageW(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&none));
  }
  SendMessageW(list_, LVM_SETITEMCOUNT, rows_.size(), 0);
  FitColumn();
  if (!rows_.empty()) SelectListRow(list_, 0);
  InvalidateRect(list_, nullptr, TRUE);
}

// The rows are as wide as the list: its scroll bar comes and goes with the number of rows.
void FindList::FitColumn() const {
  RECT client;
  GetClientRect(list_, &client);
  if (SendMessageW(list_, LVM_GETCOLUMNWIDTH, 0, 0) != client.right)
    SendMessageW(list_, LVM_SETCOLUMNWIDTH, 0, client.right);
}

MenuItem* FindList::Highlighted() const {
  int const row = GetSelectedListIndex(list_);
  if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) return nullptr;
  return candidates_.Item(rows_[static_cast<std::size_t>(row)]);
}

// Two lines of the list's text beside the item's picture.
UINT FindList::RowHeight() const {
  int const lines = 2 * LineHeight(list_) + Scaled(6);
  int const picture = GetSystemMetrics(SM_CYSMICON) + Scaled(4);
  return static_cast<UINT>(lines > picture ? lines : picture);
}

// The caption on the first line, the popups it lives in on the second; either ends in "..."
// where the row is too narrow for it.
void FindList::Draw(DRAWITEMSTRUCT const& draw) const {
  PaintListRow(draw);
  if (draw.itemID >= rows_.size()) return;
  MenuItem const& item = *candidates_.Item(rows_[draw.itemID]);
  RECT r = draw.rcItem;
  int const size = GetSystemMetrics(SM_CYSMICON);
  r.left += Scaled(2);
  ImageList_Draw(icons_, item.icon, draw.hDC, r.left, r.top + (r.bottom - r.top - size) / 2, ILD_TRANSPARENT);
  r.left += GetSystemMetrics(SM_CXSMICON) + Scaled(4);
  r.right -= Scaled(2);
  RECT first = r;
  first.bottom = r.top + (r.bottom - r.top) / 2;
  RECT second = r;
  second.top = first.bottom;
  UINT const format = DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
  DrawTextW(draw.hDC, item.Caption().c_str(), static_cast<int>(item.Caption().size()), &first, format | DT_BOTTOM);
  std::wstring const path = PopupPath(item, joint_);
  DrawTextW(draw.hDC, path.c_str(), static_cast<int>(path.size()), &second, format | DT_TOP);
}

void FindList::FillText(NMLVDISPINFOW& info) const {
  if (!(info.item.mask & LVIF_TEXT) || !info.item.pszText || info.item.cchTextMax <= 0) return;
  std::size_t const row = static_cast<std::size_t>(info.item.iItem);
  wchar_t const* caption = row < rows_.size() ? candidates_.Item(rows_[row])->Caption().c_str() : L"";
  lstrcpynW(info.item.pszText, caption, info.item.cchTextMax);
}

template <UINT Bar>
BOOL FindPage<Bar>::OnInit() {
  HWND const page = this->Window();
  wchar_t title[kTextCapacity] = {};
  LoadText(title, IDS_FIND);
  SetWindowTextW(page, title);
  label_ = GetDlgItem(page, IDC_FIND_LABEL);
  list_.Attach(GetDlgItem(page, IDC_FIND_LIST));
  Narrow();
  RECT client;
  GetClientRect(page, &client);
  OnLayout(client.right, client.bottom);
  SetFocus(list_.Window());
  return FALSE;
}

template <UINT Bar>
BOOL FindPage<Bar>::OnCommand(UINT id, UINT notification) {
  switch (id) {
    case kFindDigitCommand: Type(static_cast<char16_t>(notification)); return TRUE;
    case IDOK:
    case IDM_FIND_TAKE: Take(); return TRUE;
    case IDCANCEL:
    case IDM_FIND_CANCEL: this->Close(this->Window(), 2); return TRUE;
    default: return FALSE;
  }
}

template <UINT Bar>
void FindPage<Bar>::Type(char16_t digit) {
  if (digit < u'0' || digit > u'9') return;
  digits_ += digit;
  Narrow();
}

template <UINT Bar>
void FindPage<Bar>::EraseDigit() {
  if (digits_.empty()) {
    this->Close(this->Window(), 2);
    return;
  }
  digits_.pop_back();
  Narrow();
}

template <UINT Bar>
void FindPage<Bar>::Narrow() {
  list_.Show(digits_);
  UpdateLabel();
}

template <UINT Bar>
void FindPage<Bar>::UpdateLabel() {
  wchar_t text[kTextCapacity] = {};
  if (digits_.empty()) {
    LoadText(text, IDS_FIND_HINT);
  } else {
    std::size_t const count = list_.RowCount();
    wchar_t format[kTextCapacity] = {};
    LoadText(format, count == 0 ? IDS_FIND_NONE : count == 1 ? IDS_FIND_COUNT_ONE : IDS_FIND_COUNT);
    std::wstring const typed(digits_.begin(), digits_.end());
    swprintf(text, kTextCapacity, format, typed.c_str(), static_cast<unsigned>(count));
  }
  SetWindowTextW(label_, text);
  // The label keeps the hint's room, so that a digit moves nothing on the page; only a line
  // taller than that (digits enough to wrap on a narrow screen) lays the page out again.
  RECT label;
  GetClientRect(label_, &label);
  if (WrappedHeight(label_, text, label.right) > label.bottom) {
    RECT client;
    GetClientRect(this->Window(), &client);
    OnLayout(client.right, client.bottom);
  }
}

// The action takes the highlighted item; with nothing found there is nothing to take.
template <UINT Bar>
void FindPage<Bar>::Take() {
  MenuItem* item = list_.Highlighted();
  if (!item) {
    MessageBeep(0);
    return;
  }
  chosen_ = item;
  this->Close(this->Window(), 1);
}

template <UINT Bar>
BOOL FindPage<Bar>::OnHotKey(WPARAM, LPARAM lParam) {
  if (HIWORD(lParam) == VK_ESCAPE && (LOWORD(lParam) & 0x1000)) EraseDigit();  // Back, when released
  return TRUE;
}

template <UINT Bar>
BOOL FindPage<Bar>::OnMessage(UINT message, WPARAM, LPARAM lParam) {
  switch (message) {
    case WM_MEASUREITEM: reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = list_.RowHeight(); return TRUE;
    case WM_DRAWITEM: list_.Draw(*reinterpret_cast<DRAWITEMSTRUCT const*>(lParam)); return TRUE;
    case WM_NOTIFY: return OnNotify(*reinterpret_cast<NMHDR const*>(lParam));
    default: return FALSE;
  }
}

template <UINT Bar>
BOOL FindPage<Bar>::OnNotify(NMHDR const& header) {
  if (header.idFrom != IDC_FIND_LIST || header.code != LVN_GETDISPINFOW) return FALSE;
  list_.FillText(*reinterpret_cast<NMLVDISPINFOW*>(const_cast<NMHDR*>(&header)));
  return TRUE;
}

template <UINT Bar>
void FindPage<Bar>::OnLayout(int width, int height) {
  HWND const list = list_.Window();
  if (!list || !IsWindow(list)) return;
  // The label wraps on a narrow screen; the list takes the rest of the page, a few pixels kept
  // below it so that the page never needs to scroll.
  int const margin = Scaled(4);
  wchar_t hint[kTextCapacity] = {};
  LoadText(hint, IDS_FIND_HINT);
  int labelHeight = WrappedHeight(label_, hint, width - 2 * margin);
  int const shown = WrappedTextHeight(label_, width - 2 * margin);
  if (shown > labelHeight) labelHeight = shown;
  MoveWindow(label_, margin, margin, width - 2 * margin, labelHeight, TRUE);
  int const top = margin + labelHeight + margin;
  MoveWindow(list, margin, top, width - 2 * margin, height - margin - top, TRUE);
  list_.FitColumn();
}

template class FindPage<IDR_FIND_RUN_BAR>;
template class FindPage<IDR_FIND_SELECT_BAR>;
