// Small real windows for the unit tests: a hidden owner, a tree view whose parent frees
// the menu items of deleted tree items, as the editor's main window does.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <string>
#include <vector>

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
// A file's bytes (none when it cannot be opened), and a file written whole with `bytes`
// (false when it was not).
std::vector<std::uint8_t> ReadBytes(std::wstring const& path);
bool WriteBytes(std::wstring const& path, std::vector<std::uint8_t> const& bytes);

}  // namespace testing_windows
