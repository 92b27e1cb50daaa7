// Small real windows for the unit tests: a hidden owner, a tree view whose parent frees
// the menu items of deleted tree items, as the editor's main window does.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>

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
// A tree item's text, and the tree under it as "caption(child,child(...))".
std::wstring TreeText(HWND tree, HTREEITEM item);
std::wstring TreeShape(HWND tree, HTREEITEM item);

}  // namespace testing_windows
