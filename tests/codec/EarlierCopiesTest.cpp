// The earlier menus' pure parts: the copies' names, which files are whole menus, and which
// copies go. Built for Windows and natively (with sanitizers).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "menu/EarlierCopies.h"
#include "menu/MenuRecord.h"

using Bytes = std::vector<std::uint8_t>;

namespace {

menufile::MenuRecord Item(std::uint32_t kind, std::u16string caption, std::u16string target = u"") {
  return {kind, std::move(caption), std::move(target), u""};
}

// Root "Popdeck": a shortcut, a popup "Games" holding "Chess", an empty popup and a separator.
Bytes WholeMenu() {
  menufile::MenuFileWriter writer;
  writer.Record(Item(1, u"Popdeck"));
  writer.Record(Item(0, u"Mail", u"\\Windows\\tmail.exe"));
  writer.Record(Item(1, u"Games"));
  writer.Record(Item(0, u"Chess", u"\\Games\\Chess.lnk"));
  writer.EndList();
  writer.Record(Item(1, u"Empty"));
  writer.EndList();
  writer.Record(Item(2, u"[--]"));
  writer.EndList();
  writer.EndList();
  return writer.Bytes();
}

Bytes Without(Bytes bytes, std::size_t tail) {
  bytes.resize(bytes.size() - tail);
  return bytes;
}

Bytes With(Bytes bytes, Bytes const& more) {
  bytes.insert(bytes.end(), more.begin(), more.end());
  return bytes;
}

}  // namespace

TEST(EarlierCopies, NamesCarryTheMenuAndANumberOfSixToNineDigits) {
  EXPECT_EQ("default.000012.menu", earlier::CopyName(0, 12));
  EXPECT_EQ("left.000001.menu", earlier::CopyName(1, 1));
  EXPECT_EQ("default.999999999.menu", earlier::CopyName(0, earlier::kLastNumber));
  struct Case {
    std::string name;
    bool copy;
    int menu;
    std::uint32_t number;
  } const cases[] = {
      {"default.000012.menu", true, 0, 12},
      {"left.000003.menu", true, 1, 3},
      {"LEFT.000003.Menu", true, 1, 3},  // the phone's names ignore letter case
      {"default.123456789.menu", true, 0, 123456789},
      {"default.12345.menu", false, 0, 0},        // too few digits
      {"default.1234567890.menu", false, 0, 0},   // more than a number holds
      {"default.000012.menu.tmp", false, 0, 0},   // a copy being written
      {"default.menu", false, 0, 0},
      {"default.00001a.menu", false, 0, 0},
      {"default.000012.menux", false, 0, 0},
      {"right.000012.menu", false, 0, 0},
      {"", false, 0, 0},
  };
  for (Case const& c : cases) {
    auto const parsed = earlier::ParseCopyName(std::string_view(c.name));
    ASSERT_EQ(c.copy, parsed.has_value()) << c.name;
    if (!parsed) continue;
    EXPECT_EQ(c.menu, parsed->menu) << c.name;
    EXPECT_EQ(c.number, parsed->number) << c.name;
    // The same name in wide text, as the phone lists its files.
    std::u16string const wide(c.name.begin(), c.name.end());
    auto const fromWide = earlier::ParseCopyName(std::u16string_view(wide));
    ASSERT_TRUE(fromWide.has_value()) << c.name;
    EXPECT_EQ(c.number, fromWide->number) << c.name;
  }
  for (std::uint32_t number : {1u, 999999u, 1000000u, earlier::kLastNumber}) {
    auto const back = earlier::ParseCopyName(std::string_view(earlier::CopyName(1, number)));
    ASSERT_TRUE(back.has_value()) << number;
    EXPECT_EQ(number, back->number);
    EXPECT_EQ(1, back->menu);
  }
}

