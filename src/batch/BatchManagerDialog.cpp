/*
 * Lists the .btr files of the toolkit folder and runs file operations on the selected row. The
 * rows are the only record of the names: each operation reads its name back with SelectedName and
 * gets the path from BatchFilePath. An empty folder shows one row with empty text, which deleting,
 * copying and renaming ignore. After a new batch or a copy the list is read again with Scan;
 * deleting and renaming change just their own row, and only once the file operation has succeeded.
 */
#include "batch/BatchManagerDialog.h"

#include <wchar.h>

#include <string>

#include "support/Program.h"
#include "batch/BatchEditorDialog.h"
#include "batch/BatchFile.h"
#include "device/Device.h"
#include "ui/IconList.h"
#include "ui/Layout.h"
#include "ui/ListKeys.h"
#include "ui/Text.h"
#include "ui/TextInputDialog.h"
#include "support/Files.h"

namespace {

// How many copies of one batch Copy makes names for.
int const kMostCopies = 99;

}  // namespace

BOOL BatchManagerDialog::OnInit() {
  list_ = GetDlgItem(Window(), IDC_COMMAND_LIST);
  PostCommandOnEnter(list_, IDM_BATCH_EDIT);
  MakeRowList(list_);
  RECT client;
  GetClientRect(Window(), &client);
  OnLayout(client.right, client.bottom);
  Scan();
  // The focus is set by hand, and FALSE keeps the dialog manager from moving it, as usual for
  // WM_INITDIALOG.
  SetFocus(list_);
  return FALSE;
}

// Rebuilds the list from the disk. The selection ends on the first row, whatever was selected
// before.
void BatchManagerDialog::Scan() {
  SendMessageW(list_, LVM_DELETEALLITEMS, 0, 0);
  wchar_t folder[MAX_PATH] = {};
  // The result of CreateDirectoryW is not looked at, because the folder normally exists already.
  if (ProgramFolder(folder, true) > 0 && JoinPath(folder, MAX_PATH, L"toolkit")) CreateDirectoryW(folder, nullptr);
  std::wstring const pattern = std::wstring(folder) + L"\\*.btr";
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileW(pattern.c_str(), &entry);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      // In a do-while loop, continue goes to the condition, so the search still moves on to the
      // next entry.
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
      wchar_t* dot = wcsrchr(entry.cFileName, L'.');
      // The search pattern can also match a short 8.3 name, which lets in longer extensions such
      // as ".btrx"; this comparison keeps only the exact one, in either case. Just the last
      // extension is cut off: "a.b.btr" is listed as "a.b".
      if (!dot || _wcsicmp(dot + 1, L"btr") != 0) continue;
      *dot = L'\0';
      AppendListRow(list_, entry.cFileName);
    } while (FindNextFileW(search, &entry));
    FindClose(search);
  }
  if (SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0) == 0) AppendListRow(list_, L"");  // the placeholder
  SelectListRow(list_, 0);
}

