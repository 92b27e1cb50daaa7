// The application object: the main window (the editor, and the program's hidden hub),
// its tree view and the MenuEngine behind it.
#pragma once

#include <windows.h>

#include <memory>

#include "app/LaunchMode.h"
#include "menu/MenuEngine.h"

// Screen pixels per 96-DPI pixel; designed sizes are multiplied by it and truncated.
extern double DisplayScale;

class AppWindow {
 public:
  explicit AppWindow(LaunchMode mode);
  AppWindow(AppWindow const&) = delete;
  AppWindow& operator=(AppWindow const&) = delete;
  virtual ~AppWindow();

  // Creates the main window, hidden, from its template; runs its initialisation.
  HWND Create();

  HWND mainWindow = nullptr;
  HWND treeView = nullptr;
  std::unique_ptr<MenuEngine> engine;
  LaunchMode launchMode;
};

// Scales a 96-DPI pixel size to the screen.
inline int Scaled(int pixels) { return static_cast<int>(pixels * DisplayScale); }
