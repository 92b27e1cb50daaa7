/*
 * Edits the commands of one batch in a list whose rows own them: a row's lParam points to a heap
 * Command, which is freed when the list reports the row's deletion. OnInit turns the file's lines
 * into rows, the menu commands change the rows and set modified_, and Save copies the records in
 * row order and writes them out. The file is written in Save alone, so Cancel only has to close
 * the dialog.
 */
#include "batch/BatchEditorDialog.h"

#include <wchar.h>

#include <string>
#include <vector>

#include "support/Program.h"
#include "support/ScaleBitmapGrid.h"
#include "batch/BatchFile.h"
#include "device/Device.h"
#include "batch/BatchFormat.h"
#include "batch/CommandEditorDialog.h"
#include "ui/Layout.h"
#include "ui/ListKeys.h"
#include "ui/Text.h"

namespace {

// The result is the picture's position in the command strip. Position 7 serves the beep and also
// any letter not listed, upper-case ones included.
int IconOf(char16_t type) {
  switch (type) {
    case u'r': return 0;
    case u's': return 1;
    case u'k': return 2;
    case u'd': return 3;
    case u'u': return 4;
    case u'c': return 5;
    case u'x': return 6;
    default: return 7;
  }
}

// The pointer is only lent: the row stays the owner, and deleting the row ends the record's life.
// Null when the list has no such row.
batchfile::Command* RecordAt(HWND list, int index) {
  LVITEMW item = {};
  item.mask = LVIF_PARAM;
  item.iItem = index;
  if (!SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) return nullptr;
  return reinterpret_cast<batchfile::Command*>(item.lParam);
}

// The pointer held before is overwritten without being freed, so the caller must have another
// place for it, as the swap in Move does.
void SetRecord(HWND list, int index, batchfile::Command* record) {
  LVITEMW item = {};
  item.mask = LVIF_PARAM;
  item.iItem = index;
  item.lParam = reinterpret_cast<LPARAM>(record);
  SendMessageW(list, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

// Takes over the record. When the insertion fails no row will ever report its deletion, so it is
// freed here.
void Append(HWND list, batchfile::Command* record) {
  LVITEMW item = {};
  item.mask = LVIF_PARAM;
  item.iItem = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  item.lParam = reinterpret_cast<LPARAM>(record);
  if (SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)) < 0) delete record;
}

// Keeps "no text" apart from "empty text": null gives hasText false, while L"" gives hasText true
// with an empty string.
void Set(batchfile::Command& record, wchar_t type, wchar_t const* text) {
  record.type = static_cast<char16_t>(type);
  record.hasText = text != nullptr;
  record.text = text ? std::u16string(text, text + wcslen(text)) : std::u16string();
}

// Lines the editor cannot show (a typo, an unknown command letter) would be gone at the next
// save without a word: the user hears how many before editing, and Cancel keeps them.
void TellDroppedLines(HWND dialog, std::wstring const& path, std::size_t count) {
  wchar_t format[kTextCapacity] = {};
  wchar_t title[kTextCapacity] = {};
  LoadText(format, count == 1 ? IDS_BATCH_LINE_DROPPED : IDS_BATCH_LINES_DROPPED);
  LoadText(title, IDS_WARNING);
  // The 24 spare characters cover the terminator and the count, which has at most 10 digits as a
  // 32-bit number.
  std::wstring text(wcslen(format) + path.size() + 24, L'\0');
  // The two formats take different arguments: the singular one just the path, the plural one the
  // count and then the path. Translated texts must keep that order.
  if (count == 1) swprintf(text.data(), text.size(), format, path.c_str());
  else swprintf(text.data(), text.size(), format, static_cast<unsigned>(count), path.c_str());
  device::ShowMessageBox(dialog, text.c_str(), title, MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

// The image list goes to the row drawing and is not handed to the list view, so the dialog has to
// free it.
BatchEditorDialog::~BatchEditorDialog() {
  if (icons_) ImageList_Destroy(icons_);
}

BOOL BatchEditorDialog::OnInit() {
  HWND const dialog = Window();
  list_ = GetDlgItem(dialog, IDC_COMMAND_LIST);
  nameEdit_ = GetDlgItem(dialog, IDC_NAME);
  // The commands' pictures, drawn at 16 pixels, at the size of the screen's small icons.
  int const size = GetSystemMetrics(SM_CXSMICON);
  icons_ = ImageList_Create(size, GetSystemMetrics(SM_CYSMICON), ILC_MASK | ILC_COLOR24, 1, 2);
  if (HBITMAP strip = LoadBitmapW(ProgramInstance(), MAKEINTRESOURCEW(IDB_BATCH_COMMANDS))) {
    BITMAP info = {};
    GetObjectW(strip, sizeof(info), &info);
    // The pictures are square, so width divided by height is their number: a strip of 128 by 16
    // holds 8. The height is tested first because it is the divisor. White becomes the transparent
    // colour.
    if (info.bmHeight > 0 && ScaleBitmapGrid(strip, size, GetSystemMetrics(SM_CYSMICON), info.bmWidth / info.bmHeight, 1))
      ImageList_AddMasked(icons_, strip, RGB(255, 255, 255));
    DeleteObject(strip);
  }
  MakeRowList(list_);
  if (newMode_) {
    wchar_t name[kTextCapacity] = {};
    LoadText(name, IDS_NEW_BATCH);
    SetWindowTextW(nameEdit_, name);
  } else {
    SetWindowTextW(nameEdit_, name_ ? name_ : L"");
    EnableWindow(nameEdit_, FALSE);  // an existing batch keeps its name here
    std::vector<batchfile::Command> commands;
    std::wstring const path = BatchFilePath(name_ ? name_ : L"");
    std::size_t dropped = 0;
    // Only an unreadable file ends the dialog here. A missing one goes on with an empty list,
    // which a later save can write as a new file.
    if (LoadBatchCommands(path.c_str(), commands, &dropped) == BatchLoad::kUnreadable) {
      // Shown empty or cut short, the batch would be saved so: it is not opened at all.
      ShowFileWarning(dialog, IDS_BATCH_UNREADABLE, path.c_str());
      Close(dialog, 2);
      return FALSE;
    }
    if (dropped > 0) TellDroppedLines(dialog, path, dropped);
    // Each row gets a heap copy of its own, since the vector is gone at the end of this block.
    for (auto& command : commands) Append(list_, new batchfile::Command(command));
    if (SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0) > 0) SelectListRow(list_, 0);
  }
  PostCommandOnEnter(list_, IDM_BATCH_EDIT);
  RECT client;
  GetClientRect(dialog, &client);
  OnLayout(client.right, client.bottom);
  SetFocus(newMode_ ? nameEdit_ : list_);
  return FALSE;
}

BOOL BatchEditorDialog::OnCommand(UINT id, UINT) {
  switch (id) {
    case IDM_BATCH_INSERT_RUN: Insert(L'r'); return TRUE;
    case IDM_BATCH_INSERT_SLEEP: Insert(L's'); return TRUE;
    case IDM_BATCH_INSERT_PRESS: Insert(L'k'); return TRUE;
    case IDM_BATCH_INSERT_KEY_DOWN: Insert(L'd'); return TRUE;
    case IDM_BATCH_INSERT_KEY_UP: Insert(L'u'); return TRUE;
    case IDM_BATCH_INSERT_COPY: Insert(L'c'); return TRUE;
    case IDM_BATCH_INSERT_DELETE: Insert(L'x'); return TRUE;
    case IDM_BATCH_INSERT_BEEP: Insert(L'b'); return TRUE;
    case IDM_BATCH_EDIT: EditSelected(); return TRUE;
    case IDM_BATCH_UP: Move(-1); return TRUE;
    case IDM_BATCH_DOWN: Move(1); return TRUE;
    case IDM_BATCH_DELETE: DeleteSelected(); return TRUE;
    case IDOK:
    case IDM_SAVE: Save(); return TRUE;
    case IDCANCEL:
    case IDM_BATCH_CANCEL: Close(Window(), 2); return TRUE;
    default: return FALSE;
  }
}

// The record is allocated only after the command dialog returned 1, so a cancelled one leaves
// nothing to free. Set copies the text while the dialog object that supplies it is still alive.
void BatchEditorDialog::Insert(wchar_t type) {
  CommandEditorDialog editor(type, nullptr);
  if (editor.DoModal(Window()) != 1) return;
  auto* record = new batchfile::Command;
  Set(*record, editor.Type(), editor.Text());
  Append(list_, record);
  SelectListRow(list_, 0);
  modified_ = true;
}

void BatchEditorDialog::EditSelected() {
  int const row = GetSelectedListIndex(list_);
  batchfile::Command* record = row < 0 ? nullptr : RecordAt(list_, row);
  if (!record) return;
  // A named copy, because the command dialog is given a bare pointer into it and runs while it is
  // in scope.
  std::wstring const text(record->text.begin(), record->text.end());
  CommandEditorDialog editor(static_cast<wchar_t>(record->type), record->hasText ? text.c_str() : nullptr);
  if (editor.DoModal(Window()) != 1) return;
  Set(*record, editor.Type(), editor.Text());
  // The record was changed behind its unchanged pointer, which the list cannot notice, so the row
  // has to be redrawn by request.
  SendMessageW(list_, LVM_REDRAWITEMS, row, row);
  modified_ = true;
}

// Swaps the two rows' pointers instead of deleting and inserting a row, because a deletion would
// free the record being moved.
void BatchEditorDialog::Move(int step) {
  int const row = GetSelectedListIndex(list_);
  int const count = static_cast<int>(SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0));
  int const other = row + step;
  // The row needs its own test: with nothing selected it is -1, and a step of 1 would give 0,
  // which passes as a valid neighbour.
  if (row < 0 || other < 0 || other >= count) return;
  batchfile::Command* mine = RecordAt(list_, row);
  batchfile::Command* theirs = RecordAt(list_, other);
  SetRecord(list_, row, theirs);
  SetRecord(list_, other, mine);
  SelectListRow(list_, other);
  // The message takes the lower row first: moving row 3 up redraws 2 to 3, moving it down 3 to 4.
  SendMessageW(list_, LVM_REDRAWITEMS, row < other ? row : other, row < other ? other : row);
  modified_ = true;
}

// The record is not freed here: the deletion makes the list send LVN_DELETEITEM, and OnMessage
// frees it there.
void BatchEditorDialog::DeleteSelected() {
  int const row = GetSelectedListIndex(list_);
  if (row < 0) return;
  SendMessageW(list_, LVM_DELETEITEM, row, 0);
  modified_ = true;
}

void BatchEditorDialog::Save() {
  HWND const dialog = Window();
  if (GetWindowTextLengthW(nameEdit_) == 0) {
    ShowMessage(dialog, IDS_INPUT_FILENAME, IDS_WARNING);
    return;
  }
  // An unchanged list is not written again, so an existing file also keeps the lines that were
  // dropped at loading.
  if (!modified_) {
    Close(dialog, 1);
    return;
  }
  wchar_t name[MAX_PATH] = {};
  GetWindowTextW(nameEdit_, name, MAX_PATH);
  // This also checks that the full path fits, so the path built below is not empty.
  if (!IsBatchName(name)) {
    ShowMessage(dialog, IDS_BAD_BATCH_NAME, IDS_WARNING);
    SetFocus(nameEdit_);
    return;
  }
  std::wstring const path = BatchFilePath(name);
  DWORD const attributes = GetFileAttributesW(path.c_str());
  // Only a new batch asks: an existing one has its name locked and overwrites the file it was
  // loaded from.
  if (newMode_ && attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    wchar_t text[kTextCapacity] = {};
    wchar_t caption[kTextCapacity] = {};
    LoadText(text, IDS_FILE_EXISTS);
    LoadText(caption, IDS_CONFIRM);
    if (device::ShowMessageBox(dialog, text, caption, MB_YESNO | MB_ICONEXCLAMATION) != IDYES) return;
  }
  std::vector<batchfile::Command> commands;
  int const count = static_cast<int>(SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    if (batchfile::Command const* record = RecordAt(list_, i)) commands.push_back(*record);
  }
  if (!SaveBatchCommands(path.c_str(), commands)) {
    // The file stays as it was and the commands stay here for another try.
    ShowFileWarning(dialog, IDS_BATCH_NOT_SAVED, path.c_str());
    return;
  }
  Close(dialog, 1);
}

// With three rows, Up is enabled on rows 1 and 2 and Down on rows 0 and 1. With no selection the
// row is -1 and all four are grayed.
void BatchEditorDialog::UpdateMenu(HMENU menu) {
  int const row = GetSelectedListIndex(list_);
  int const count = static_cast<int>(SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0));
  auto enable = [menu](UINT command, bool on) { EnableMenuItem(menu, command, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED)); };
  enable(IDM_BATCH_EDIT, row >= 0);
  enable(IDM_BATCH_DELETE, row >= 0);
  enable(IDM_BATCH_UP, row >= 1);
  enable(IDM_BATCH_DOWN, row >= 0 && row < count - 1);
}

