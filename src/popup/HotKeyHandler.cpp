#include "popup/HotKeyHandler.h"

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
  // A press from before the program last let go of its keys (a popup, a page, a tap handed to
  // the shell) had its release go to the shell: it is forgotten, so that neither a later tap
  // nor a later release is measured from it.
  if (state_ == 'D' && host.KeysLetGo() != letGoAtPress_) {
    state_ = 'U';
    pressTick_ = 0;
  }
  if (!release) {
    // A repeated report of a held key changes nothing, nor does a press that comes once the
    // keys were let go (it was on its way as a popup opened): its release is the shell's.
    if (state_ == 'U' && !host.KeysAreLetGo()) {
      state_ = 'D';
      pressTick_ = host.Now();
      letGoAtPress_ = host.KeysLetGo();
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
