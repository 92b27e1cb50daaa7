// The phone's file system, special folders and registry paths.
#include "device/Device.h"

#include <shellapi.h>
#include <shlobj.h>
#include <wchar.h>

namespace device {

void EnterPhoneFileSystem() {
  wchar_t path[MAX_PATH] = {};
  if (GetModuleFileNameW(nullptr, path, MAX_PATH) == 0) return;
  // "X:\..." keeps "X:\"; a UNC path keeps its share root.
  wchar_t root[MAX_PATH] = {};
  if (path[0] && path[1] == L':') {
    root[0] = path[0];
    root[1] = L':';
    root[2] = L'\\';
  } else {
    return;
  }
  SetCurrentDirectoryW(root);
}

bool GetSpecialFolderPath(HWND, wchar_t* buffer, int folder, bool create) {
  wchar_t const* path = nullptr;
  switch (folder) {
    case kFolderStartMenu: path = L"\\Windows\\Start Menu"; break;
    case kFolderStartup: path = L"\\Windows\\StartUp"; break;
    default: return false;
  }
  lstrcpynW(buffer, path, MAX_PATH);
  if (create) {
    CreateDirectoryW(L"\\Windows", nullptr);
    CreateDirectoryW(path, nullptr);
  }
  DWORD attributes = GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

wchar_t const* RegistryPath(wchar_t const* path) {
  while (path && *path == L'\\') ++path;
  return path;
}

}  // namespace device

namespace device {

HICON GetSmallFileIcon(wchar_t const* path) {
  size_t const length = wcslen(path);
  if (length > 4 && _wcsicmp(path + length - 4, L".exe") == 0) {
    // Desktop shells may answer with a generic program icon; the phone shows the program's.
    HICON small = nullptr;
    if (ExtractIconExW(path, 0, nullptr, &small, 1) > 0 && small) return small;
  }
  SHFILEINFOW info = {};
  if (!SHGetFileInfoW(path, 0, &info, sizeof(info), SHGFI_ICON | SHGFI_SMALLICON)) return nullptr;
  return info.hIcon;
}

}  // namespace device
