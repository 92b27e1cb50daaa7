// The Home-screen takeover on the real (Wine) registry, and the import of a folder tree.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "TestWindows.h"
#include "device/Device.h"
#include "editor/ImportShortcuts.h"
#include "menu/MenuEditing.h"
#include "menu/MenuEngine.h"
#include "menu/MenuFile.h"
#include "menu/MenuItem.h"
#include "settings/HomeKeys.h"

namespace {

wchar_t const kHome[] = L"Software\\Microsoft\\home\\keys\\113";
wchar_t const kStart[] = L"SOFTWARE\\Microsoft\\Shell\\Rai\\:MSStart";

std::wstring Read(HKEY root, wchar_t const* path, wchar_t const* name) {
  wchar_t value[MAX_PATH] = {};
  DWORD size = sizeof(value);
  if (RegGetValueW(root, path, name, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS) return L"(none)";
  return value;
}

void Write(HKEY root, wchar_t const* path, wchar_t const* name, wchar_t const* value) {
  RegSetKeyValueW(root, path, name, REG_SZ, value, static_cast<DWORD>((wcslen(value) + 1) * sizeof(wchar_t)));
}

std::wstring Program() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return path;
}

class Takeover : public ::testing::Test {
 protected:
  void SetUp() override {
    RegDeleteTreeW(HKEY_CURRENT_USER, kHome);
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, kStart);
    Write(HKEY_CURRENT_USER, kHome, nullptr, L"Messaging");
    Write(HKEY_CURRENT_USER, kHome, L"Open", L"\\windows\\tmail.exe");
    Write(HKEY_LOCAL_MACHINE, kStart, L"1", kStandardStartCommand);
  }
  void TearDown() override {
    RegDeleteTreeW(HKEY_CURRENT_USER, kHome);
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, kStart);
  }
};

}  // namespace

TEST_F(Takeover, BackupsAreTakenOnceAndRestoredExactly) {
  TakeOverHomeKeys(2, L"Popdeck");
  std::wstring const shortcut = Program().substr(0, Program().find_last_of(L'\\') + 1) + L"pdeck.lnk";
  EXPECT_EQ(L"Popdeck", Read(HKEY_CURRENT_USER, kHome, nullptr));
  EXPECT_EQ(shortcut, Read(HKEY_CURRENT_USER, kHome, L"Open"));
  EXPECT_EQ(L"Messaging", Read(HKEY_CURRENT_USER, kHome, L"DefaultBak"));
  EXPECT_EQ(L"\\windows\\tmail.exe", Read(HKEY_CURRENT_USER, kHome, L"OpenBak"));
  EXPECT_EQ(L"\"" + Program() + L"\" -showmenul", Read(HKEY_LOCAL_MACHINE, kStart, L"1"));
  EXPECT_EQ(kStandardStartCommand, Read(HKEY_LOCAL_MACHINE, kStart, L"DefaultBak"));

  // A second takeover with another label keeps the first backups.
  TakeOverHomeKeys(2, L"Menu");
  EXPECT_EQ(L"Messaging", Read(HKEY_CURRENT_USER, kHome, L"DefaultBak"));
  EXPECT_EQ(L"Menu", Read(HKEY_CURRENT_USER, kHome, nullptr));

  RestoreHomeKeys(2);
  EXPECT_EQ(L"Messaging", Read(HKEY_CURRENT_USER, kHome, nullptr));
  EXPECT_EQ(L"\\windows\\tmail.exe", Read(HKEY_CURRENT_USER, kHome, L"Open"));
  EXPECT_EQ(L"(none)", Read(HKEY_CURRENT_USER, kHome, L"DefaultBak"));
  EXPECT_EQ(kStandardStartCommand, Read(HKEY_LOCAL_MACHINE, kStart, L"1"));
  EXPECT_EQ(L"(none)", Read(HKEY_LOCAL_MACHINE, kStart, L"DefaultBak"));
  DeleteFileW(shortcut.c_str());
}

