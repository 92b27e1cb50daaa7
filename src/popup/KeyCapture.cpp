#include "popup/KeyCapture.h"

#include "device/HotKeys.h"
#include "device/PhoneShellProtocol.h"
#include "popup/HotKeyHandler.h"
#include "settings/Settings.h"

namespace {

bool shiftMode = false;

// The retries of keys another program held, for the settings' owner window. `released` is set
// while the keys are let go on purpose; `failures` counts failed tries since the keys were last
// all held.
struct Retries {
  HWND owner = nullptr;
  bool running = false;
  bool released = false;
  int failures = 0;
};
Retries state;

// The retries of the settings' owner. A new owner (the program started again in the same
// process) begins with nothing let go, retried or failed.
Retries& RetriesOf(Settings const& settings) {
  if (state.owner != settings.OwnerWindow) {
    if (state.running && IsWindow(state.owner)) KillTimer(state.owner, kCaptureRetryTimer);
    state = Retries{settings.OwnerWindow};
  }
  return state;
}
int const kTriesBeforeTelling = 10;
UINT const kRetryEvery = 2000;

void StopRetries(Settings const& settings) {
  Retries& retries = RetriesOf(settings);
  if (retries.running) KillTimer(settings.OwnerWindow, kCaptureRetryTimer);
  retries.running = false;
}

bool Wanted(Settings const& settings, int menu) { return (menu == 0 ? settings.Enabled : settings.Enabled2) != 0; }
UINT KeyOf(Settings const& settings, int menu) { return static_cast<UINT>(menu == 0 ? settings.Key : settings.Key2); }

// True when the key is held now or not wanted. The settings say which keys the user wants; a
// key that cannot be taken for a moment leaves them as the user chose them. Taking a key that
// is held already renews it.
bool CaptureKey(Settings const& settings, int menu) {
  if (!Wanted(settings, menu)) return true;
  UINT const key = KeyOf(settings, menu);
  if (ShellKeyId(key) >= 0) device::UnregisterFunc1(kModKeyUp, key);  // the shell lets go of it
  return device::RegisterHotKey(settings.OwnerWindow, menu, kModKeyUp, key);
}

bool ReleaseKey(Settings const& settings, int menu) {
  bool const result = device::UnregisterHotKey(settings.OwnerWindow, menu);
  UINT const key = KeyOf(settings, menu);
  int const shellId = ShellKeyId(key);
  if (shellId >= 0) {
    if (HWND tray = FindWindowW(device::kTrayClass, device::kTrayClass))
      device::RegisterHotKey(tray, shellId, kModKeyUp, key);
  }
  return result;
}

}  // namespace

int ShellKeyId(UINT vk) {
  switch (vk) {
    case VK_F1: return 0;
    case VK_F2: return 1;
    case VK_F6: return 3;
    case VK_F7: return 4;
    case VK_F10: return 5;
    default: return -1;
  }
}

bool CaptureKeys() {
  Settings* settings = TheSettings();
  if (!settings) return false;
  Retries& retries = RetriesOf(*settings);
  retries.released = false;
  bool const first = CaptureKey(*settings, 0);
  bool const second = CaptureKey(*settings, 1);
  if (first && second) {
    StopRetries(*settings);
    retries.failures = 0;
    return true;
  }
  if (!retries.running) retries.running = SetTimer(settings->OwnerWindow, kCaptureRetryTimer, kRetryEvery, nullptr) != 0;
  return false;
}

CaptureRetry RetryCapture() {
  Settings* settings = TheSettings();
  if (!settings) return CaptureRetry::kIdle;
  Retries& retries = RetriesOf(*settings);
  if (retries.released || !retries.running) {
    StopRetries(*settings);  // a tick that was due when the keys were let go
    return CaptureRetry::kIdle;
  }
  if (CaptureKeys()) return CaptureRetry::kTaken;
  return ++retries.failures == kTriesBeforeTelling ? CaptureRetry::kTell : CaptureRetry::kStillHeld;
}

bool KeysReleased() {
  Settings const* settings = TheSettings();
  return settings && RetriesOf(*settings).released;
}

namespace {
unsigned keysLetGo = 0;  // the ReleaseKeys calls so far
}  // namespace

unsigned KeysLetGoCount() { return keysLetGo; }

bool ReleaseKeys() {
  ++keysLetGo;
  Settings* settings = TheSettings();
  if (!settings) return false;
  RetriesOf(*settings).released = true;
  StopRetries(*settings);
  bool const second = ReleaseKey(*settings, 1);
  bool const first = ReleaseKey(*settings, 0);
  return first && second;
}

bool ShiftModeOn() { return shiftMode; }

void StartShiftMode() {
  Settings* settings = TheSettings();
  if (!settings) return;
  device::RegisterHotKey(settings->OwnerWindow, kShiftLeftHotKey, kModKeyUp, VK_LEFT);
  device::RegisterHotKey(settings->OwnerWindow, kShiftRightHotKey, kModKeyUp, VK_RIGHT);
  shiftMode = true;
}

void EndShiftMode() {
  shiftMode = false;
  Settings* settings = TheSettings();
  if (!settings) return;
  device::UnregisterHotKey(settings->OwnerWindow, kShiftLeftHotKey);
  device::UnregisterHotKey(settings->OwnerWindow, kShiftRightHotKey);
}
