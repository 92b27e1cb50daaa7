// Waits for one key press and gives its virtual-key code.
#pragma once

#include <windows.h>

class KeyCaptureDialog {
 public:
  KeyCaptureDialog() = default;
  KeyCaptureDialog(KeyCaptureDialog const&) = delete;
  KeyCaptureDialog& operator=(KeyCaptureDialog const&) = delete;
  virtual ~KeyCaptureDialog() = default;

  // 1 when a key was captured.
  INT_PTR DoModal(HWND owner);
  UINT Key() const { return key_; }
  // A key pressed while the dialog is open.
  void Captured(UINT key);

 private:
  static INT_PTR CALLBACK Procedure(HWND, UINT, WPARAM, LPARAM);

  HWND window_ = nullptr;
  UINT key_ = 0;
};
