// The keypad monkey's fixture: a phone with a menu of a few hundred items, paged and skinned, on
// the guard heap's build of the program; the moves its goals are made of, and its checks.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Phone.h"

namespace monkey {

inline std::string Narrow(std::wstring const& text) { return std::string(text.begin(), text.end()); }

inline int EnvironmentNumber(char const* name, int fallback) {
  char const* value = std::getenv(name);
  return value && *value ? std::atoi(value) : fallback;
}

// Right soft key held for this long shows the right menu, volume down the left one.
DWORD const kHoldDelay = 300;

// What the monkey's keys are to reach, with the keys a user presses for it (from the editor in
// front with its tree focused, or from the Home screen) and whether its effect was seen: the
// reach table counts those seen.
struct Goal {
  char const* name;
  std::function<bool()> reach;
  int reached = 0;
  int tried = 0;
};

class Monkey : public phone::PhoneTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The phone's shell and the program, up with the program's keys taken.
  ::testing::AssertionResult StartPhone();
  // The editor in front again after the keys hid it, as the user would bring it back: the
  // program started again shows the first copy's editor.
  void ShowEditor();
  std::string LastKeys() const;
  // What a failure says: the seed that presses the same keys again, the last keys, the phone.
  std::string Failure(std::string const& what) const;
  std::string Windows() const;

  // The checks after a batch (MonkeyChecks.cpp).
  ::testing::AssertionResult WindowsOnTheScreen() const;
  ::testing::AssertionResult FilesHoldTheTree(HWND editor) const;
  // One item, chosen at random and opened with Action as the user opens it, shows in its
  // settings what its menu's file holds for it: its kind, caption, target and parameters.
  ::testing::AssertionResult ItemShowsWhatTheFileHolds();
  ::testing::AssertionResult HeldKeyOpensItsPopup(WORD vk, char const* name);
  bool HomeInFront();
  ::testing::AssertionResult UserChecks();

  // The moves a goal is made of (MonkeyPhone.cpp).
  static HWND Home();
  static std::string KeyOwner(WORD vk);
  static HWND Tree();
  static int TreeCount();
  static HTREEITEM Selected();
  // A key pressed by a goal, remembered with the monkey's own.
  void Press(WORD vk, char const* name, DWORD hold = 40);
  // A replay can stop at a key for a look at the phone (tools/phone shot).
  void PauseHere() const;
  // The editor in front with its tree focused, as the user gets it back.
  bool EditorInFront();
  // Moves the tree's selection with the keypad onto an item below a root (`root` false) or
  // onto the root of `menu` (`root` true).
  bool SelectInTree(bool root, int menu, int steps);
  // A dialog of the program in front, other than `notThis`, within `milliseconds`.
  HWND DialogComes(HWND notThis = nullptr, DWORD milliseconds = 4000);
  // The Confirm box came and was answered Yes.
  bool Confirmed();
  // The tree changed from `before` (its shapes) once the editor is in front again.
  bool TreeChanged(std::vector<std::wstring> const& before);

  // What the keys are to reach, and the moves they are made of (MonkeyGoals.cpp), their
  // choices drawn from the run's `random_`.
  std::vector<Goal> Goals();
  int Pick(int below);
  bool Command(WORD softKey, UINT id, char const* name);
  // An insert of one kind below a random item: its dialog, when it has one, filled and taken.
  bool InsertKind(UINT id, char const* name);
  bool TreeCommand(UINT id, char const* name);
  bool CutOne();
  bool DialogCommand(WORD softKey, UINT id, char const* name, WORD closeWith);
  bool EarlierMenus(bool restore);
  bool FromHome(WORD vk, char const* name, std::function<bool()> const& then);

  // What happens on the phone between two keys: 0 the screen turns (240x320 <-> 320x240), 1 a
  // call rings for a second or two, over what is in front, 2 the messaging program comes over
  // what is in front and goes with Back.
  void Happening(int what);
  // The call ringing, if any, ended; the screen turned back as the run found it.
  void EndHappenings();
  // The messaging program started over what is in front, a key pressed in it, and closed.
  bool MessagingOver();
  // True, and counted, when `over`, in front of a happening's window, came there after it and
  // is not the program's (`before`: what was in front when the happening began).
  bool Overtaken(HWND over, HWND before);

  // The monkey's run: `minutes` of keys from `seed`; `plant`, when given, is called after each
  // batch's checks with the number of batches so far, to plant a fault for a test to see caught.
  // The goals named in `focus` are drawn first, until each has been reached.
  void Run(int minutes, unsigned seed, std::function<void(int)> const& plant = {},
           std::vector<std::string> const& focus = {});
  // A run of `minutes` from `seed`, its `focus` first, on a build of the program with a fault
  // planted in it (tests/planted), put in place of the phone's program for the run: what its
  // first failure said, or "" when it passed.
  std::string RunPlanted(wchar_t const* build, std::vector<std::string> const& focus, unsigned seed, int minutes = 2);

  phone::Program program_;
  phone::Program shell_;
  unsigned seed_ = 0;
  long pressed_ = 0;
  long pauseAt_ = 0;
  std::mt19937* random_ = nullptr;  // the run's, which presses the same keys for the same seed
  int cutMenu_ = 0;         // the menu the last Cut was made in
  std::string why_;         // why the last move did not get where it went, when it says
  std::unique_ptr<phone::Call> call_;
  int width_ = 0;  // the screen as the run found it
  int height_ = 0;
  int turns_ = 0;
  int turnsAskedAgain_ = 0;  // turns the display took only when asked again
  int calls_ = 0;
  int messages_ = 0;
  int overtaken_ = 0;  // happenings whose window what the keys opened came over
  int homeUnanswered_ = 0;  // Home presses after which the Home screen did not come
  std::string beforeHome_;  // what was in front when Back could not bring the Home screen
  std::string goalSaw_;     // what a goal's keys showed wrong on their way: the run fails on it
  std::deque<char const*> last_;
};

// The window in front once it is `program`'s (within ten seconds), or null.
HWND InFront(phone::Program const& program);
// A dialog of the program in front (not the editor, not a popup menu), or null.
HWND DialogInFront(DWORD process);
std::vector<std::vector<std::uint8_t>> MenuFiles();
// Every earlier copy of the menus is a whole menu file.
::testing::AssertionResult EarlierCopiesWhole();

}  // namespace monkey