// `name` must hold MAX_PATH characters. The placeholder row gives true with an empty name, so
// callers that need a file test name[0] as well.
bool BatchManagerDialog::SelectedName(wchar_t* name) const {
  int const row = GetSelectedListIndex(list_);
  if (row < 0) return false;
  LVITEMW item = {};
  item.pszText = name;
  item.cchTextMax = MAX_PATH;
  SendMessageW(list_, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
  return true;
}

BOOL BatchManagerDialog::OnCommand(UINT id, UINT) {
  switch (id) {
    case IDM_OK:
    case IDOK:
    case IDCANCEL: Close(Window(), 0); return TRUE;
    case IDM_BATCH_NEW: NewBatch(); return TRUE;
    case IDM_BATCH_EDIT: OpenSelected(); return TRUE;
    case IDM_BATCH_REMOVE: DeleteSelected(); return TRUE;
    case IDM_BATCH_COPY: CopySelected(); return TRUE;
    case IDM_BATCH_RENAME: RenameSelected(); return TRUE;
    default: return FALSE;
  }
}

void BatchManagerDialog::NewBatch() {
  BatchEditorDialog editor(nullptr, true);
  // Any result other than 1 leaves the list and its selection as they were.
  if (editor.DoModal(Window()) == 1) Scan();
}

void BatchManagerDialog::OpenSelected() {
  wchar_t name[MAX_PATH] = {};
  if (!SelectedName(name)) return;
  // On the placeholder row the editor gets the same arguments as in NewBatch: no name, and true.
  BatchEditorDialog editor(name[0] ? name : nullptr, name[0] == L'\0');
  editor.DoModal(Window());
}

void BatchManagerDialog::DeleteSelected() {
  wchar_t name[MAX_PATH] = {};
  if (!SelectedName(name) || !name[0]) return;
  wchar_t text[kTextCapacity] = {};
  wchar_t caption[kTextCapacity] = {};
  LoadText(text, IDS_DELETE_COMMAND);
  LoadText(caption, IDS_CONFIRM);
  if (device::ShowMessageBox(Window(), text, caption, MB_YESNO | MB_ICONEXCLAMATION) != IDYES) return;
  // When the file cannot be deleted its row stays, so the list still matches the folder.
  if (!DeleteFileW(BatchFilePath(name).c_str())) return;
  SendMessageW(list_, LVM_DELETEITEM, GetSelectedListIndex(list_), 0);
  // The last batch is gone: the placeholder comes back, so that there is a row to select.
  if (SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0) == 0) {
    AppendListRow(list_, L"");
    SelectListRow(list_, 0);
  }
}

void BatchManagerDialog::CopySelected() {
  wchar_t name[MAX_PATH] = {};
  if (!SelectedName(name) || !name[0]) return;
  // "copy NAME", or the first of "copy (2) NAME", "copy (3) NAME"... that is free: a copy
  // never replaces a file.
  std::wstring const from = BatchFilePath(name);
  // Only a name already in use leads to the next number; a too long path or another error ends the
  // loop with a warning. With "copy a" taken, the second round tries "copy (2) a".
  for (int number = 1; number <= kMostCopies; ++number) {
    std::wstring const copy =
        number == 1 ? std::wstring(L"copy ") + name : L"copy (" + std::to_wstring(number) + L") " + name;
    std::wstring const to = BatchFilePath(copy);
    if (to.empty()) {  // the copy's name makes the path too long
      ShowFileWarning(Window(), IDS_FILE_NOT_WRITTEN, copy.c_str());
      return;
    }
    // TRUE makes the copy fail when the target exists. Test and creation are thus one step, and no
    // file can appear between them.
    if (CopyFileW(from.c_str(), to.c_str(), TRUE)) {
      Scan();
      return;
    }
    if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) {
      ShowFileWarning(Window(), IDS_FILE_NOT_WRITTEN, to.c_str());
      return;
    }
  }
  // All the names up to number 99 were taken; the warning shows the first of them.
  ShowFileWarning(Window(), IDS_FILE_NOT_WRITTEN, BatchFilePath(std::wstring(L"copy ") + name).c_str());
}

