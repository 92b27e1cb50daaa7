// How often items run, kept for Find: a run's score, its decay, the file it lives in, and the
// identity of an item that is moved, cut and pasted or restored with its menu.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "TestWindows.h"
#include "find/FindCandidates.h"
#include "find/UseScores.h"
#include "history/ReplaceMenu.h"
#include "menu/MenuEditing.h"
#include "menu/MenuEngine.h"
#include "menu/MenuFile.h"
#include "menu/MenuItem.h"

namespace {

// The test clock counts in whole seconds, so a day is 86400 of them. Starting from a fixed moment
// keeps the decay results the same whatever the real date is.
std::int64_t const kDay = 24 * 60 * 60;
std::int64_t const kStart = 1798761600;  // 2027-01-01

std::wstring TemporaryFile(wchar_t const* name) {
  wchar_t folder[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, folder);
  // GetTempPathW ends its result with a backslash, so the name can follow directly. The process id
  // keeps two test processes running at once out of each other's files.
  return std::wstring(folder) + name + std::to_wstring(GetCurrentProcessId()) + L".dat";
}

std::string AsText(std::vector<std::uint8_t> const& bytes) { return {bytes.begin(), bytes.end()}; }

// The identities the scores file at `path` holds, or nothing when it is not a sound one.
std::optional<std::vector<std::uint64_t>> FileIdentities(std::wstring const& path) {
  auto const entries = usage::ReadScores(AsText(testing_windows::ReadBytes(path)));
  // No value means the bytes were rejected, while an empty vector means a sound file without
  // entries. The tests rely on telling the two apart.
  if (!entries) return std::nullopt;
  std::vector<std::uint64_t> identities;
  for (auto const& entry : *entries) identities.push_back(entry.identity);
  return identities;
}

// Two menus on a real tree view, as the editor holds them, with a store of scores in a file of
// its own and a clock the test sets.
class Scores : public ::testing::Test {
 protected:
  void SetUp() override {
    path = TemporaryFile(L"popdeck-usage-");
    DeleteFileW(path.c_str());
    owner = testing_windows::CreateOwner();
    tree = testing_windows::CreateTreeView(owner);
    engine = new MenuEngine(owner, tree);
    // Both menu files go before LoadMenus runs, so nothing left by an earlier run can shape the
    // tree. The same paths serve TearDown.
    for (int menu : {kRightMenu, kLeftMenu}) {
      MenuFilePath(menu, menuPaths[menu]);
      DeleteFileW(menuPaths[menu]);
    }
    ASSERT_TRUE(LoadMenus(*engine, kRightMenu));
    HTREEITEM const right = engine->roots[kRightMenu];
    // Calendar, Camera and Chess all match the key 2 (ABC), and Calendar comes first in the menu.
    // A search for 2 therefore shows whether menu order or score decided.
    calendar = Add(right, L"Calendar");
    Add(right, L"Camera");
    games = Add(right, L"Games", kPopup);
    chess = Add(games, L"Chess");
    Add(games, L"Go");
  }
  void TearDown() override {
    // The stores are locals of the test bodies and are gone by now, so the scores file can be
    // deleted here as the last step.
    delete engine;
    DestroyWindow(owner);
    for (auto const* menuPath : menuPaths) DeleteFileW(menuPath);
    DeleteFileW(path.c_str());
  }

