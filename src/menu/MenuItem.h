// One item of a menu: a shortcut, a popup or a separator. Each lives as the item data of
// its tree item in the editor's tree view, which owns it.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <string>

enum MenuItemKind : int { kShortcut = 0, kPopup = 1, kSeparator = 2 };

class MenuItem {
 public:
  MenuItem(wchar_t const* caption, wchar_t const* target, wchar_t const* parameters, int kind);
  MenuItem(std::wstring caption, std::wstring target, std::wstring parameters, int kind);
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

  // The menus as a tree of records beside the tree view, in the same order: saving walks
  // this instead of asking the control item by item. A root has no parent.
  void AttachTo(MenuItem* parent, MenuItem* before);  // before null: as the last child
  void Detach();
  MenuItem* Parent() const { return parent_; }
  MenuItem* FirstChild() const { return firstChild_; }
  MenuItem* NextSibling() const { return next_; }
  HTREEITEM treeItem = nullptr;  // the tree item that carries this record

 private:
  MenuItem* parent_ = nullptr;
  MenuItem* firstChild_ = nullptr;
  MenuItem* lastChild_ = nullptr;
  MenuItem* previous_ = nullptr;
  MenuItem* next_ = nullptr;
  std::wstring caption_;
  std::wstring target_;
  std::wstring parameters_;
};
