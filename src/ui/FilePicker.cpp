#include "ui/FilePicker.h"

#include <commctrl.h>
#include <stdio.h>
#include <wchar.h>

#include "device/Device.h"
#include "support/DirListing.h"
#include "ui/IconList.h"
#include "ui/Layout.h"
#include "ui/Text.h"
#include "support/Files.h"

namespace {

wchar_t const kListOwner[] = L"FilePickerDialog";

bool IsRootFolder(wchar_t const* folder) { return folder[0] == L'\\' && folder[1] == L'\0'; }

}  // namespace

int PickFile(FilePickerRequest& request, HWND owner) {
  FilePickerDialog dialog(request);
  if (dialog.DoModal(owner) != 1) return 0;
  if (request.result) lstrcpynW(request.result, dialog.Result(), MAX_PATH);
  return 1;
}

void BrowseStart(wchar_t const* text, wchar_t* folder, wchar_t* filter) {
  lstrcpyW(folder, L"\\");
  filter[0] = L'\0';
  if (!text || !text[0]) return;
  wchar_t const* dot = wcsrchr(text, L'.');
  if (dot && dot[1]) swprintf(filter, MAX_PATH, L"*.%ls", dot + 1);
  lstrcpynW(folder, text, MAX_PATH);
  size_t const length = wcslen(folder);
  if (length && folder[length - 1] == L'\\') folder[length - 1] = L'\0';
  if (wchar_t* slash = wcsrchr(folder, L'\\')) slash[1] = L'\0';
  else lstrcpyW(folder, L"\\");
}

FilePickerDialog::FilePickerDialog(FilePickerRequest& request)
    : request_(request), icons_(std::make_unique<IconList>()) {}

FilePickerDialog::~FilePickerDialog() = default;

BOOL FilePickerDialog::OnInit() {
  HWND const dialog = Window();
  list_ = GetDlgItem(dialog, IDC_FILE_LIST);
  filter_ = GetDlgItem(dialog, IDC_FILE_FILTER);
  RECT client;
  GetClientRect(dialog, &client);
  OnLayout(client.right, client.bottom);

  if (request_.startFolder && request_.startFolder[0]) {
    lstrcpynW(folder_, request_.startFolder, MAX_PATH - 1);
    size_t const length = wcslen(folder_);
    if (folder_[length - 1] != L'\\') lstrcatW(folder_, L"\\");
  }
  for (wchar_t const* filter = request_.filters; filter && *filter; filter += wcslen(filter) + 1)
    SendMessageW(filter_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(filter));
  if (SendMessageW(filter_, LB_GETCOUNT, 0, 0) == 0) SendMessageW(filter_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"*.*"));
  LRESULT initial = LB_ERR;
  if (request_.initialFilter && request_.initialFilter[0])
    initial = SendMessageW(filter_, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(request_.initialFilter));
  SendMessageW(filter_, LB_SETCURSEL, initial == LB_ERR ? 0 : initial, 0);

  if (!request_.openMode && request_.result) SetDlgItemTextW(dialog, IDC_FILE_NAME, request_.result);
  wchar_t title[kTextCapacity] = {};
  if (request_.title && request_.title[0]) lstrcpynW(title, request_.title, kTextCapacity);
  else LoadText(title, IDS_SELECT_FILE);
  SetWindowTextW(dialog, title);

  RECT listClient;
  GetClientRect(list_, &listClient);
  wchar_t heading[kTextCapacity] = {};
  LVCOLUMNW column = {};
  column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
  column.fmt = LVCFMT_LEFT;
  column.pszText = heading;
  LoadText(heading, IDS_FILENAME);
  column.cx = listClient.right * 3 / 4 - 2;
  SendMessageW(list_, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
  LoadText(heading, IDS_SIZE);
  column.cx = listClient.right / 4 - 4;
  SendMessageW(list_, LVM_INSERTCOLUMNW, 1, reinterpret_cast<LPARAM>(&column));
  SendMessageW(list_, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(icons_->Handle()));
  SendMessageW(list_, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);

  ListFolder();
  SetPropW(list_, kListOwner, this);
  listProc_ = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(list_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ListProc)));
  SetFocus(list_);
  return FALSE;  // the focus is set
}