BOOL BatchEditorDialog::OnHotKey(WPARAM wParam, LPARAM lParam) {
  // Back erases in the name, or comes back to it; it never closes the editor.
  if (GetFocus() == nameEdit_) device::SendBackToFocusWindow(WM_HOTKEY, wParam, lParam);
  else SetFocus(nameEdit_);
  return TRUE;
}

void BatchEditorDialog::Draw(DRAWITEMSTRUCT const& draw) {
  // The row is painted before the record is tested, so a row without one still gets its
  // background.
  PaintListRow(draw);
  batchfile::Command const* record = reinterpret_cast<batchfile::Command const*>(draw.itemData);
  if (!record) return;
  std::wstring const text = record->hasText ? std::wstring(record->text.begin(), record->text.end()) : std::wstring();
  DrawListRowContent(draw, icons_, IconOf(record->type), text.c_str());
}

BOOL BatchEditorDialog::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITMENUPOPUP:
      if (LOWORD(lParam) == IDM_EDIT_MENU) UpdateMenu(reinterpret_cast<HMENU>(wParam));
      return TRUE;
    case WM_MEASUREITEM: {
      auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      // The control is looked up by its id because this message can arrive while the dialog is
      // being created, before OnInit has set list_.
      measure->itemHeight = ListRowHeight(GetDlgItem(Window(), static_cast<int>(measure->CtlID)));
      return TRUE;
    }
    case WM_DRAWITEM: Draw(*reinterpret_cast<DRAWITEMSTRUCT const*>(lParam)); return TRUE;
    case WM_NOTIFY: {
      auto const* header = reinterpret_cast<NMHDR const*>(lParam);
      if (header->hwndFrom != list_) return FALSE;
      if (header->code == NM_DBLCLK) EditSelected();
      // Every row's record ends here, whether the row was deleted by the user or went with the
      // list. The FALSE below also answers LVN_DELETEALLITEMS, which keeps these per-row notices
      // coming when the list is emptied.
      if (header->code == LVN_DELETEITEM)
        delete reinterpret_cast<batchfile::Command*>(reinterpret_cast<NMLISTVIEW const*>(lParam)->lParam);
      return FALSE;
    }
    default: return FALSE;
  }
}

