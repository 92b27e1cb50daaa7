/*
 * Runs the form in which a menu item's texts are entered, for new items and existing ones alike.
 * The constructor copies the texts, OnInit puts them into the controls and hides those the kind
 * doesn't use, and Accept copies them back once they pass its checks. Until then the members keep
 * what the caller gave, so a refused or cancelled entry alters none of the texts. The caller
 * learns the outcome from the closing code, 1 for accepted and 2 for cancelled.
 */
#include "menu/ItemSettingsDialog.h"

#include <wchar.h>

#include "support/Program.h"
#include "menu/MenuEditing.h"
#include "menu/MenuItem.h"
#include "ui/FilePicker.h"
#include "ui/Layout.h"
#include "ui/Text.h"

namespace {

UINT const kCaptionLabel = 1018;
UINT const kCaptionEdit = 1001;

void Show(HWND dialog, UINT id, bool shown) { ShowWindow(GetDlgItem(dialog, id), shown ? SW_SHOW : SW_HIDE); }

}  // namespace

ItemSettingsDialog::ItemSettingsDialog(wchar_t const* caption, wchar_t const* target, wchar_t const* parameters,
                                       int kind, bool root)
    : kind_(kind), root_(root) {
  // A null text becomes empty, and lstrcpynW ends the copy with a null even when it cuts.
  lstrcpynW(caption_, caption ? caption : L"", ARRAYSIZE(caption_));
  lstrcpynW(target_, target ? target : L"", ARRAYSIZE(target_));
  lstrcpynW(parameters_, parameters ? parameters : L"", ARRAYSIZE(parameters_));
}

BOOL ItemSettingsDialog::OnInit() {
  HWND const dialog = Window();
  if (root_) kind_ = kPopup;  // a root shows only its caption
  SetDlgItemTextW(dialog, kCaptionEdit, caption_);
  SetDlgItemTextW(dialog, IDC_PARAM1, target_);
  SetDlgItemTextW(dialog, IDC_PARAM2, parameters_);
  // One less than each array leaves room for the terminator: 127 characters for a caption, 259 for
  // a target and 519 for parameters. What is typed therefore fits when Accept reads it.
  SendDlgItemMessageW(dialog, kCaptionEdit, EM_LIMITTEXT, ARRAYSIZE(caption_) - 1, 0);
  SendDlgItemMessageW(dialog, IDC_PARAM1, EM_LIMITTEXT, ARRAYSIZE(target_) - 1, 0);
  SendDlgItemMessageW(dialog, IDC_PARAM2, EM_LIMITTEXT, ARRAYSIZE(parameters_) - 1, 0);

  wchar_t title[kTextCapacity] = {};
  if (kind_ == kShortcut) LoadText(title, IDS_INSERT_SHORTCUT);
  else if (kind_ == kPopup) LoadText(title, IDS_INSERT_POPUP);
  // A separator has no title chosen above, so the window keeps the one it has.
  if (title[0]) SetWindowTextW(dialog, title);

  // Shortcuts show their target and parameters; popups, separators and built-ins do not.
  bool const full = kind_ == kShortcut && !IsBuiltin();
  // Hidden fields still hold their texts, so Accept reads a popup's target and parameters back
  // unchanged.
  for (UINT id : {IDC_PARAM1_LABEL, IDC_PARAM1, IDC_BROWSE1, IDC_PARAM2_LABEL, IDC_PARAM2}) Show(dialog, id, full);
  bool const caption = kind_ != kSeparator;
  Show(dialog, kCaptionLabel, caption);
  Show(dialog, kCaptionEdit, caption);
  return TRUE;
}

BOOL ItemSettingsDialog::OnCommand(UINT id, UINT) {
  switch (id) {
    case IDOK:
    case IDM_OK: Accept(); return TRUE;
    case IDCANCEL:
    case IDM_CANCEL: Close(Window(), 2); return TRUE;
    case IDC_BROWSE1: Browse(); return TRUE;
    default: return FALSE;
  }
}

