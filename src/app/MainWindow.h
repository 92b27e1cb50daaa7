// The main window's procedure and its handlers.
#pragma once

#include <windows.h>

class AppWindow;

INT_PTR CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The AppWindow of the running main window, set at its WM_INITDIALOG.
AppWindow* TheApp();

// Places the tree view in the client area with a 2-pixel margin.
void LayoutTree();
// Ends the program: hides the editor, frees the menus, destroys the main window.
void ExitProgram();
// Acts on a launch mode handed to the main window.
BOOL HandleLaunch(int mode);
