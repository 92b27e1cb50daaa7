#include "ui/KeyCaptureDialog.h"

#include "app/AppWindow.h"
#include "app/Program.h"
#include "device/HotKeys.h"
#include "resources/resource.h"

INT_PTR KeyCaptureDialog::DoModal(HWND owner) {
  HINSTANCE const instance = ProgramInstance();
  HRSRC resource = FindResourceW(instance, MAKEINTRESOURCEW(IDD_KEY_CAPTURE), MAKEINTRESOURCEW(5));
  HGLOBAL loaded = resource ? LoadResource(instance, resource) : nullptr;
  auto const* dialogTemplate = static_cast<DLGTEMPLATE const*>(loaded ? LockResource(loaded) : nullptr);
  if (!dialogTemplate) return -1;
  INT_PTR const result =
      DialogBoxIndirectParamW(instance, dialogTemplate, owner, Procedure, reinterpret_cast<LPARAM>(this));
  device::AllKeys(false);
  return result;
}

INT_PTR CALLBACK KeyCaptureDialog::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<KeyCaptureDialog*>(GetWindowLongPtrW(window, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      SetWindowLongPtrW(window, DWLP_USER, lParam);
      reinterpret_cast<KeyCaptureDialog*>(lParam)->window_ = window;
      int const width = GetSystemMetrics(SM_CXSCREEN);
      int const height = GetSystemMetrics(SM_CYSCREEN);
      MoveWindow(window, Scaled(5), height / 3, width - Scaled(10), height / 3, FALSE);
      SetFocus(window);
      return FALSE;
    }
    case WM_SIZE:
      if (LOWORD(lParam) && HIWORD(lParam))
        MoveWindow(GetDlgItem(window, IDC_KEY_PROMPT), 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
      return TRUE;
    case WM_ACTIVATE: device::AllKeys(LOWORD(wParam) != WA_INACTIVE); return TRUE;
    case WM_GETDLGCODE:  // every key, Enter and Back included, is the dialog's
      SetWindowLongPtrW(window, DWLP_MSGRESULT, DLGC_WANTALLKEYS);
      return TRUE;
    case WM_KEYDOWN:
      if (!self || wParam == VK_LWIN || wParam == VK_PROCESSKEY) return TRUE;
      self->key_ = static_cast<UINT>(wParam);
      EndDialog(window, 1);
      return TRUE;
    default: return FALSE;
  }
}
