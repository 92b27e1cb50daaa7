// A list that takes every key and turns the action key into a command for its dialog.
#pragma once

#include <windows.h>

void PostCommandOnEnter(HWND list, UINT command);

// An owner-drawn list row's background and text colours, selected or not.
void PaintListRow(DRAWITEMSTRUCT const& draw);
