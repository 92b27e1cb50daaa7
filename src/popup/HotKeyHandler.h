// What a captured key means: a held soft key shows its menu, a tap goes back to the shell,
// the volume and record keys show their menus at once, and in the editor Back and the
// volume keys act on the tree. The decisions are here; the actions are the host's.
#pragma once

#include <windows.h>

int const kMenuKeyHotKey0 = 0;         // menu 0's key
int const kMenuKeyHotKey1 = 1;         // menu 1's key
int const kPopupCloseHotKey = 100;     // '#' while a popup is open
int const kPopupFindHotKey = 101;      // '*' while a popup is open: Find over its menu
int const kShiftLeftHotKey = 1001;
int const kShiftRightHotKey = 1002;
UINT const kModKeyUp = 0x1000;

class HotKeyHost {
 public:
  virtual DWORD Now() = 0;  // a millisecond tick
  virtual int Delay() = 0;  // ms a key must be held to show its menu
  // How often the program has let go of its keys so far: a press from before the last time
  // never sees its release.
  virtual unsigned KeysLetGo() = 0;
  // The program has let go of its keys for now (a popup or a page is under way): a press that
  // still reaches it will see its release go to the shell.
  virtual bool KeysAreLetGo() = 0;
  // The editor is the window in front: the volume keys move its selection then.
  virtual bool EditorInFront() = 0;
  virtual bool ShiftMode() = 0;
  virtual void ShowMenu(int menu) = 0;
  virtual void HandToShell(UINT vk) = 0;  // release the keys, inject the tap, capture again
  virtual void MoveSelection(bool up) = 0;
  virtual void Back() = 0;              // the Back key in the editor
  virtual void ClosePopup() = 0;
  virtual void FindInPopup() = 0;  // close the popup and open Find over its menu
  virtual void ShiftArrow(UINT vk) = 0;  // Shift with the arrow to the focused control

 protected:
  ~HotKeyHost() = default;
};

class HotKeyHandler {
 public:
  void Handle(int id, UINT modifiers, UINT vk, HotKeyHost& host);

  // 'U' up, 'D' down: one state for both menus' keys.
  char State() const { return state_; }

 private:
  char state_ = 'U';
  DWORD pressTick_ = 0;  // 0: no press pending
  unsigned letGoAtPress_ = 0;  // the host's KeysLetGo() at the pending press
};