BOOL ItemSettingsDialog::OnMessage(UINT message, WPARAM, LPARAM) {
  if (message != WM_CLOSE) return FALSE;
  Close(Window(), 2);
  return TRUE;
}

void ItemSettingsDialog::Accept() {
  HWND const dialog = Window();
  // Nothing was shown to fill in, so the fixed text is taken without the caption check.
  if (kind_ == kSeparator) {
    lstrcpynW(caption_, kSeparatorText, ARRAYSIZE(caption_));
    target_[0] = parameters_[0] = L'\0';
    Close(dialog, 1);
    return;
  }
  // Read into a local array first: if the target is refused below, caption_ must still hold the
  // old text.
  wchar_t caption[ARRAYSIZE(caption_)] = {};
  GetDlgItemTextW(dialog, kCaptionEdit, caption, ARRAYSIZE(caption));
  if (!caption[0]) return;  // a caption is required; the dialog stays open
  wchar_t target[ARRAYSIZE(target_)] = {};
  // A built-in's target is a code in a hidden field, so target_ stays as it is.
  if (!IsBuiltin()) {
    GetDlgItemTextW(dialog, IDC_PARAM1, target, ARRAYSIZE(target));
    // The menu file ends a target at '%' (what follows is read as parameters): refused, so that
    // what is saved is what comes back.
    if (wcschr(target, L'%')) {
      ShowMessage(dialog, IDS_PERCENT_IN_TARGET, IDS_WARNING);
      SetFocus(GetDlgItem(dialog, IDC_PARAM1));
      return;
    }
    lstrcpyW(target_, target);
  }
  lstrcpyW(caption_, caption);
  GetDlgItemTextW(dialog, IDC_PARAM2, parameters_, ARRAYSIZE(parameters_));
  Close(dialog, 1);
}

void ItemSettingsDialog::Browse() {
  HWND const dialog = Window();
  wchar_t text[MAX_PATH] = {};
  GetDlgItemTextW(dialog, IDC_PARAM1, text, MAX_PATH);
  wchar_t folder[MAX_PATH] = {};
  wchar_t initialFilter[MAX_PATH] = {};
  BrowseStart(text, folder, initialFilter);
  wchar_t result[MAX_PATH] = {};
  FilePickerRequest request;
  request.result = result;
  request.startFolder = folder;
  // Each pattern ends with a null, and the literal's own terminator adds the second one that ends
  // the list.
  request.filters = L"*.lnk\0*.exe\0*.btr\0*.*\0";
  request.initialFilter = initialFilter;
  if (PickFile(request, dialog) != 1) return;
  SetDlgItemTextW(dialog, IDC_PARAM1, result);
  // A caption that is already there is never replaced by the file's name.
  if (GetWindowTextLengthW(GetDlgItem(dialog, kCaptionEdit)) != 0) return;
  // An empty caption takes the chosen file's name.
  wchar_t const* slash = wcsrchr(result, L'\\');
  wchar_t name[MAX_PATH] = {};
  lstrcpynW(name, slash ? slash + 1 : result, MAX_PATH);
  // Cuts at the last dot only: \Windows\calc.exe gives "calc", and a.b.lnk gives "a.b".
  if (wchar_t* dot = wcsrchr(name, L'.')) *dot = L'\0';
  SetDlgItemTextW(dialog, kCaptionEdit, name);
}

void ItemSettingsDialog::OnLayout(int width, int) {
  HWND const dialog = Window();
  HWND const button = GetDlgItem(dialog, IDC_BROWSE1);
  // The button is placed first, then the fields take the width left of it: 240 with a button 30
  // wide leaves 210.
  AlignToRightEdge(button, dialog, width, 2);
  RECT buttonClient = {};
  GetClientRect(button, &buttonClient);
  int const w = width - buttonClient.right;
  int const margin = Scaled(6);
  for (UINT id : {kCaptionEdit, static_cast<UINT>(IDC_PARAM1), static_cast<UINT>(IDC_PARAM2)})
    StretchToRightEdge(GetDlgItem(dialog, id), dialog, w, margin);
}
