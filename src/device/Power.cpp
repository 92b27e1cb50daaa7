// The phone's backlight and power, kept by the phone shell; never the host's own power.
#include "device/Device.h"
#include "device/PhoneShellProtocol.h"

namespace device {
namespace {

// Looked up again on each call, so no handle is kept that a restarted shell would make stale; the
// window's title must equal its class name.
HWND Shell() { return FindWindowW(kTrayClass, kTrayClass); }

bool IsBacklight(wchar_t const* device) { return device && lstrcmpiW(device, L"BKL1:") == 0; }

}  // namespace

DWORD GetDevicePower(wchar_t const* device, DWORD, int* state) {
  HWND shell = Shell();
  if (!IsBacklight(device) || !shell || !state) return ERROR_FILE_NOT_FOUND;
  DWORD_PTR result = 0;
  // Waits at most two seconds, less if the shell counts as hung; `*state` is written only once an
  // answer has come.
  if (!SendMessageTimeoutW(shell, kShellGetBacklight, 0, 0, SMTO_ABORTIFHUNG, 2000, &result))
    return ERROR_TIMEOUT;
  *state = static_cast<int>(result);
  return ERROR_SUCCESS;
}

DWORD SetDevicePower(wchar_t const* device, DWORD, int state) {
  HWND shell = Shell();
  if (!IsBacklight(device) || !shell) return ERROR_FILE_NOT_FOUND;
  // Posted, not sent: the caller goes on without waiting for the shell to act.
  PostMessageW(shell, kShellSetBacklight, static_cast<WPARAM>(state), 0);
  return ERROR_SUCCESS;
}

bool ExitWindowsEx(UINT flags, DWORD) {
  HWND shell = Shell();
  if (!shell) return false;
  return PostMessageW(shell, kShellExitWindows, flags, 0) != FALSE;
}

}  // namespace device
