#include "editor/EditorCommands.h"

#include "app/AppWindow.h"
#include "app/MainWindow.h"
#include "resources/resource.h"

namespace {

void HideEditor() { ShowWindow(TheApp()->mainWindow, SW_HIDE); }

}  // namespace

BOOL OnEditorCommand(UINT command) {
  switch (command) {
    case IDOK:
    case IDM_HIDE: HideEditor(); return TRUE;
    case IDM_EXIT: ExitProgram(); return TRUE;
    default: return FALSE;
  }
}
