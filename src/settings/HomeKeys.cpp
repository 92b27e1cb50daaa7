#include "settings/HomeKeys.h"

#include "support/Program.h"
#include "device/Device.h"
#include "menu/MenuEngine.h"
#include "menu/MenuItem.h"
#include "resources/resource.h"
#include "ui/Text.h"

namespace {

// A path or command line as the phone's buffers hold it (259 characters), or empty when it is
// longer: cut short, it could name another file or program.
std::wstring Bounded(std::wstring text) { return text.size() < MAX_PATH ? text : std::wstring(); }

// A string value (REG_SZ, or REG_EXPAND_SZ as the shell may store a path) of at most 259
// characters, with its type; false when missing, of another type or longer.
bool ReadText(HKEY key, wchar_t const* name, std::wstring& value, DWORD* type = nullptr) {
  wchar_t text[MAX_PATH] = {};
  DWORD size = sizeof(text);
  DWORD stored = 0;
  if (RegQueryValueExW(key, name, nullptr, &stored, reinterpret_cast<BYTE*>(text), &size) != ERROR_SUCCESS ||
      (stored != REG_SZ && stored != REG_EXPAND_SZ))
    return false;
  text[MAX_PATH - 1] = L'\0';
  value = text;
  if (type) *type = stored;
  return true;
}

bool WriteText(HKEY key, wchar_t const* name, std::wstring const& value, DWORD type = REG_SZ) {
  return RegSetValueExW(key, name, 0, type, reinterpret_cast<BYTE const*>(value.c_str()),
                        static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

// Puts a backup back with the type it was taken with, and removes the backup.
bool PutBack(HKEY key, wchar_t const* backup, wchar_t const* name) {
  std::wstring value;
  DWORD type = REG_SZ;
  if (!ReadText(key, backup, value, &type)) return false;
  WriteText(key, name, value, type);
  RegDeleteValueW(key, backup);
  return true;
}

bool Has(HKEY key, wchar_t const* name) {
  return RegQueryValueExW(key, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

// Keeps the value there before the first takeover, once.
void BackUp(HKEY key, wchar_t const* name, wchar_t const* backup, std::wstring const& ours) {
  std::wstring current;
  DWORD type = REG_SZ;
  if (ReadText(key, name, current, &type) && current != ours && !Has(key, backup)) WriteText(key, backup, current, type);
}

HKEY OpenOrCreate(HKEY root, wchar_t const* path) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(root, device::RegistryPath(path), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return nullptr;
  return key;
}

// The command that starts the program with `option`, or empty when the program's path is
// unknown or the command would not fit the platform's buffers.
std::wstring ProgramCommand(wchar_t const* option) {
  wchar_t program[MAX_PATH] = {};
  if (!ProgramFolder(program, false)) return {};
  return Bounded(L"\"" + std::wstring(program) + L"\" " + option);
}

std::wstring HomeKeyCommand() { return ProgramCommand(L"-showmenu"); }

std::wstring HomeShortcutPath() {
  wchar_t folder[MAX_PATH] = {};
  if (!ProgramFolder(folder, true)) return {};
  return Bounded(std::wstring(folder) + L"pdeck.lnk");
}

}  // namespace

std::wstring HomeKeyLabel(MenuEngine const& engine) {
  MenuItem const* root = engine.ItemOf(engine.roots[kRightMenu]);
  return root ? std::wstring(root->Caption().c_str()) : std::wstring();
}

namespace {

void RestoreSoftKey();

// Whether the Home screen's entry names this shortcut now (a takeover made before).
bool EntryNames(std::wstring const& shortcut) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, device::RegistryPath(kHomeKeyEntry), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  std::wstring open;
  bool const names = ReadText(key, L"Open", open) && open == shortcut;
  RegCloseKey(key);
  return names;
}

// The key stays the shell's (false) when the shortcut's path or the command would be too long,
// or the shortcut or the shell's entry cannot be written: the entry never names a shortcut
// that is not there (a takeover made before and renewed now goes back to the shell's own).
bool TakeOverSoftKey(std::wstring const& command, std::wstring const& label) {
  std::wstring const shortcut = HomeShortcutPath();
  if (shortcut.empty() || command.empty()) return false;
  DeleteFileW(shortcut.c_str());
  if (!device::CreateShortcut(shortcut.c_str(), command.c_str())) {
    if (EntryNames(shortcut)) RestoreSoftKey();
    return false;
  }
  HKEY key = OpenOrCreate(HKEY_CURRENT_USER, kHomeKeyEntry);
  if (!key) return false;
  BackUp(key, nullptr, L"DefaultBak", label);
  BackUp(key, L"Open", L"OpenBak", shortcut);
  bool const written = WriteText(key, L"Open", shortcut) && WriteText(key, nullptr, label);
  RegCloseKey(key);
  return written;
}

bool TakeOverStartKey(std::wstring const& command) {
  std::wstring const startCommand = Bounded(command + L"l");
  if (command.empty() || startCommand.empty()) return false;
  HKEY key = OpenOrCreate(HKEY_LOCAL_MACHINE, kStartKeyEntry);
  if (!key) return false;
  BackUp(key, L"1", L"DefaultBak", startCommand);
  bool const written = WriteText(key, L"1", startCommand);
  RegCloseKey(key);
  return written;
}

void RestoreStartKey() {
  HKEY key = OpenOrCreate(HKEY_LOCAL_MACHINE, kStartKeyEntry);
  if (!key) return;
  if (!PutBack(key, L"DefaultBak", L"1")) WriteText(key, L"1", kStandardStartCommand);
  RegCloseKey(key);
}

void RestoreSoftKey() {
  HKEY key = OpenOrCreate(HKEY_CURRENT_USER, kHomeKeyEntry);
  if (!key) return;
  if (!PutBack(key, L"DefaultBak", nullptr)) RegDeleteValueW(key, nullptr);
  if (!PutBack(key, L"OpenBak", L"Open")) RegDeleteValueW(key, L"Open");
  RegCloseKey(key);
}

}  // namespace

// Each key is handled on its own: one that cannot be taken over leaves the other done.
bool TakeOverHomeKeys(int which, std::wstring const& label) {
  std::wstring const command = HomeKeyCommand();
  bool taken = true;
  if (which == 0 || which == 2) taken = TakeOverSoftKey(command, label) && taken;
  if (which == 1 || which == 2) taken = TakeOverStartKey(command) && taken;
  return taken;
}

void RestoreHomeKeys(int which) {
  if (which == 1 || which == 2) RestoreStartKey();
  if (which == 0 || which == 2) RestoreSoftKey();
}

std::wstring AutoRunShortcutPath(bool create) {
  wchar_t folder[MAX_PATH] = {};
  // Without the Startup folder there is no path: "\pdeck.lnk" would be a file at the root.
  if (!device::GetSpecialFolderPath(nullptr, folder, device::kFolderStartup, create) || !folder[0]) return {};
  return Bounded(std::wstring(folder) + L"\\pdeck.lnk");
}

bool SetAutoRun(bool on) {
  std::wstring const path = AutoRunShortcutPath(on);
  if (path.empty()) return !on;
  DeleteFileW(path.c_str());
  if (!on) return !AutoRunIsOn();
  std::wstring const command = ProgramCommand(L"-startup");
  return !command.empty() && device::CreateShortcut(path.c_str(), command.c_str());
}

bool AutoRunIsOn() {
  std::wstring const path = AutoRunShortcutPath(false);
  if (path.empty()) return false;
  DWORD const attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void TellHomeKeysNotTaken(HWND owner) {
  wchar_t folder[MAX_PATH] = {};
  if (!ProgramFolder(folder, true)) lstrcpynW(folder, L"\\", MAX_PATH);
  ShowFileWarning(owner, IDS_HOME_KEYS_NOT_TAKEN, folder);
}

void TellAutoRunNotSet(HWND owner, bool on) {
  std::wstring path = AutoRunShortcutPath(false);
  if (path.empty()) path = L"pdeck.lnk";
  ShowFileWarning(owner, on ? IDS_AUTORUN_NOT_MADE : IDS_AUTORUN_NOT_REMOVED, path.c_str());
}
