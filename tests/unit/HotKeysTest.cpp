// The phone's device-wide hotkeys on the real (Wine) input system.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "TestWindows.h"
#include "device/HotKeys.h"

namespace {

std::vector<MSG> CollectHotKeys(HWND window, DWORD milliseconds) {
  std::vector<MSG> hotKeys;
  DWORD const start = GetTickCount();
  while (GetTickCount() - start < milliseconds) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_HOTKEY && message.hwnd == window) hotKeys.push_back(message);
      else DispatchMessageW(&message);
    }
    Sleep(5);
  }
  return hotKeys;
}

void Tap(WORD vk, ULONG_PTR extra = 0) {
  INPUT input = {};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = vk;
  input.ki.dwExtraInfo = extra;
  SendInput(1, &input, sizeof(input));
  input.ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(1, &input, sizeof(input));
}

// Starts the hotkey table's holder, a program beside this test program, with `arguments`.
HANDLE StartHolder(std::wstring const& arguments) {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  if (wchar_t* slash = wcsrchr(path, L'\\')) slash[1] = L'\0';
  wcscat_s(path, MAX_PATH, L"hotkey_table_holder.exe");
  std::wstring line = L"hotkey_table_holder " + arguments;
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(path, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) return nullptr;
  CloseHandle(process.hThread);
  return process.hProcess;
}

// Waits for a started holder; its exit status, or -1.
int ExitStatusOf(HANDLE process) {
  if (!process) return -1;
  DWORD status = static_cast<DWORD>(-1);
  if (WaitForSingleObject(process, 30000) == WAIT_OBJECT_0) GetExitCodeProcess(process, &status);
  CloseHandle(process);
  return static_cast<int>(status);
}

// The hot keys of one tap of `vk`, waited for up to three seconds.
std::vector<MSG> TapAndCollect(HWND window, WORD vk) {
  Tap(vk);
  std::vector<MSG> hotKeys;
  for (DWORD const start = GetTickCount(); hotKeys.size() < 2 && GetTickCount() - start < 3000;) {
    for (MSG const& message : CollectHotKeys(window, 50)) hotKeys.push_back(message);
  }
  return hotKeys;
}

}  // namespace

TEST(HotKeys, PressAndReleaseArriveAsHotKeysAndTheKeyIsSwallowed) {
  HWND window = testing_windows::CreateOwner();
  ASSERT_TRUE(device::RegisterHotKey(window, 7, device::kModKeyUp, VK_F10));
  Tap(VK_F10);
  auto const hotKeys = CollectHotKeys(window, 400);
  ASSERT_EQ(2u, hotKeys.size());
  EXPECT_EQ(7u, hotKeys[0].wParam);
  EXPECT_EQ(MAKELPARAM(0, VK_F10), hotKeys[0].lParam);
  EXPECT_EQ(MAKELPARAM(device::kModKeyUp, VK_F10), hotKeys[1].lParam);
  EXPECT_TRUE(device::UnregisterHotKey(window, 7));
  Tap(VK_F10);
  EXPECT_TRUE(CollectHotKeys(window, 200).empty());
  DestroyWindow(window);
}

TEST(HotKeys, AHeldKeyCannotBeRegisteredTwiceUntilItIsTakenAway) {
  HWND holder = testing_windows::CreateOwner();
  HWND other = testing_windows::CreateOwner();
  ASSERT_TRUE(device::RegisterHotKey(holder, 1, device::kModKeyUp, VK_F10));
  EXPECT_FALSE(device::RegisterHotKey(other, 1, device::kModKeyUp, VK_F10));
  EXPECT_EQ(holder, device::HotKeyOwner(VK_F10));
  EXPECT_TRUE(device::UnregisterFunc1(device::kModKeyUp, VK_F10));
  EXPECT_TRUE(device::RegisterHotKey(other, 1, device::kModKeyUp, VK_F10));
  EXPECT_EQ(other, device::HotKeyOwner(VK_F10));
  DestroyWindow(other);
  EXPECT_TRUE(device::RegisterHotKey(holder, 1, device::kModKeyUp, VK_F10)) << "a destroyed window frees its keys";
  device::UnregisterHotKey(holder, 1);
  DestroyWindow(holder);
}

TEST(HotKeys, KeysThisProgramInjectsItselfPassItsOwnHotKeys) {
  HWND window = testing_windows::CreateOwner();
  ASSERT_TRUE(device::RegisterHotKey(window, 3, device::kModKeyUp, VK_F10));
  device::KeybdEvent(VK_F10, 0, device::kKeyEventSilent, 0);
  device::KeybdEvent(VK_F10, 0, KEYEVENTF_KEYUP, 0);
  EXPECT_TRUE(CollectHotKeys(window, 300).empty());
  device::UnregisterHotKey(window, 3);
  DestroyWindow(window);
}

TEST(HotKeys, AKeyArrivesWhileAnotherProcessHoldsTheTablesLock) {
  HWND window = testing_windows::CreateOwner();
  ASSERT_TRUE(device::RegisterHotKey(window, 7, device::kModKeyUp, VK_F10));
  // A stalled holder of the shared table in another process: the lock is taken and kept until
  // the key has arrived.
  HANDLE taken = CreateEventW(nullptr, TRUE, FALSE, L"PopdeckTestTableTaken");
  HANDLE letGo = CreateEventW(nullptr, TRUE, FALSE, L"PopdeckTestTableLetGo");
  HANDLE holder = StartHolder(L"hold PopdeckTestTableTaken PopdeckTestTableLetGo");
  ASSERT_NE(nullptr, holder);
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(taken, 10000));
  std::vector<MSG> const hotKeys = TapAndCollect(window, VK_F10);
  bool const stillHeld = WaitForSingleObject(holder, 0) == WAIT_TIMEOUT;
  SetEvent(letGo);
  EXPECT_EQ(0, ExitStatusOf(holder));
  EXPECT_TRUE(stillHeld);
  EXPECT_EQ(2u, hotKeys.size()) << "press and release, while the lock was held";
  CloseHandle(taken);
  CloseHandle(letGo);
  EXPECT_TRUE(device::UnregisterHotKey(window, 7));
  DestroyWindow(window);
}

// Another process dies while it changes the table, holding its lock: held keys go on working
// right away (before anyone changes the table again), and after the next change.
TEST(HotKeys, KeysKeepWorkingAfterAProcessDiesChangingTheTable) {
  HWND window = testing_windows::CreateOwner();
  ASSERT_TRUE(device::RegisterHotKey(window, 7, device::kModKeyUp, VK_F10));
  ASSERT_EQ(3, ExitStatusOf(StartHolder(L"die-changing"))) << "the holder did not take the lock";
  EXPECT_EQ(2u, TapAndCollect(window, VK_F10).size()) << "press and release, right after the death";
  ASSERT_TRUE(device::RegisterHotKey(window, 8, device::kModKeyUp, VK_F9)) << "a change after the death";
  EXPECT_TRUE(device::UnregisterHotKey(window, 8));
  EXPECT_EQ(2u, TapAndCollect(window, VK_F10).size()) << "press and release, after the next change";
  EXPECT_TRUE(device::UnregisterHotKey(window, 7));
  DestroyWindow(window);
}
