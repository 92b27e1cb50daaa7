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
  return device::SetRegistryValue(key, name, type, value.c_str(), static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

// How putting a backup back went.
enum class PutBackOutcome { kNoBackup, kPutBack, kNotWritten };

// Puts a backup back with the type it was taken with, and removes the backup once the value
// is written: a backup is the shell's own entry, and a failed write must not lose it.
PutBackOutcome PutBack(HKEY key, wchar_t const* backup, wchar_t const* name) {
  std::wstring value;
  DWORD type = REG_SZ;
  if (!ReadText(key, backup, value, &type)) return PutBackOutcome::kNoBackup;
  if (!WriteText(key, name, value, type)) return PutBackOutcome::kNotWritten;
  RegDeleteValueW(key, backup);
  return PutBackOutcome::kPutBack;
}

bool Has(HKEY key, wchar_t const* name) {
  return RegQueryValueExW(key, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

// Keeps the value there before the first takeover, once; false when it is to be kept and could
// not be written (the value must then stay as it is, or the shell's own would be lost).
bool BackUp(HKEY key, wchar_t const* name, wchar_t const* backup, std::wstring const& ours) {
  std::wstring current;
  DWORD type = REG_SZ;
  if (ReadText(key, name, current, &type) && current != ours && !Has(key, backup)) return WriteText(key, backup, current, type);
  return true;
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

// The key stays the shell's when the shortcut's path or the command would be too long, the
// shortcut cannot be written, or the shell's entry cannot be kept as a backup: the entry never
// names a shortcut that is not there (a takeover made before and renewed now goes back to the
// shell's own), and is never overwritten unless the shell's own is kept.
HomeKeysOutcome TakeOverSoftKey(std::wstring const& command, std::wstring const& label) {
  std::wstring const shortcut = HomeShortcutPath();
  if (shortcut.empty() || command.empty()) return HomeKeysOutcome::kTooLong;
  DeleteFileW(shortcut.c_str());
  if (!device::CreateShortcut(shortcut.c_str(), command.c_str())) {
    if (EntryNames(shortcut)) RestoreSoftKey();
    return HomeKeysOutcome::kShortcutNotWritten;
  }
  HKEY key = OpenOrCreate(HKEY_CURRENT_USER, kHomeKeyEntry);
  if (!key) return HomeKeysOutcome::kEntryNotWritten;
  HomeKeysOutcome outcome = HomeKeysOutcome::kTaken;
  if (!BackUp(key, nullptr, L"DefaultBak", label) || !BackUp(key, L"Open", L"OpenBak", shortcut))
    outcome = HomeKeysOutcome::kBackupNotWritten;
  else if (!WriteText(key, L"Open", shortcut))
    outcome = HomeKeysOutcome::kEntryNotWritten;
  else if (!WriteText(key, nullptr, label))  // the key opens the program all the same
    outcome = HomeKeysOutcome::kLabelNotWritten;
  RegCloseKey(key);
  return outcome;
}

HomeKeysOutcome TakeOverStartKey(std::wstring const& command) {
  std::wstring const startCommand = Bounded(command + L"l");
  if (command.empty() || startCommand.empty()) return HomeKeysOutcome::kTooLong;
  HKEY key = OpenOrCreate(HKEY_LOCAL_MACHINE, kStartKeyEntry);
  if (!key) return HomeKeysOutcome::kEntryNotWritten;
  HomeKeysOutcome outcome = HomeKeysOutcome::kTaken;
  if (!BackUp(key, L"1", L"DefaultBak", startCommand))
    outcome = HomeKeysOutcome::kBackupNotWritten;
  else if (!WriteText(key, L"1", startCommand))
    outcome = HomeKeysOutcome::kEntryNotWritten;
  RegCloseKey(key);
  return outcome;
}

// Whether `name` holds `ours`: without a backup, only the program's own entry is replaced or
// removed; another is the shell's, left as it is (a takeover that failed never wrote it).
bool Holds(HKEY key, wchar_t const* name, std::wstring const& ours) {
  std::wstring value;
  return !ours.empty() && ReadText(key, name, value) && value == ours;
}

void RestoreStartKey() {
  HKEY key = OpenOrCreate(HKEY_LOCAL_MACHINE, kStartKeyEntry);
  if (!key) return;
  bool const ours = Holds(key, L"1", Bounded(HomeKeyCommand() + L"l"));
  if (PutBack(key, L"DefaultBak", L"1") == PutBackOutcome::kNoBackup && ours) WriteText(key, L"1", kStandardStartCommand);
  RegCloseKey(key);
}

void RestoreSoftKey() {
  HKEY key = OpenOrCreate(HKEY_CURRENT_USER, kHomeKeyEntry);
  if (!key) return;
  // The entry first: while it still names the shortcut, the next give-back knows the key for
  // the program's and does the whole again.
  bool const ours = Holds(key, L"Open", HomeShortcutPath());
  PutBackOutcome const open = PutBack(key, L"OpenBak", L"Open");
  if (open == PutBackOutcome::kNoBackup && ours) RegDeleteValueW(key, L"Open");
  if (open != PutBackOutcome::kNotWritten &&
      PutBack(key, L"DefaultBak", nullptr) == PutBackOutcome::kNoBackup && ours)
    RegDeleteValueW(key, nullptr);
  RegCloseKey(key);
}

}  // namespace

// Each key is handled on its own: one that cannot be taken over leaves the other done, and the
// first failure is the one told.
HomeKeysOutcome TakeOverHomeKeys(int which, std::wstring const& label) {
  std::wstring const command = HomeKeyCommand();
  HomeKeysOutcome outcome = HomeKeysOutcome::kTaken;
  if (which == 0 || which == 2) outcome = TakeOverSoftKey(command, label);
  if (which == 1 || which == 2) {
    HomeKeysOutcome const start = TakeOverStartKey(command);
    if (outcome == HomeKeysOutcome::kTaken) outcome = start;
  }
  return outcome;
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
  return !command.empty() && device::CreateShortcut(path.c_str(), command.c_str());  // none left when it fails
}

bool AutoRunIsOn() {
  std::wstring const path = AutoRunShortcutPath(false);
  if (path.empty()) return false;
  DWORD const attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void TellHomeKeysNotTaken(HWND owner, HomeKeysOutcome outcome) {
  wchar_t folder[MAX_PATH] = {};
  if (!ProgramFolder(folder, true)) lstrcpynW(folder, L"\\", MAX_PATH);
  UINT message = 0;
  switch (outcome) {
    case HomeKeysOutcome::kTaken: return;
    case HomeKeysOutcome::kTooLong: message = IDS_HOME_KEYS_NOT_TAKEN; break;
    case HomeKeysOutcome::kShortcutNotWritten: message = IDS_HOME_KEYS_SHORTCUT_NOT_WRITTEN; break;
    case HomeKeysOutcome::kBackupNotWritten: message = IDS_HOME_KEYS_BACKUP_NOT_WRITTEN; break;
    case HomeKeysOutcome::kEntryNotWritten: message = IDS_HOME_KEYS_ENTRY_NOT_WRITTEN; break;
    case HomeKeysOutcome::kLabelNotWritten: message = IDS_HOME_KEY_LABEL_NOT_WRITTEN; break;
  }
  ShowFileWarning(owner, message, folder);
}

void TellAutoRunNotSet(HWND owner, bool on) {
  std::wstring path = AutoRunShortcutPath(false);
  if (path.empty()) path = L"pdeck.lnk";
  ShowFileWarning(owner, on ? IDS_AUTORUN_NOT_MADE : IDS_AUTORUN_NOT_REMOVED, path.c_str());
}