TEST(EarlierCopies, OnlyAWholeMenuFileIsACopy) {
  Bytes const whole = WholeMenu();
  menufile::MenuFileWriter bare;  // a root whose children were all deleted: no child list
  bare.Record(Item(0, u"Left Menu"));
  bare.EndList();
  menufile::MenuFileWriter twoRoots;
  twoRoots.Record(Item(0, u"One"));
  twoRoots.Record(Item(0, u"Two"));
  twoRoots.EndList();
  struct Case {
    char const* what;
    Bytes bytes;
    bool whole;
    std::size_t items;
  } const cases[] = {
      {"a whole menu", whole, true, 5},
      {"a bare root", bare.Bytes(), true, 0},
      // The reader takes these as sound menus, but they are not what the program writes.
      {"without the file's last 0", Without(whole, 4), false, 0},
      {"without the last two 0s", Without(whole, 8), false, 0},
      {"with bytes after its end", With(whole, {1, 0, 0, 0}), false, 0},
      {"with a 0 too many", With(whole, {0, 0, 0, 0}), false, 0},
      {"cut inside a record", Without(whole, 20), false, 0},
      {"two roots", twoRoots.Bytes(), false, 0},
      {"empty", {}, false, 0},
      {"a broken length", With({3, 0, 0, 0}, whole), false, 0},
  };
  for (auto const& c : cases) {
    earlier::CopyContents const contents = earlier::ReadCopy(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(c.whole, contents.whole) << c.what;
    EXPECT_EQ(c.items, contents.items) << c.what;
  }
  EXPECT_EQ(u"Popdeck", earlier::ReadCopy(whole.data(), whole.size()).rootCaption);
}

TEST(EarlierCopies, TheNewestStayWithinTheCountAndTheBytes) {
  using Kept = std::vector<earlier::KeptCopy>;
  using Numbers = std::vector<std::uint32_t>;
  struct Case {
    char const* what;
    Kept copies;
    earlier::Limits limits;
    Numbers dropped;  // newest first
  } const cases[] = {
      {"within both", {{1, 10}, {2, 10}, {3, 10}}, {3, 100}, {}},
      {"one too many", {{1, 10}, {2, 10}, {3, 10}, {4, 10}}, {3, 100}, {1}},
      {"listed in any order", {{7, 10}, {3, 10}, {9, 10}, {4, 10}, {8, 10}}, {3, 100}, {4, 3}},
      {"the bytes bound first", {{1, 40}, {2, 40}, {3, 40}}, {10, 100}, {1}},
      {"exactly the bound", {{1, 50}, {2, 50}}, {10, 100}, {}},
      // Once one goes every older one goes, small or not: the copies left are the newest.
      {"a small one behind a large one", {{1, 5}, {2, 90}, {3, 20}}, {10, 100}, {2, 1}},
      {"a newest too large for the bound", {{1, 10}, {2, 200}}, {10, 100}, {2, 1}},
      {"ten of twelve", {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1}, {10, 1}, {11, 1}, {12, 1}},
       {}, {2, 1}},
  };
  for (auto const& c : cases) EXPECT_EQ(c.dropped, earlier::CopiesToDrop(c.copies, c.limits)) << c.what;
}

TEST(EarlierCopies, MissingCopiesAreTheGapsBelowTheNewest) {
  using Numbers = std::vector<std::uint32_t>;
  struct Case {
    Numbers numbers;
    std::size_t window;
    Numbers missing;
  } const cases[] = {
      {{}, 10, {}},
      {{7}, 10, {}},
      {{5, 6, 7}, 10, {}},
      {{5, 7}, 10, {6}},
      {{9, 3, 6, 4}, 10, {5, 7, 8}},
      {{1, 20}, 10, {11, 12, 13, 14, 15, 16, 17, 18, 19}},  // 1 to 10 went by the bounds
      {{12, 13, 14}, 10, {}},         // the oldest went by the bounds
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 10, {}},  // one too many, left by an interrupted save
      {{4, 4, 6}, 10, {5}},
      {{2, 999999999}, 3, {999999997, 999999998}},
  };
  for (auto const& c : cases) {
    std::string what;
    for (auto n : c.numbers) what += std::to_string(n) + " ";
    EXPECT_EQ(c.missing, earlier::MissingCopies(c.numbers, c.window)) << what;
  }
}

TEST(EarlierCopies, EachMenuIsListedByNumberAndTheTwoMergedByTime) {
  using Copies = std::vector<earlier::ListedCopy>;
  using Order = std::vector<std::size_t>;
  struct Case {
    char const* what;
    Copies copies;
    Order order;
  } const cases[] = {
      {"none", {}, {}},
      {"one menu, clock as it was", {{0, 1, 10}, {0, 3, 30}, {0, 2, 20}}, {1, 2, 0}},
      // Copy 3 was kept after the clock went back: still above copy 2.
      {"one menu, clock set back", {{0, 1, 100}, {0, 2, 200}, {0, 3, 5}}, {2, 1, 0}},
      {"two menus interleaved", {{0, 1, 10}, {1, 1, 15}, {0, 2, 20}, {1, 2, 25}}, {3, 2, 1, 0}},
      {"the same moment: the right-key menu first", {{1, 4, 50}, {0, 9, 50}}, {1, 0}},
      // The left menu's copy 2 was kept after the clock went back: it waits behind the right
      // menu's copies that look newer, and its copy 1 still comes after it.
      {"two menus, clock set back", {{0, 1, 100}, {0, 2, 200}, {1, 1, 150}, {1, 2, 5}}, {1, 0, 3, 2}},
  };
  for (Case const& c : cases) EXPECT_EQ(c.order, earlier::ListOrder(c.copies)) << c.what;
}
