// Taking the menus' keys when another program holds one: the retries, and the loops that let
// the keys go on purpose, on the real device-wide hotkey table and a real window's timer.
#include <gtest/gtest.h>

#include <windows.h>

#include "TestWindows.h"
#include "device/HotKeys.h"
#include "popup/KeyCapture.h"
#include "settings/Settings.h"

namespace {

wchar_t const kKey[] = L"software\\pdeck";
UINT const kMenuKey = VK_F9;  // not a key of the shell's: only the holder below has it

class KeyCapture : public ::testing::Test {
 protected:
  void SetUp() override {
    RegDeleteTreeW(HKEY_CURRENT_USER, kKey);
    GetCurrentDirectoryW(MAX_PATH, previousFolder_);
    SetCurrentDirectoryW(L"P:\\");  // the phone's drive, for the first run's Start Menu shortcut
    owner = testing_windows::CreateOwner();
    holder = testing_windows::CreateOwner();
    Settings* settings = StartSettings(owner);
    settings->Enabled = 1;
    settings->Key = static_cast<int>(kMenuKey);
    settings->Enabled2 = 0;
    ASSERT_TRUE(device::RegisterHotKey(holder, 1, device::kModKeyUp, kMenuKey)) << "another program holds the key";
  }
  void TearDown() override {
    ReleaseKeys();
    EndSettings();
    device::UnregisterHotKey(holder, 1);
    DestroyWindow(holder);
    DestroyWindow(owner);
    RegDeleteTreeW(HKEY_CURRENT_USER, kKey);
    DeleteFileW(L"\\Windows\\Start Menu\\Popdeck.lnk");
    SetCurrentDirectoryW(previousFolder_);
  }
  // Whether the owner's retry timer runs: a timer that is running is set again (and stays).
  bool RetryTimerRuns() {
    bool const running = KillTimer(owner, kCaptureRetryTimer) != FALSE;
    if (running) SetTimer(owner, kCaptureRetryTimer, 2000, nullptr);
    return running;
  }
  void LetGo() { device::UnregisterHotKey(holder, 1); }

  HWND owner = nullptr;
  HWND holder = nullptr;

 private:
  wchar_t previousFolder_[MAX_PATH] = {};
};

}  // namespace

// Wherever the keys are taken (at start, after a popup, the Options page or a tap), a key that
// cannot be taken is tried again until it is free, and then held.
TEST_F(KeyCapture, AKeyThatCannotBeTakenIsTriedAgainUntilItIsFree) {
  EXPECT_FALSE(CaptureKeys());
  EXPECT_TRUE(RetryTimerRuns()) << "a failed capture is tried again";
  EXPECT_EQ(CaptureRetry::kStillHeld, RetryCapture());
  EXPECT_EQ(holder, device::HotKeyOwner(kMenuKey));
  LetGo();
  EXPECT_EQ(CaptureRetry::kTaken, RetryCapture());
  EXPECT_EQ(owner, device::HotKeyOwner(kMenuKey));
  EXPECT_FALSE(RetryTimerRuns()) << "the retries end once the key is held";
}

// A popup, the Options page and a tap let the keys go on purpose and take them again after
// their own loops: a retry due meanwhile does not take a key back in the middle of them.
TEST_F(KeyCapture, NoRetryTakesAKeyBackWhileTheKeysAreLetGo) {
  EXPECT_FALSE(CaptureKeys());
  ASSERT_TRUE(RetryTimerRuns());
  ReleaseKeys();
  EXPECT_FALSE(RetryTimerRuns()) << "letting the keys go stops the retries";
  LetGo();
  EXPECT_EQ(CaptureRetry::kIdle, RetryCapture()) << "a tick that was already due";
  EXPECT_EQ(nullptr, device::HotKeyOwner(kMenuKey)) << "the key stays free until the loop takes it";
  EXPECT_TRUE(CaptureKeys());
  EXPECT_EQ(owner, device::HotKeyOwner(kMenuKey));
}

// The user hears of a key that stays held once, at the tenth failed try in a row.
TEST_F(KeyCapture, TheUserIsToldOnceAtTheTenthFailedTry) {
  EXPECT_FALSE(CaptureKeys());
  for (int tick = 1; tick <= 12; ++tick) {
    EXPECT_EQ(tick == 10 ? CaptureRetry::kTell : CaptureRetry::kStillHeld, RetryCapture()) << "tick " << tick;
  }
}

// The program started again in the same process (a new owner window) takes its keys: the keys
// the last owner let go at its exit are not still "let go on purpose" for the new one, whose
// start would then never take them.
TEST_F(KeyCapture, ANewOwnerStartsWithItsKeysNotLetGo) {
  LetGo();
  ASSERT_TRUE(CaptureKeys());
  ReleaseKeys();  // as the program's exit does
  EndSettings();
  HWND const second = testing_windows::CreateOwner();
  Settings* settings = StartSettings(second);
  settings->Enabled = 1;
  settings->Key = static_cast<int>(kMenuKey);
  settings->Enabled2 = 0;
  EXPECT_FALSE(KeysReleased());
  EXPECT_TRUE(CaptureKeys());
  EXPECT_EQ(second, device::HotKeyOwner(kMenuKey));
  ReleaseKeys();
  EndSettings();
  DestroyWindow(second);
  StartSettings(owner);  // for the fixture's end
}
