#include "Phone.h"

#include <vector>

#include "menu/MenuRecord.h"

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

bool Program::Start(wchar_t const* arguments) { return StartProgram(ProgramPath(), arguments); }

bool Program::StartProgram(std::wstring const& path, wchar_t const* arguments) {
  std::wstring commandLine = L"\"" + path + L"\"";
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

void Program::Stop() {
  if (Running()) {
    TerminateProcess(process_.hProcess, 1);
    WaitForSingleObject(process_.hProcess, 5000);
  }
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

namespace phone {

void PressKeys(WORD vk, int times) {
  for (int i = 0; i < times; ++i) PressKey(vk);
}

void TypeText(wchar_t const* text) {
  for (; *text; ++text) {
    INPUT input[2] = {};
    input[0].type = input[1].type = INPUT_KEYBOARD;
    input[0].ki.wScan = input[1].ki.wScan = *text;
    input[0].ki.dwFlags = KEYEVENTF_UNICODE;
    input[1].ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
    SendInput(2, input, sizeof(INPUT));
    Sleep(10);
  }
  Sleep(50);
}

HWND FindTitled(wchar_t const* title) { return FindWindowW(nullptr, title); }

bool WaitForDialog(wchar_t const* title, DWORD milliseconds) {
  return WaitUntil([&] {
    HWND window = FindTitled(title);
    return window && IsWindowVisible(window) && GetForegroundWindow() == window;
  }, milliseconds);
}

std::vector<menufile::MenuFileNode> MenuFileRecords(wchar_t const* name) {
  std::wstring const path = ProgramFolder() + name;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::vector<std::uint8_t> bytes(GetFileSize(file, nullptr));
  DWORD got = 0;
  ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
  CloseHandle(file);
  return menufile::ParseMenuFile(bytes.data(), got).nodes;
}

std::wstring MenuFileShape(wchar_t const* name) {
  struct {
    std::vector<menufile::MenuFileNode> nodes;
  } const contents{MenuFileRecords(name)};
  std::vector<std::wstring> shapes(contents.nodes.size());
  for (int i = static_cast<int>(contents.nodes.size()) - 1; i >= 0; --i) {
    auto const& caption = contents.nodes[i].record.caption;
    std::wstring children;
    for (std::size_t j = i + 1; j < contents.nodes.size(); ++j) {
      if (contents.nodes[j].parent == i) children += (children.empty() ? L"" : L",") + shapes[j];
    }
    shapes[i] = std::wstring(caption.begin(), caption.end()) + (children.empty() ? L"" : L"(" + children + L")");
  }
  return shapes.empty() ? L"" : shapes[0];
}

void ResetMenuFiles() {
  for (wchar_t const* name : {L"default.menu", L"left.menu", L"default.menu.bak", L"left.menu.bak"})
    DeleteFileW((ProgramFolder() + name).c_str());
}

}  // namespace phone

namespace phone {

void WriteMenuFile(wchar_t const* name, std::vector<std::uint8_t> const& bytes) {
  std::wstring const path = ProgramFolder() + name;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
}

void SetSetting(wchar_t const* name, DWORD value) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, L"software\\pdeck", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return;
  RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<BYTE const*>(&value), sizeof(value));
  RegCloseKey(key);
}

void ClearSettings() {
  RegDeleteTreeW(HKEY_CURRENT_USER, L"software\\pdeck");
  // The shell's own entries, as a new phone has them (the shell writes them when it starts).
  RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Microsoft\\home\\keys\\113");
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Shell\\Rai\\:MSStart");
}

HWND OpenPopup() {
  HWND popup = FindWindowW(L"#32768", nullptr);
  return popup && IsWindowVisible(popup) ? popup : nullptr;
}

void HoldKey(WORD vk, DWORD milliseconds) { PressKey(vk, milliseconds); }

}  // namespace phone