void BatchManagerDialog::RenameSelected() {
  wchar_t name[MAX_PATH] = {};
  if (!SelectedName(name) || !name[0]) return;
  wchar_t renamed[MAX_PATH] = {};
  lstrcpyW(renamed, name);
  TextInputDialog prompt(renamed, MAX_PATH, IDS_BATCH_COMMAND, false);
  // The check returns 0 to accept the text, or else the id of the message that explains the
  // refusal.
  prompt.SetCheck([](wchar_t const* text) -> UINT { return IsBatchName(text) ? 0 : IDS_BAD_BATCH_NAME; });
  // lstrcmpW tells upper from lower case, so a change of case alone still goes on to the rename.
  if (prompt.DoModal(Window()) != 1 || lstrcmpW(renamed, name) == 0) return;
  // MoveFile never replaces a file that has the new name.
  if (!MoveFileW(BatchFilePath(name).c_str(), BatchFilePath(renamed).c_str())) {
    ShowFileWarning(Window(), IDS_FILE_NOT_WRITTEN, BatchFilePath(renamed).c_str());
    return;
  }
  // The row is changed where it stands, which keeps the selection on the renamed batch.
  int const row = GetSelectedListIndex(list_);
  LVITEMW item = {};
  item.pszText = renamed;
  SendMessageW(list_, LVM_SETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
  SendMessageW(list_, LVM_REDRAWITEMS, row, row);
}

BOOL BatchManagerDialog::OnHotKey(WPARAM, LPARAM lParam) {
  if (LOWORD(lParam) & 0x1000) Close(Window(), 0);  // Back closes the manager when released
  return TRUE;
}

void BatchManagerDialog::Draw(DRAWITEMSTRUCT const& draw) {
  PaintListRow(draw);
  RECT r = draw.rcItem;
  r.left += 2;
  r.top += 2;
  wchar_t name[MAX_PATH] = {};
  LVITEMW item = {};
  item.pszText = name;
  item.cchTextMax = MAX_PATH;
  SendMessageW(list_, LVM_GETITEMTEXTW, draw.itemID, reinterpret_cast<LPARAM>(&item));
  // The placeholder has no text of its own in the list; its hint is loaded only for painting, so
  // SelectedName still sees an empty name.
  if (!name[0]) {
    wchar_t text[kTextCapacity] = {};
    LoadText(text, IDS_ADD_BATCH_COMMAND);
    DrawTextW(draw.hDC, text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    return;
  }
  DrawListRowContent(draw, icons_, kIconBatchFile, name);
}

BOOL BatchManagerDialog::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITMENUPOPUP: {
      if (LOWORD(lParam) != IDM_EDIT_MENU) return TRUE;
      wchar_t name[MAX_PATH] = {};
      bool const named = SelectedName(name) && name[0];
      // These four are greyed on the placeholder row or without a selection. New is left out
      // because it needs no row.
      for (UINT command : {IDM_BATCH_COPY, IDM_BATCH_EDIT, IDM_BATCH_REMOVE, IDM_BATCH_RENAME})
        EnableMenuItem(reinterpret_cast<HMENU>(wParam), command, MF_BYCOMMAND | (named ? MF_ENABLED : MF_GRAYED));
      return TRUE;
    }
    case WM_MEASUREITEM: {
      auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      // The list is looked up by the id in the message because owner-drawn controls may ask for
      // their row height before OnInit has set list_.
      measure->itemHeight = ListRowHeight(GetDlgItem(Window(), static_cast<int>(measure->CtlID)));
      return TRUE;
    }
    case WM_DRAWITEM: Draw(*reinterpret_cast<DRAWITEMSTRUCT const*>(lParam)); return TRUE;
    case WM_NOTIFY:
      // A double click goes straight to OpenSelected, so it works on the placeholder row too,
      // where the menu greys Edit.
      if (reinterpret_cast<NMHDR const*>(lParam)->hwndFrom == list_ &&
          reinterpret_cast<NMHDR const*>(lParam)->code == NM_DBLCLK)
        OpenSelected();
      return FALSE;
    default: return FALSE;
  }
}

void BatchManagerDialog::OnLayout(int width, int height) {
  // A layout can arrive before OnInit has found the list.
  if (!list_ || !IsWindow(list_)) return;
  MoveWindow(list_, 0, 0, width, height, FALSE);
  // Room for the vertical scroll bar is left free even while there is none: 240 pixels with a 17
  // pixel bar give a column of 223. The column then fits without a horizontal bar when the list
  // grows.
  SendMessageW(list_, LVM_SETCOLUMNWIDTH, 0, width - GetSystemMetrics(SM_CXVSCROLL));
}