void FilePickerDialog::OnLayout(int width, int height) {
  HWND const dialog = Window();
  if (!dialog) return;
  // The phone's dialogs have no caption, so their window and client sizes agree: the client
  // size keeps the list inside the dialog here too.
  int top = 2;
  device::MakeSpinner(GetDlgItem(dialog, IDC_FILE_FILTER), nullptr);
  for (UINT id : {IDC_FILE_NAME, IDC_FILE_FILTER, IDC_FOLDER_LABEL}) {
    HWND control = GetDlgItem(dialog, id);
    RECT rect;
    GetWindowRect(control, &rect);
    int const controlHeight = rect.bottom - rect.top;
    MoveWindow(control, 2, top, width - 4, controlHeight, FALSE);
    top += controlHeight + 2;
  }
  MoveWindow(GetDlgItem(dialog, IDC_FILE_LIST), 2, top, width - 4, height - top - 2, FALSE);
  SendDlgItemMessageW(dialog, IDC_FILE_FILTER_SPIN, UDM_SETBUDDY,
                      reinterpret_cast<WPARAM>(GetDlgItem(dialog, IDC_FILE_FILTER)), 0);
  InvalidateRect(dialog, nullptr, TRUE);
}

void FilePickerDialog::AddRow(wchar_t const* name, UINT kindText, RowKind kind, int icon) {
  LVITEMW row = {};
  row.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
  row.iItem = static_cast<int>(SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0));
  row.pszText = const_cast<wchar_t*>(name);
  row.iImage = icon;
  row.lParam = kind;
  int const index = static_cast<int>(SendMessageW(list_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&row)));
  wchar_t text[kTextCapacity] = {};
  LoadText(text, kindText);
  LVITEMW cell = {};
  cell.iSubItem = 1;
  cell.pszText = text;
  SendMessageW(list_, LVM_SETITEMTEXTW, index, reinterpret_cast<LPARAM>(&cell));
}

void FilePickerDialog::ListFolder() {
  HCURSOR const previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  SendMessageW(list_, WM_SETREDRAW, FALSE, 0);
  SendMessageW(list_, LVM_DELETEALLITEMS, 0, 0);
  icons_->Reset();
  if (!IsRootFolder(folder_)) AddRow(L"..", IDS_UP, kUpRow, kIconUp);

  wchar_t filter[MAX_PATH] = L"*.*";
  LRESULT const selected = SendMessageW(filter_, LB_GETCURSEL, 0, 0);
  if (selected != LB_ERR && SendMessageW(filter_, LB_GETTEXTLEN, selected, 0) < MAX_PATH)
    SendMessageW(filter_, LB_GETTEXT, selected, reinterpret_cast<LPARAM>(filter));
  wchar_t const* dot = wcsrchr(filter, L'.');
  wchar_t const* extension = dot ? dot + 1 : filter;
  DirListing listing(folder_, &extension, 1, request_.foldersOnly);
  for (int i = 0; i < listing.Folders().Count(); ++i)
    AddRow(static_cast<wchar_t const*>(listing.Folders().At(i)), IDS_DIR, kFolderRow, kIconFolder);
  for (int i = 0; i < listing.Files().Count(); ++i) {
    auto const* name = static_cast<wchar_t const*>(listing.Files().At(i));
    wchar_t path[MAX_PATH] = {};
    lstrcpyW(path, folder_);
    int icon = Append(path, name) ? icons_->IconFor(path) : kIconItem;
    AddRow(name, IDS_FILE, kFileRow, icon);
  }

  SetDlgItemTextW(Window(), IDC_FOLDER_LABEL, folder_);
  SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
  SetCursor(previous);
  LVITEMW state = {};
  state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  state.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(list_, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state));
  SendMessageW(list_, LVM_ENSUREVISIBLE, 0, FALSE);
}

bool FilePickerDialog::Append(wchar_t* path, wchar_t const* tail) const { return JoinPath(path, MAX_PATH, tail); }

void FilePickerDialog::OnSelectionChanged(NMLISTVIEW const& change) {
  if (!(change.uNewState & LVIS_SELECTED) || (change.uOldState & LVIS_SELECTED) || change.iItem < 0) return;
  if (change.lParam == kFileRow) {
    wchar_t name[MAX_PATH] = {};
    LVITEMW cell = {};
    cell.pszText = name;
    cell.cchTextMax = MAX_PATH;
    SendMessageW(list_, LVM_GETITEMTEXTW, change.iItem, reinterpret_cast<LPARAM>(&cell));
    SetDlgItemTextW(Window(), IDC_FILE_NAME, name);
  } else if (request_.openMode) {
    SetDlgItemTextW(Window(), IDC_FILE_NAME, L"");
  }
}

