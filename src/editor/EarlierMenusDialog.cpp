#include "editor/EarlierMenusDialog.h"

#include <wchar.h>

#include "device/Device.h"
#include "editor/EarlierPreviewDialog.h"
#include "history/ReplaceMenu.h"
#include "menu/MenuEngine.h"
#include "menu/MenuFile.h"
#include "menu/MenuRecord.h"
#include "support/Gdi.h"
#include "ui/IconList.h"
#include "ui/Layout.h"
#include "ui/ListKeys.h"
#include "ui/Text.h"

namespace {

// The moment a copy was kept, in the phone's own short date and time.
std::wstring KeptWhen(FILETIME const& kept) {
  FILETIME local;
  SYSTEMTIME time;
  if (!FileTimeToLocalFileTime(&kept, &local) || !FileTimeToSystemTime(&local, &time)) return L"?";
  wchar_t date[64] = {};
  wchar_t clock[64] = {};
  GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &time, nullptr, date, 64);
  GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &time, nullptr, clock, 64);
  return std::wstring(date) + L" " + clock;
}

// "12/18/2026 8:28 AM, copy 12": when a copy was kept and its number, which tells apart two
// copies of one menu kept in the same minute with as many items.
std::wstring WhenAndNumber(EarlierMenu const& copy) {
  wchar_t format[kTextCapacity] = {};
  LoadText(format, IDS_EARLIER_WHEN);
  std::wstring const when = KeptWhen(copy.kept);
  std::wstring text(wcslen(format) + when.size() + 16, L'\0');
  int const length = swprintf(text.data(), text.size(), format, when.c_str(), static_cast<unsigned>(copy.number));
  text.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
  return text;
}

// A string-table text with one number in it, in its singular form for one.
std::wstring Counted(std::size_t count, UINT one, UINT many) {
  wchar_t format[kTextCapacity] = {};
  LoadText(format, count == 1 ? one : many);
  wchar_t text[kTextCapacity] = {};
  swprintf(text, kTextCapacity, format, static_cast<unsigned>(count));
  return text;
}

// "Right menu, 12 items": the first line of a copy's row.
std::wstring MenuAndItems(EarlierMenu const& copy) {
  wchar_t menu[kTextCapacity] = {};
  LoadText(menu, copy.menu == kRightMenu ? IDS_EARLIER_RIGHT : IDS_EARLIER_LEFT);
  wchar_t format[kTextCapacity] = {};
  LoadText(format, copy.items == 1 ? IDS_EARLIER_ROW_ONE : IDS_EARLIER_ROW);
  wchar_t text[kTextCapacity] = {};
  swprintf(text, kTextCapacity, format, menu, static_cast<unsigned>(copy.items));
  return text;
}

}  // namespace

std::wstring DescribeEarlierMenu(EarlierMenu const& copy) { return MenuAndItems(copy) + L", " + WhenAndNumber(copy); }

BOOL EarlierMenusDialog::OnInit() {
  wchar_t title[kTextCapacity] = {};
  LoadText(title, IDS_EARLIER_MENUS);
  SetWindowTextW(Window(), title);
  list_ = GetDlgItem(Window(), IDC_EARLIER_LIST);
  note_ = GetDlgItem(Window(), IDC_EARLIER_NOTE);
  PostCommandOnEnter(list_, IDM_EARLIER_PREVIEW);
  MakeRowList(list_);
  Scan();
  SetFocus(list_);
  return FALSE;
}

void EarlierMenusDialog::Scan() {
  copies_ = ListEarlierMenus(folder_.c_str());
  SendMessageW(list_, LVM_DELETEALLITEMS, 0, 0);
  for (EarlierMenu const& copy : copies_.copies) AppendListRow(list_, DescribeEarlierMenu(copy).c_str());
  if (!copies_.copies.empty()) SelectListRow(list_, 0);
  SetWindowTextW(note_, Note().c_str());
  RECT client;
  GetClientRect(Window(), &client);
  OnLayout(client.right, client.bottom);
}

