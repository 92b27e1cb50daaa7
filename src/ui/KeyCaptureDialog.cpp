/*
 * Runs a modal dialog that ends with the first key pressed on its thread. DoModal sets the
 * thread's capture pointer and keyboard hook, then enters the dialog loop; the hook swallows a
 * press and hands it to Captured, which stores the key and posts kCaptured, and Procedure answers
 * that by ending the dialog with 1. The hook and the pointer are cleared once the loop returns.
 */
#include "ui/KeyCaptureDialog.h"


#include "support/Program.h"
#include "device/HotKeys.h"
#include "resources/resource.h"

namespace {

// The open capture on this thread: a dialog with no control to hold the focus may leave the
// keys with its owner's controls, so the keys are taken on their way to any window.
thread_local KeyCaptureDialog* capturing = nullptr;
thread_local HHOOK captureHook = nullptr;
UINT const kCaptured = WM_APP + 1;

LRESULT CALLBACK CaptureHook(int code, WPARAM wParam, LPARAM lParam) {
  // Bit 31 of lParam is set when a key is being released, so the release of the key that opened
  // the dialog is not captured.
  bool const press = !(lParam & 0x80000000);
  // Any code but HC_ACTION is passed on, so a message merely peeked at does not count as a press.
  if (code == HC_ACTION && press && capturing && wParam != VK_LWIN && wParam != VK_PROCESSKEY) {
    capturing->Captured(static_cast<UINT>(wParam));
    return 1;
  }
  return CallNextHookEx(captureHook, code, wParam, lParam);
}

}  // namespace

void KeyCaptureDialog::Captured(UINT key) {
  // The first key wins: later presses are swallowed by the hook but change nothing. Before
  // WM_INITDIALOG has set window_ there is nothing to post to.
  if (key_ || !window_) return;
  key_ = key;
  // Posting lets the hook return before the dialog starts to close.
  PostMessageW(window_, kCaptured, 0, 0);
}

INT_PTR KeyCaptureDialog::DoModal(HWND owner) {
  HINSTANCE const instance = ProgramInstance();
  HRSRC resource = FindResourceW(instance, MAKEINTRESOURCEW(IDD_KEY_CAPTURE), MAKEINTRESOURCEW(5));
  HGLOBAL loaded = resource ? LoadResource(instance, resource) : nullptr;
  auto const* dialogTemplate = static_cast<DLGTEMPLATE const*>(loaded ? LockResource(loaded) : nullptr);
  if (!dialogTemplate) return -1;
  capturing = this;
  captureHook = SetWindowsHookExW(WH_KEYBOARD, CaptureHook, nullptr, GetCurrentThreadId());
  INT_PTR const result =
      DialogBoxIndirectParamW(instance, dialogTemplate, owner, Procedure, reinterpret_cast<LPARAM>(this));
  if (captureHook) UnhookWindowsHookEx(captureHook);
  captureHook = nullptr;
  capturing = nullptr;
  device::AllKeys(nullptr, false);
  return result;
}

INT_PTR CALLBACK KeyCaptureDialog::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      reinterpret_cast<KeyCaptureDialog*>(lParam)->window_ = window;
      int const width = GetSystemMetrics(SM_CXSCREEN);
      int const height = GetSystemMetrics(SM_CYSCREEN);
      // The dialog takes the middle third of the height: on a screen 480 pixels high it spans 160
      // to 320.
      MoveWindow(window, Scaled(5), height / 3, width - Scaled(10), height / 3, FALSE);
      return TRUE;
    }
    case WM_SIZE:
      if (LOWORD(lParam) && HIWORD(lParam))
        MoveWindow(GetDlgItem(window, IDC_KEY_PROMPT), 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
      return TRUE;
    case WM_ACTIVATE:
      device::AllKeys(window, LOWORD(wParam) != WA_INACTIVE);
      return FALSE;
    case kCaptured: EndDialog(window, 1); return TRUE;
    default: return FALSE;
  }
}
