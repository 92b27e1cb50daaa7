// The editor's soft-key menu commands.
#pragma once

#include <windows.h>

class History;
class MenuEngine;
struct Skin;

// What the editor's commands act on, provided by the program around the editor.
class EditorHost {
 public:
  virtual ~EditorHost() = default;
  virtual MenuEngine& Engine() = 0;
  // The Undo and Redo of the engine's changes.
  virtual History& UndoHistory() = 0;
  // The editor's window (the program's main window).
  virtual HWND Window() = 0;
  // The skin that draws menu `menu`'s popups.
  virtual Skin& MenuSkin(int menu) = 0;
  // Shows menu `menu` as its key shows it while the editor is in front, and runs the choice.
  virtual void Preview(int menu) = 0;
  // Ends the program.
  virtual void Exit() = 0;
};

// Handles one command of the editor's menus; FALSE for numbers it does not know.
BOOL OnEditorCommand(EditorHost& host, UINT command);
