#include "PhoneState.h"

#include <tlhelp32.h>
#include <wchar.h>

#include "device/Device.h"

namespace shell {
namespace {

int backlight = 0;
HWND dimmer = nullptr;

bool ReadValue(HKEY root, wchar_t const* path, wchar_t const* name, wchar_t* value) {
  DWORD size = MAX_PATH * sizeof(wchar_t);
  value[0] = L'\0';
  return RegGetValueW(root, path, name, RRF_RT_REG_SZ, nullptr, value, &size) == ERROR_SUCCESS;
}

void SeedValue(HKEY root, wchar_t const* path, wchar_t const* name, wchar_t const* value) {
  wchar_t existing[MAX_PATH];
  HKEY key = nullptr;
  if (RegCreateKeyExW(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS) return;
  DWORD size = sizeof(existing);
  if (RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(existing), &size) != ERROR_SUCCESS)
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<BYTE const*>(value),
                   static_cast<DWORD>((wcslen(value) + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
}

LRESULT CALLBACK DimmerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCHITTEST) return HTTRANSPARENT;
  return DefWindowProcW(window, message, wParam, lParam);
}

void ShowDimmer(bool dim) {
  if (!dimmer) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DimmerProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = L"PhoneBacklight";
    RegisterClassW(&wc);
    dimmer = CreateWindowExW(WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE,
                             L"PhoneBacklight", L"", WS_POPUP, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                             GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, wc.hInstance, nullptr);
    SetLayeredWindowAttributes(dimmer, 0, 160, LWA_ALPHA);
  }
  ShowWindow(dimmer, dim ? SW_SHOWNOACTIVATE : SW_HIDE);
}

}  // namespace

void SeedRegistry() {
  SeedValue(HKEY_CURRENT_USER, kHomeKeysKey, nullptr, L"Messaging");
  SeedValue(HKEY_CURRENT_USER, kHomeKeysKey, L"Open", L"\\windows\\tmail.exe");
  SeedValue(HKEY_LOCAL_MACHINE, kStartKeyKey, L"1", kStandardStartCommand);
}

bool ReadHomeKey(wchar_t* label, wchar_t* open) {
  ReadValue(HKEY_CURRENT_USER, kHomeKeysKey, nullptr, label);
  return ReadValue(HKEY_CURRENT_USER, kHomeKeysKey, L"Open", open);
}

bool ReadStartCommand(wchar_t* command) { return ReadValue(HKEY_LOCAL_MACHINE, kStartKeyKey, L"1", command); }

void RunStartupFolder() {
  wchar_t folder[MAX_PATH] = {};
  device::GetSpecialFolderPath(nullptr, folder, device::kFolderStartup, false);
  wchar_t pattern[MAX_PATH + 8] = {};
  swprintf(pattern, MAX_PATH + 8, L"%ls\\*.lnk", folder);
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileW(pattern, &entry);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;  // a folder is no shortcut
    wchar_t path[MAX_PATH * 2] = {};
    swprintf(path, MAX_PATH * 2, L"%ls\\%ls", folder, entry.cFileName);
    device::ShellOpen(path, nullptr);
  } while (FindNextFileW(search, &entry));
  FindClose(search);
}

int BacklightState() { return backlight; }

void SetBacklightState(int state) {
  if (state < 0 || state > 4) return;
  backlight = state;
  ShowDimmer(state >= 3);
}

void EndPhonePrograms() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return;
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof(entry);
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
    if (entry.th32ProcessID == GetCurrentProcessId()) continue;
    HANDLE process = OpenProcess(PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
    if (!process) continue;
    wchar_t image[MAX_PATH] = {};
    DWORD size = MAX_PATH;
    // The phone's programs live on its drive, P:.
    if (QueryFullProcessImageNameW(process, 0, image, &size) && (image[0] == L'P' || image[0] == L'p') &&
        image[1] == L':')
      TerminateProcess(process, 0);
    CloseHandle(process);
  }
  CloseHandle(snapshot);
}

void PowerOff() {
  EndPhonePrograms();
  PostQuitMessage(0);
}

void Restart() {
  EndPhonePrograms();
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION started = {};
  wchar_t commandLine[MAX_PATH + 32] = {};
  swprintf(commandLine, MAX_PATH + 32, L"\"%ls\" -restart %lu", self, GetCurrentProcessId());
  if (CreateProcessW(nullptr, commandLine, nullptr, nullptr, FALSE, 0, nullptr, L"\\", &startup, &started)) {
    CloseHandle(started.hProcess);
    CloseHandle(started.hThread);
  }
  PostQuitMessage(0);
}

}  // namespace shell
