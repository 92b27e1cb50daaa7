// A list that takes every key and turns the action key into a command for its dialog.
#pragma once

#include <windows.h>
#include <commctrl.h>

void PostCommandOnEnter(HWND list, UINT command);

// Makes a report list view one column of whole-row selection, its owner-drawn rows measured
// again now that its dialog answers.
void MakeRowList(HWND list);
// Adds a row of text at the end of the list.
void AppendListRow(HWND list, wchar_t const* text);
// Selects and focuses a row and scrolls it into view.
void SelectListRow(HWND list, int index);

// An owner-drawn list row's background and text colours, selected or not.
void PaintListRow(DRAWITEMSTRUCT const& draw);

// The height of an owner-drawn list row with a small picture and a line of the list's text,
// at the display's scale.
UINT ListRowHeight(HWND list);
// Draws a row's picture from `icons` (small icons) and its text beside it, centred in the row;
// text too long for the row ends in "...".
void DrawListRowContent(DRAWITEMSTRUCT const& draw, HIMAGELIST icons, int icon, wchar_t const* text);
