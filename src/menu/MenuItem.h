// One item of a menu: a shortcut, a popup or a separator. Each lives as the item data of
// its tree item in the editor's tree view, which owns it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

enum MenuItemKind : int { kShortcut = 0, kPopup = 1, kSeparator = 2 };

class MenuItem {
 public:
  MenuItem(wchar_t const* caption, wchar_t const* target, wchar_t const* parameters, int kind);
  MenuItem(MenuItem const&) = delete;
  MenuItem& operator=(MenuItem const&) = delete;
  virtual ~MenuItem();

  // Null stores the empty string.
  void SetCaption(wchar_t const* text);
  void SetTarget(wchar_t const* text);
  void SetParameters(wchar_t const* text);

  std::wstring const& Caption() const { return caption_; }
  std::wstring const& Target() const { return target_; }
  std::wstring const& Parameters() const { return parameters_; }

  // The AppendMenuW type flag of the kind.
  UINT MenuFlagsForKind() const;
  // Destroys the built popup; the item reads as a shortcut until the next build.
  void DestroySubmenu();

  int kind;
  // Bits 0-1 the menu last built for, bit 2 top level, bits 3-7 the row number.
  std::uint8_t flags = 0;
  HMENU popup = nullptr;

 private:
  std::wstring caption_;
  std::wstring target_;
  std::wstring parameters_;
};
