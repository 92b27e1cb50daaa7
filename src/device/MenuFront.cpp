// A menu that opens as the front goes to another program.
#include "device/Device.h"

namespace device {
namespace {

UINT_PTR check = 0;
void (*lostFront)() = nullptr;

void CALLBACK CheckFront(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  if (id != check) return;
  check = 0;
  DWORD process = 0;
  if (HWND const front = GetForegroundWindow()) GetWindowThreadProcessId(front, &process);
  if (process != GetCurrentProcessId() && lostFront) lostFront();
}

}  // namespace

void CheckFrontOnceTracking(void (*lost)()) {
  if (check) KillTimer(nullptr, check);
  lostFront = lost;
  check = SetTimer(nullptr, 0, USER_TIMER_MINIMUM, CheckFront);
}

}  // namespace device
