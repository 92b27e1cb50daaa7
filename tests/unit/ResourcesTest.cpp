// Every dialog, soft-key bar and menu the program opens is in its resources, with the
// controls its code looks up.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "TestWindows.h"
#include "support/Program.h"
#include "device/Device.h"
#include "resources/resource.h"

namespace {

INT_PTR CALLBACK QuietProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

HWND CreateFromTemplate(UINT id) {
  HRSRC resource = FindResourceW(ProgramInstance(), MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(5));
  if (!resource) return nullptr;
  auto const* dialogTemplate = static_cast<DLGTEMPLATE const*>(LockResource(LoadResource(ProgramInstance(), resource)));
  return CreateDialogIndirectParamW(ProgramInstance(), dialogTemplate, nullptr, QuietProc, 0);
}

}  // namespace

TEST(Resources, DialogTemplatesHoldTheirControls) {
  device::RegisterDialogClass(ProgramInstance());
  struct Case {
    UINT dialog;
    std::vector<int> controls;
  } const cases[] = {
      {IDD_MAIN, {IDC_TREE}},
      {IDD_HOST, {}},
      {IDD_ITEM_SETTINGS, {1018, 1001, IDC_PARAM1_LABEL, IDC_PARAM1, IDC_BROWSE1, IDC_PARAM2_LABEL, IDC_PARAM2}},
      {IDD_FILE_PICKER, {IDC_FILE_NAME, IDC_FILE_FILTER, IDC_FILE_FILTER_SPIN, IDC_FOLDER_LABEL, IDC_FILE_LIST}},
      {IDD_ABOUT, {}},
      {IDD_KEY_CAPTURE, {IDC_KEY_PROMPT}},
      {IDD_OPTIONS, {1040, 1015, 1111, 40259, 1035, 1037, 1024, 1047, 1026, 1045, 1041, 1021, 1022, 1030, 1048, 1027,
                     1046, 1042, 1023, 1025, 1031}},
      {IDD_BATCH_EDITOR, {IDC_NAME, IDC_COMMAND_LIST, IDC_DIVIDER}},
      {IDD_BATCH_MANAGER, {IDC_COMMAND_LIST, IDC_UNUSED_EDIT}},
      {IDD_COMMAND_EDITOR, {IDC_TYPE_LIST, IDC_TYPE_SPIN, IDC_PARAM1, IDC_BROWSE1, IDC_PARAM2, IDC_BROWSE2,
                            IDC_PARAM1_LABEL, IDC_PARAM2_LABEL}},
      {IDD_TEXT_INPUT, {IDC_TEXT_LABEL, IDC_NAME}},
      {IDD_EARLIER_MENUS, {IDC_EARLIER_LIST, IDC_EARLIER_NOTE}},
      {IDD_EARLIER_PREVIEW, {IDC_EARLIER_LABEL, IDC_EARLIER_TREE}},
      {IDD_FIND, {IDC_FIND_LABEL, IDC_FIND_LIST}},
  };
  for (Case const& c : cases) {
    HWND dialog = CreateFromTemplate(c.dialog);
    ASSERT_NE(nullptr, dialog) << "template " << c.dialog;
    EXPECT_FALSE(IsWindowVisible(dialog)) << "template " << c.dialog << " starts hidden";
    for (int control : c.controls) EXPECT_NE(nullptr, GetDlgItem(dialog, control)) << c.dialog << "/" << control;
    DestroyWindow(dialog);
  }
}

TEST(Resources, MainWindowIsOfThePhonesDialogClass) {
  device::RegisterDialogClass(ProgramInstance());
  HWND dialog = CreateFromTemplate(IDD_MAIN);
  ASSERT_NE(nullptr, dialog);
  wchar_t className[32] = {};
  GetClassNameW(dialog, className, 32);
  EXPECT_STREQ(L"Dialog", className);
  DestroyWindow(dialog);
}

TEST(Resources, EverySoftKeyBarAndItsDropDownsLoad) {
  HWND owner = testing_windows::CreateOwner();
  for (UINT bar : {IDR_MAIN_MENU, IDR_OK_CANCEL_BAR, IDR_ABOUT_BAR, IDR_BATCH_EDITOR_MENU, IDR_BATCH_MANAGER_MENU,
                   IDR_EARLIER_MENUS_BAR, IDR_EARLIER_PREVIEW_BAR, IDR_FIND_RUN_BAR, IDR_FIND_SELECT_BAR}) {
    HWND window = CreateWindowExW(0, L"PopdeckTestOwner", L"", WS_POPUP, 0, 0, 10, 10, owner, nullptr, nullptr, nullptr);
    EXPECT_NE(nullptr, device::CreateMenuBar(window, bar, ProgramInstance())) << "bar " << bar;
    DestroyWindow(window);
  }
  for (UINT menu : {IDR_MAIN_MENU, IDR_BATCH_EDITOR_MENU, IDR_BATCH_MANAGER_MENU, IDR_EARLIER_MENUS_BAR}) {
    HMENU loaded = LoadMenuW(ProgramInstance(), MAKEINTRESOURCEW(menu));
    ASSERT_NE(nullptr, loaded) << "menu " << menu;
    EXPECT_NE(nullptr, GetSubMenu(loaded, 1)) << "the right soft key's drop-down of menu " << menu;
    DestroyMenu(loaded);
  }
  EXPECT_EQ(nullptr, device::CreateMenuBar(owner, 59990, ProgramInstance())) << "no bar without its resource";
  DestroyWindow(owner);
}

TEST(Resources, FormattedTextsTakeTheirTextArgumentAsWideText) {
  // The program formats its texts with the wide swprintf, where "%s" would read a wide argument
  // as narrow text (it showed a lone "\" for a path).
  int formats = 0;
  for (UINT id = 40000; id < 41000; ++id) {
    wchar_t text[1024] = {};
    if (LoadStringW(ProgramInstance(), id, text, 1024) <= 0) continue;
    for (wchar_t const* at = wcschr(text, L'%'); at; at = wcschr(at + 2, L'%')) {
      ++formats;
      std::wstring const conversion(at, at[1] == L'l' ? 3 : 2);
      EXPECT_TRUE(conversion == L"%ls" || conversion == L"%d" || conversion == L"%u" || conversion == L"%%")
          << "string " << id << " holds " << std::string(conversion.begin(), conversion.end());
      if (!at[1]) break;
    }
  }
  EXPECT_GT(formats, 0) << "the string table was read";
}
