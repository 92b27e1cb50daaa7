#include "menu/MenuItem.h"

#include <algorithm>
#include <stdexcept>

static_assert(sizeof(void*) != 8 || sizeof(MenuItem) == 96, "a menu item's fields are laid out without gaps");

namespace {
std::wstring_view TextOrEmpty(wchar_t const* text) { return text ? std::wstring_view(text) : std::wstring_view(); }
}  // namespace

MenuItem::MenuItem(wchar_t const* caption, wchar_t const* target, wchar_t const* parameters, int itemKind)
    : kind(itemKind) {
  SetTexts(TextOrEmpty(caption), TextOrEmpty(target), TextOrEmpty(parameters));
}

MenuItem::MenuItem(std::wstring_view caption, std::wstring_view target, std::wstring_view parameters, int itemKind)
    : kind(itemKind) {
  SetTexts(caption, target, parameters);
}

void MenuItem::SetTexts(std::wstring_view caption, std::wstring_view target, std::wstring_view parameters) {
  std::size_t const size = caption.size() + target.size() + parameters.size() + 2;
  // The offsets are 32-bit; no editor field or menu file (16 MB at most) comes near that.
  if (size > UINT32_MAX - 1) throw std::length_error("menu item texts");
  std::unique_ptr<wchar_t[]> text(new wchar_t[size + 1]);
  wchar_t* at = text.get();
  at = std::copy(caption.begin(), caption.end(), at);
  *at++ = L'\0';
  at = std::copy(target.begin(), target.end(), at);
  *at++ = L'\0';
  at = std::copy(parameters.begin(), parameters.end(), at);
  *at = L'\0';
  targetAt_ = static_cast<std::uint32_t>(caption.size() + 1);
  parametersAt_ = static_cast<std::uint32_t>(targetAt_ + target.size() + 1);
  size_ = static_cast<std::uint32_t>(size);
  text_ = std::move(text);
}

MenuItem::~MenuItem() {
  // A root destroys its popup, and with it every popup and page built inside it. An item inside
  // another only forgets its own: the popup hangs in an entry of its parent's, which goes with
  // the parent's (or the next rebuild walks it to drop its entries, then destroys it), and a
  // handle destroyed here would be left in that entry, to be destroyed again or mistaken for a
  // new popup given the same handle. The popups of the items below hang inside this one's, so
  // they only forget theirs too, whichever of them the tree view deletes first.
  if (parent_) ForgetSubmenu();
  else DestroySubmenu();
  for (MenuItem* below = firstChild_; below;) {
    below->ForgetSubmenu();
    if (below->firstChild_) {
      below = below->firstChild_;
      continue;
    }
    while (below->parent_ != this && !below->next_) below = below->parent_;
    below = below->next_;
  }
  Detach();
  // The tree view deletes the children too; they no longer have this parent.
  for (MenuItem* child = firstChild_; child; child = child->next_) child->parent_ = nullptr;
}

void MenuItem::AttachTo(MenuItem* parent, MenuItem* before) {
  Detach();
  if (!parent) return;
  parent_ = parent;
  if (before && before->parent_ == parent) {
    next_ = before;
    previous_ = before->previous_;
    before->previous_ = this;
    if (previous_) previous_->next_ = this;
    else parent->firstChild_ = this;
  } else {
    previous_ = parent->lastChild_;
    if (previous_) previous_->next_ = this;
    else parent->firstChild_ = this;
    parent->lastChild_ = this;
  }
}

void MenuItem::Detach() {
  if (parent_) {
    if (previous_) previous_->next_ = next_;
    else parent_->firstChild_ = next_;
    if (next_) next_->previous_ = previous_;
    else parent_->lastChild_ = previous_;
  }
  parent_ = previous_ = next_ = nullptr;
}

void MenuItem::SetCaption(wchar_t const* text) { SetTexts(TextOrEmpty(text), Target(), Parameters()); }
void MenuItem::SetTarget(wchar_t const* text) { SetTexts(Caption(), TextOrEmpty(text), Parameters()); }
void MenuItem::SetParameters(wchar_t const* text) { SetTexts(Caption(), Target(), TextOrEmpty(text)); }

UINT MenuItem::MenuFlagsForKind() const {
  switch (kind) {
    case kPopup: return MF_POPUP;
    case kSeparator: return MF_SEPARATOR;
    default: return MF_STRING;
  }
}

void MenuItem::DestroySubmenu() {
  if (kind != kPopup || !popup) return;
  DestroyMenu(popup);
  popup = nullptr;
  kind = kShortcut;
}

void MenuItem::ForgetSubmenu() {
  if (kind != kPopup || !popup) return;
  popup = nullptr;
  kind = kShortcut;
}
