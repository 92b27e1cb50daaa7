// The numbers input mode of an edit (the SMS number): what a paste puts in, and a held 0 at the
// field's limit.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>

#include "TestWindows.h"
#include "device/Device.h"

namespace {

std::size_t const kLimit = 8;

class NumbersInput : public ::testing::Test {
 protected:
  void SetUp() override {
    owner = testing_windows::CreateOwner();
    edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 200, 24, owner, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(nullptr, edit);
    SendMessageW(edit, EM_LIMITTEXT, kLimit, 0);
    device::SetNumbersInputMode(edit);
  }
  void TearDown() override { DestroyWindow(owner); }

  void Show(wchar_t const* text) {
    SetWindowTextW(edit, text);
    int const length = GetWindowTextLengthW(edit);
    SendMessageW(edit, EM_SETSEL, length, length);
  }
  std::wstring Text() const {
    wchar_t text[64] = {};
    GetWindowTextW(edit, text, 64);
    return text;
  }

  HWND owner = nullptr;
  HWND edit = nullptr;
};

bool SetClipboardText(std::wstring const& text) {
  if (!OpenClipboard(nullptr)) return false;
  EmptyClipboard();
  bool placed = false;
  if (HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t))) {
    std::memcpy(GlobalLock(data), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(data);
    placed = SetClipboardData(CF_UNICODETEXT, data) != nullptr;
    if (!placed) GlobalFree(data);
  }
  CloseClipboard();
  return placed;
}

}  // namespace

TEST_F(NumbersInput, APasteTakesOnlyWhatTheNumbersModeTypesUpToTheLimit) {
  enum Route { kPasteMessage, kCtrlV };
  struct Case {
    char const* what;
    wchar_t const* before;
    wchar_t const* clipboard;
    Route route;
    wchar_t const* after;
  } const cases[] = {
      {"letters dropped", L"", L"12a3", kPasteMessage, L"123"},
      {"quotes and blanks dropped", L"5", L"ab\"c 1\"", kPasteMessage, L"51"},
      {"a number as it is written", L"", L"+44 (20) 7946-0*3#", kCtrlV, L"+4420794"},
      {"nothing of it a number", L"12", L"\"quoted\"", kCtrlV, L"12"},
      {"a full field", L"12345678", L"9", kPasteMessage, L"12345678"},
      {"up to the limit", L"123456", L"7890", kCtrlV, L"12345678"},
  };
  for (Case const& c : cases) {
    Show(c.before);
    ASSERT_TRUE(SetClipboardText(c.clipboard)) << c.what;
    if (c.route == kPasteMessage)
      SendMessageW(edit, WM_PASTE, 0, 0);  // as the Paste built-in and the edit's own menu paste
    else
      SendMessageW(edit, WM_CHAR, 0x16, 1);
    EXPECT_EQ(std::wstring(c.after), Text()) << c.what;
  }
}

// A held 0 gives '+' in place of the 0 it typed; at the limit it typed none, and nothing changes.
TEST_F(NumbersInput, AHeldZeroAtTheLimitChangesNothing) {
  struct Case {
    char const* what;
    wchar_t const* before;
    wchar_t const* after;
  } const cases[] = {
      {"room for one more", L"1234567", L"1234567+"},
      {"the field full, ending in 0", L"12345670", L"12345670"},
  };
  for (Case const& c : cases) {
    Show(c.before);
    // Posted, so that each message carries the moment it was sent, as a key's do; the pump
    // translates the key's press into its character.
    PostMessageW(edit, WM_KEYDOWN, '0', 1);
    testing_windows::Pump();
    ASSERT_EQ(std::wstring(c.before).size() < kLimit ? std::wstring(c.before) + L"0" : std::wstring(c.before), Text())
        << c.what << ": the 0 typed where there is room";
    Sleep(700);  // the hold itself: longer than the moment 0 is held for a '+'
    PostMessageW(edit, WM_KEYUP, '0', 0xC0000001);
    testing_windows::Pump();
    EXPECT_EQ(std::wstring(c.after), Text()) << c.what;
  }
}

TEST(NumberCharacters, OnlyDigitsPlusStarAndHashAreKept) {
  EXPECT_EQ(L"+44*31#0", device::NumberCharactersOf(L"+44 *3b1#\"0\" -to x"));
  EXPECT_EQ(L"", device::NumberCharactersOf(L"\""));
  EXPECT_EQ(L"", device::NumberCharactersOf(nullptr));
}
