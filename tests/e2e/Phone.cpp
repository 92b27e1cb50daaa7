#include "Phone.h"

#include <vector>

namespace phone {

std::wstring ProgramFolder() { return L"P:\\Program Files\\Popdeck\\"; }
std::wstring ProgramPath() { return ProgramFolder() + L"popdeck.exe"; }

Program::~Program() {
  if (Running()) {
    TerminateProcess(process_.hProcess, 1);
    WaitForSingleObject(process_.hProcess, 5000);
  }
  if (process_.hProcess) CloseHandle(process_.hProcess);
  if (process_.hThread) CloseHandle(process_.hThread);
}

bool Program::Start(wchar_t const* arguments) {
  std::wstring commandLine = L"\"" + ProgramPath() + L"\"";
  if (arguments && *arguments) commandLine += std::wstring(L" ") + arguments;
  std::vector<wchar_t> buffer(commandLine.begin(), commandLine.end());
  buffer.push_back(L'\0');
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  std::wstring const folder = ProgramFolder();
  return CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                        &process_) != FALSE;
}

DWORD Program::WaitForExit(DWORD milliseconds) {
  if (!process_.hProcess) return STILL_ACTIVE;
  if (WaitForSingleObject(process_.hProcess, milliseconds) != WAIT_OBJECT_0) return STILL_ACTIVE;
  DWORD code = STILL_ACTIVE;
  GetExitCodeProcess(process_.hProcess, &code);
  return code;
}

bool Program::Running() const {
  return process_.hProcess && WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT;
}

bool WaitUntil(std::function<bool()> const& condition, DWORD milliseconds) {
  DWORD const start = GetTickCount();
  for (;;) {
    if (condition()) return true;
    if (GetTickCount() - start >= milliseconds) return false;
    Sleep(20);
  }
}

HWND FindEditor() { return FindWindowW(L"Dialog", L"Popdeck"); }

HWND FindOwnedWindow(HWND owner, wchar_t const* className) {
  HWND window = nullptr;
  while ((window = FindWindowExW(nullptr, window, className, nullptr)) != nullptr) {
    if (GetWindow(window, GW_OWNER) == owner) return window;
  }
  return nullptr;
}

void PressKey(WORD vk, DWORD holdMilliseconds) {
  INPUT input = {};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = vk;
  SendInput(1, &input, sizeof(input));
  Sleep(holdMilliseconds);
  input.ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(1, &input, sizeof(input));
  Sleep(30);
}

}  // namespace phone
