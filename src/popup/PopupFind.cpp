#include "popup/PopupFind.h"

#include "find/FindCandidates.h"
#include "find/FindDialog.h"
#include "menu/MenuEngine.h"
#include "menu/MenuItem.h"

namespace {

bool findRequested = false;
bool findAccepted = false;  // while a popup is tracked

}  // namespace

void AcceptFindRequests(bool accept) {
  findAccepted = accept;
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

MenuItem* FindInMenu(MenuEngine& engine, int menu, HWND owner) {
  FindCandidates candidates;
  candidates.Collect({engine.ItemOf(engine.roots[menu == 0 ? 0 : 1])}, FindCandidates::Use::kRun);
  FindToRunDialog find(candidates, engine.Icons().Handle());
  return find.DoModal(owner) == 1 ? find.Chosen() : nullptr;
}