void FilePickerDialog::Activate(bool ok) {
  wchar_t typed[MAX_PATH] = {};
  GetDlgItemTextW(Window(), IDC_FILE_NAME, typed, MAX_PATH);
  int const row = GetSelectedListIndex(list_);
  if (row < 0) {
    if (!typed[0]) return;
    lstrcpyW(result_, folder_);
    if (Append(result_, typed)) Validate();
    return;
  }
  wchar_t name[MAX_PATH] = {};
  LVITEMW item = {};
  item.mask = LVIF_TEXT | LVIF_PARAM;
  item.iItem = row;
  item.pszText = name;
  item.cchTextMax = MAX_PATH;
  SendMessageW(list_, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
  switch (item.lParam) {
    case kFileRow:
      lstrcpyW(result_, folder_);
      if (Append(result_, name)) Validate();
      return;
    case kUpRow: {
      folder_[wcslen(folder_) - 1] = L'\0';
      wchar_t* slash = wcsrchr(folder_, L'\\');
      if (slash) slash[1] = L'\0';
      else lstrcpyW(folder_, L"\\");
      ListFolder();
      return;
    }
    default:
      if (!ok) {
        wchar_t next[MAX_PATH] = {};
        lstrcpyW(next, folder_);
        if (Append(next, name) && Append(next, L"\\")) {
          lstrcpyW(folder_, next);
          ListFolder();
        }
        return;
      }
      lstrcpyW(result_, folder_);
      if (request_.openMode ? Append(result_, name) && Append(result_, L"\\") : Append(result_, typed)) Validate();
      return;
  }
}

void FilePickerDialog::Validate() {
  HWND const dialog = Window();
  DWORD const attributes = GetFileAttributesW(result_);
  bool const exists = attributes != INVALID_FILE_ATTRIBUTES;
  bool const isFolder = exists && (attributes & FILE_ATTRIBUTE_DIRECTORY);
  wchar_t format[kTextCapacity] = {};
  wchar_t caption[kTextCapacity] = {};
  wchar_t text[kTextCapacity + MAX_PATH] = {};
  LoadText(caption, IDS_WARNING);
  if (request_.openMode && request_.mustExist && (!exists || isFolder != request_.foldersOnly)) {
    LoadText(format, IDS_NOT_EXIST);
    swprintf(text, ARRAYSIZE(text), format, result_);
    device::ShowMessageBox(dialog, text, caption, MB_ICONEXCLAMATION | MB_OK);
    return;
  }
  if (!request_.openMode && request_.confirmOverwrite && exists && !isFolder) {
    LoadText(format, IDS_OVERWRITE);
    swprintf(text, ARRAYSIZE(text), format, result_);
    if (device::ShowMessageBox(dialog, text, caption, MB_ICONEXCLAMATION | MB_YESNO) != IDYES) return;
  }
  Close(dialog, 1);
}

BOOL FilePickerDialog::OnCommand(UINT id, UINT notification) {
  switch (id) {
    case IDOK:
    case IDM_OK: Activate(true); return TRUE;
    case IDCANCEL:
    case IDM_CANCEL: Close(Window(), 2); return TRUE;
    case IDC_FILE_FILTER:
      if (notification == LBN_SELCHANGE) ListFolder();
      return TRUE;
    default: return FALSE;
  }
}

BOOL FilePickerDialog::OnMessage(UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_NOTIFY) return FALSE;
  auto const* header = reinterpret_cast<NMHDR const*>(lParam);
  if (header->hwndFrom != list_) return FALSE;
  if (header->code == LVN_ITEMCHANGED) OnSelectionChanged(*reinterpret_cast<NMLISTVIEW const*>(lParam));
  else if (header->code == NM_DBLCLK) Activate(false);
  return FALSE;
}

LRESULT FilePickerDialog::OnListKey(WPARAM key, LPARAM lParam) {
  DWORD const now = GetTickCount();
  if (keyTaken_ && now - lastKeyTick_ <= 100) {
    lastKeyTick_ = now;  // a bounce of the key just handled
    return 0;
  }
  int const selected = GetSelectedListIndex(list_);
  int const count = static_cast<int>(SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0));
  HWND const dialog = Window();
  if (key == VK_RETURN) {
    Activate(false);
  } else if (key == VK_UP && selected <= 0) {
    SetFocus(filter_);
  } else if (key == VK_DOWN && count == selected + 1) {
    SetFocus(GetDlgItem(dialog, IDC_FILE_NAME));
  } else {
    return CallWindowProcW(listProc_, list_, WM_KEYDOWN, key, lParam);
  }
  keyTaken_ = true;
  lastKeyTick_ = now;
  return 0;
}

LRESULT CALLBACK FilePickerDialog::ListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = static_cast<FilePickerDialog*>(GetPropW(list, kListOwner));
  switch (message) {
    case WM_GETDLGCODE: return DLGC_WANTALLKEYS;
    case WM_KEYDOWN: return self->OnListKey(wParam, lParam);
    case WM_NCDESTROY: {
      RemovePropW(list, kListOwner);
      SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(self->listProc_));
      return CallWindowProcW(self->listProc_, list, message, wParam, lParam);
    }
    default: return CallWindowProcW(self->listProc_, list, message, wParam, lParam);
  }
}
