#include "popup/HostWindow.h"

#include "support/Program.h"
#include "resources/resource.h"
#include "popup/ItemRunner.h"
#include "ui/DialogBase.h"

HostWindow::HostWindow(HWND owner) : owner_(owner) {
  HINSTANCE const instance = ProgramInstance();
  HRSRC resource = FindResourceW(instance, MAKEINTRESOURCEW(IDD_HOST), MAKEINTRESOURCEW(5));
  HGLOBAL loaded = resource ? LoadResource(instance, resource) : nullptr;
  auto const* dialogTemplate = static_cast<DLGTEMPLATE const*>(loaded ? LockResource(loaded) : nullptr);
  if (!dialogTemplate) return;
  window_ = CreateDialogIndirectParamW(instance, dialogTemplate, nullptr, Procedure, reinterpret_cast<LPARAM>(this));
  if (!window_) return;
  PlaceOffScreen(window_);
}

// Beside the screen, where nobody sees it: placed again whenever the screen turns, and each
// time it is restored (the platform brings a restored window back onto the screen).
void HostWindow::PlaceOffScreen(HWND window) {
  if (!IsIconic(window)) MoveWindow(window, GetSystemMetrics(SM_CXSCREEN) + 8, 20, 1, 1, FALSE);
}

HostWindow::~HostWindow() {
  if (window_ && IsWindow(window_)) DestroyWindow(window_);
}

void HostWindow::Show(int command) {
  ShowWindow(window_, command);
  if (command == SW_RESTORE || command == SW_SHOW) PlaceOffScreen(window_);
  if (command == SW_SHOW) SetForegroundWindow(window_);
}

INT_PTR CALLBACK HostWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<HostWindow*>(GetWindowLongPtrW(window, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrW(window, DWLP_USER, lParam);
      MakeFullScreen(window);
      return TRUE;
    case WM_CLOSE: DestroyWindow(window); return TRUE;
    case WM_DISPLAYCHANGE: PlaceOffScreen(window); return TRUE;
    case WM_ACTIVATEAPP:
      // Another program came to the front: the popup shown over the Home screen closes.
      if (!wParam) PopupLostFront();
      return FALSE;
    case WM_KEYDOWN: return TRUE;
    case WM_MEASUREITEM:
    case WM_DRAWITEM:
      if (!self) return FALSE;
      SetWindowLongPtrW(window, DWLP_MSGRESULT, SendMessageW(self->owner_, message, wParam, lParam));
      return TRUE;
    case WM_MENUCHAR: {
      if (!self) return FALSE;
      LRESULT const result = SendMessageW(self->owner_, WM_MENUCHAR, wParam, lParam);
      SetWindowLongPtrW(window, DWLP_MSGRESULT, result);
      return TRUE;
    }
    default: return FALSE;
  }
}
