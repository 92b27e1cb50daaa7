/*
 * Loads strings by id and shows them in message boxes. ShowFileWarning and AskAboutFile differ
 * only in title and buttons and share ShowFileMessage, which formats a file name into the loaded
 * text.
 */
#include "ui/Text.h"

#include "support/Program.h"

#include <wchar.h>

#include <string>

#include "device/Device.h"
#include "resources/resource.h"

void LoadText(wchar_t* buffer, UINT id) {
  int const length = LoadStringW(ProgramInstance(), id, buffer, kTextCapacity);
  for (int i = 0; i < length; ++i) {
    if (buffer[i] == L'|') buffer[i] = L'\0';
  }
}

int ShowMessage(HWND owner, UINT textId, UINT titleId) {
  // Cleared first, so an id of 0 leaves an empty text.
  wchar_t text[kTextCapacity] = {};
  wchar_t title[kTextCapacity] = {};
  if (titleId) LoadText(title, titleId);
  if (textId) LoadText(text, textId);
  return device::ShowMessageBox(owner, text, title, MB_ICONINFORMATION);
}

namespace {

int ShowFileMessage(HWND owner, UINT formatId, wchar_t const* name, UINT titleId, UINT buttons) {
  wchar_t format[kTextCapacity] = {};
  wchar_t title[kTextCapacity] = {};
  LoadText(format, formatId);
  LoadText(title, titleId);
  // Large enough for a format with one "%ls", whose own three characters are spare: "Delete %ls?"
  // (11) with "a.btr" (5) gets 17 places and needs 14 with the NUL.
  std::wstring text(wcslen(format) + wcslen(name) + 1, L'\0');
  swprintf(text.data(), text.size(), format, name);
  return device::ShowMessageBox(owner, text.c_str(), title, buttons | MB_ICONEXCLAMATION);
}

}  // namespace

int ShowFileWarning(HWND owner, UINT formatId, wchar_t const* name) {
  return ShowFileMessage(owner, formatId, name, IDS_WARNING, MB_OK);
}

int AskAboutFile(HWND owner, UINT formatId, wchar_t const* name) {
  return ShowFileMessage(owner, formatId, name, IDS_CONFIRM, MB_YESNO);
}
