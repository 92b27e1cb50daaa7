/*
 * Walks the menus' items into two parallel vectors, the items and the keys of their captions, so
 * that an index found by narrowing the keys also names the item; PopupPath climbs the other way.
 */
#include "find/FindCandidates.h"

#include "menu/MenuItem.h"

namespace {

// wchar_t has 16 bits on Windows, so the text is viewed in place, without a copy.
std::u16string_view AsUtf16(std::wstring_view text) {
  return {reinterpret_cast<char16_t const*>(text.data()), text.size()};
}

}  // namespace

void FindCandidates::Collect(std::vector<MenuItem*> const& roots, Use use) {
  items_.clear();
  keys_.clear();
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
      // Here the item has a next sibling, or the climb has reached the root and this menu is done.
      item = item && item != root ? item->NextSibling() : nullptr;
    }
  }
}

// Leaving an item out does not stop the walk: the children of a popup without a caption are still
// collected.
void FindCandidates::Add(MenuItem* item, Use use) {
  if (item->kind == kSeparator || item->Caption().empty()) return;
  if (use == Use::kRun && item->kind == kPopup && !item->FirstChild()) return;
  items_.push_back(item);
  keys_.push_back(keypad::ToKeys(AsUtf16(item->Caption())));
}

std::wstring PopupPath(MenuItem const& item, std::wstring_view joint) {
  MenuItem const* parent = item.Parent();
  if (!parent) return {};
  if (!parent->Parent()) return std::wstring(parent->Caption());
  std::wstring path;
  // The climb stops below the root, and each caption goes in front of the path so far.
  for (MenuItem const* popup = parent; popup && popup->Parent(); popup = popup->Parent()) {
    std::wstring_view const caption = popup->Caption();
    path.insert(0, path.empty() ? std::wstring(caption) : std::wstring(caption) + std::wstring(joint));
  }
  return path;
}
