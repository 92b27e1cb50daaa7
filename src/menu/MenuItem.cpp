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

MenuItem::~MenuItem() { DestroySubmenu(); }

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