TEST_F(Takeover, OnlyTheChosenKeyIsTakenAndRestoringWithoutBackupsGivesTheShellsDefaults) {
  TakeOverHomeKeys(1, L"Popdeck");
  EXPECT_EQ(L"Messaging", Read(HKEY_CURRENT_USER, kHome, nullptr)) << "the right soft key is not touched";
  RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kStart, L"DefaultBak");
  RestoreHomeKeys(2);
  EXPECT_EQ(kStandardStartCommand, Read(HKEY_LOCAL_MACHINE, kStart, L"1"));
  // The right soft key was never taken: its entries are the shell's, and stay.
  EXPECT_EQ(L"Messaging", Read(HKEY_CURRENT_USER, kHome, nullptr));
  EXPECT_EQ(L"\\windows\\tmail.exe", Read(HKEY_CURRENT_USER, kHome, L"Open"));
  // Taken, and its backups lost: the program's own entries go.
  ASSERT_EQ(HomeKeysOutcome::kTaken, TakeOverHomeKeys(0, L"Popdeck"));
  RegDeleteKeyValueW(HKEY_CURRENT_USER, kHome, L"DefaultBak");
  RegDeleteKeyValueW(HKEY_CURRENT_USER, kHome, L"OpenBak");
  RestoreHomeKeys(0);
  EXPECT_EQ(L"(none)", Read(HKEY_CURRENT_USER, kHome, nullptr)) << "no backup: the value goes";
  EXPECT_EQ(L"(none)", Read(HKEY_CURRENT_USER, kHome, L"Open"));
  DeleteFileW((Program().substr(0, Program().find_last_of(L'\\') + 1) + L"pdeck.lnk").c_str());
}

TEST_F(Takeover, AnExpandableStringIsBackedUpAndRestoredWithItsType) {
  wchar_t const open[] = L"%windir%\\tmail.exe";
  RegSetKeyValueW(HKEY_CURRENT_USER, kHome, L"Open", REG_EXPAND_SZ, open, sizeof(open));
  TakeOverHomeKeys(0, L"Popdeck");
  RestoreHomeKeys(0);
  wchar_t value[MAX_PATH] = {};
  DWORD size = sizeof(value);
  DWORD type = 0;
  ASSERT_EQ(ERROR_SUCCESS, RegGetValueW(HKEY_CURRENT_USER, kHome, L"Open", RRF_RT_ANY | RRF_NOEXPAND, &type, value, &size));
  EXPECT_EQ(static_cast<DWORD>(REG_EXPAND_SZ), type);
  EXPECT_STREQ(open, value);
  DeleteFileW((Program().substr(0, Program().find_last_of(L'\\') + 1) + L"pdeck.lnk").c_str());
}

TEST_F(Takeover, AKeyWhoseShortcutCannotBeWrittenStaysTheShellsAndIsReported) {
  // A folder stands where the Home screen's shortcut goes.
  std::wstring const shortcut = Program().substr(0, Program().find_last_of(L'\\') + 1) + L"pdeck.lnk";
  ASSERT_TRUE(CreateDirectoryW(shortcut.c_str(), nullptr));
  EXPECT_EQ(HomeKeysOutcome::kShortcutNotWritten, TakeOverHomeKeys(0, L"Popdeck"));
  EXPECT_EQ(L"Messaging", Read(HKEY_CURRENT_USER, kHome, nullptr)) << "the label stays the shell's";
  EXPECT_EQ(L"\\windows\\tmail.exe", Read(HKEY_CURRENT_USER, kHome, L"Open")) << "never a shortcut that is not there";
  EXPECT_EQ(HomeKeysOutcome::kShortcutNotWritten, TakeOverHomeKeys(2, L"Popdeck")) << "both keys: one failed";
  EXPECT_EQ(L"\"" + Program() + L"\" -showmenul", Read(HKEY_LOCAL_MACHINE, kStart, L"1")) << "the other is taken";
  EXPECT_EQ(HomeKeysOutcome::kTaken, TakeOverHomeKeys(1, L"Popdeck"));
  RemoveDirectoryW(shortcut.c_str());
  EXPECT_EQ(HomeKeysOutcome::kTaken, TakeOverHomeKeys(0, L"Popdeck"));
  EXPECT_EQ(shortcut, Read(HKEY_CURRENT_USER, kHome, L"Open"));
  // Renewed at the next start, with a folder now where the shortcut goes: the key goes back to
  // the shell's own rather than name a shortcut that was just deleted.
  DeleteFileW(shortcut.c_str());
  ASSERT_TRUE(CreateDirectoryW(shortcut.c_str(), nullptr));
  EXPECT_EQ(HomeKeysOutcome::kShortcutNotWritten, TakeOverHomeKeys(0, L"Popdeck"));
  EXPECT_EQ(L"\\windows\\tmail.exe", Read(HKEY_CURRENT_USER, kHome, L"Open")) << "a renewal that fails gives the key back";
  EXPECT_EQ(L"Messaging", Read(HKEY_CURRENT_USER, kHome, nullptr));
  RemoveDirectoryW(shortcut.c_str());
  RestoreHomeKeys(2);
  DeleteFileW(shortcut.c_str());
}