  // Every shortcut gets the same target, so items such as Chess and Calendar differ by caption,
  // not by what they start.
  HTREEITEM Add(HTREEITEM anchor, wchar_t const* caption, int kind = kShortcut) {
    return InsertItem(*engine, anchor, caption, kind == kShortcut ? L"\\Windows\\games.exe" : L"", L"", kind, 0);
  }
  // The editing commands take no item and work on the tree's selection, so a test selects first
  // and then calls them.
  void Select(HTREEITEM item) { SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item)); }
  std::vector<MenuItem const*> Roots() const {
    return {engine->ItemOf(engine->roots[kRightMenu]), engine->ItemOf(engine->roots[kLeftMenu])};
  }
  // The first item of this caption under `from`, or under either menu.
  HTREEITEM Named(wchar_t const* caption, HTREEITEM from = nullptr) {
    // The right menu wins when both hold the caption. A null `from`, even one returned by a failed
    // lookup, widens the search to both menus.
    if (!from) {
      HTREEITEM const right = Named(caption, engine->roots[kRightMenu]);
      return right ? right : Named(caption, engine->roots[kLeftMenu]);
    }
    // Goes depth first: an item is compared before its children, and its children before its next
    // sibling.
    for (HTREEITEM item = engine->FirstChild(from); item; item = engine->NextSibling(item)) {
      if (std::wstring_view(engine->ItemOf(item)->Caption()) == caption) return item;
      if (HTREEITEM inside = Named(caption, item)) return inside;
    }
    return nullptr;
  }
  void Run(UseScores& scores, wchar_t const* caption, int times = 1) {
    HTREEITEM const item = Named(caption);
    // A failed assertion here leaves only this helper, and the calling test goes on. The caption
    // is narrowed character by character, which suits the plain ASCII captions used here.
    ASSERT_NE(nullptr, item) << "no item " << std::string(caption, caption + wcslen(caption));
    // The clock stands still during the loop, so three runs add exactly 3. The roots are fetched
    // anew for each run, so the store sees the menus as they are now.
    for (int i = 0; i < times; ++i) scores.Record(UseScores::IdentityOf(*engine->ItemOf(item)), Roots());
  }
  // The captions Find lists first for `digits` over both menus.
  std::wstring FirstFound(UseScores const& scores, std::u16string_view digits) {
    // Candidates are collected afresh on every call, so menu edits and new runs since the last
    // search count.
    FindCandidates candidates;
    candidates.Collect({engine->ItemOf(engine->roots[kRightMenu]), engine->ItemOf(engine->roots[kLeftMenu])},
                       FindCandidates::Use::kSelect, &scores);
    std::vector<std::size_t> const found = candidates.Narrow(digits);
    return found.empty() ? std::wstring() : std::wstring(candidates.Item(found[0])->Caption());
  }
  double ScoreOf(UseScores const& scores, wchar_t const* caption) {
    HTREEITEM const item = Named(caption);
    // A missing item gives -1, so it cannot pass for an item that exists but has a score of 0.
    return item ? scores.ScoreOf(UseScores::IdentityOf(*engine->ItemOf(item)), now) : -1;
  }

  std::wstring path;
  std::int64_t now = kStart;
  // Reads `now` at each call, so a test that moves `now` on also ages the scores of a store
  // already open.
  UseScores::Clock clock = [this] { return now; };
  HWND owner = nullptr;
  HWND tree = nullptr;
  MenuEngine* engine = nullptr;
  wchar_t menuPaths[2][MAX_PATH] = {};
  HTREEITEM calendar = nullptr;
  HTREEITEM games = nullptr;
  HTREEITEM chess = nullptr;
};

}  // namespace

TEST_F(Scores, ARunAddsOneAndScoresHalveInFourteenDaysAlsoAfterTheFileIsReadAgain) {
  {
    UseScores scores(path, clock);
    EXPECT_TRUE(scores.Empty()) << "no file yet";
    Run(scores, L"Chess", 2);
    EXPECT_DOUBLE_EQ(2, ScoreOf(scores, L"Chess"));
    EXPECT_DOUBLE_EQ(0, ScoreOf(scores, L"Go")) << "never run";
    // One half-life passes: 2 becomes 1, and the run below adds 1 to the decayed value, giving 2
    // again.
    now += 14 * kDay;
    EXPECT_NEAR(1, ScoreOf(scores, L"Chess"), 1e-9) << "halved in fourteen days";
    Run(scores, L"Chess");
    EXPECT_NEAR(2, ScoreOf(scores, L"Chess"), 1e-9);
    EXPECT_TRUE(scores.Flush());
  }
  UseScores again(path, clock);
  EXPECT_NEAR(2, ScoreOf(again, L"Chess"), 1e-9) << "read back from the file";
  // Two half-lives after the last run: 2 becomes 1, then 0.5.
  now += 28 * kDay;
  EXPECT_NEAR(0.5, ScoreOf(again, L"Chess"), 1e-9) << "decayed as it is read";
}

TEST_F(Scores, AnItemKeepsItsScoreWhenMovedCutAndPastedOrRestoredAndStartsAfreshWhenEdited) {
  UseScores scores(path, clock);
  EXPECT_EQ(L"Calendar", FirstFound(scores, u"2")) << "no history: the menu's order";
  // Keeps the right menu's file as it is before any edit, with Chess still in Games, for the
  // restore further down.
  std::vector<std::uint8_t> const before = testing_windows::ReadBytes(menuPaths[kRightMenu]);
  ASSERT_FALSE(before.empty());
  Run(scores, L"Chess", 3);
  ASSERT_EQ(L"Chess", FirstFound(scores, u"2")) << "three runs put it first";

  Select(chess);
  MoveDown(*engine);
  EXPECT_EQ(L"Chess", FirstFound(scores, u"2")) << "moved down";
  EXPECT_DOUBLE_EQ(3, ScoreOf(scores, L"Chess"));

  // Looks the item up again instead of using `chess`, so the test does not depend on the handle
  // outliving the move.
  Select(Named(L"Chess"));
  CutSelected(*engine);
  Select(engine->FirstChild(engine->roots[kLeftMenu]));
  PasteOnSelected(*engine);
  ASSERT_NE(nullptr, Named(L"Chess", engine->roots[kLeftMenu])) << "pasted into the other menu";
  EXPECT_EQ(L"Chess", FirstFound(scores, u"2")) << "cut and pasted";
  EXPECT_DOUBLE_EQ(3, ScoreOf(scores, L"Chess"));

  ASSERT_TRUE(ReplaceMenu(*engine, kRightMenu, before.data(), before.size()));
  ASSERT_NE(nullptr, Named(L"Chess", Named(L"Games"))) << "restored where it was";
  EXPECT_EQ(L"Chess", FirstFound(scores, u"2")) << "restored with its menu";

  // The target stays the same and only the caption changes, so the 0 below shows that the caption
  // is part of the identity.
  ApplyItemSettings(*engine, Named(L"Chess", Named(L"Games")), L"Chess Clock", L"\\Windows\\games.exe", L"");
  EXPECT_DOUBLE_EQ(0, ScoreOf(scores, L"Chess Clock")) << "a new caption is another item";
}

