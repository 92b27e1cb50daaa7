/*
 * Runs the main window's background threads and ends them together. Start records each thread's
 * handle, the workers watch one shared stop event during their waits, and StopAll signals that
 * event and then collects the handles as the threads end. The thread inside StopAll keeps
 * answering sent messages, because a worker blocked in a SendMessage to it could otherwise never
 * finish.
 */
#include "app/Workers.h"

#include "app/AppWindow.h"
#include "menu/IconRefresh.h"

namespace {

bool Stopping(HANDLE stop, DWORD milliseconds = 0) { return WaitForSingleObject(stop, milliseconds) == WAIT_OBJECT_0; }

}  // namespace

// The event is manual-reset: once set it stays set, so one SetEvent reaches every worker, even one
// that looks later.
Workers::Workers(DWORD patience) : patience_(patience), stop_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

Workers::~Workers() {
  StopAll(INFINITE);
  if (stop_) CloseHandle(stop_);
}

bool Workers::Start(LPTHREAD_START_ROUTINE worker, void* parameter) {
  HANDLE thread = CreateThread(nullptr, 0, worker, parameter, 0, nullptr);
  if (!thread) return false;
  threads_.push_back(thread);
  return true;
}

bool Workers::StopAll() { return StopAll(patience_); }

bool Workers::StopAll(DWORD patience) {
  if (stop_) SetEvent(stop_);
  DWORD const deadline = GetTickCount() + patience;
  while (!threads_.empty()) {
    DWORD left = INFINITE;
    if (patience != INFINITE) {
      DWORD const now = GetTickCount();
      // The signed difference stays right when the tick count wraps: a deadline of 0x100 seen at
      // 0xFFFFFF00 leaves 0x200, or 512 ms. A deadline already passed gives 0, which still
      // collects threads that have ended.
      left = static_cast<LONG>(deadline - now) > 0 ? deadline - now : 0;
    }
    DWORD const count = static_cast<DWORD>(threads_.size());
    DWORD const woken = MsgWaitForMultipleObjects(count, threads_.data(), FALSE, left, QS_SENDMESSAGE);
    if (woken < WAIT_OBJECT_0 + count) {
      CloseHandle(threads_[woken - WAIT_OBJECT_0]);
      threads_.erase(threads_.begin() + (woken - WAIT_OBJECT_0));
    } else if (woken == WAIT_OBJECT_0 + count) {
      MSG message;  // a worker waits for this thread to answer it
      // The peek itself delivers the pending sent messages; posted ones stay in the queue.
      PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    } else {
      return false;  // the workers left keep their handles: they are waited for again later
    }
  }
  return true;
}

IconWalk StartIconWalk(LaunchMode mode) {
  switch (mode) {
    case kLaunchEditor:
    case kLaunchSilent: return IconWalk(kRightMenu, kLeftMenu);
    case kLaunchRightMenu: return IconWalk(kLeftMenu);
    case kLaunchLeftMenu: return IconWalk(kRightMenu);
    default: return IconWalk(-1);
  }
}

DWORD WINAPI IconWorker(LPVOID parameter) {
  auto* app = static_cast<AppWindow*>(parameter);
  HANDLE const stop = app->workers.StopEvent();
  // A stop during these 25 seconds ends the worker before it touches an icon.
  if (app->launchMode == kLaunchSilent && Stopping(stop, 25000)) return 0;  // the phone is still starting up
  RefreshIconsFromWorker(app->mainWindow, app->iconStep, stop);
  return 0;
}

DWORD WINAPI StartWindowWatcher(LPVOID stop) {
  for (int look = 0; look < 15; ++look) {
    if (HWND start = FindWindowW(L"MSStart", nullptr)) {
      PostMessageW(start, WM_CLOSE, 0, 0);
      return 0;
    }
    if (Stopping(static_cast<HANDLE>(stop), 500)) return 0;
  }
  return 0;
}
