// The Options dialog's OK checks on a real dialog and a real Settings object.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <thread>

#include "TestWindows.h"
#include "settings/OptionsDialog.h"
#include "settings/Settings.h"

namespace {

struct Fields {
  wchar_t const* delay;
  wchar_t const* rows;
  bool hotkey;
  wchar_t const* key;
};

// Fills the fields, presses OK, and tells whether the dialog accepted them, answering any
// warning. OK is sent, not posted, so that the dialog has handled it when the send returns:
// a dialog still on the screen then has refused the fields and is cancelled.
struct Outcome {
  bool driven = false;  // the fields were filled and OK pressed
  bool accepted = false;
  bool warned = false;
};

Outcome Accepts(Settings& settings, Fields const& fields) {
  HWND owner = testing_windows::CreateOwner();
  Outcome outcome;
  std::atomic<bool> ended{false};
  std::thread driver([&] {
    HWND dialog = nullptr;
    // Visible: initialised, so the fields set here are not filled again.
    for (DWORD start = GetTickCount(); !ended && GetTickCount() - start < 10000; Sleep(10))
      if ((dialog = FindWindowW(nullptr, L"Option")) != nullptr && IsWindowVisible(dialog)) break;
    if (!dialog || !IsWindowVisible(dialog)) {
      if (dialog) PostMessageW(dialog, WM_COMMAND, 40033, 0);
      return;
    }
    SetDlgItemTextW(dialog, 1024, fields.delay);
    SetDlgItemTextW(dialog, 1037, fields.rows);
    SendMessageW(GetDlgItem(dialog, 1021), BM_SETCHECK, fields.hotkey ? BST_CHECKED : BST_UNCHECKED, 0);
    SetDlgItemTextW(dialog, 1022, fields.key);
    std::atomic<bool> handled{false};
    std::thread answerer([&] {
      for (; !handled; Sleep(10)) {
        if (HWND box = FindWindowW(L"#32770", L"Warning")) {
          outcome.warned = true;
          PostMessageW(box, WM_COMMAND, IDOK, 0);
        }
      }
    });
    DWORD_PTR result = 0;
    outcome.driven = SendMessageTimeoutW(dialog, WM_COMMAND, 40032, 0, SMTO_NORMAL, 10000, &result) != 0;
    handled = true;
    answerer.join();
    if (IsWindow(dialog) && IsWindowVisible(dialog)) PostMessageW(dialog, WM_COMMAND, 40033, 0);
  });
  OptionsDialog options(settings);
  INT_PTR const result = options.DoModal(owner);
  ended = true;
  driver.join();
  DestroyWindow(owner);
  outcome.accepted = result == 1;
  return outcome;
}

}  // namespace

TEST(OptionsDialog, OkChecksTheDelayTheRowsAndAnEmptyHotkey) {
  struct Case {
    Fields fields;
    bool accepted;
    bool warned;
  } const cases[] = {
      {{L"0", L"10", false, L""}, true, false},     {{L"", L"2", false, L""}, true, false},
      {{L"49", L"10", false, L""}, false, false},   {{L"5001", L"10", false, L""}, false, false},
      {{L"5000", L"20", false, L""}, true, false},  {{L"500", L"1", false, L""}, false, true},
      {{L"500", L"21", false, L""}, false, true},   {{L"500", L"", false, L""}, false, true},
      {{L"500", L"10", true, L""}, false, false},   {{L"500", L"10", true, L"113"}, true, false},
      {{L"700", L"12", true, L""}, false, false},
  };
  for (auto const& c : cases) {
    Settings settings(nullptr);
    Outcome const outcome = Accepts(settings, c.fields);
    ASSERT_TRUE(outcome.driven) << c.fields.delay << " / " << c.fields.rows;
    EXPECT_EQ(c.accepted, outcome.accepted) << c.fields.delay << " / " << c.fields.rows;
    EXPECT_EQ(c.warned, outcome.warned) << c.fields.delay << " / " << c.fields.rows;
    if (!c.accepted) {
      // Refused, then cancelled: nothing the fields held has reached the settings.
      Settings const untouched(nullptr);
      EXPECT_EQ(untouched.Delay, settings.Delay) << c.fields.delay << " / " << c.fields.rows;
      EXPECT_EQ(untouched.RowsNum, settings.RowsNum) << c.fields.delay << " / " << c.fields.rows;
      EXPECT_EQ(untouched.Enabled, settings.Enabled) << c.fields.delay << " / " << c.fields.rows;
    }
  }
  Settings settings(nullptr);
  Outcome const outcome = Accepts(settings, {L"700", L"12", true, L"118"});
  ASSERT_TRUE(outcome.driven && outcome.accepted);
  EXPECT_EQ(700, settings.Delay);
  EXPECT_EQ(12, settings.RowsNum);
  EXPECT_EQ(118, settings.Key);
  EXPECT_EQ(1, settings.Enabled);
}
