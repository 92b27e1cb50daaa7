/*
 * Edits a command as a type letter and one text, shown as up to two separate fields. OnInit splits
 * the text into the fields, Arrange fits the controls to the selected type, and Accept checks the
 * fields and joins them again with a comma. Only Accept changes type_ and text_ after
 * construction, so a cancelled dialog still holds what it was given. It closes with 1 when
 * accepted and 2 when cancelled.
 */
#include "batch/CommandEditorDialog.h"

#include <stdio.h>
#include <wchar.h>

#include <string>

#include "support/Program.h"
#include "batch/BatchFormat.h"
#include "device/Device.h"
#include "ui/FilePicker.h"
#include "ui/KeyCaptureDialog.h"
#include "ui/Layout.h"
#include "ui/Text.h"

namespace {

struct TypeEntry {
  wchar_t letter;
  UINT name;
};
// The order matters: OnInit adds the rows in this order and SelectedType uses the row number as an
// index here, so the list box must not sort. IndexOf has the number of entries written into its
// loop, which must change along with the table.
TypeEntry const kTypes[] = {{L'r', IDS_CMD_RUN},    {L'k', IDS_CMD_PRESS_KEY}, {L'd', IDS_CMD_KEY_DOWN},
                            {L'u', IDS_CMD_KEY_UP}, {L's', IDS_CMD_SLEEP},     {L'x', IDS_CMD_DELETE},
                            {L'c', IDS_CMD_COPY_FILE}, {L'b', IDS_CMD_BEEP}};

// Either case is found: both 's' and 'S' give 4. An unknown letter gives 0, so the dialog opens on
// Run.
int IndexOf(wchar_t letter) {
  letter = static_cast<wchar_t>(towlower(letter));
  for (int i = 0; i < 8; ++i) {
    if (kTypes[i].letter == letter) return i;
  }
  return 0;
}

bool IsKey(wchar_t type) { return type == L'k' || type == L'd' || type == L'u'; }

void Show(HWND dialog, UINT id, bool shown) { ShowWindow(GetDlgItem(dialog, id), shown ? SW_SHOW : SW_HIDE); }

void Label(HWND dialog, UINT id, UINT text) {
  wchar_t label[kTextCapacity] = {};
  LoadText(label, text);
  SetDlgItemTextW(dialog, id, label);
}

}  // namespace

CommandEditorDialog::CommandEditorDialog(wchar_t type, wchar_t const* text) : type_(type) {
  // A longer text is cut to 519 characters and always ends in a null; a null pointer leaves text_
  // empty.
  if (text) lstrcpynW(text_, text, ARRAYSIZE(text_));
}

