// The threads the main window starts, owned so that the program can stop them and wait for
// them before it lets go of anything they use.
#pragma once

#include <windows.h>

#include <vector>

class AppWindow;

// Posted to the main window by the icon worker when it is done: the keys are taken on the
// window's own thread, which owns the settings.
UINT const UM_CAPTURE_KEYS = WM_APP + 41;

class Workers {
 public:
  Workers();
  Workers(Workers const&) = delete;
  Workers& operator=(Workers const&) = delete;
  ~Workers();

  // Starts `worker` on a thread of its own with `parameter`; false when no thread could start.
  bool Start(LPTHREAD_START_ROUTINE worker, void* parameter);
  // Signalled when the workers are to stop.
  HANDLE StopEvent() const { return stop_; }
  // Asks every worker to stop and waits for each, answering the messages they send to this
  // thread meanwhile. A worker that does not end within a few seconds is left behind.
  void StopAll();

 private:
  HANDLE stop_;
  std::vector<HANDLE> threads_;
};

// Fills in the shortcut icons of the menus (the one about to be shown was done already), then
// asks the main window to take the keys. Its argument is the AppWindow.
DWORD WINAPI IconWorker(LPVOID app);

// Looks for the shell's Start menu for 7.5 seconds and closes it when it appears; its argument
// is the stop event.
DWORD WINAPI StartWindowWatcher(LPVOID stop);
