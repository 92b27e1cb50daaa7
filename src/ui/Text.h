// Texts from the string table and message boxes built from them.
#pragma once

#include <windows.h>

int const kTextCapacity = 512;

// Loads string `id` into `buffer` (kTextCapacity characters); every '|' becomes a NUL, so one
// entry can carry a list of strings. A missing string leaves the (cleared) buffer empty.
void LoadText(wchar_t* buffer, UINT id);

// An information box with the texts of `textId` and `titleId` (0: no title).
int ShowMessage(HWND owner, UINT textId, UINT titleId);
// A warning box whose text is string `formatId` with its "%ls" replaced by `name` (a file).
int ShowFileWarning(HWND owner, UINT formatId, wchar_t const* name);
// The same text as a question, answered Yes or No (IDYES or IDNO), captioned "Confirm".
int AskAboutFile(HWND owner, UINT formatId, wchar_t const* name);
