#include "popup/PopupFind.h"

#include "device/HotKeys.h"
#include "find/UseScores.h"
#include "menu/MenuEngine.h"
#include "menu/MenuItem.h"
#include "popup/HotKeyHandler.h"

namespace {

bool findRequested = false;
bool findAccepted = false;  // while a popup is tracked
bool findKeyTaken = false;  // '*' is the popup's

}  // namespace

bool TakeFindKey(HWND window) {
  findKeyTaken = device::RegisterHotKey(window, kPopupFindHotKey, device::kModKeyUp, VK_F8);
  return findKeyTaken;
}

void GiveFindKeyBack(HWND window) {
  if (findKeyTaken) device::UnregisterHotKey(window, kPopupFindHotKey);
  findKeyTaken = false;
}

void AcceptFindRequests(bool accept) {
  findAccepted = accept && findKeyTaken;
  if (accept) findRequested = false;
}

void RequestFind() {
  // A '*' told only after its popup has gone opens nothing, now or at the next popup.
  if (!findAccepted) return;
  findRequested = true;
  EndMenu();  // the whole popup, submenus and all; TrackPopupMenuEx returns no choice
}

bool TakeFindRequest() {
  bool const requested = findRequested;
  findRequested = false;
  return requested;
}

namespace {

FindCandidates MenuCandidates(MenuEngine& engine, int menu) {
  FindCandidates candidates;
  candidates.Collect({engine.ItemOf(engine.roots[menu == 0 ? 0 : 1])}, FindCandidates::Use::kRun, ProgramUseScores());
  return candidates;
}

}  // namespace

PopupFind::PopupFind(MenuEngine& engine, int menu)
    : candidates_(MenuCandidates(engine, menu)), page_(candidates_, engine.Icons().Handle()) {}

MenuItem* PopupFind::Run(HWND owner) { return page_.DoModal(owner) == 1 ? page_.Chosen() : nullptr; }

void PopupFind::Close() {
  if (HWND const page = page_.Window(); page && IsWindow(page)) PostMessageW(page, WM_COMMAND, IDM_FIND_CANCEL, 0);
}
