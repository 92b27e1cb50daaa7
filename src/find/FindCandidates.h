// The items Find can reach: every item of one menu or of both, in the menu's order, with the
// keys of its caption, and the popups each lives in.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "find/KeypadMatch.h"

class MenuItem;

class FindCandidates {
 public:
  // What Find is for: running an item as a popup would (only what a popup shows: a popup
  // with nothing in it shows no entry), or selecting it in the editor's tree (any item).
  enum class Use { kRun, kSelect };

  // The items under these roots (not the roots themselves), depth first. Separators and items
  // without a caption are left out.
  void Collect(std::vector<MenuItem*> const& roots, Use use);

  std::size_t Size() const { return items_.size(); }
  MenuItem* Item(std::size_t index) const { return items_[index]; }
  // The indexes of the items the digits find, best first (keypad::Narrow).
  std::vector<std::size_t> Narrow(std::u16string_view digits) const { return keypad::Narrow(keys_, digits); }

 private:
  void Add(MenuItem* item, Use use);

  std::vector<MenuItem*> items_;
  std::vector<keypad::KeyedText> keys_;
};

// The popups an item lives in, below its menu's root, joined by `joint` ("Tools > Notes"); for
// an item at the top of its menu, the root's caption (the menu's own name).
std::wstring PopupPath(MenuItem const& item, std::wstring_view joint);
