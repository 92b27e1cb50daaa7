// The editor's soft-key menu commands.
#pragma once

#include <windows.h>

// Handles one command of the editor's menus; FALSE for numbers it does not know.
BOOL OnEditorCommand(UINT command);
