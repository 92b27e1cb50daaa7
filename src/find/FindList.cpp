#include "find/FindList.h"

#include <algorithm>

#include "find/MarkedText.h"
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

bool FindList::Attach(HWND list, UINT digitCommand, UINT takeCommand) {
  list_ = nullptr;
  // A list that does not pass its keys here would ignore every digit.
  if (!list || !IsWindow(list) || !SetWindowSubclass(list, Keys, 1, reinterpret_cast<DWORD_PTR>(this))) return false;
  list_ = list;
  digitCommand_ = digitCommand;
  takeCommand_ = takeCommand;
  wchar_t text[kTextCapacity] = {};
  LoadText(text, IDS_FIND_JOINT);
  joint_ = text;
  LoadText(text, IDS_FIND_MOST_USED);
  mostUsedText_ = text;
  marked_.Reset(CreateMarkedFont(reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0))));
  MakeRowList(list);
  return true;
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

void FindList::Show(std::u16string_view digits) {
  digits_ = digits;
  if (!digits.empty()) return ShowRows(candidates_.Narrow(digits));
  // The items used most, then every item in the menu's order, as a phone never used lists them.
  std::vector<std::size_t> rows = candidates_.MostUsed(kMostUsedShown);
  std::size_t const mostUsed = rows.size();
  rows.reserve(mostUsed + candidates_.Size());
  for (std::size_t i = 0; i < candidates_.Size(); ++i) rows.push_back(i);
  ShowRows(std::move(rows), mostUsed);
}

void FindList::ShowRows(std::vector<std::size_t> rows, std::size_t mostUsed) {
  rows_ = std::move(rows);
  mostUsed_ = mostUsed < rows_.size() ? mostUsed : rows_.size();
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

// The caption on the first line, the letters the digits matched marked; the popups it lives in
// on the second, after a word that says so for the items used most. Either ends in "..." where
// the row is too narrow for it. With more rows than a screenful, the scroll mark.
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
  std::wstring_view const caption = item.Caption();
  std::vector<bool> const marks = keypad::MatchedUnits(
      std::u16string_view(reinterpret_cast<char16_t const*>(caption.data()), caption.size()), digits_);
  DrawMarkedLine(draw.hDC, first, caption, marks, marked_.Get(), DT_BOTTOM);
  std::wstring const path = candidates_.PathOf(rows_[row], joint_);
  if (row < mostUsed_) {
    // The word in the marked face, then the path.
    std::wstring const line = mostUsedText_ + path;
    std::vector<bool> word(line.size(), false);
    std::size_t end = mostUsedText_.size();
    while (end > 0 && mostUsedText_[end - 1] == L' ') --end;
    std::fill(word.begin(), word.begin() + static_cast<std::ptrdiff_t>(end), true);
    DrawMarkedLine(draw.hDC, second, line, word, marked_.Get(), DT_TOP);
  } else {
    DrawMarkedLine(draw.hDC, second, path, {}, nullptr, DT_TOP);
  }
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
