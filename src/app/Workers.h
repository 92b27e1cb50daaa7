// The threads the main window starts, owned so that the program can stop them and wait for
// them before it lets go of anything they use.
#pragma once

#include <windows.h>

#include <vector>

#include "app/LaunchMode.h"
#include "menu/IconRefresh.h"

class AppWindow;

class Workers {
 public:
  // `patience`: how long StopAll waits for the workers at the exit.
  explicit Workers(DWORD patience = 5000);
  Workers(Workers const&) = delete;
  Workers& operator=(Workers const&) = delete;
  // Waits for every worker, however long: what they use (the stop event, and what their
  // starters gave them) must outlive them.
  ~Workers();

  // Starts `worker` on a thread of its own with `parameter`; false when no thread could start.
  bool Start(LPTHREAD_START_ROUTINE worker, void* parameter);
  // Signalled when the workers are to stop.
  HANDLE StopEvent() const { return stop_; }
  // Asks every worker to stop and waits for each, answering the messages they send to this
  // thread meanwhile. False when a worker has not ended within the patience: it is still
  // running, and still uses what it was given, which must then not be freed.
  bool StopAll();
  bool StopAll(DWORD patience);

 private:
  DWORD patience_;
  HANDLE stop_;
  std::vector<HANDLE> threads_;
};

// The icon walk of a start in `mode`: both menus, or the one not shown at once (the shown
// one gets its icons before it is shown).
IconWalk StartIconWalk(LaunchMode mode);

// Fills in the shortcut icons of the AppWindow's start walk, going on from where its first
// step on the editor's thread left it (after a wait at boot); the walk's last step takes the
// keys. Its argument is the AppWindow.
DWORD WINAPI IconWorker(LPVOID app);

// Looks for the shell's Start menu for 7.5 seconds and closes it when it appears; its argument
// is the stop event.
DWORD WINAPI StartWindowWatcher(LPVOID stop);
