#include "popup/HotKeyHandler.h"

#include "device/HotKeys.h"

namespace {

bool IsArrow(UINT vk) { return vk >= VK_LEFT && vk <= VK_DOWN; }
bool ShowsAtOnce(UINT vk) { return vk == VK_F6 || vk == VK_F7 || vk == VK_F10; }

}  // namespace

void HotKeyHandler::Handle(int id, UINT modifiers, UINT vk, HotKeyHost& host) {
  bool const release = (modifiers & kModKeyUp) != 0;
  if (id == kPopupCloseHotKey) {
    if (release) host.ClosePopup();
    return;
  }
  if (id == kPopupFindHotKey) {
    if (release) host.FindInPopup();
    return;
  }
  if (vk == VK_ESCAPE) {
    if (release) host.Back();
    return;
  }
  if (IsArrow(vk) && host.ShiftMode()) {
    if (!release) host.ShiftArrow(vk);
    return;
  }
  if (release && host.EditorInFront() && (vk == VK_F6 || vk == VK_F7)) {
    host.MoveSelection(vk == VK_F6);
    return;
  }
  if (ShowsAtOnce(vk)) {
    if (release) host.ShowMenu(id);
    return;
  }
  if (!release) {
    // A repeated report of a held key changes nothing, nor does a second key pressed with it.
    // A new press of the key that is down again means its release went elsewhere (the keys
    // were the shell's meanwhile): the hold is measured from this press, not the lost one.
    bool const again = state_ == 'D' && vk == downKey_ && (modifiers & device::kModRepeat) == 0;
    if (state_ == 'U' || again) {
      state_ = 'D';
      downKey_ = vk;
      pressTick_ = host.Now();
    }
    return;
  }
  if (state_ == 'U') return;
  state_ = 'U';
  if (pressTick_ == 0) return;
  DWORD const elapsed = host.Now() - pressTick_;
  pressTick_ = 0;
  if (elapsed >= static_cast<DWORD>(host.Delay())) host.ShowMenu(id);
  else host.HandToShell(vk);
}