std::wstring EarlierMenusDialog::Note() const {
  std::wstring note;
  auto add = [&note](std::wstring const& line) { note += (note.empty() ? L"" : L"\r\n") + line; };
  if (copies_.copies.empty()) {
    wchar_t none[kTextCapacity] = {};
    LoadText(none, IDS_EARLIER_NONE);
    add(none);
  }
  if (copies_.damaged) add(Counted(copies_.damaged, IDS_EARLIER_DAMAGED_ONE, IDS_EARLIER_DAMAGED));
  if (copies_.missing) add(Counted(copies_.missing, IDS_EARLIER_MISSING_ONE, IDS_EARLIER_MISSING));
  return note;
}

EarlierMenu const* EarlierMenusDialog::Selected() const {
  int const row = GetSelectedListIndex(list_);
  if (row < 0 || static_cast<std::size_t>(row) >= copies_.copies.size()) return nullptr;
  return &copies_.copies[static_cast<std::size_t>(row)];
}

BOOL EarlierMenusDialog::OnCommand(UINT id, UINT) {
  switch (id) {
    case IDOK:
    case IDM_EARLIER_PREVIEW: PreviewSelected(); return TRUE;
    case IDM_EARLIER_RESTORE: RestoreSelected(); return TRUE;
    case IDCANCEL:
    case IDM_EARLIER_CLOSE: Close(Window(), 2); return TRUE;
    default: return FALSE;
  }
}

void EarlierMenusDialog::PreviewSelected() {
  EarlierMenu const* copy = Selected();
  if (!copy) return;
  FileBytes bytes;
  if (!ReadEarlierMenu(*copy, bytes)) {
    ShowFileWarning(Window(), IDS_EARLIER_NOT_RESTORED, copy->path.c_str());
    Scan();
    return;
  }
  EarlierPreviewDialog preview(DescribeEarlierMenu(*copy), menufile::ParseMenuFile(bytes.data(), bytes.size()),
                               engine_.Icons().Handle());
  if (preview.DoModal(Window()) == 1) RestoreSelected();
}

void EarlierMenusDialog::RestoreSelected() {
  EarlierMenu const* selected = Selected();
  if (!selected) return;
  EarlierMenu const copy = *selected;
  if (engine_.unreadable[copy.menu]) {
    // Its file is never written over (ReplaceMenu refuses): say so rather than ask.
    wchar_t path[MAX_PATH] = {};
    MenuFilePath(copy.menu, path);
    ShowFileWarning(Window(), IDS_EARLIER_UNREADABLE, path);
    return;
  }
  std::wstring const description = DescribeEarlierMenu(copy);
  wchar_t format[kTextCapacity] = {};
  wchar_t title[kTextCapacity] = {};
  LoadText(format, IDS_EARLIER_CONFIRM);
  LoadText(title, IDS_CONFIRM);
  std::wstring question(wcslen(format) + description.size() + 1, L'\0');
  swprintf(question.data(), question.size(), format, description.c_str());
  if (device::ShowMessageBox(Window(), question.c_str(), title, MB_YESNO | MB_ICONEXCLAMATION) != IDYES) return;

  // Read again: a copy damaged since the list was made is never used.
  FileBytes bytes;
  if (!ReadEarlierMenu(copy, bytes)) {
    ShowFileWarning(Window(), IDS_EARLIER_NOT_RESTORED, copy.path.c_str());
    Scan();
    return;
  }
  // A restore begins a new session, so its write keeps the menu as it is now among the copies.
  MenuEngine::EarlierCopy const sessions[2] = {engine_.earlier[0], engine_.earlier[1]};
  BeginEditingSession(engine_);
  if (!ReplaceMenu(engine_, copy.menu, bytes.data(), bytes.size())) {
    // Nothing changed (the copy is whole, so the user said No to a restore too large to undo,
    // or the tree took no more items), and the session goes on as it was.
    engine_.earlier[0] = sessions[0];
    engine_.earlier[1] = sessions[1];
    return;
  }
  Close(Window(), 1);
}

