// The Options dialog's OK checks on a real dialog and a real Settings object.
#include <gtest/gtest.h>

#include <windows.h>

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

// Fills the fields, presses OK, and tells whether the dialog closed (answering a warning).
bool Accepts(Settings& settings, Fields const& fields, bool* warned) {
  HWND owner = testing_windows::CreateOwner();
  *warned = false;
  std::thread driver([&] {
    HWND dialog = nullptr;
    // Visible: initialised, so the fields set here are not filled again.
    for (int i = 0; i < 300 && !((dialog = FindWindowW(nullptr, L"Option")) && IsWindowVisible(dialog)); ++i) Sleep(10);
    if (!dialog) return;
    SetDlgItemTextW(dialog, 1024, fields.delay);
    SetDlgItemTextW(dialog, 1037, fields.rows);
    SendMessageW(GetDlgItem(dialog, 1021), BM_SETCHECK, fields.hotkey ? BST_CHECKED : BST_UNCHECKED, 0);
    SetDlgItemTextW(dialog, 1022, fields.key);
    PostMessageW(dialog, WM_COMMAND, 40032, 0);
    for (int i = 0; i < 30 && IsWindow(dialog); ++i) {
      Sleep(10);
      if (HWND box = FindWindowW(L"#32770", L"Warning")) {
        *warned = true;
        PostMessageW(box, WM_COMMAND, IDOK, 0);
      }
    }
    if (IsWindow(dialog)) PostMessageW(dialog, WM_COMMAND, 40033, 0);
  });
  OptionsDialog options(settings);
  INT_PTR const result = options.DoModal(owner);
  driver.join();
  DestroyWindow(owner);
  return result == 1;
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
  };
  for (auto const& c : cases) {
    Settings settings(nullptr);
    bool warned = false;
    EXPECT_EQ(c.accepted, Accepts(settings, c.fields, &warned)) << c.fields.delay << " / " << c.fields.rows;
    EXPECT_EQ(c.warned, warned) << c.fields.delay << " / " << c.fields.rows;
  }
  Settings settings(nullptr);
  bool warned = false;
  ASSERT_TRUE(Accepts(settings, {L"700", L"12", true, L"118"}, &warned));
  EXPECT_EQ(700, settings.Delay);
  EXPECT_EQ(12, settings.RowsNum);
  EXPECT_EQ(118, settings.Key);
  EXPECT_EQ(1, settings.Enabled);
}
