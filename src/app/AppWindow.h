// The application object: the main window (the editor, and the program's hidden hub),
// its tree view and the MenuEngine behind it.
#pragma once

#include <windows.h>

#include <memory>

#include "app/LaunchMode.h"
#include "app/Workers.h"
#include "find/UseScores.h"
#include "history/History.h"
#include "menu/IconRefresh.h"
#include "menu/MenuEngine.h"
#include "popup/HostWindow.h"
#include "popup/HotKeyHandler.h"
#include "popup/MenuDrawing.h"
#include "popup/Skin.h"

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
  // The Undo and Redo of the engine's changes; goes before the engine.
  std::unique_ptr<History> history;
  std::unique_ptr<HostWindow> host;
  // How often each item runs, for Find's order.
  std::unique_ptr<UseScores> usage;
  HotKeyHandler hotKeys;
  Skin skins[2];  // menu 0's, menu 1's
  LaunchMode launchMode;
  // The start's icon walk: the menus the icon worker fills in, then the keys.
  IconWalk iconWalk;
  IconStep iconStep;
  // After the engine and the walk, so that they stop before those go.
  Workers workers;
  int SurfaceWidth = 0;  // the popup whose entry is being drawn
  int SurfaceHeight = 0;

  MenuDrawingContext Drawing() { return {engine.get(), {&skins[0], &skins[1]}, &SurfaceWidth, &SurfaceHeight}; }
};
