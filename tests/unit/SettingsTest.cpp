// The settings on the real (Wine) registry: defaults, fallbacks and range checks.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "settings/Settings.h"

namespace {

wchar_t const kKey[] = L"software\\pdeck";

class SettingsRegistry : public ::testing::Test {
 protected:
  void SetUp() override {
    RegDeleteTreeW(HKEY_CURRENT_USER, kKey);
    // The phone's drive, so that the Start Menu is the phone's.
    GetCurrentDirectoryW(MAX_PATH, previousFolder_);
    SetCurrentDirectoryW(L"P:\\");
    DeleteFileW(L"\\Windows\\Start Menu\\Popdeck.lnk");
  }
  void TearDown() override {
    RegDeleteTreeW(HKEY_CURRENT_USER, kKey);
    DeleteFileW(L"\\Windows\\Start Menu\\Popdeck.lnk");
    SetCurrentDirectoryW(previousFolder_);
  }
  static void Put(wchar_t const* name, DWORD value) {
    ASSERT_EQ(ERROR_SUCCESS, RegSetKeyValueW(HKEY_CURRENT_USER, kKey, name, REG_DWORD, &value, sizeof(value)));
  }

 private:
  wchar_t previousFolder_[MAX_PATH] = {};
};

}  // namespace

TEST_F(SettingsRegistry, FirstRunCreatesTheKeyAndTheStartMenuShortcutAndKeepsTheDefaults) {
  Settings settings(nullptr);
  EXPECT_FALSE(settings.Load());
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key));
  DWORD values = 99;
  RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr, nullptr, nullptr);
  RegCloseKey(key);
  EXPECT_EQ(0u, values) << "the key stays empty until the first save";
  EXPECT_EQ(500, settings.Delay);
  EXPECT_EQ(1, settings.AutoRegister);
  EXPECT_EQ(10, settings.RowsNum);
  EXPECT_EQ(1, settings.OwnerDrawEnabled) << "this platform is of the later generation";

  HANDLE file = CreateFileW(L"\\Windows\\Start Menu\\Popdeck.lnk", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, file);
  char text[600] = {};
  DWORD got = 0;
  ReadFile(file, text, sizeof(text) - 1, &got, nullptr);
  CloseHandle(file);
  wchar_t program[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, program, MAX_PATH);
  std::string const expected = "\"" + std::string(program, program + wcslen(program)) + "\"";
  EXPECT_EQ(std::to_string(expected.size()) + "#" + expected, std::string(text, got));
}

TEST_F(SettingsRegistry, MissingAndOutOfRangeValuesTakeTheirFallbacks) {
  struct Case {
    wchar_t const* name;
    DWORD stored;
    int Settings::*field;
    int expected;
  } const cases[] = {
      {L"RowsNum", 1, &Settings::RowsNum, 10},   {L"RowsNum", 25, &Settings::RowsNum, 10},
      {L"RowsNum", 20, &Settings::RowsNum, 20},  {L"Delay", 30, &Settings::Delay, 0},
      {L"Delay", 6000, &Settings::Delay, 0},     {L"Delay", 0, &Settings::Delay, 0},
      {L"Delay", 50, &Settings::Delay, 50},      {L"Key", 113, &Settings::Key, 113},
  };
  for (auto const& c : cases) {
    RegDeleteTreeW(HKEY_CURRENT_USER, kKey);
    Put(c.name, c.stored);
    Settings settings(nullptr);
    EXPECT_TRUE(settings.Load());
    EXPECT_EQ(c.expected, settings.*c.field) << std::wstring(c.name) << " stored as " << c.stored;
  }

  RegDeleteTreeW(HKEY_CURRENT_USER, kKey);
  Put(L"Key", 113);
  WORD const shortValue = 7;
  ASSERT_EQ(ERROR_SUCCESS, RegSetKeyValueW(HKEY_CURRENT_USER, kKey, L"Enabled", REG_BINARY, &shortValue, sizeof(shortValue)));
  std::wstring const longName(300, L'x');
  ASSERT_EQ(ERROR_SUCCESS, RegSetKeyValueW(HKEY_CURRENT_USER, kKey, L"SkinName", REG_SZ, longName.c_str(),
                                           static_cast<DWORD>((longName.size() + 1) * sizeof(wchar_t))));
  Settings settings(nullptr);
  EXPECT_TRUE(settings.Load());
  EXPECT_EQ(113, settings.Key);
  EXPECT_EQ(0, settings.Enabled) << "a value of another size counts as missing";
  EXPECT_EQ(1000, settings.Delay) << "a key without Delay";
  EXPECT_EQ(1, settings.AutoRegister);
  EXPECT_TRUE(settings.SkinName.empty()) << "a name over 259 characters counts as missing";
}

TEST_F(SettingsRegistry, SaveWritesEveryValueAndLoadsBackTheSame) {
  // Every value set apart from its default and from the others.
  struct Number {
    int Settings::*field;
    int value;
  } const numbers[] = {
      {&Settings::Enabled, 1},           {&Settings::Enabled2, 1},     {&Settings::OwnerDrawEnabled, 0},
      {&Settings::OwnerDrawEnabled2, 0}, {&Settings::Key, VK_F2},      {&Settings::Key2, VK_F7},
      {&Settings::Delay, 700},           {&Settings::AutoRegister, 0}, {&Settings::MultiRowsEnabled, 1},
      {&Settings::UsingLeftKey, 2},      {&Settings::RowsNum, 12},
  };
  Settings saved(nullptr);
  for (auto const& number : numbers) saved.*number.field = number.value;
  saved.SkinName = L"\\Program Files\\Popdeck\\skins\\blue.cfg";
  saved.SkinName2 = L"\\Program Files\\Popdeck\\skins\\mono.cfg";
  ASSERT_TRUE(saved.Save());
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key));
  DWORD values = 0;
  RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr, nullptr, nullptr);
  RegCloseKey(key);
  EXPECT_EQ(13u, values);

  Settings loaded(nullptr);
  ASSERT_TRUE(loaded.Load());
  for (auto const& number : numbers)
    EXPECT_EQ(number.value, loaded.*number.field) << "value " << (&number - numbers);
  EXPECT_EQ(saved.SkinName, loaded.SkinName);
  EXPECT_EQ(saved.SkinName2, loaded.SkinName2);
}
