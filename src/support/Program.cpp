#include "support/Program.h"

#include <wchar.h>

double DisplayScale = 1.0;

namespace {
HINSTANCE programInstance = nullptr;
}

HINSTANCE ProgramInstance() {
  return programInstance ? programInstance : GetModuleHandleW(nullptr);
}

void SetProgramInstance(HINSTANCE instance) { programInstance = instance; }

int ProgramFolder(wchar_t* buffer, bool cut) {
  DWORD const length = GetModuleFileNameW(ProgramInstance(), buffer, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) {  // failed, or cut short
    buffer[0] = L'\0';
    return 0;
  }
  if (!cut) return static_cast<int>(length);
  wchar_t* slash = wcsrchr(buffer, L'\\');
  if (!slash) return static_cast<int>(length);
  slash[1] = L'\0';
  return static_cast<int>(slash - buffer + 1);
}

DWORD OsMajorVersion() {
  OSVERSIONINFOW info = {};
  info.dwOSVersionInfoSize = sizeof(info);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  GetVersionExW(&info);
#pragma GCC diagnostic pop
  return info.dwMajorVersion;
}
