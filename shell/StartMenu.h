// The shell's Start menu (class "MSStart"): the Start Menu folder's shortcuts.
#pragma once

#include <windows.h>

namespace shell {

wchar_t const kStartMenuClass[] = L"MSStart";

void ShowStartMenu();

}  // namespace shell
