// An invisible window outside the screen that owns popups shown over the Home screen or at
// a launch, and hands their owner-draw messages to the main window.
#pragma once

#include <windows.h>

class HostWindow {
 public:
  explicit HostWindow(HWND owner);
  HostWindow(HostWindow const&) = delete;
  HostWindow& operator=(HostWindow const&) = delete;
  virtual ~HostWindow();

  // SW_SHOW also makes it the foreground window.
  void Show(int command);
  HWND Window() const { return window_; }

 private:
  static INT_PTR CALLBACK Procedure(HWND, UINT, WPARAM, LPARAM);
  static void PlaceOffScreen(HWND window);

  HWND window_ = nullptr;
  HWND owner_;
};
