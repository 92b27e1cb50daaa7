// The monkey's run: batches of random phone keys, each begun with a goal steered toward what is
// not reached yet, then the checks; the reach table printed however the run ends.
#include "Monkey.h"

#include <algorithm>
#include <cstdio>

namespace monkey {

using namespace phone;

namespace {

struct Key {
  WORD vk;
  DWORD hold;  // ms
  char const* name;
  int weight;
  bool repeats = false;  // held as the keypad holds a key: one down, its repeats, one up
};

// Right soft key held for 300 ms shows the right menu, volume down the left one.
Key const kKeys[] = {
    {'0', 40, "0", 2},          {'1', 40, "1", 3},          {'2', 40, "2", 3},          {'3', 40, "3", 2},
    {'4', 40, "4", 2},          {'5', 40, "5", 1},          {'6', 40, "6", 1},          {'7', 40, "7", 1},
    {'8', 40, "8", 1},          {'9', 40, "9", 1},          {VK_UP, 40, "UP", 8},       {VK_DOWN, 40, "DOWN", 10},
    {VK_LEFT, 40, "LEFT", 4},   {VK_RIGHT, 40, "RIGHT", 5}, {VK_RETURN, 40, "ACTION", 9}, {VK_ESCAPE, 40, "BACK", 12},
    {VK_F1, 40, "LEFT-SOFT", 6}, {VK_F2, 40, "RIGHT-SOFT", 6}, {VK_F2, kHoldDelay + 400, "RIGHT-SOFT:held", 2},
    {VK_F1, kHoldDelay + 400, "LEFT-SOFT:held", 1}, {VK_F7, 40, "VOLUME-DOWN", 2}, {VK_F6, 40, "VOLUME-UP", 1},
    {VK_F9, 40, "#", 2},        {VK_F10, 40, "RECORD", 1},  {VK_LWIN, 40, "HOME", 1},
    {VK_F8, 40, "*", 2},        {VK_LWIN, 1200, "HOME:held", 1, true},
    {VK_F2, 1500, "RIGHT-SOFT:held-repeating", 1, true}, {VK_F1, 1500, "LEFT-SOFT:held-repeating", 1, true},
    {VK_DOWN, 1000, "DOWN:held-repeating", 1, true},
};

}  // namespace

void Monkey::Run(int minutes, unsigned seed, std::function<void(int)> const& plant,
                 std::vector<std::string> const& focus) {
  seed_ = seed;
  std::printf("monkey: seed %u, %d minutes\n", seed_, minutes);
  pauseAt_ = EnvironmentNumber("MONKEY_PAUSE_AT", 0);
  std::mt19937 random(seed_);
  std::vector<int> weights;
  for (Key const& key : kKeys) weights.push_back(key.weight);
  std::discrete_distribution<int> choose(weights.begin(), weights.end());
  random_ = &random;
  std::vector<Goal> goals = Goals();
  auto const focused = [&focus](Goal const& goal) {
    return std::find(focus.begin(), focus.end(), goal.name) != focus.end();
  };
  for (std::string const& name : focus) {
    ASSERT_TRUE(std::any_of(goals.begin(), goals.end(), [&](Goal const& goal) { return name == goal.name; }))
        << "no goal is named " << name;
  }

  // The reach table, printed however the run ends.
  struct PrintReach {
    std::vector<Goal> const& goals;
    ~PrintReach() {
      std::printf("monkey: reach table (what its keys reached, as each was seen, of the times it was tried):\n");
      for (Goal const& goal : goals) std::printf("  %-32s %3d of %d\n", goal.name, goal.reached, goal.tried);
      std::fflush(stdout);
    }
  } const printReach{goals};
  DWORD const start = GetTickCount();
  int restarts = 0;
  int dialogsCancelled = 0;
  int dialogsSeen = 0;
  int keysIntoPopups = 0;
  int batches = 0;
  // The dialog in front, and the menu files as they were just before Back was pressed in it.
  HWND watched = nullptr;
  std::vector<std::vector<std::uint8_t>> filesAtDialog;
  while (GetTickCount() - start < static_cast<DWORD>(minutes) * 60000u) {
    // Each batch begins with a goal, chosen the more often the less it has been reached.
    if (program_.Running()) {
      std::vector<double> steer;
      bool const focusing =
          std::any_of(goals.begin(), goals.end(), [&](Goal const& goal) { return focused(goal) && goal.reached == 0; });
      for (Goal const& goal : goals) {
        steer.push_back(focusing && !focused(goal) ? 0.0 : 1.0 / ((1.0 + goal.reached) * (1.0 + goal.reached)));
      }
      Goal& goal = goals[std::discrete_distribution<int>(steer.begin(), steer.end())(random)];
      ++goal.tried;
      bool const ready = EditorInFront();
      why_.clear();
      if (ready && goal.reach()) {
        ++goal.reached;
      } else {
        std::printf("monkey: %s not reached%s%s; %s\n", goal.name, ready ? "" : " (no editor in front)",
                    why_.empty() ? "" : (" (" + why_ + ")").c_str(), PhoneState().c_str());
      }
      ASSERT_TRUE(goalSaw_.empty()) << Failure(goalSaw_);
    }
    for (int k = 0; k < 20; ++k) {
      DWORD const process = GetProcessId(program_.Process());
      HWND const dialog = DialogInFront(process);
      if (dialog != watched) {
        watched = dialog;
        if (dialog) ++dialogsSeen;
      }
      if (OpenPopup()) ++keysIntoPopups;
      // Now and then the phone's life comes between the keys: the screen turns, a call rings,
      // a message comes over what is in front.
      if (unsigned const chance = random() % 60; chance < 3) {
        Happening(static_cast<int>(chance));
        ASSERT_TRUE(goalSaw_.empty()) << Failure(goalSaw_);
        continue;
      }
      Key const& key = kKeys[choose(random)];
      ++pressed_;
      last_.push_back(key.name);
      if (last_.size() > 40) last_.pop_front();
      // Back into a dialog: the files as they are once every key before it has been handled.
      bool const backIntoDialog = dialog && key.vk == VK_ESCAPE;
      if (backIntoDialog) {
        WaitForInputIdle(program_.Process(), 5000);
        RoundTrip(dialog);
        filesAtDialog = MenuFiles();
      }
      if (key.repeats) HoldKey(key.vk, key.hold);
      else PressKey(key.vk, key.hold);
      if (HWND const front = GetForegroundWindow()) RoundTrip(front);
      PauseHere();
      // Back closed the dialog: it was cancelled, and no menu file may have changed.
      if (backIntoDialog) {
        WaitForInputIdle(program_.Process(), 5000);
        if (IsWindow(dialog)) RoundTrip(dialog);
        if (!IsWindow(dialog)) {
          ++dialogsCancelled;
          ASSERT_TRUE(filesAtDialog == MenuFiles()) << Failure("a dialog closed with Back wrote a menu file");
          watched = nullptr;
        }
      }
    }
    ++batches;
    // The program answers, or is ending (File > Exit deletes both menus' trees on its way out,
    // which takes a few seconds on the guard heap and longer on a busy machine): a program
    // that does neither for half a minute has stopped answering.
    HWND const answering = FindEditor();
    if (answering && !RoundTrip(answering)) {
      ASSERT_TRUE(WaitUntil([&] { return program_.WaitForExit(0) != STILL_ACTIVE || RoundTrip(answering); }, 30000))
          << Failure("the program does not answer");
    }
    HWND const editor = FindEditor();
    ::testing::AssertionResult files = ::testing::AssertionFailure() << "the program runs without its editor window";
    if (editor) files = FilesHoldTheTree(editor);
    ::testing::AssertionResult const shown = WindowsOnTheScreen();
    // A program on its way out (its editor gone, its trees half deleted) is seen to end.
    DWORD const exitCode = program_.WaitForExit(files && shown ? 0 : 5000);
    if (exitCode != STILL_ACTIVE) {
      // File > Exit (or the phone powered down by a built-in command) ends it cleanly.
      ASSERT_EQ(0u, exitCode) << Failure("the program ended with exit code " + std::to_string(exitCode));
      ++restarts;
      ASSERT_TRUE(StartPhone()) << Failure("the phone could not be started again");
      continue;
    }
    ASSERT_TRUE(shown) << Failure("a window of the program is off the screen");
    ASSERT_TRUE(files) << Failure("a menu file does not hold the editor's tree");
    ASSERT_TRUE(EarlierCopiesWhole()) << Failure("an earlier menu is damaged");
    if (program_.WaitForExit(0) == STILL_ACTIVE) {
      ::testing::AssertionResult const item = ItemShowsWhatTheFileHolds();
      if (program_.WaitForExit(0) == STILL_ACTIVE) {
        ASSERT_TRUE(item) << Failure("an item's settings are not what its file holds");
      }
    }
    // What a user would check, from the Home screen; a program that ended meanwhile (a key
    // reached File > Exit or a power command) is started again first.
    if (program_.WaitForExit(0) == STILL_ACTIVE) {
      ::testing::AssertionResult const user = UserChecks();
      if (program_.WaitForExit(0) == STILL_ACTIVE) {
        ASSERT_TRUE(user) << Failure("a user check failed");
      }
    }
    if (program_.WaitForExit(0) != STILL_ACTIVE) continue;
    HWND const shownEditor = FindEditor();
    if (!shownEditor) continue;
    if (plant) plant(batches);
    if (!IsWindowVisible(shownEditor) && !OpenPopup() && !DialogInFront(GetProcessId(program_.Process()))) ShowEditor();
  }
  std::string unreached;
  for (Goal const& goal : goals) {
    if (goal.reached == 0) unreached += std::string(goal.name) + "; ";
  }
  // A run of ten minutes or more reaches everything.
  if (minutes >= 10) {
    EXPECT_EQ("", unreached) << "not reached in " << minutes << " minutes, seed " << seed_;
  }
  std::printf("monkey: seed %u: %ld keys in %d batches (%d into popups), %d dialogs in front, %d of them closed with "
              "Back, %d restarts after an exit; %d turns of the screen (%d asked again), %d calls, %d messages over the program, %d of these overtaken by what the keys opened; %d Home presses unanswered\n",
              seed_, pressed_, batches, keysIntoPopups, dialogsSeen, dialogsCancelled, restarts, turns_, turnsAskedAgain_, calls_, messages_,
              overtaken_, homeUnanswered_);
}

}  // namespace monkey