// The registry or the phone's storage refusing one write (the device layer's write faults):
// the shell's entries are never lost, a key whose backup could not be kept is not taken, and
// what failed is what the outcome says.
TEST_F(Takeover, AWriteThatFailsLosesNoneOfTheShellsEntriesAndSaysWhatFailed) {
  std::wstring const shortcut = Program().substr(0, Program().find_last_of(L'\\') + 1) + L"pdeck.lnk";
  struct Case {
    char const* what;
    int which;
    wchar_t const* failing;
    HomeKeysOutcome outcome;
    wchar_t const* label;  // the right soft key's afterwards
    wchar_t const* open;
    std::wstring start;  // the Start key's
  } const cases[] = {
      {"the label's backup", 0, L"DefaultBak", HomeKeysOutcome::kBackupNotWritten, L"Messaging", L"\\windows\\tmail.exe",
       kStandardStartCommand},
      {"the entry's backup", 0, L"OpenBak", HomeKeysOutcome::kBackupNotWritten, L"Messaging", L"\\windows\\tmail.exe",
       kStandardStartCommand},
      {"the entry", 0, L"Open", HomeKeysOutcome::kEntryNotWritten, L"Messaging", L"\\windows\\tmail.exe",
       kStandardStartCommand},
      {"the label only", 0, L"@", HomeKeysOutcome::kLabelNotWritten, L"Messaging", shortcut.c_str(), kStandardStartCommand},
      {"the Start key's backup", 1, L"DefaultBak", HomeKeysOutcome::kBackupNotWritten, L"Messaging",
       L"\\windows\\tmail.exe", kStandardStartCommand},
      {"the Start key's entry", 2, L"1", HomeKeysOutcome::kEntryNotWritten, L"Popdeck", shortcut.c_str(),
       kStandardStartCommand},
      {"the shortcut, half written", 0, L"pdeck.lnk", HomeKeysOutcome::kShortcutNotWritten, L"Messaging",
       L"\\windows\\tmail.exe", kStandardStartCommand},
  };
  for (Case const& c : cases) {
    SetUp();
    DeleteFileW(shortcut.c_str());
    device::FailWritesNamed(c.failing);
    HomeKeysOutcome const outcome = TakeOverHomeKeys(c.which, L"Popdeck");
    device::FailWritesNamed(L"");
    EXPECT_EQ(c.outcome, outcome) << c.what;
    EXPECT_EQ(c.label, Read(HKEY_CURRENT_USER, kHome, nullptr)) << c.what;
    EXPECT_EQ(c.open, Read(HKEY_CURRENT_USER, kHome, L"Open")) << c.what;
    EXPECT_EQ(c.start, Read(HKEY_LOCAL_MACHINE, kStart, L"1")) << c.what;
    if (c.outcome == HomeKeysOutcome::kShortcutNotWritten) {
      EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(shortcut.c_str())) << c.what << ": no part of it is left";
    }
    // Given back, the keys are the shell's as they were.
    RestoreHomeKeys(2);
    EXPECT_EQ(L"Messaging", Read(HKEY_CURRENT_USER, kHome, nullptr)) << c.what << ", given back";
    EXPECT_EQ(L"\\windows\\tmail.exe", Read(HKEY_CURRENT_USER, kHome, L"Open")) << c.what << ", given back";
    EXPECT_EQ(kStandardStartCommand, Read(HKEY_LOCAL_MACHINE, kStart, L"1")) << c.what << ", given back";
  }
  DeleteFileW(shortcut.c_str());
}

