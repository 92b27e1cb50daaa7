// The phone has no pointer.
#include "device/Device.h"

namespace device {
namespace {

LRESULT CALLBACK SwallowPointer(int code, WPARAM wParam, LPARAM lParam) {
  if (code >= 0) return 1;  // the message goes nowhere
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

KeypadOnly::KeypadOnly() : hook_(SetWindowsHookExW(WH_MOUSE, SwallowPointer, nullptr, GetCurrentThreadId())) {}

KeypadOnly::~KeypadOnly() {
  if (hook_) UnhookWindowsHookEx(hook_);
}

}  // namespace device