BOOL CommandEditorDialog::OnInit() {
  HWND const dialog = Window();
  list_ = GetDlgItem(dialog, IDC_TYPE_LIST);
  for (TypeEntry const& entry : kTypes) {
    wchar_t name[kTextCapacity] = {};
    LoadText(name, entry.name);
    SendMessageW(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  }
  // LB_SETCURSEL sends no LBN_SELCHANGE, so Arrange is called by hand further down. It reads this
  // selection and has to come after it.
  SendMessageW(list_, LB_SETCURSEL, IndexOf(type_), 0);
  device::MakeSpinner(list_, GetDlgItem(dialog, IDC_TYPE_SPIN));
  // wchar_t and char16_t are both 16 bits on Windows, so the text is copied unit by unit without
  // conversion.
  std::u16string const text(text_, text_ + wcslen(text_));
  batchfile::Fields const fields = batchfile::SplitFields(text);
  if (!fields.first.empty()) SetDlgItemTextW(dialog, IDC_PARAM1, std::wstring(fields.first.begin(), fields.first.end()).c_str());
  if (!fields.second.empty())
    SetDlgItemTextW(dialog, IDC_PARAM2, std::wstring(fields.second.begin(), fields.second.end()).c_str());
  Arrange();
  RECT client;
  GetClientRect(dialog, &client);
  OnLayout(client.right, client.bottom);
  return TRUE;
}

// Gives 0 when no row is selected; Arrange then hides the parameter controls and Accept does
// nothing.
wchar_t CommandEditorDialog::SelectedType() const {
  LRESULT const selected = SendMessageW(list_, LB_GETCURSEL, 0, 0);
  return selected == LB_ERR ? 0 : kTypes[selected].letter;
}

void CommandEditorDialog::Arrange() {
  HWND const dialog = Window();
  wchar_t const type = SelectedType();
  HWND const first = GetDlgItem(dialog, IDC_PARAM1);
  // These start as a single visible field that takes any text; each case changes only what
  // differs. A hidden second field keeps its contents, but Accept reads it only for Run and Copy.
  bool second = false, browse1 = false, browse2 = false, firstShown = true;
  bool numbers = false, enabled = true;
  switch (type) {
    case L'r':
      Label(dialog, IDC_PARAM1_LABEL, IDS_PATH);
      Label(dialog, IDC_PARAM2_LABEL, IDS_PARAMETER);
      second = browse1 = true;
      break;
    case L'k':
    case L'd':
    case L'u':
      Label(dialog, IDC_PARAM1_LABEL, IDS_KEY_VALUE);
      numbers = true;
      enabled = false;  // a key is set by pressing it
      // For keys this button opens the key capture instead of the file picker, see OnCommand.
      browse1 = true;
      break;
    case L's':
      Label(dialog, IDC_PARAM1_LABEL, IDS_TIME_MS);
      numbers = true;
      break;
    case L'x':
      Label(dialog, IDC_PARAM1_LABEL, IDS_PATH);
      browse1 = true;
      break;
    case L'c':
      Label(dialog, IDC_PARAM1_LABEL, IDS_PATH);
      Label(dialog, IDC_PARAM2_LABEL, IDS_PATH);
      second = browse1 = browse2 = true;
      break;
    case L'b': firstShown = false; break;
    default: firstShown = false; break;
  }
  LONG style = GetWindowLongW(first, GWL_STYLE);
  // An edit control obeys ES_NUMBER even when it is changed after creation. The other style bits
  // are carried over.
  SetWindowLongW(first, GWL_STYLE, numbers ? (style | ES_NUMBER) : (style & ~ES_NUMBER));
  EnableWindow(first, enabled);
  Show(dialog, IDC_PARAM1_LABEL, firstShown);
  Show(dialog, IDC_PARAM1, firstShown);
  Show(dialog, IDC_PARAM2_LABEL, second);
  Show(dialog, IDC_PARAM2, second);
  Show(dialog, IDC_BROWSE1, browse1);
  Show(dialog, IDC_BROWSE2, browse2);
}

BOOL CommandEditorDialog::OnCommand(UINT id, UINT notification) {
  switch (id) {
    case IDOK:
    case IDM_OK: Accept(); return TRUE;
    case IDCANCEL:
    case IDM_CANCEL: Close(Window(), 2); return TRUE;
    case IDC_BROWSE1:
      if (IsKey(SelectedType())) CaptureKey();
      else Browse(IDC_PARAM1);
      return TRUE;
    case IDC_BROWSE2: Browse(IDC_PARAM2); return TRUE;
    case IDC_TYPE_LIST:
      if (notification == LBN_SELCHANGE) Arrange();
      return TRUE;
    default: return FALSE;
  }
}

void CommandEditorDialog::Accept() {
  HWND const dialog = Window();
  wchar_t const type = SelectedType();
  if (!type) return;
  if (type == L'b') {
    // text_ may still hold the parameters of the former type; Text() hides them by returning null
    // for a Beep.
    type_ = L'b';
    Close(dialog, 1);
    return;
  }
  HWND const first = GetDlgItem(dialog, IDC_PARAM1);
  HWND const second = GetDlgItem(dialog, IDC_PARAM2);
  // The first field is required for every type that gets here, the second only for Copy; Run may
  // go without parameters.
  if (GetWindowTextLengthW(first) == 0 || (type == L'c' && GetWindowTextLengthW(second) == 0)) {
    ShowMessage(dialog, IDS_INPUT_CONTENT, IDS_WARNING);
    return;
  }
  // As large as text_, so the final lstrcpyW always fits.
  wchar_t text[ARRAYSIZE(text_)] = {};
  GetWindowTextW(first, text, ARRAYSIZE(text));
  // "\a.txt" and "\b.txt" become "\a.txt,\b.txt". A Run without parameters gets no comma at the
  // end.
  if (type == L'c' || (type == L'r' && GetWindowTextLengthW(second) > 0)) {
    size_t const length = wcslen(text);
    // With 519 characters there is no room for the comma and the second field is not added, but
    // such a text is refused below anyway, since the limit is 256.
    if (length + 1 < ARRAYSIZE(text)) {
      text[length] = L',';
      GetWindowTextW(second, text + length + 1, static_cast<int>(ARRAYSIZE(text) - length - 1));
    }
  }
  // A line the batch file cannot hold would be read back cut short: say so instead.
  if (!batchfile::FitsInALine(std::u16string(text, text + wcslen(text)))) {
    ShowMessage(dialog, IDS_TEXT_TOO_LONG, IDS_WARNING);
    return;
  }
  // Reached only after all checks have passed; until here a refusal leaves the dialog open and the
  // old command intact.
  lstrcpyW(text_, text);
  type_ = type;
  Close(dialog, 1);
}

void CommandEditorDialog::Browse(UINT target) {
  HWND const dialog = Window();
  wchar_t text[MAX_PATH] = {};
  GetDlgItemTextW(dialog, IDC_PARAM1, text, MAX_PATH);
  wchar_t folder[MAX_PATH] = {};
  wchar_t filter[MAX_PATH] = {};
  BrowseStart(text, folder, filter);
  wchar_t result[MAX_PATH] = {};
  FilePickerRequest request;
  request.result = result;
  request.startFolder = folder;
  // The filters are separated by nulls; the last written null and the literal's own make the
  // double null that ends the list.
  request.filters = L"*.lnk\0*.exe\0*.*\0";
  request.initialFilter = filter;
  // Without a picked file the field keeps its text.
  if (PickFile(request, dialog) == 1) SetDlgItemTextW(dialog, target, result);
}

void CommandEditorDialog::CaptureKey() {
  KeyCaptureDialog capture;
  // Key 0 is ignored like a cancelled capture; LoadLine would drop a key line with the number 0.
  if (capture.DoModal(Window()) != 1 || capture.Key() == 0) return;
  wchar_t number[16] = {};
  // The virtual key is stored in decimal, so Enter becomes "13". The field is disabled against
  // typing, but its text can still be set from here.
  swprintf(number, 16, L"%u", capture.Key());
  SetDlgItemTextW(Window(), IDC_PARAM1, number);
}

void CommandEditorDialog::OnLayout(int width, int) {
  HWND const dialog = Window();
  // Without a window or a width there is nothing to align to.
  if (!dialog || !width) return;
  HWND const browse = GetDlgItem(dialog, IDC_BROWSE1);
  AlignToRightEdge(browse, dialog, width, 2);
  AlignToRightEdge(GetDlgItem(dialog, IDC_BROWSE2), dialog, width, 2);
  RECT button = {};
  GetWindowRect(browse, &button);
  // Only the button's width is used, so its screen coordinates do no harm: a width of 240 and a
  // button of 30 give an edge of 210. Both fields use the first button's width, and they leave its
  // place free even while the buttons are hidden, so Arrange never has to lay them out again.
  int const edge = width - (button.right - button.left);
  StretchToRightEdge(GetDlgItem(dialog, IDC_PARAM1), dialog, edge, Scaled(6));
  StretchToRightEdge(GetDlgItem(dialog, IDC_PARAM2), dialog, edge, Scaled(6));
}
