// One change as Undo keeps it: the small operations it made, in order, each with what it needs
// to be undone and done again, and where the selection was before and after.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "history/ItemPath.h"
#include "history/ItemRecords.h"
#include "menu/MenuChanges.h"
#include "menu/MenuEngine.h"

// The kind of a popup whose entries a change put in or took out, before and after the change:
// a built popup left without entries reads as a shortcut from then on (and its file says so),
// and Undo gives the kind back as it was.
struct KindChange {
  bool known = false;
  std::int32_t before = 0;
  std::int32_t after = 0;
};

// An item's texts and picture.
struct ItemTexts {
  std::wstring caption;
  std::wstring target;
  std::wstring parameters;
  std::int32_t icon = 0;
  std::size_t Bytes() const;
  friend bool operator==(ItemTexts const&, ItemTexts const&) = default;
};

struct Operation {
  enum Type : std::uint8_t {
    kPutIn,    // `count` neighbouring items put in at `at` (with everything under them)
    kTakeOut,  // `count` neighbouring items taken out from `at`
    kMove,     // one item moved from `at` to `to`
    kEdit,     // the texts of the item at `at`
  };
  Type type = kPutIn;
  std::uint32_t count = 1;
  ItemPath at;
  ItemPath to;
  // A move's two parents, each counted as if the moved item were in neither place: so they
  // are found the same before and after it.
  ItemPath atParent;
  ItemPath toParent;
  KindChange parents[2];  // the parent at `at`, the parent at `to`
  // The items while they are out of the tree: taken out and not given back, or put in and undone.
  std::unique_ptr<ItemRecords> records;
  std::unique_ptr<ItemTexts> textsBefore;
  std::unique_ptr<ItemTexts> textsAfter;

  std::size_t Bytes() const;
};

struct Step {
  ChangeAction action = ChangeAction::kInsert;
  // The caption of the item it concerns, when it began and once it was made.
  std::wstring beginCaption;
  std::wstring endCaption;
  bool beginSeparator = false;  // the item was a separator then
  bool endSeparator = false;
  std::vector<Operation> operations;
  ItemPath focusBefore;  // the item to select when it is undone (menu -1: none)
  ItemPath focusAfter;   // and when it is done again
  bool menus[2] = {false, false};  // the menus it changed
  KeptFile fileAfter[2];           // a changed menu's file as it came (ReplaceMenu), else null
  std::size_t bytes = 0;           // what it holds now (Bytes, kept up to date)

  std::size_t Bytes() const;
};
