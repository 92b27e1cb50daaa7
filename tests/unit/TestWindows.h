// Small real windows for the unit tests: a hidden owner, a tree view whose parent frees
// the menu items of deleted tree items, as the editor's main window does.
#pragma once

#include <windows.h>
#include <commctrl.h>

class MenuEngine;

namespace testing_windows {

// A hidden top-level window that answers TVN_DELETEITEMW like the main window, and runs
// icon refresh steps for `iconEngine`.
HWND CreateOwner();
extern MenuEngine* iconEngine;
HWND CreateTreeView(HWND parent);
HWND CreateListView(HWND parent, int rows);
// Dispatches pending messages of this thread.
void Pump();

}  // namespace testing_windows
