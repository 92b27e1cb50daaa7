#include "find/FindList.h"

#include "menu/MenuItem.h"
#include "resources/resource.h"
#include "support/Gdi.h"
#include "support/Program.h"
#include "ui/ListKeys.h"
#include "ui/Text.h"

namespace {

bool IsDigitKey(WPARAM key) { return (key >= '0' && key <= '9') || (key >= VK_NUMPAD0 && key <= VK_NUMPAD9); }

char16_t DigitOf(WPARAM key) {
  return static_cast<char16_t>(key >= VK_NUMPAD0 ? u'0' + (key - VK_NUMPAD0) : key);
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

void SetRowState(HWND list, int row, UINT state) {
  LVITEMW item = {};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = state;
  SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

}  // namespace

void FindList::Attach(HWND list, UINT digitCommand, UINT takeCommand) {
  list_ = list;
  digitCommand_ = digitCommand;
  takeCommand_ = takeCommand;
  LoadText(joint_, IDS_FIND_JOINT);
  SetWindowSubclass(list, Keys, 1, reinterpret_cast<DWORD_PTR>(this));
  MakeRowList(list);
}

// The list takes every key: a digit goes to the page, the action key takes the highlighted
// item, the arrows move the highlight, and no character reaches the list's own search.
LRESULT CALLBACK FindList::Keys(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self) {
  switch (message) {
    case WM_GETDLGCODE: return DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
      if (reinterpret_cast<FindList*>(self)->OnKey(wParam)) return 0;
      break;
    case WM_CHAR: return 0;
    case WM_NCDESTROY: RemoveWindowSubclass(list, Keys, 1); break;
    default: break;
  }
  return DefSubclassProc(list, message, wParam, lParam);
}

bool FindList::OnKey(WPARAM key) {
  HWND const page = GetParent(list_);
  auto const highlight = static_cast<std::ptrdiff_t>(highlight_);
  auto const screenful = static_cast<std::ptrdiff_t>(PageRows());
  if (IsDigitKey(key)) {
    SendMessageW(page, WM_COMMAND, MAKEWPARAM(digitCommand_, DigitOf(key)), reinterpret_cast<LPARAM>(list_));
    return true;
  }
  switch (key) {
    case VK_RETURN: PostMessageW(page, WM_COMMAND, takeCommand_, 0); return true;
    case VK_UP: MoveTo(highlight - 1); return true;
    case VK_DOWN: MoveTo(highlight + 1); return true;
    case VK_LEFT:
    case VK_PRIOR: MoveTo(highlight - screenful); return true;
    case VK_RIGHT:
    case VK_NEXT: MoveTo(highlight + screenful); return true;
    case VK_HOME: MoveTo(0); return true;
    case VK_END: MoveTo(static_cast<std::ptrdiff_t>(rows_.size()) - 1); return true;
    default: return false;
  }
}

void FindList::Show(std::u16string_view digits) { ShowRows(candidates_.Narrow(digits)); }

void FindList::ShowRows(std::vector<std::size_t> rows) {
  rows_ = std::move(rows);
  top_ = 0;
  highlight_ = 0;
  Refresh();
}

void FindList::MoveTo(std::ptrdiff_t row) {
  if (rows_.empty()) return;
  auto const last = static_cast<std::ptrdiff_t>(rows_.size()) - 1;
  highlight_ = static_cast<std::size_t>(row < 0 ? 0 : row > last ? last : row);
  std::size_t const screenful = PageRows();
  if (highlight_ < top_) top_ = highlight_;
  if (highlight_ >= top_ + screenful) top_ = highlight_ + 1 - screenful;
  // A screenful that grew (the page laid out again) shows rows above rather than blank ones.
  if (top_ + screenful > rows_.size()) top_ = rows_.size() > screenful ? rows_.size() - screenful : 0;
  Refresh();
}

void FindList::Fit() {
  if (!list_) return;
  RECT client;
  GetClientRect(list_, &client);
  SendMessageW(list_, LVM_SETCOLUMNWIDTH, 0, client.right);
  MoveTo(static_cast<std::ptrdiff_t>(highlight_));
}

std::size_t FindList::PageRows() const {
  RECT client;
  GetClientRect(list_, &client);
  auto const height = static_cast<LONG>(RowHeight());
  return client.bottom > height ? static_cast<std::size_t>(client.bottom / height) : 1;
}

void FindList::Refresh() {
  std::size_t const rest = rows_.size() - top_;
  std::size_t const screenful = PageRows();
  auto const shown = static_cast<WPARAM>(rest < screenful ? rest : screenful);
  // The highlight leaves the one row that has it; the list view gets its few rows (it keeps no
  // texts and asks for the rows it paints), then the highlight.
  for (UINT const state : {LVNI_SELECTED, LVNI_FOCUSED}) {
    auto const row = SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), state);
    if (row >= 0) SetRowState(list_, static_cast<int>(row), 0);
  }
  if (static_cast<WPARAM>(SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0)) != shown)
    SendMessageW(list_, LVM_SETITEMCOUNT, shown, LVSICF_NOSCROLL);
  if (shown > 0) SetRowState(list_, static_cast<int>(highlight_ - top_), LVIS_SELECTED | LVIS_FOCUSED);
  InvalidateRect(list_, nullptr, TRUE);
}

