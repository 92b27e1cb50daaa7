// The items Find can reach: every item of one menu or of both, in the menu's order, with the
// keys of its caption, and the popups each lives in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "find/KeypadMatch.h"

class MenuItem;
class UseScores;

class FindCandidates {
 public:
  // What Find is for: running an item as a popup would (only what a popup shows: a popup
  // with nothing in it shows no entry), or selecting it in the editor's tree (any item).
  enum class Use { kRun, kSelect };

  // The items under these roots (not the roots themselves), depth first, with their scores
  // in `scores` when given. Separators and items without a caption are left out.
  void Collect(std::vector<MenuItem*> const& roots, Use use, UseScores const* scores = nullptr);
  // Every item's score is 0 again (what was kept has been forgotten).
  void ForgetScores() { scores_.clear(); }

  // Whether the items are of both menus (the editor's Find).
  bool BothMenus() const { return bothMenus_; }
  std::size_t Size() const { return items_.size(); }
  MenuItem* Item(std::size_t index) const { return items_[index]; }
  // The popups item `index` lives in, as its row shows them (PopupPath): over both menus the
  // path starts with its menu's name.
  std::wstring PathOf(std::size_t index, std::wstring_view joint) const;
  // The indexes of the items the digits find, best first (keypad::Narrow): within each kind of
  // match, the higher score first; equal scores (every score, on a phone never used) keep the
  // menu's order.
  std::vector<std::size_t> Narrow(std::u16string_view digits) const {
    return keypad::Narrow(keys_, digits, scores_.empty() ? nullptr : &scores_);
  }
  // The few items used most, the highest score first: at most `count`, each with a score of
  // at least kOftenUsed.
  std::vector<std::size_t> MostUsed(std::size_t count) const;
  // A score that makes an item one of the most used: a run today, or two a fortnight ago.
  static constexpr double kOftenUsed = 1.0;

 private:
  void Add(MenuItem* item, Use use);

  std::vector<MenuItem*> items_;
  std::vector<keypad::KeyedText> keys_;
  std::vector<double> scores_;  // one for each item, or none when no item has a score
  bool bothMenus_ = false;
};

// The popups an item lives in, below its menu's root, joined by `joint` ("Tools > Notes"); for
// an item at the top of its menu, the root's caption (the menu's own name). With `withMenu`
// the root's caption always comes first ("Popdeck > Tools > Notes"), so that the same popups in
// the two menus read apart.
std::wstring PopupPath(MenuItem const& item, std::wstring_view joint, bool withMenu = false);
