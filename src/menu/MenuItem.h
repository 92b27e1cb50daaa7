// One item of a menu: a shortcut, a popup or a separator. Each lives as the item data of
// its tree item in the editor's tree view, which owns it.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <memory>
#include <string_view>

enum MenuItemKind : int { kShortcut = 0, kPopup = 1, kSeparator = 2 };

// A NUL-terminated text held by a MenuItem; valid until the item's texts change.
class ItemText {
 public:
  ItemText(wchar_t const* text, std::size_t size) : text_(text), size_(size) {}
  wchar_t const* c_str() const { return text_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  wchar_t operator[](std::size_t index) const { return text_[index]; }
  operator std::wstring_view() const { return {text_, size_}; }
  friend bool operator==(ItemText a, std::wstring_view b) { return std::wstring_view(a) == b; }

 private:
  wchar_t const* text_;
  std::size_t size_;
};

class MenuItem {
 public:
  MenuItem(wchar_t const* caption, wchar_t const* target, wchar_t const* parameters, int kind);
  MenuItem(std::wstring_view caption, std::wstring_view target, std::wstring_view parameters, int kind);
  MenuItem(MenuItem const&) = delete;
  MenuItem& operator=(MenuItem const&) = delete;
  virtual ~MenuItem();

  // Null stores the empty string.
  void SetCaption(wchar_t const* text);
  void SetTarget(wchar_t const* text);
  void SetParameters(wchar_t const* text);

  ItemText Caption() const { return {text_.get(), targetAt_ - 1u}; }
  ItemText Target() const { return {text_.get() + targetAt_, parametersAt_ - targetAt_ - 1u}; }
  ItemText Parameters() const { return {text_.get() + parametersAt_, size_ - parametersAt_}; }

  // The AppendMenuW type flag of the kind.
  UINT MenuFlagsForKind() const;
  // Destroys the built popup; the item reads as a shortcut until the next build.
  void DestroySubmenu();
  // The same for a popup that went already with the popup it was appended to.
  void ForgetSubmenu();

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
  MenuItem* PreviousSibling() const { return previous_; }
  HTREEITEM treeItem = nullptr;  // the tree item that carries this record
  int icon = 0;                  // its picture in the tree (and in owner-drawn popups)

 private:
  void SetTexts(std::wstring_view caption, std::wstring_view target, std::wstring_view parameters);

  // A menu holds thousands of these, so the fields are laid out without gaps (96 bytes).
  std::uint32_t size_ = 0;  // the units of the three texts and the two NULs between them
  MenuItem* parent_ = nullptr;
  MenuItem* firstChild_ = nullptr;
  MenuItem* lastChild_ = nullptr;
  MenuItem* previous_ = nullptr;
  MenuItem* next_ = nullptr;
  // The three texts in one buffer, each ended by a NUL: caption, target, parameters.
  std::unique_ptr<wchar_t[]> text_;
  std::uint32_t targetAt_ = 1;
  std::uint32_t parametersAt_ = 2;
};