MenuItem* FindList::Highlighted() const {
  return highlight_ < rows_.size() ? candidates_.Item(rows_[highlight_]) : nullptr;
}

// Two lines of the list's text beside the item's picture.
UINT FindList::RowHeight() const {
  int const lines = 2 * LineHeight(list_) + Scaled(6);
  int const picture = GetSystemMetrics(SM_CYSMICON) + Scaled(4);
  return static_cast<UINT>(lines > picture ? lines : picture);
}

// The caption on the first line, the popups it lives in on the second; either ends in "..."
// where the row is too narrow for it. With more rows than a screenful, the scroll mark.
void FindList::Draw(DRAWITEMSTRUCT const& draw) const {
  PaintListRow(draw);
  std::size_t const row = top_ + draw.itemID;
  if (row >= rows_.size()) return;
  MenuItem const& item = *candidates_.Item(rows_[row]);
  RECT r = draw.rcItem;
  int const size = GetSystemMetrics(SM_CYSMICON);
  r.left += Scaled(2);
  ImageList_Draw(icons_, item.icon, draw.hDC, r.left, r.top + (r.bottom - r.top - size) / 2, ILD_TRANSPARENT);
  r.left += GetSystemMetrics(SM_CXSMICON) + Scaled(4);
  r.right -= Scaled(8);  // room for the scroll mark
  RECT first = r;
  first.bottom = r.top + (r.bottom - r.top) / 2;
  RECT second = r;
  second.top = first.bottom;
  UINT const format = DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
  DrawTextW(draw.hDC, item.Caption().c_str(), static_cast<int>(item.Caption().size()), &first, format | DT_BOTTOM);
  std::wstring const path = PopupPath(item, joint_);
  DrawTextW(draw.hDC, path.c_str(), static_cast<int>(path.size()), &second, format | DT_TOP);
  DrawScrollMark(draw.hDC, draw.rcItem);
}

// A thin bar down the rows' right edge whose darker part stands where the screenful shown
// lies among all rows; each row draws its own slice of it.
void FindList::DrawScrollMark(HDC dc, RECT const& row) const {
  std::size_t const screenful = PageRows();
  if (rows_.size() <= screenful) return;
  auto const height = static_cast<double>(screenful * RowHeight());
  auto const count = static_cast<double>(rows_.size());
  int const thumbTop = static_cast<int>(height * static_cast<double>(top_) / count);
  int thumbBottom = static_cast<int>(height * static_cast<double>(top_ + screenful) / count);
  if (thumbBottom < thumbTop + Scaled(6)) thumbBottom = thumbTop + Scaled(6);
  RECT track = row;
  track.left = row.right - Scaled(4);
  FillRect(dc, &track, GetSysColorBrush(COLOR_BTNFACE));
  RECT thumb = track;
  if (thumbTop > thumb.top) thumb.top = thumbTop;
  if (thumbBottom < thumb.bottom) thumb.bottom = thumbBottom;
  if (thumb.top < thumb.bottom) FillRect(dc, &thumb, GetSysColorBrush(COLOR_BTNSHADOW));
}

void FindList::FillText(NMLVDISPINFOW& info) const {
  if (!(info.item.mask & LVIF_TEXT) || !info.item.pszText || info.item.cchTextMax <= 0) return;
  std::size_t const row = top_ + static_cast<std::size_t>(info.item.iItem);
  wchar_t const* caption = row < rows_.size() ? candidates_.Item(rows_[row])->Caption().c_str() : L"";
  lstrcpynW(info.item.pszText, caption, info.item.cchTextMax);
}
