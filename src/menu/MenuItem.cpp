#include "menu/MenuItem.h"

namespace {
std::wstring TextOrEmpty(wchar_t const* text) { return text ? std::wstring(text) : std::wstring(); }
}  // namespace

MenuItem::MenuItem(wchar_t const* caption, wchar_t const* target, wchar_t const* parameters, int itemKind)
    : kind(itemKind) {
  SetCaption(caption);
  SetTarget(target);
  SetParameters(parameters);
}

MenuItem::MenuItem(std::wstring caption, std::wstring target, std::wstring parameters, int itemKind)
    : kind(itemKind), caption_(std::move(caption)), target_(std::move(target)), parameters_(std::move(parameters)) {}

MenuItem::~MenuItem() {
  DestroySubmenu();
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

void MenuItem::SetCaption(wchar_t const* text) { caption_ = TextOrEmpty(text); }
void MenuItem::SetTarget(wchar_t const* text) { target_ = TextOrEmpty(text); }
void MenuItem::SetParameters(wchar_t const* text) { parameters_ = TextOrEmpty(text); }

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
