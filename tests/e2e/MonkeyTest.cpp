// The keypad monkey: random phone keys into the editor, its dialogs and both popups of a menu of
// a few hundred items, paged and skinned, on the guard heap's build of the program. After each
// batch of keys: the program answers, no window of it is off the screen, both menu files read
// whole and hold the tree the editor shows, and no dialog that Back closed wrote a menu file.
// tools/monkey runs it (MONKEY_MINUTES, MONKEY_SEED); a failure names the seed and the last
// keys, and the same seed presses the same keys again.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "Monkey.h"
#include "device/HotKeys.h"

using monkey::EnvironmentNumber;
using monkey::Monkey;

TEST_F(Monkey, DISABLED_RandomKeysLeaveTheProgramWholeAndItsFilesTrue) {
  Run(EnvironmentNumber("MONKEY_MINUTES", 2),
      static_cast<unsigned>(EnvironmentNumber("MONKEY_SEED", static_cast<int>(GetTickCount() % 100000))));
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
      if (batches != 2) return;
      device::UnregisterFunc1(0, VK_F2);
      device::UnregisterFunc1(0, VK_F7);
    });
  }
  ASSERT_LE(1, failures.size()) << "the monkey passed";
  std::string const said = failures.GetTestPartResult(0).message();
  EXPECT_NE(std::string::npos, said.find("a user check failed")) << said;
  EXPECT_NE(std::string::npos, said.find("opened no popup within a second")) << said;
}

