#include "ui/Text.h"

#include "support/Program.h"

void LoadText(wchar_t* buffer, UINT id) {
  int const length = LoadStringW(ProgramInstance(), id, buffer, kTextCapacity);
  for (int i = 0; i < length; ++i) {
    if (buffer[i] == L'|') buffer[i] = L'\0';
  }
}

int ShowMessage(HWND owner, UINT textId, UINT titleId) {
  wchar_t text[kTextCapacity] = {};
  wchar_t title[kTextCapacity] = {};
  if (titleId) LoadText(title, titleId);
  if (textId) LoadText(text, textId);
  return MessageBoxW(owner, text, title, MB_ICONINFORMATION);
}