// Giving the keys back keeps each backup until the shell's entry is written from it.
TEST_F(Takeover, ABackupIsKeptUntilTheShellsEntryIsWrittenBack) {
  ASSERT_EQ(HomeKeysOutcome::kTaken, TakeOverHomeKeys(2, L"Popdeck"));
  for (wchar_t const* failing : {L"Open", L"@", L"1"}) {
    device::FailWritesNamed(failing);
    RestoreHomeKeys(2);
    device::FailWritesNamed(L"");
    SCOPED_TRACE(std::string(failing, failing + wcslen(failing)));
    // Each of the shell's entries is back, or still in its backup.
    auto kept = [](HKEY root, wchar_t const* path, wchar_t const* name, wchar_t const* backup, std::wstring const& value) {
      return Read(root, path, name) == value || Read(root, path, backup) == value;
    };
    EXPECT_TRUE(kept(HKEY_CURRENT_USER, kHome, L"Open", L"OpenBak", L"\\windows\\tmail.exe"));
    EXPECT_TRUE(kept(HKEY_CURRENT_USER, kHome, nullptr, L"DefaultBak", L"Messaging"));
    EXPECT_TRUE(kept(HKEY_LOCAL_MACHINE, kStart, L"1", L"DefaultBak", kStandardStartCommand));
    EXPECT_NE(L"(none)", Read(failing[0] == L'1' ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER, failing[0] == L'1' ? kStart : kHome,
                              failing[0] == L'O' ? L"OpenBak" : L"DefaultBak"))
        << "the backup of the entry that could not be written is kept";
    // The next give-back, written, finishes it.
    RestoreHomeKeys(2);
    EXPECT_EQ(L"\\windows\\tmail.exe", Read(HKEY_CURRENT_USER, kHome, L"Open"));
    EXPECT_EQ(L"Messaging", Read(HKEY_CURRENT_USER, kHome, nullptr));
    EXPECT_EQ(kStandardStartCommand, Read(HKEY_LOCAL_MACHINE, kStart, L"1"));
    EXPECT_EQ(L"(none)", Read(HKEY_CURRENT_USER, kHome, L"OpenBak"));
    EXPECT_EQ(L"(none)", Read(HKEY_CURRENT_USER, kHome, L"DefaultBak"));
    EXPECT_EQ(L"(none)", Read(HKEY_LOCAL_MACHINE, kStart, L"DefaultBak"));
    ASSERT_EQ(HomeKeysOutcome::kTaken, TakeOverHomeKeys(2, L"Popdeck"));
  }
  RestoreHomeKeys(2);
  DeleteFileW((Program().substr(0, Program().find_last_of(L'\\') + 1) + L"pdeck.lnk").c_str());
}

// An auto-run shortcut that could not be written whole is not left half there to read as on.
TEST_F(Takeover, AnAutoRunShortcutHalfWrittenIsRemoved) {
  ASSERT_TRUE(SetAutoRun(false));
  device::FailWritesNamed(L"pdeck.lnk");
  bool const made = SetAutoRun(true);
  device::FailWritesNamed(L"");
  EXPECT_FALSE(made);
  EXPECT_FALSE(AutoRunIsOn());
  ASSERT_TRUE(SetAutoRun(true));
  EXPECT_TRUE(AutoRunIsOn());
  ASSERT_TRUE(SetAutoRun(false));
}

TEST(Import, FoldersBecomePopupsAndEntriesGoInFirstInDescendingOrder) {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  std::wstring const root = std::wstring(temp) + L"popdeck-import\\";
  std::vector<std::wstring> folders = {root, root + L"Games\\", root + L"Tools\\"};
  for (auto const& folder : folders) CreateDirectoryW(folder.c_str(), nullptr);
  std::vector<std::wstring> files = {root + L"a.lnk", root + L"b.exe", root + L"notes.txt", root + L"Setup.EXE",
                                     root + L"Games\\Chess.lnk", root + L"Tools\\run.btr",
                                     root + L"50%.lnk"};
  for (auto const& file : files) CloseHandle(CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));

  HWND owner = testing_windows::CreateOwner();
  HWND tree = testing_windows::CreateTreeView(owner);
  {
    MenuEngine engine(owner, tree);
    engine.roots[kRightMenu] = CreateRoot(engine, kRightMenu, false);
    InsertItem(engine, engine.roots[kRightMenu], L"Old", L"\\x.exe", L"", kShortcut, 0);
    std::wstring skipped;
    ImportFolder(engine, root.c_str(), engine.roots[kRightMenu], skipped);
    EXPECT_EQ(root + L"50%.lnk", skipped) << "a target the menu file cannot keep is left out and named";
    std::vector<std::wstring> captions;
    for (MenuItem* item = engine.ItemOf(engine.roots[kRightMenu])->FirstChild(); item; item = item->NextSibling())
      captions.push_back(item->Caption().c_str());
    EXPECT_EQ((std::vector<std::wstring>{L"b", L"a", L"Setup", L"Tools", L"Games", L"Old"}), captions)
        << "files in descending code-unit order, then folders, then what was there";
    MenuItem* games = engine.ItemOf(engine.roots[kRightMenu])->FirstChild();
    while (games && games->Caption() != std::wstring_view(L"Games")) games = games->NextSibling();
    ASSERT_NE(nullptr, games);
    ASSERT_NE(nullptr, games->FirstChild());
    EXPECT_EQ(root + L"Games\\Chess.lnk", std::wstring(games->FirstChild()->Target().c_str()));
    wchar_t path[MAX_PATH];
    MenuFilePath(kRightMenu, path);
    DeleteFileW(path);
  }
  DestroyWindow(owner);
  for (auto const& file : files) DeleteFileW(file.c_str());
  for (auto it = folders.rbegin(); it != folders.rend(); ++it) RemoveDirectoryW(it->c_str());
}
