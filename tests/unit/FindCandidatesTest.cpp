// What Find lists from the menus' records: which items, in which order, and the popups each
// lives in.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "find/FindCandidates.h"
#include "menu/MenuItem.h"

namespace {

// Two small menus as records: a separator, an empty caption and a popup with nothing in it
// among them.
class Menus {
 public:
  Menus() {
    right = Add(L"Popdeck", kPopup, nullptr);
    Add(L"Open Notes", kShortcut, right);
    Add(L"[--]", kSeparator, right);
    MenuItem* apps = Add(L"Apps", kPopup, right);
    MenuItem* office = Add(L"Office", kPopup, apps);
    Add(L"Notes", kShortcut, office);
    Add(L"", kShortcut, apps);
    Add(L"Empty", kPopup, right);
    Add(L"Mute", kShortcut, right);
    left = Add(L"Left Menu", kPopup, nullptr);
    Add(L"Notebook", kShortcut, left);
  }

  MenuItem* right;
  MenuItem* left;

  MenuItem* Named(std::wstring_view caption) const {
    for (auto const& item : items_)
      if (item->Caption() == caption) return item.get();
    return nullptr;
  }

 private:
  MenuItem* Add(wchar_t const* caption, int kind, MenuItem* parent) {
    items_.push_back(std::make_unique<MenuItem>(caption, L"\\Windows\\notes.exe", L"", kind));
    items_.back()->AttachTo(parent, nullptr);
    return items_.back().get();
  }

  std::vector<std::unique_ptr<MenuItem>> items_;
};

std::vector<std::wstring> Captions(FindCandidates const& candidates, std::vector<std::size_t> const& indexes) {
  std::vector<std::wstring> captions;
  for (std::size_t index : indexes) captions.emplace_back(candidates.Item(index)->Caption());
  return captions;
}

std::vector<std::wstring> All(FindCandidates const& candidates) {
  std::vector<std::size_t> indexes;
  for (std::size_t i = 0; i < candidates.Size(); ++i) indexes.push_back(i);
  return Captions(candidates, indexes);
}

using Names = std::vector<std::wstring>;

}  // namespace

TEST(FindCandidates, ItemsComeInTheMenusOrderWithoutSeparatorsOrEmptyCaptions) {
  Menus menus;
  FindCandidates run;
  run.Collect({menus.right}, FindCandidates::Use::kRun);
  EXPECT_EQ((Names{L"Open Notes", L"Apps", L"Office", L"Notes", L"Mute"}), All(run))
      << "a popup with nothing in it has no entry to run";

  FindCandidates select;
  select.Collect({menus.right, menus.left}, FindCandidates::Use::kSelect);
  EXPECT_EQ((Names{L"Open Notes", L"Apps", L"Office", L"Notes", L"Empty", L"Mute", L"Notebook"}), All(select));
  EXPECT_EQ((Names{L"Notes", L"Notebook", L"Open Notes"}), Captions(select, select.Narrow(u"66")));
  EXPECT_EQ((Names{}), Captions(select, select.Narrow(u"1")));

  FindCandidates missing;
  missing.Collect({nullptr, menus.left}, FindCandidates::Use::kSelect);
  EXPECT_EQ((Names{L"Notebook"}), All(missing)) << "a menu without a root has nothing to find";

  select.Collect({menus.left}, FindCandidates::Use::kSelect);
  EXPECT_EQ((Names{L"Notebook"}), All(select)) << "collecting again starts afresh";
}

TEST(FindCandidates, ThePathNamesThePopupsBelowTheRootOrTheMenuItself) {
  Menus menus;
  struct Case {
    wchar_t const* caption;
    wchar_t const* path;
  } const cases[] = {
      {L"Notes", L"Apps > Office"},
      {L"Office", L"Apps"},
      {L"Open Notes", L"Popdeck"},
      {L"Notebook", L"Left Menu"},
      {L"Popdeck", L""},
  };
  for (auto const& c : cases) {
    EXPECT_EQ(c.path, PopupPath(*menus.Named(c.caption), L" > "))
        << std::string(c.caption, c.caption + wcslen(c.caption));
  }
}

// The same popups in the two menus, each holding an item of the same name: the editor's Find
// (over both menus) names the menu in each path, so that the two rows read apart; Find from a
// popup, over its one menu, needs no menu's name.
TEST(FindCandidates, OverBothMenusThePathNamesTheMenu) {
  std::vector<std::unique_ptr<MenuItem>> items;
  auto add = [&](wchar_t const* caption, int kind, MenuItem* parent) {
    items.push_back(std::make_unique<MenuItem>(caption, kind == kShortcut ? L"\\Windows\\notes.exe" : L"", L"", kind));
    items.back()->AttachTo(parent, nullptr);
    return items.back().get();
  };
  MenuItem* right = add(L"Popdeck", kPopup, nullptr);
  add(L"Notes", kShortcut, add(L"Tools", kPopup, right));
  add(L"Mute", kShortcut, right);
  MenuItem* left = add(L"Left Menu", kPopup, nullptr);
  add(L"Notes", kShortcut, add(L"Tools", kPopup, left));

  FindCandidates both;
  both.Collect({right, left}, FindCandidates::Use::kSelect);
  std::vector<std::wstring> paths;
  for (std::size_t i = 0; i < both.Size(); ++i) paths.push_back(both.PathOf(i, L" > "));
  EXPECT_EQ((Names{L"Popdeck", L"Popdeck > Tools", L"Popdeck", L"Left Menu", L"Left Menu > Tools"}), paths);

  FindCandidates one;
  one.Collect({right}, FindCandidates::Use::kRun);
  paths.clear();
  for (std::size_t i = 0; i < one.Size(); ++i) paths.push_back(one.PathOf(i, L" > "));
  EXPECT_EQ((Names{L"Popdeck", L"Tools", L"Popdeck"}), paths);
}