TEST_F(Scores, AnItemGoneFromTheMenusIsDroppedAtTheNextWrite) {
  UseScores scores(path, clock);
  Run(scores, L"Chess");
  Run(scores, L"Calendar");
  ASSERT_TRUE(scores.Flush());
  // Identities are taken while both items exist, because after the deletion Chess can no longer be
  // found by caption.
  std::uint64_t const chessIdentity = UseScores::IdentityOf(*engine->ItemOf(chess));
  std::uint64_t const calendarIdentity = UseScores::IdentityOf(*engine->ItemOf(calendar));
  auto identities = FileIdentities(path);
  ASSERT_TRUE(identities.has_value());
  EXPECT_EQ(2u, identities->size());
  Select(chess);
  DeleteSelected(*engine);
  // This run hands the store the menus without Chess, and the flush after it writes Calendar
  // alone.
  Run(scores, L"Calendar");
  ASSERT_TRUE(scores.Flush());
  identities = FileIdentities(path);
  ASSERT_TRUE(identities.has_value());
  EXPECT_EQ(std::vector<std::uint64_t>{calendarIdentity}, *identities) << "Chess went with its item";
  EXPECT_DOUBLE_EQ(0, scores.ScoreOf(chessIdentity, now));
}

// A damaged, foreign or huge file is never trusted: the phone starts with no scores, and the
// next run replaces the file with a sound one.
TEST_F(Scores, ADamagedForeignOrHugeFileIsIgnoredAndReplaced) {
  std::vector<std::uint8_t> sound;
  {
    UseScores scores(path, clock);
    Run(scores, L"Chess", 3);
    ASSERT_TRUE(scores.Flush());
    sound = testing_windows::ReadBytes(path);
  }
  std::vector<std::uint8_t> flipped = sound;
  // Changes a single bit, leaving the file's length as it was.
  flipped[14] ^= 0x40;
  std::vector<std::uint8_t> huge = sound;
  // The sound content stays at the front and zeros follow, so a good beginning must not be enough
  // for the file to be accepted.
  huge.resize(usage::kLargestFile + 100, 0);
  struct Case {
    char const* what;
    std::vector<std::uint8_t> bytes;
  } const cases[] = {
      {"a bit flipped", flipped},
      {"cut short", std::vector<std::uint8_t>(sound.begin(), sound.end() - 5)},
      {"another program's file", {'M', 'Z', 0x90, 0, 3, 0, 0, 0}},
      {"too large", huge},
  };
  for (auto const& c : cases) {
    ASSERT_TRUE(testing_windows::WriteBytes(path, c.bytes)) << c.what;
    UseScores scores(path, clock);
    EXPECT_TRUE(scores.Empty()) << c.what;
    EXPECT_EQ(L"Calendar", FirstFound(scores, u"2")) << c.what << ": the menu's order";
    // Runs Go, not Chess: had any of the old scores survived, the file would hold two identities
    // and not one.
    Run(scores, L"Go");
    ASSERT_TRUE(scores.Flush()) << c.what;
    auto const identities = FileIdentities(path);
    ASSERT_TRUE(identities.has_value()) << c.what << ": replaced by a sound file";
    EXPECT_EQ(1u, identities->size()) << c.what;
  }
}

TEST_F(Scores, ForgettingEmptiesTheScoresAndTheFile) {
  UseScores scores(path, clock);
  Run(scores, L"Chess", 3);
  scores.Clear();
  EXPECT_TRUE(scores.Empty());
  EXPECT_EQ(L"Calendar", FirstFound(scores, u"2"));
  ASSERT_TRUE(scores.Flush());
  auto const identities = FileIdentities(path);
  // Forgetting leaves a readable file with no entries, which differs from a file that is rejected.
  ASSERT_TRUE(identities.has_value());
  EXPECT_TRUE(identities->empty());
  UseScores again(path, clock);
  EXPECT_TRUE(again.Empty());
}
