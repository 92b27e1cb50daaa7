/*
 * Prompts for one line of text and writes it to the caller's buffer only when it is accepted.
 * OnInit fills the controls; OK leads to Accept, which closes with 1, while Cancel closes with 2
 * and leaves the buffer as it was.
 */
#include "ui/TextInputDialog.h"

#include <string>

#include "device/Device.h"
#include "ui/Layout.h"
#include "ui/Text.h"

BOOL TextInputDialog::OnInit() {
  HWND const dialog = Window();
  edit_ = GetDlgItem(dialog, IDC_NAME);
  wchar_t label[kTextCapacity] = {};
  if (label_) LoadText(label, label_);
  SetDlgItemTextW(dialog, IDC_TEXT_LABEL, label);
  SetWindowTextW(dialog, label);
  SetWindowTextW(edit_, buffer_);
  // The capacity counts the NUL, so one character less may be typed.
  SendMessageW(edit_, EM_LIMITTEXT, capacity_ - 1, 0);
  if (numeric_) device::SetNumbersInputMode(edit_);
  RECT client;
  GetClientRect(dialog, &client);
  OnLayout(client.right, client.bottom);
  return TRUE;
}

BOOL TextInputDialog::OnCommand(UINT id, UINT) {
  switch (id) {
    case IDOK:
    case IDM_OK: Accept(); return TRUE;
    case IDCANCEL:
    case IDM_CANCEL: Close(Window(), 2); return TRUE;
    default: return FALSE;
  }
}

void TextInputDialog::Accept() {
  std::wstring typed(static_cast<std::size_t>(capacity_), L'\0');
  GetWindowTextW(edit_, typed.data(), capacity_);
  // A refusal shows its message and returns before the copy, so the prompt stays open and the
  // caller's buffer is unchanged.
  if (UINT const refusal = check_ ? check_(typed.c_str()) : 0) {
    ShowMessage(Window(), refusal, IDS_WARNING);
    SetFocus(edit_);
    return;
  }
  lstrcpynW(buffer_, typed.c_str(), capacity_);
  Close(Window(), 1);
}

void TextInputDialog::OnLayout(int width, int height) {
  // Does nothing until OnInit has found the edit control, or for an empty client area.
  if (edit_ && width && height) StretchToRightEdge(edit_, Window(), width, 4);
}

BOOL AboutDialog::OnCommand(UINT id, UINT) {
  if (id != IDOK && id != IDM_OK) return FALSE;
  Close(Window(), 0);
  return TRUE;
}
