/*
 * Flattens the menu trees into parallel vectors of items, keypad keys and scores, in which one
 * index names the same item. Collect refills them, so indexes handed out earlier no longer hold
 * after it. An empty score vector stands for every score being 0, which leaves the menus' order
 * untouched. The items stay the menus' own and must live as long as they are used here.
 */
#include "find/FindCandidates.h"

#include <algorithm>

#include "find/UseScores.h"
#include "menu/MenuItem.h"

namespace {

// wchar_t is 16 bits wide on Windows, so the units are viewed in place, without a copy.
std::u16string_view AsUtf16(std::wstring_view text) {
  return {reinterpret_cast<char16_t const*>(text.data()), text.size()};
}

}  // namespace

void FindCandidates::Collect(std::vector<MenuItem*> const& roots, Use use, UseScores const* scores) {
  items_.clear();
  keys_.clear();
  scores_.clear();
  bothMenus_ = roots.size() > 1;
  for (MenuItem* root : roots) {
    if (!root) continue;
    // Depth first without recursion: a menu nests up to 32 popups deep, and the walk is the
    // menu's order, the order its entries show in its popups.
    MenuItem* item = root->FirstChild();
    while (item) {
      Add(item, use);
      if (item->FirstChild()) {
        item = item->FirstChild();
        continue;
      }
      while (item && item != root && !item->NextSibling()) item = item->Parent();
      // The climb stops at an ancestor with a next sibling or at the root, whose own siblings are
      // outside this walk.
      item = item && item != root ? item->NextSibling() : nullptr;
    }
  }
  // A phone never used has no scores at all: the lists are the menus' order, exactly.
  if (!scores || scores->Empty()) return;
  std::int64_t const now = scores->Now();
  scores_.reserve(items_.size());
  bool any = false;
  for (MenuItem const* item : items_) {
    double const score = item->kind == kPopup ? 0 : scores->ScoreOf(UseScores::IdentityOf(*item), now);
    any = any || score > 0;
    scores_.push_back(score);
  }
  if (!any) scores_.clear();
}

std::vector<std::size_t> FindCandidates::MostUsed(std::size_t count) const {
  std::vector<std::size_t> used;
  for (std::size_t i = 0; i < scores_.size(); ++i)
    if (scores_[i] >= kOftenUsed) used.push_back(i);
  // Ties keep the menus' order: scores 3, 0, 2, 3 give the indexes 0, 3, 2.
  std::stable_sort(used.begin(), used.end(), [&](std::size_t a, std::size_t b) { return scores_[a] > scores_[b]; });
  if (used.size() > count) used.resize(count);
  return used;
}

void FindCandidates::Add(MenuItem* item, Use use) {
  if (item->kind == kSeparator || item->Caption().empty()) return;
  if (use == Use::kRun && item->kind == kPopup && !item->FirstChild()) return;
  items_.push_back(item);
  keys_.push_back(keypad::ToKeys(AsUtf16(item->Caption())));
}

std::wstring FindCandidates::PathOf(std::size_t index, std::wstring_view joint) const {
  return PopupPath(*items_[index], joint, bothMenus_);
}

std::wstring PopupPath(MenuItem const& item, std::wstring_view joint, bool withMenu) {
  MenuItem const* parent = item.Parent();
  if (!parent) return {};
  if (!parent->Parent()) return std::wstring(parent->Caption());
  std::wstring path;
  // Climbs from the innermost popup, putting each caption in front; without `withMenu` it stops
  // below the root.
  for (MenuItem const* popup = parent; popup && (withMenu || popup->Parent()); popup = popup->Parent()) {
    std::wstring_view const caption = popup->Caption();
    path.insert(0, path.empty() ? std::wstring(caption) : std::wstring(caption) + std::wstring(joint));
  }
  return path;
}
