#include "settings/Settings.h"

#include <stdio.h>

#include <memory>

#include "support/Program.h"
#include "device/Device.h"
#include "resources/resource.h"
#include "ui/Text.h"

namespace {

std::unique_ptr<Settings> theSettings;

int OwnerDrawDefault() { return OsMajorVersion() >= 5 ? 1 : 0; }

// A 4-byte value, whatever its registry type; `fallback` when missing or of another size.
int ReadNumber(HKEY key, wchar_t const* name, int fallback) {
  DWORD value = 0;
  DWORD size = sizeof(value);
  if (RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
      size != sizeof(value))
    return fallback;
  return static_cast<int>(value);
}

// A string of at most 259 characters; empty when missing or longer.
std::wstring ReadText(HKEY key, wchar_t const* name) {
  wchar_t value[MAX_PATH] = {};
  DWORD size = sizeof(value);
  if (RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size) != ERROR_SUCCESS)
    return {};
  value[MAX_PATH - 1] = L'\0';
  return value;
}

bool WriteNumber(HKEY key, wchar_t const* name, int value) {
  DWORD const stored = static_cast<DWORD>(value);
  return RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<BYTE const*>(&stored), sizeof(stored)) ==
         ERROR_SUCCESS;
}

bool WriteText(HKEY key, wchar_t const* name, std::wstring const& value) {
  return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<BYTE const*>(value.c_str()),
                        static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

// The first run puts the program into the Start Menu, unless something is there already.
void CreateStartMenuShortcut() {
  wchar_t program[MAX_PATH] = {};
  ProgramFolder(program, false);
  wchar_t target[MAX_PATH + 2] = {};
  swprintf(target, ARRAYSIZE(target), L"\"%ls\"", program);
  wchar_t folder[MAX_PATH] = {};
  device::GetSpecialFolderPath(nullptr, folder, device::kFolderStartMenu, false);
  wchar_t name[kTextCapacity] = {};
  LoadText(name, IDS_APP_TITLE);
  wchar_t path[MAX_PATH + kTextCapacity] = {};
  swprintf(path, ARRAYSIZE(path), L"%ls\\%ls.lnk", folder, name);
  if (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES) device::CreateShortcut(path, target);
}

}  // namespace

Settings::Settings(HWND owner)
    : OwnerDrawEnabled(OwnerDrawDefault()), OwnerDrawEnabled2(OwnerDrawDefault()), OwnerWindow(owner) {}

bool Settings::Load() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, device::RegistryPath(kSettingsKey), 0, KEY_READ, &key) != ERROR_SUCCESS) {
    if (RegCreateKeyExW(HKEY_CURRENT_USER, device::RegistryPath(kSettingsKey), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        &key, nullptr) == ERROR_SUCCESS)
      RegCloseKey(key);
    CreateStartMenuShortcut();
    return false;
  }
  Enabled = ReadNumber(key, L"Enabled", 0);
  Enabled2 = ReadNumber(key, L"Enabled2", 0);
  OwnerDrawEnabled = ReadNumber(key, L"OwnerDrawEnabled", OwnerDrawDefault());
  OwnerDrawEnabled2 = ReadNumber(key, L"OwnerDrawEnabled2", OwnerDrawDefault());
  Key = ReadNumber(key, L"Key", 0);
  Key2 = ReadNumber(key, L"Key2", 0);
  Delay = ReadNumber(key, L"Delay", 1000);
  if (Delay < 50 || Delay > 5000) Delay = 0;
  AutoRegister = ReadNumber(key, L"AutoRegister", 1);
  MultiRowsEnabled = ReadNumber(key, L"MultiRowsEnabled", 0);
  UsingLeftKey = ReadNumber(key, L"UsingLeftKey", 0);
  RowsNum = ReadNumber(key, L"RowsNum", 10);
  if (RowsNum < 2 || RowsNum > 20) RowsNum = 10;
  SkinName = ReadText(key, L"SkinName");
  SkinName2 = ReadText(key, L"SkinName2");
  RegCloseKey(key);
  return true;
}

bool Settings::Save() const {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, device::RegistryPath(kSettingsKey), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                      &key, nullptr) != ERROR_SUCCESS)
    return false;
  // Every value is tried, so that one failure loses no more than itself.
  bool written = WriteNumber(key, L"UsingLeftKey", UsingLeftKey);
  written = WriteNumber(key, L"Enabled", Enabled) && written;
  written = WriteNumber(key, L"Enabled2", Enabled2) && written;
  written = WriteNumber(key, L"OwnerDrawEnabled", OwnerDrawEnabled) && written;
  written = WriteNumber(key, L"OwnerDrawEnabled2", OwnerDrawEnabled2) && written;
  written = WriteNumber(key, L"Key", Key) && written;
  written = WriteNumber(key, L"Key2", Key2) && written;
  written = WriteNumber(key, L"Delay", Delay) && written;
  written = WriteNumber(key, L"RowsNum", RowsNum) && written;
  written = WriteNumber(key, L"AutoRegister", AutoRegister) && written;
  written = WriteNumber(key, L"MultiRowsEnabled", MultiRowsEnabled) && written;
  written = WriteText(key, L"SkinName", SkinName) && written;
  written = WriteText(key, L"SkinName2", SkinName2) && written;
  RegCloseKey(key);
  return written;
}

Settings* TheSettings() { return theSettings.get(); }

Settings* StartSettings(HWND mainWindow) {
  theSettings = std::make_unique<Settings>(mainWindow);
  theSettings->Load();
  return theSettings.get();
}

void EndSettings() { theSettings.reset(); }
