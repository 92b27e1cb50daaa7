// The keypad monkey: random phone keys into the editor, its dialogs and both popups of a menu of
// a few hundred items, paged and skinned, on the guard heap's build of the program. After each
// batch of keys: the program answers, no window of it is off the screen, both menu files read
// whole and hold the tree the editor shows, and no dialog that Back closed wrote a menu file.
// tools/monkey runs it (MONKEY_MINUTES, MONKEY_SEED, and MONKEY_FOCUS: goals drawn first, their
// names between commas); a failure names the seed and the last keys, and the same seed presses
// the same keys again.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "Monkey.h"
#include "device/HotKeys.h"
#include "guard/GuardHeap.h"

using monkey::EnvironmentNumber;
using monkey::Monkey;

namespace {

// The program ends as the user ends it, by closing its editor, which takes its key hook out
// with it; a program stopped short leaves its hook in the phone's chain, and the shell's keys
// (Home) are no longer taken while that shell runs.
void EndTheProgram(phone::Program& program) {
  if (HWND const editor = phone::FindEditor()) PostMessageW(editor, WM_CLOSE, 0, 0);
  if (program.WaitForExit(10000) == STILL_ACTIVE) program.Stop();
}

// The phone's program swapped for another build of it while this lives, then put back: the
// monkey's copy of the program is ended before each swap.
class SwappedProgram {
 public:
  SwappedProgram(phone::Program& program, wchar_t const* build) : program_(program) {
    EndTheProgram(program_);
    made_ = CopyFileW(phone::ProgramPath().c_str(), kept_.c_str(), FALSE) &&
            CopyFileW((phone::TestFolder() + build).c_str(), phone::ProgramPath().c_str(), FALSE);
  }
  ~SwappedProgram() {
    program_.Stop();
    if (CopyFileW(kept_.c_str(), phone::ProgramPath().c_str(), FALSE)) DeleteFileW(kept_.c_str());
  }
  SwappedProgram(SwappedProgram const&) = delete;
  SwappedProgram& operator=(SwappedProgram const&) = delete;
  bool Made() const { return made_; }

 private:
  phone::Program& program_;
  std::wstring const kept_ = phone::ProgramFolder() + L"popdeck-unplanted.exe";
  bool made_ = false;
};

// The guard heap stopped the program at a use of a deleted block, and the monkey stopped on it
// with its report; the report is taken away, as the fault was planted.
void StoppedByTheGuardHeap(std::string const& said) {
  EXPECT_NE(std::string::npos, said.find("the program ended with exit code " + std::to_string(guard_heap::kStoppedExitCode)))
      << said;
  EXPECT_NE(std::string::npos, said.find("the guard heap's report:\nguard heap: a ")) << said;
  EXPECT_NE(std::string::npos, said.find(", deleted before\n")) << said;
  EXPECT_NE(std::string::npos, said.find("and deleted at:")) << said;
  DeleteFileW(phone::GuardHeapReportPath().c_str());
}

}  // namespace

namespace monkey {

std::string Monkey::RunPlanted(wchar_t const* build, std::vector<std::string> const& focus, unsigned seed, int minutes) {
  SwappedProgram const planted(program_, build);
  if (!planted.Made()) return "the planted build could not be put on the phone";
  if (!StartPhone()) return "the planted build did not start";
  ::testing::TestPartResultArray failures;
  {
    ::testing::ScopedFakeTestPartResultReporter const reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    Run(minutes, seed, {}, focus);
  }
  if (failures.size() == 0) return "";
  std::string const said = failures.GetTestPartResult(0).message();
  // What stopped the run, for the log: what the monkey saw (the line before the seed's), and the
  // guard heap's first line.
  auto const line = [&said](std::size_t start) { return said.substr(start, said.find('\n', start) - start); };
  std::size_t const seedLine = said.find("\nseed ");
  std::size_t const before = seedLine == std::string::npos || seedLine == 0 ? std::string::npos : said.rfind('\n', seedLine - 1);
  std::size_t const report = said.find("\nguard heap: ");
  std::printf("monkey: the run on %s stopped: %s%s\n", Narrow(build).c_str(),
              line(before == std::string::npos ? 0 : before + 1).c_str(),
              report == std::string::npos ? "" : ("; " + line(report + 1)).c_str());
  return said;
}

}  // namespace monkey

TEST_F(Monkey, DISABLED_RandomKeysLeaveTheProgramWholeAndItsFilesTrue) {
  std::vector<std::string> focus;
  if (char const* names = std::getenv("MONKEY_FOCUS")) {
    std::string const all = names;
    for (std::size_t start = 0; start < all.size();) {
      std::size_t const comma = std::min(all.find(',', start), all.size());
      if (comma > start) focus.push_back(all.substr(start, comma - start));
      start = comma + 1;
    }
  }
  Run(EnvironmentNumber("MONKEY_MINUTES", 2),
      static_cast<unsigned>(EnvironmentNumber("MONKEY_SEED", static_cast<int>(GetTickCount() % 100000))), {}, focus);
}

// A program that no longer takes its held keys (they go to the phone's shell, as when its popup
// stayed open behind another window) while it answers messages, and its files stay true: the
// monkey fails on it at the next batch, with what the phone shows.
TEST_F(Monkey, DISABLED_FailsOnAProgramWhoseHeldKeysOpenNothing) {
  ::testing::TestPartResultArray failures;
  {
    ::testing::ScopedFakeTestPartResultReporter const reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    Run(2, 4242, [](int batches) {
      if (batches < 2) return;  // and again after every batch: nothing gives them back
      device::UnregisterFunc1(0, VK_F2);
      device::UnregisterFunc1(0, VK_F7);
    });
  }
  ASSERT_LE(1, failures.size()) << "the monkey passed";
  std::string const said = failures.GetTestPartResult(0).message();
  EXPECT_NE(std::string::npos, said.find("a user check failed")) << said;
  EXPECT_NE(std::string::npos, said.find("opened no popup within a second")) << said;
}


// Delete frees the item's record before its tree item goes, whose deletion reads it.
TEST_F(Monkey, DISABLED_StopsOnARecordDeletedBeforeItsTreeItem) {
  std::string const said = RunPlanted(L"popdeck-planted-delete-early.exe", {"Delete"}, 3701);
  ASSERT_NE("", said) << "the monkey passed";
  StoppedByTheGuardHeap(said);
}

// A paste into the other menu leaves the moved record with the old tree item, whose deletion
// deletes it: the new tree item carries a stale pointer.
TEST_F(Monkey, DISABLED_StopsOnAStaleRecordAfterAPasteAcrossTheMenus) {
  std::string const said = RunPlanted(L"popdeck-planted-paste-stale.exe", {"Cut and Paste across the menus"}, 3702);
  ASSERT_NE("", said) << "the monkey passed";
  StoppedByTheGuardHeap(said);
}

// A popup that loses the front to another program stays open behind it: the program answers,
// its files stay true, but its popup is left open where the user cannot reach it.
TEST_F(Monkey, DISABLED_FailsOnAPopupLeftOpenBehindAnotherProgram) {
  std::string const said = RunPlanted(L"popdeck-planted-popup-left-open.exe", {"Messaging over a popup"}, 3703);
  ASSERT_NE("", said) << "the monkey passed";
  EXPECT_NE(std::string::npos, said.find("a popup of the program is open behind the messaging program")) << said;
}
