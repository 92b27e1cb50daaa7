#include "find/FindDialog.h"

#include <wchar.h>

#include "device/Device.h"
#include "find/UseScores.h"
#include "menu/MenuItem.h"
#include "support/Gdi.h"
#include "support/Program.h"
#include "ui/Layout.h"
#include "ui/Text.h"

namespace {

// Digits beyond a caption's longest (127 characters) could find nothing more.
std::size_t const kLongestDigits = 127;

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

template <UINT Bar>
BOOL FindPage<Bar>::OnInit() {
  HWND const page = this->Window();
  wchar_t title[kTextCapacity] = {};
  LoadText(title, IDS_FIND);
  SetWindowTextW(page, title);
  label_ = GetDlgItem(page, IDC_FIND_LABEL);
  if (!list_.Attach(GetDlgItem(page, IDC_FIND_LIST), kFindDigitCommand, IDM_FIND_TAKE)) {
    MessageBeep(0);
    this->Close(page, 2);
    return FALSE;
  }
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
    case IDM_FIND_FORGET: ForgetUse(); return TRUE;
    case IDCANCEL:
    case IDM_FIND_CANCEL: this->Close(this->Window(), 2); return TRUE;
    default: return FALSE;
  }
}

template <UINT Bar>
void FindPage<Bar>::Type(char16_t digit) {
  if (digit < u'0' || digit > u'9') return;
  if (digits_.size() >= kLongestDigits) {  // longer than any caption the editor makes: nothing more to find
    MessageBeep(0);
    return;
  }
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
  // taller than that (digits enough to wrap on a narrow screen) lays the page out again, and so
  // does a line that is no longer that tall (the digits taken back).
  RECT label;
  GetClientRect(label_, &label);
  wchar_t hint[kTextCapacity] = {};
  LoadText(hint, IDS_FIND_HINT);
  int const shown = WrappedHeight(label_, text, label.right);
  int const room = WrappedHeight(label_, hint, label.right);
  if (shown > label.bottom || (label.bottom > room && shown < label.bottom)) {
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
void FindPage<Bar>::ForgetUse() {
  wchar_t question[kTextCapacity] = {};
  wchar_t title[kTextCapacity] = {};
  LoadText(question, IDS_FIND_FORGET_QUESTION);
  LoadText(title, IDS_CONFIRM);
  if (device::ShowMessageBox(this->Window(), question, title, MB_YESNO | MB_ICONEXCLAMATION) != IDYES) return;
  if (UseScores* scores = ProgramUseScores()) scores->Clear();
  candidates_.ForgetScores();
  Narrow();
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
  list_.Fit();
}

template class FindPage<IDR_FIND_RUN_BAR>;
template class FindPage<IDR_FIND_SELECT_BAR>;
