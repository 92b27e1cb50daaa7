// The soft-key menu bar: a strip at the bottom of the screen under its dialog, with the
// labels of the left and right soft keys. F1 and F2 press the keys; a drop-down opens
// its submenu with the dialog as owner, a button sends its command to the dialog.
#pragma once

#include <windows.h>

namespace device {

class MenuBar {
 public:
  static HWND Create(HWND dialog, UINT barId, HINSTANCE instance);
  static MenuBar* FromWindow(HWND bar);

  // Routes a key meant for the bar's dialog; true when the key was taken.
  bool HandleKey(UINT vk, bool release, bool repeat);
  HWND Dialog() const { return dialog_; }
  bool DropDownOpen() const { return pressed_ >= 0; }

 private:
  struct Button {
    UINT command = 0;
    bool dropDown = false;
    int submenu = -1;
    wchar_t label[64] = {};
  };
  struct Override {
    UINT vk;
    UINT flags;
    bool down;  // its press went to the dialog
  };

  MenuBar(HWND dialog, HMENU menu) : dialog_(dialog), menu_(menu) {}
  ~MenuBar();
  bool Load(UINT barId, HINSTANCE instance);

  static LRESULT CALLBACK WindowProc(HWND, UINT, WPARAM, LPARAM);
  static LRESULT CALLBACK DialogSubclass(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
  void OnPaint();
  void OnOverrideKey(UINT vk, UINT flags);
  void OnMenuSelect(WPARAM wParam, LPARAM lParam);
  // The highlighted entry's properties go when the highlight moves or the drop-down closes.
  void ForgetSelection();
  void Press(int button);
  void FollowDialog();
  void OnNcDestroy();
  // Moves the bar to the bottom of the screen as it is now (the phone turned it); an open
  // drop-down closes and opens again there.
  void FollowScreen();
  void FollowPageOrder();
  void OnHandActivation();
  void OnShellSoftKey(WPARAM which, LPARAM what);
  void OnLostFront();

  HWND window_ = nullptr;
  HWND dialog_;
  HMENU menu_;
  Button buttons_[2];
  int buttonCount_ = 0;
  Override overrides_[8] = {};
  int overrideCount_ = 0;
  int pressed_ = -1;
  HMENU dropDown_ = nullptr;  // the open drop-down, while pressed_ names its button
  // The screen turned while the drop-down was open: it opens again at the bar's new place.
  bool reopen_ = false;
};

}  // namespace device