void BatchEditorDialog::OnLayout(int width, int height) {
  // A layout that comes before OnInit has found the list, or with an empty client area, is
  // skipped.
  if (!list_ || !width || !height) return;
  HWND const dialog = Window();
  RECT list;
  GetWindowRect(list_, &list);
  POINT topLeft = {list.left, list.top};
  ScreenToClient(dialog, &topLeft);
  // The list's left margin is repeated at the right and the bottom: a list at (4, 30) in a client
  // area of 240 by 268 becomes 232 wide and 234 high.
  MoveWindow(list_, topLeft.x, topLeft.y, width - 2 * topLeft.x, height - topLeft.y - topLeft.x, TRUE);
  // The column leaves room for a vertical scroll bar, so that one appearing does not bring a
  // horizontal one with it.
  SendMessageW(list_, LVM_SETCOLUMNWIDTH, 0, width - 2 * topLeft.x - GetSystemMetrics(SM_CXVSCROLL));
  RECT name;
  GetWindowRect(nameEdit_, &name);
  POINT bottom = {name.left, name.bottom};
  ScreenToClient(dialog, &bottom);
  MoveWindow(GetDlgItem(dialog, IDC_DIVIDER), 0, bottom.y + 1, width, 1, FALSE);
  StretchToRightEdge(nameEdit_, dialog, width, 4);
}
