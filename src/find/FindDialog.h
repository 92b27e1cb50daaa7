// Find: the page that lists a menu's items (or both menus') as digit keys narrow them, as the
// phone's contacts list does. Each row shows an item's caption and the popups it lives in;
// the best matches come first. Up and Down move through the list, the action key (or the left
// soft key) takes the highlighted item, Back takes back the last digit and, with none left,
// closes the page.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "find/FindCandidates.h"
#include "find/FindList.h"
#include "resources/resource.h"
#include "ui/DialogBase.h"

class MenuItem;

// The page over the candidates; `Bar` is its soft-key bar: Run where the item is run, Select in
// the editor, and Menu (the same, Forget Most Used, Cancel). It ends with 1 when an item was
// taken (Chosen), else 2; a page whose list cannot take the keys ends at once with 2.
template <UINT Bar>
class FindPage : public ModalDialog<FindPage<Bar>> {
 public:
  static UINT const kTemplate = IDD_FIND;
  static UINT const kMenuBar = Bar;

  FindPage(FindCandidates& candidates, HIMAGELIST icons) : candidates_(candidates), list_(candidates, icons) {}

  MenuItem* Chosen() const { return chosen_; }
  // The digits typed so far.
  std::u16string const& Digits() const { return digits_; }
  FindList& List() { return list_; }

 protected:
  BOOL OnInit() override;
  BOOL OnCommand(UINT id, UINT notification) override;
  void OnLayout(int width, int height) override;
  BOOL OnHotKey(WPARAM wParam, LPARAM lParam) override;
  BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Type(char16_t digit);
  void EraseDigit();
  void Take();
  // Asks, then forgets which items the user ran most: the lists are in the menus' order again.
  void ForgetUse();
  void Narrow();
  // The line above the list: what to do, or the digits and how many items they find.
  void UpdateLabel();
  BOOL OnNotify(NMHDR const& header);

  FindCandidates& candidates_;
  FindList list_;
  std::u16string digits_;
  MenuItem* chosen_ = nullptr;
  HWND label_ = nullptr;
};

using FindToRunDialog = FindPage<IDR_FIND_RUN_BAR>;
using FindToSelectDialog = FindPage<IDR_FIND_SELECT_BAR>;

// The list's digit keys reach the page as this command, the digit in the notification code.
UINT const kFindDigitCommand = IDC_FIND_LIST;
