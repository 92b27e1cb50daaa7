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

int const kRowLines = 3;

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

// A string-table text with one number in it, in its singular form for one.
std::wstring Counted(std::size_t count, UINT one, UINT many) {
  wchar_t format[kTextCapacity] = {};
  LoadText(format, count == 1 ? one : many);
  wchar_t text[kTextCapacity] = {};
  swprintf(text, kTextCapacity, format, static_cast<unsigned>(count));
  return text;
}

// "Right menu, copy 12": which menu a copy is of and its number, which tells apart two copies of
// one menu kept in the same minute with as many items. The first line of a copy's row.
std::wstring MenuAndNumber(EarlierMenu const& copy) {
  wchar_t menu[kTextCapacity] = {};
  LoadText(menu, copy.menu == kRightMenu ? IDS_EARLIER_RIGHT : IDS_EARLIER_LEFT);
  wchar_t format[kTextCapacity] = {};
  LoadText(format, IDS_EARLIER_COPY);
  wchar_t text[kTextCapacity] = {};
  swprintf(text, kTextCapacity, format, menu, static_cast<unsigned>(copy.number));
  return text;
}

// "12 items": the second line.
std::wstring Items(EarlierMenu const& copy) { return Counted(copy.items, IDS_EARLIER_ITEMS_ONE, IDS_EARLIER_ITEMS); }

}  // namespace

std::wstring DescribeEarlierMenu(EarlierMenu const& copy) {
  return MenuAndNumber(copy) + L", " + Items(copy) + L", " + KeptWhen(copy.kept);
}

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
  bool notWhole = false;
  if (!ReplaceMenu(engine_, copy.menu, bytes.data(), bytes.size(), &notWhole)) {
    // Nothing changed (the copy is whole, so the user said No to a restore too large to undo,
    // or the tree took no more items and what went in was taken back), and the session goes
    // on as it was.
    engine_.earlier[0] = sessions[0];
    engine_.earlier[1] = sessions[1];
    if (notWhole) ShowMessage(Window(), IDS_EARLIER_NOT_WHOLE, IDS_WARNING);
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

// Three lines of the list's text beside the menu's picture: a phone's screen is too narrow for
// a copy's number beside the date or the items beside the menu.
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
  int const lines = kRowLines * text + Scaled(6);
  int const picture = GetSystemMetrics(SM_CYSMICON) + Scaled(4);
  return static_cast<UINT>(lines > picture ? lines : picture);
}

// Which menu and the copy's number on the first line, how many items on the second, when the
// copy was kept on the third.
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
  // The lines share the row's height less its margin, half of which is above the first.
  int const margin = Scaled(6);
  int const line = (r.bottom - r.top - margin) / kRowLines;
  std::wstring const lines[kRowLines] = {MenuAndNumber(copy), Items(copy), KeptWhen(copy.kept)};
  UINT const format = DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS | DT_VCENTER;
  for (int i = 0; i < kRowLines; ++i) {
    RECT text = r;
    text.top = r.top + margin / 2 + i * line;
    text.bottom = text.top + line;
    DrawTextW(draw.hDC, lines[i].c_str(), -1, &text, format);
  }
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