BOOL EarlierMenusDialog::OnHotKey(WPARAM, LPARAM lParam) {
  if (LOWORD(lParam) & 0x1000) Close(Window(), 2);  // Back closes the list when released
  return TRUE;
}

BOOL EarlierMenusDialog::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITMENUPOPUP: OnInitMenuPopup(reinterpret_cast<HMENU>(wParam), LOWORD(lParam)); return TRUE;
    case WM_MEASUREITEM: reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = RowHeight(); return TRUE;
    case WM_DRAWITEM: Draw(*reinterpret_cast<DRAWITEMSTRUCT const*>(lParam)); return TRUE;
    default: return FALSE;
  }
}

void EarlierMenusDialog::OnInitMenuPopup(HMENU menu, UINT softKeyCommand) {
  if (softKeyCommand != IDM_EARLIER_MENU) return;
  bool const chosen = Selected() != nullptr;
  for (UINT command : {IDM_EARLIER_PREVIEW, IDM_EARLIER_RESTORE})
    EnableMenuItem(menu, command, MF_BYCOMMAND | (chosen ? MF_ENABLED : MF_GRAYED));
}

// Two lines of the list's text beside the menu's picture.
UINT EarlierMenusDialog::RowHeight() const {
  HWND const list = list_ ? list_ : GetDlgItem(Window(), IDC_EARLIER_LIST);
  int text = 0;
  if (HDC dc = GetDC(list)) {
    {
      ScopedSelect font(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(list, WM_GETFONT, 0, 0)));
      TEXTMETRICW metrics = {};
      if (GetTextMetricsW(dc, &metrics)) text = metrics.tmHeight;
    }
    ReleaseDC(list, dc);
  }
  int const lines = 2 * text + Scaled(6);
  int const picture = GetSystemMetrics(SM_CYSMICON) + Scaled(4);
  return static_cast<UINT>(lines > picture ? lines : picture);
}

// Which menu and how many items on the first line, when the copy was kept and its number on the
// second.
void EarlierMenusDialog::Draw(DRAWITEMSTRUCT const& draw) {
  PaintListRow(draw);
  if (draw.itemID >= copies_.copies.size()) return;
  EarlierMenu const& copy = copies_.copies[draw.itemID];
  RECT r = draw.rcItem;
  int const size = GetSystemMetrics(SM_CYSMICON);
  r.left += Scaled(2);
  ImageList_Draw(engine_.Icons().Handle(), kIconRoot, draw.hDC, r.left, r.top + (r.bottom - r.top - size) / 2,
                 ILD_TRANSPARENT);
  r.left += GetSystemMetrics(SM_CXSMICON) + Scaled(4);
  r.right -= Scaled(2);
  RECT first = r;
  first.bottom = r.top + (r.bottom - r.top) / 2;
  RECT second = r;
  second.top = first.bottom;
  UINT const format = DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
  DrawTextW(draw.hDC, MenuAndItems(copy).c_str(), -1, &first, format | DT_BOTTOM);
  DrawTextW(draw.hDC, WhenAndNumber(copy).c_str(), -1, &second, format | DT_TOP);
}

void EarlierMenusDialog::OnLayout(int width, int height) {
  if (!list_ || !IsWindow(list_)) return;
  // The page keeps a few pixels below its last control, so that it never needs to scroll.
  int const margin = Scaled(4);
  int const noteHeight = WrappedTextHeight(note_, width - 2 * margin);
  int const listBottom = height - margin - (noteHeight > 0 ? noteHeight + margin : 0);
  MoveWindow(list_, margin, margin, width - 2 * margin, listBottom - margin, TRUE);
  MoveWindow(note_, margin, listBottom + margin, width - 2 * margin, noteHeight, TRUE);
  ShowWindow(note_, noteHeight > 0 ? SW_SHOWNA : SW_HIDE);
  RECT listClient;
  GetClientRect(list_, &listClient);
  SendMessageW(list_, LVM_SETCOLUMNWIDTH, 0, listClient.right);
}
