// The frame of every modal dialog: a template from the resources, a soft-key menu bar,
// the Back key taken over, full-screen size, and named handlers behind one procedure.
#pragma once

#include <windows.h>

#include "support/Program.h"
#include "device/Device.h"

// The window of the topmost open dialog, or null.
HWND CurrentTopWindow();
void SetCurrentTopWindow(HWND window);

class DialogBase {
 public:
  DialogBase() = default;
  DialogBase(DialogBase const&) = delete;
  DialogBase& operator=(DialogBase const&) = delete;
  virtual ~DialogBase() = default;

  // Ends the dialog with `result`, restoring the top window and removing the menu bar.
  virtual void Close(HWND dialog, INT_PTR result);

  HWND Window() const { return dialog_; }
  HWND MenuBarWindow() const { return menuBar_; }

 protected:
  friend bool AttachMenuBar(DialogBase& dialog, HWND window, UINT menuBarId);

  HWND menuBar_ = nullptr;
  HWND dialog_ = nullptr;
  HWND previousTop_ = nullptr;
};

// Creates the dialog's soft-key bar and makes the dialog the top window. False when the bar
// cannot be created; the dialog then runs without soft keys.
bool AttachMenuBar(DialogBase& dialog, HWND window, UINT menuBarId);

// Sizes a dialog to the full screen above its soft-key bar.
void MakeFullScreen(HWND dialog);

// A modal dialog class: `Derived` names its template (kTemplate) and menu bar (kMenuBar)
// and overrides the handlers it needs. One dialog of a class is open at a time.
template <class Derived>
class ModalDialog : public DialogBase {
 public:
  // Runs the dialog; the value given to Close, or -1 when it could not be created.
  INT_PTR DoModal(HWND owner) {
    HINSTANCE const instance = ProgramInstance();
    HRSRC resource = FindResourceW(instance, MAKEINTRESOURCEW(Derived::kTemplate), MAKEINTRESOURCEW(5));
    HGLOBAL loaded = resource ? LoadResource(instance, resource) : nullptr;
    auto const* dialogTemplate = static_cast<DLGTEMPLATE const*>(loaded ? LockResource(loaded) : nullptr);
    if (!dialogTemplate) return -1;
    INT_PTR const result = DialogBoxIndirectParamW(instance, dialogTemplate, owner, &ModalDialog::Procedure,
                                                   reinterpret_cast<LPARAM>(this));
    if (current_ == this) current_ = nullptr;
    return result;
  }

 protected:
  virtual BOOL OnInit() { return TRUE; }
  // A command or control notification: the id and the notification code.
  virtual BOOL OnCommand(UINT, UINT) { return FALSE; }
  virtual void OnLayout(int, int) {}
  // The Back key goes to the focused control (an edit loses a character).
  virtual BOOL OnHotKey(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(lParam) == VK_ESCAPE) device::SendBackToFocusWindow(WM_HOTKEY, wParam, lParam);
    return TRUE;
  }
  // Messages a class handles beyond the common ones; FALSE leaves them to the platform.
  virtual BOOL OnMessage(UINT, WPARAM, LPARAM) { return FALSE; }

 private:
  static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    try {
      if (message == WM_INITDIALOG) {
        current_ = reinterpret_cast<Derived*>(lParam);
        return current_->Initialize(window);
      }
      ModalDialog* self = current_;
      if (!self || self->dialog_ != window) return FALSE;
      switch (message) {
        case WM_COMMAND: return self->Command(LOWORD(wParam), HIWORD(wParam));
        case WM_SIZE: return self->OnSize(LOWORD(lParam), HIWORD(lParam));
        case WM_HOTKEY: return self->OnHotKey(wParam, lParam);
        default: return self->OnMessage(message, wParam, lParam);
      }
    } catch (...) {
      return FALSE;  // nothing may unwind into the platform's dialog manager
    }
  }

  BOOL Initialize(HWND window) {
    AttachMenuBar(*this, window, Derived::kMenuBar);
    dialog_ = window;
    MakeFullScreen(window);
    BOOL const result = OnInit();
    device::ScrollWhenTall(window);
    device::FitPageWidth(window);
    return result;
  }

  // A command may show or hide controls (another command type, another option): the page's
  // scroll range follows what it now shows, and the focused control stays in view.
  BOOL Command(UINT id, UINT notification) {
    HWND const window = dialog_;
    BOOL const handled = OnCommand(id, notification);
    device::FollowPageContents(window);
    return handled;
  }

  BOOL OnSize(int width, int height) {
    OnLayout(width, height);
    device::FitPageWidth(dialog_);
    return TRUE;
  }

  static inline Derived* current_ = nullptr;
};
