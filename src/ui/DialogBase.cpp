#include "ui/DialogBase.h"

namespace {
HWND currentTopWindow = nullptr;
}

HWND CurrentTopWindow() { return currentTopWindow; }
void SetCurrentTopWindow(HWND window) { currentTopWindow = window; }

bool AttachMenuBar(DialogBase& dialog, HWND window, UINT menuBarId) {
  dialog.dialog_ = window;
  HWND bar = device::CreateMenuBar(window, menuBarId, ProgramInstance());
  if (!bar) return false;
  SetCurrentTopWindow(window);
  dialog.menuBar_ = bar;
  // The owner: desktop Win32 gives no parent for an owned top-level window.
  dialog.previousTop_ = GetWindow(window, GW_OWNER);
  SendMessageW(bar, device::kMenuBarOverrideKey, VK_ESCAPE, device::kOverrideNotifyBoth);
  return true;
}

void DialogBase::Close(HWND dialog, INT_PTR result) {
  // A dialog whose bar could not be attached never became the top window.
  if (menuBar_) {
    SetCurrentTopWindow(previousTop_);
    DestroyWindow(menuBar_);
    menuBar_ = nullptr;
  }
  EndDialog(dialog, result);
}

void MakeFullScreen(HWND dialog) { device::InitDialogFullScreen(dialog); }
