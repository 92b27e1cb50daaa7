// The threads the main window starts at initialisation.
#pragma once

#include <windows.h>

class AppWindow;

// Fills in the shortcut icons of the menus (the one about to be shown was done already).
DWORD WINAPI IconWorker(LPVOID app);

// Renews the Home-screen takeover when it is on; its argument is a heap copy of the label.
DWORD WINAPI TakeoverWorker(LPVOID label);

// Looks for the shell's Start menu for 7.5 seconds and closes it when it appears.
DWORD WINAPI StartWindowWatcher(LPVOID);

// Starts a worker on a thread of its own; the thread handle is closed at once.
void StartWorker(LPTHREAD_START_ROUTINE worker, AppWindow* app);
