// The program's main job in the phone: a held key shows the menu, a tap reaches the shell,
// and the chosen item runs.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include "Phone.h"
#include "device/HotKeys.h"
#include "menu/MenuRecord.h"
#include "resources/resource.h"

using namespace phone;

namespace {

menufile::MenuRecord Record(std::uint32_t kind, std::u16string caption, std::u16string target = u"",
                            std::u16string parameters = u"") {
  return {kind, std::move(caption), std::move(target), std::move(parameters)};
}

// Writes menu 0 with these entries under its root "Popdeck".
void WriteRightMenu(std::vector<menufile::MenuRecord> const& entries) {
  menufile::MenuFileWriter right;
  right.Record(Record(1, u"Popdeck"));
  for (auto const& entry : entries) right.Record(entry);
  right.EndList();
  right.EndList();
  ASSERT_TRUE(WriteMenuFile(L"default.menu", right.Bytes()));
}

// Menu 0: "Write to 555" (the messaging program) and "Editor"; menu 1: "Left item".
void WriteTestMenus() {
  WriteRightMenu({Record(0, u"Write to 555", u"\\windows\\tmail.exe", u"-service \"SMS\" -to \"555\""),
                  Record(0, u"Editor", u"\\Program Files\\Popdeck\\popdeck.exe")});
  if (::testing::Test::HasFatalFailure()) return;
  menufile::MenuFileWriter left;
  left.Record(Record(1, u"Left Menu"));
  left.Record(Record(0, u"Left item", u"\\windows\\tmail.exe", u"-service \"SMS\" -to \"777\""));
  left.EndList();
  left.EndList();
  ASSERT_TRUE(WriteMenuFile(L"left.menu", left.Bytes()));
}

HWND Messaging() { return FindWindowW(L"PhoneMessaging", nullptr); }

// The message's text, once the window has made it (the window shows before its text does).
std::wstring MessagingText() {
  wchar_t text[128] = {};
  WaitUntil([&] { return GetDlgItemTextW(Messaging(), 1, text, 128) > 0; });
  return text;
}

// Closes the messaging program, if it runs, and waits until it has ended.
bool CloseMessaging() { return CloseProgramOf(Messaging()); }

// The phone with its shell, and the program started with keys set: the right soft key
// (held 500 ms) for menu 0 and volume down for menu 1.
class Keys : public PhoneTest {
 protected:
  virtual void WriteMenus() { WriteTestMenus(); }
  void SetUp() override {
    ClearSettings();
    ASSERT_TRUE(SetSetting(L"Enabled", 1));
    ASSERT_TRUE(SetSetting(L"Key", VK_F2));
    ASSERT_TRUE(SetSetting(L"Enabled2", 1));
    ASSERT_TRUE(SetSetting(L"Key2", VK_F7));
    ASSERT_TRUE(SetSetting(L"Delay", 500));
    ASSERT_TRUE(SetSetting(L"AutoRegister", 0));  // the Home screen keeps its own right soft key
    WriteMenus();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(shell.StartProgram(L"P:\\\\Windows\\\\phoneshell.exe", L""));
    ASSERT_TRUE(WaitUntil([] { return FindWindowW(L"Tray", L"Tray") != nullptr; }));
    ASSERT_TRUE(program.Start(L""));
    ASSERT_TRUE(WaitUntil([&] { return (editor = FindEditor()) != nullptr && IsWindowVisible(editor); }));
    // The keys are taken once the icons are in; then the editor goes out of the way.
    ASSERT_TRUE(WaitUntil([&] { return device::HotKeyOwner(VK_F2) == editor; }, 15000));
    PostMessageW(editor, WM_COMMAND, 40029, 0);  // Hide
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(editor); }));
    HWND home = FindWindowW(L"DesktopExplorerWindow", nullptr);
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == home; }));
  }
  void TearDown() override {
    if (OpenPopup()) PressKey(VK_ESCAPE);
    EXPECT_TRUE(CloseMessaging());
    if (HWND window = FindEditor()) PostMessageW(window, WM_CLOSE, 0, 0);
    if (program.Running()) {
      EXPECT_NE(STILL_ACTIVE, program.WaitForExit(5000));
    }
    ClearSettings();
    ResetMenuFiles();
  }

  Program shell;
  Program program;
  HWND editor = nullptr;
};

}  // namespace

TEST_F(Keys, HoldingTheRightSoftKeyShowsMenuZeroInTheBottomRightCorner) {
  HoldKey(VK_F2, 800);
  ASSERT_TRUE(WaitForPopup());
  RECT popup;
  GetWindowRect(OpenPopup(), &popup);
  EXPECT_EQ(ScreenWidth(), popup.right);
  EXPECT_EQ(ScreenHeight() - ScaledSize(20), popup.bottom);
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(WaitUntil([] { return OpenPopup() == nullptr; }));
  HWND const home = FindWindowW(L"DesktopExplorerWindow", nullptr);
  EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == home; })) << "the Home screen is in front again";

  // The keys are captured again: a second hold shows the menu again.
  HoldKey(VK_F2, 800);
  EXPECT_TRUE(WaitForPopup());
}

TEST_F(Keys, ATapReachesTheHomeScreensOwnSoftKey) {
  PressKey(VK_F2, 60);
  ASSERT_TRUE(WaitUntil([] { return Messaging() != nullptr; }, 10000)) << "the Home screen's right soft key opens Messaging";
  EXPECT_FALSE(WaitUntil([] { return OpenPopup() != nullptr; }, kNothingHappensWithin)) << "a tap shows no menu";
}

TEST_F(Keys, DigitRunsTheChosenShortcut) {
  HoldKey(VK_F2, 800);
  ASSERT_TRUE(WaitForPopup());
  PressKey('1');
  ASSERT_TRUE(WaitUntil([] { return Messaging() != nullptr; }, 10000));
  EXPECT_NE(std::wstring::npos, MessagingText().find(L"To: 555"));
  EXPECT_TRUE(WaitUntil([] { return GetForegroundWindow() == Messaging(); })) << "the program started is in front";
}

TEST_F(Keys, HashClosesThePopupWithoutRunningAnything) {
  HoldKey(VK_F2, 800);
  ASSERT_TRUE(WaitForPopup());
  PressKey(VK_F9);
  EXPECT_TRUE(WaitUntil([] { return OpenPopup() == nullptr; }));
  EXPECT_FALSE(WaitUntil([] { return Messaging() != nullptr; }, kNothingHappensWithin)) << "# ran an entry";
}

TEST_F(Keys, VolumeDownShowsTheLeftMenuAtOnceInTheBottomLeftCorner) {
  PressKey(VK_F7, 40);
  ASSERT_TRUE(WaitForPopup());
  RECT popup;
  GetWindowRect(OpenPopup(), &popup);
  EXPECT_EQ(0, popup.left);
  EXPECT_EQ(ScreenHeight() - ScaledSize(20), popup.bottom);
  PressKey(VK_RETURN, 40);  // with nothing selected Enter closes it
  PressKey(VK_ESCAPE, 40);
  EXPECT_TRUE(WaitUntil([] { return OpenPopup() == nullptr; }));
}

// A popup held open over the Home screen and closed with Back gives the Home screen the front
// again, for the next key.
TEST_F(Keys, APopupClosedWithBackGivesTheHomeScreenTheFront) {
  HWND const home = FindWindowW(L"DesktopExplorerWindow", nullptr);
  for (WORD key : {VK_F2, VK_F7}) {
    HoldKey(key, 800);
    ASSERT_TRUE(WaitForPopup());
    PressKey(VK_ESCAPE, 40);
    ASSERT_TRUE(WaitUntil([] { return OpenPopup() == nullptr; }));
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == home; }, 2000)) << "key " << key << "; " << PhoneState();
  }
}

// The volume keys move the editor's selection only while the editor is in front: with the
// editor left behind the Home screen (Home pressed over it), volume down shows the left menu and
// the editor's selection stays where it was.
TEST_F(Keys, VolumeDownOverTheEditorLeftBehindTheHomeScreenShowsTheLeftMenu) {
  PostMessageW(editor, WM_USER + 404, 0, 0);
  ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == editor; }));
  HWND const tree = GetDlgItem(editor, IDC_TREE);
  HTREEITEM const selected = TreeView_GetSelection(tree);
  PressKey(VK_LWIN);
  HWND const home = FindWindowW(L"DesktopExplorerWindow", nullptr);
  ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == home; }));
  ASSERT_TRUE(IsWindowVisible(editor)) << "the editor stays behind the Home screen";
  PressKey(VK_F7, 40);
  ASSERT_TRUE(WaitForPopup(2000));
  RECT popup;
  GetWindowRect(OpenPopup(), &popup);
  EXPECT_EQ(0, popup.left) << "the left menu, in the bottom left corner";
  PressKey(VK_ESCAPE, 40);
  EXPECT_TRUE(WaitUntil([] { return OpenPopup() == nullptr; }));
  EXPECT_EQ(selected, TreeView_GetSelection(tree)) << "the editor's selection moved behind the Home screen";
}

TEST_F(Keys, ASecondStartWithShowMenuShowsTheMenu) {
  Program second;
  ASSERT_TRUE(second.Start(L"-showmenu"));
  EXPECT_EQ(0u, second.WaitForExit(5000));
  ASSERT_TRUE(WaitForPopup());
  RECT popup;
  GetWindowRect(OpenPopup(), &popup);
  EXPECT_EQ(ScreenWidth(), popup.right);
}

TEST_F(Keys, WithTheEditorInFrontATapOpensItsOwnSoftKeyMenu) {
  PostMessageW(editor, WM_USER + 404, 0, 0);
  ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == editor; }));
  PressKey(VK_F2, 60);
  ASSERT_TRUE(WaitForPopup());
  // The Edit drop-down sits on the right above the soft-key bar.
  RECT popup;
  GetWindowRect(OpenPopup(), &popup);
  EXPECT_EQ(ScreenWidth(), popup.right);
  EXPECT_FALSE(WaitUntil([] { return Messaging() != nullptr; }, kNothingHappensWithin)) << "the tap reached the Home screen";
}

namespace {

HWND MessagingEdit() { return GetDlgItem(Messaging(), 2); }

// Messaging started over the Home screen, in front with the focus in its text box.
::testing::AssertionResult StartMessaging(Program& messaging) {
  if (!messaging.StartProgram(L"P:\\Windows\\tmail.exe", L"")) return ::testing::AssertionFailure() << "no start";
  if (!WaitUntil([] { return Messaging() && GetForegroundWindow() == Messaging() && FocusedWindow() == MessagingEdit(); }))
    return ::testing::AssertionFailure() << "Messaging is not in front with its text box focused";
  return ::testing::AssertionSuccess();
}

}  // namespace

TEST_F(Keys, APopupClosedOverAnotherProgramLeavesThatProgramInFrontForTheNextTap) {
  Program messaging;
  ASSERT_TRUE(StartMessaging(messaging));
  HoldKey(VK_F2, 800);
  ASSERT_TRUE(WaitForPopup());
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitUntil([] { return OpenPopup() == nullptr; }));
  EXPECT_TRUE(WaitUntil([] { return GetForegroundWindow() == Messaging() && FocusedWindow() == MessagingEdit(); }))
      << "Messaging is in front again, its text box focused";
  // A tap of the left soft key is Messaging's, which has no soft-key menu: nothing opens.
  PressKey(VK_F1, 60);
  EXPECT_FALSE(WaitUntil([] { return OpenPopup() != nullptr; }, kNothingHappensWithin)) << "a menu opened over Messaging";
  EXPECT_EQ(Messaging(), GetForegroundWindow());
}

namespace {

// Menu 0 holds 1 Copy and 2 Paste.
class EditingKeys : public Keys {
 protected:
  void WriteMenus() override { WriteRightMenu({Record(0, u"Copy", u"|\x05"), Record(0, u"Paste", u"|\x06")}); }
};

std::wstring Clipboard() {
  std::wstring text;
  if (!OpenClipboard(nullptr)) return L"(busy)";
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (auto const* chars = static_cast<wchar_t const*>(GlobalLock(data))) {
      text = chars;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

bool SetClipboard(std::wstring const& text) {
  if (!OpenClipboard(nullptr)) return false;
  EmptyClipboard();
  HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  bool placed = false;
  if (data) {
    memcpy(GlobalLock(data), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(data);
    placed = SetClipboardData(CF_UNICODETEXT, data) != nullptr;
    if (!placed) GlobalFree(data);
  }
  CloseClipboard();
  return placed;
}

std::wstring EditText(HWND edit) {
  wchar_t text[128] = {};
  SendMessageW(edit, WM_GETTEXT, 128, reinterpret_cast<LPARAM>(text));
  return text;
}

}  // namespace

TEST_F(EditingKeys, CopyAndPasteActOnTheTextBoxOfTheProgramInFront) {
  Program messaging;
  ASSERT_TRUE(StartMessaging(messaging));
  SendMessageW(MessagingEdit(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"see you at 8"));
  ASSERT_TRUE(SetClipboard(L"(before)"));
  HoldKey(VK_F2, 800);
  ASSERT_TRUE(WaitForPopup());
  PressKey('1');
  EXPECT_TRUE(WaitUntil([] { return Clipboard() == L"see you at 8"; })) << "Copy took the whole text";
  EXPECT_TRUE(WaitUntil([] { return GetForegroundWindow() == Messaging(); }));

  SendMessageW(MessagingEdit(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
  ASSERT_TRUE(SetClipboard(L"on my way"));
  HoldKey(VK_F2, 800);
  ASSERT_TRUE(WaitForPopup());
  PressKey('2');
  EXPECT_TRUE(WaitUntil([] { return EditText(MessagingEdit()) == L"on my way"; })) << "Paste put the text in";
  EXPECT_EQ(Messaging(), GetForegroundWindow());
}

namespace {

// Menu 0 holds the built-ins: 1 Switch Backlight, 2 Shut Down, 3 Restart.
class BuiltinKeys : public Keys {
 protected:
  void WriteMenus() override {
    WriteRightMenu({Record(0, u"Switch Backlight", u"|\x04"), Record(0, u"Shut Down", u"|\x01"),
                    Record(0, u"Restart", u"|\x02")});
  }
  int Backlight() {
    return static_cast<int>(SendMessageW(FindWindowW(L"Tray", L"Tray"), WM_APP + 0x3B0, 0, 0));
  }
  void Choose(WORD digit) {
    HoldKey(VK_F2, 800);
    ASSERT_TRUE(WaitForPopup());
    PressKey(digit);
  }
};

}  // namespace

TEST_F(BuiltinKeys, SwitchBacklightDimsThePhoneAndBringsItBack) {
  ASSERT_EQ(0, Backlight());
  Choose('1');
  EXPECT_TRUE(WaitUntil([&] { return Backlight() == 3; }));
  EXPECT_TRUE(IsWindowVisible(FindWindowW(L"PhoneBacklight", nullptr))) << "the screen is dimmed";
  Choose('1');
  EXPECT_TRUE(WaitUntil([&] { return Backlight() == 0; }));
}

TEST_F(BuiltinKeys, ShutDownEndsThePhone) {
  Choose('2');
  EXPECT_EQ(0u, shell.WaitForExit(5000)) << "the shell ends";
  EXPECT_NE(STILL_ACTIVE, program.WaitForExit(5000)) << "and the program with it";
  EXPECT_EQ(nullptr, FindWindowW(L"DesktopExplorerWindow", nullptr));
}

namespace {

// Menu 0 drawn with the sample skin "mono": light text on black, no number labels.
class SkinnedKeys : public Keys {
 protected:
  void WriteMenus() override {
    WriteTestMenus();
    ASSERT_TRUE(SetTextSetting(L"SkinName", ProgramFolder() + L"skins\\mono.cfg"));
  }
};

}  // namespace

TEST_F(SkinnedKeys, ThePopupIsDrawnWithItsSkinAndDigitsStillChoose) {
  HoldKey(VK_F2, 800);
  ASSERT_TRUE(WaitForPopup());
  RECT popup;
  GetWindowRect(OpenPopup(), &popup);
  // A strip at the right end of the second entry (not selected): the skin's black, once drawn.
  auto black = [&] {
    HDC screen = GetDC(nullptr);
    int count = 0;
    int const y = popup.bottom - 12;
    for (int x = popup.right - 30; x < popup.right - 6; ++x) count += GetPixel(screen, x, y) == RGB(0, 0, 0);
    ReleaseDC(nullptr, screen);
    return count;
  };
  EXPECT_TRUE(WaitUntil([&] { return black() >= 20; })) << "the entries' background is the skin's";
  PressKey('1');
  ASSERT_TRUE(WaitUntil([] { return Messaging() != nullptr; }, 10000));
  EXPECT_NE(std::wstring::npos, MessagingText().find(L"To: 555"));
}

namespace {

// Paging on with three rows: five entries make "1 2 More" and "1 2 3".
class PagedKeys : public Keys {
 protected:
  void WriteMenus() override {
    ASSERT_TRUE(SetSetting(L"MultiRowsEnabled", 1));
    ASSERT_TRUE(SetSetting(L"RowsNum", 3));
    std::vector<menufile::MenuRecord> entries;
    for (char16_t const* caption : {u"One", u"Two", u"Three", u"Four"})
      entries.push_back(Record(0, caption, u"\\windows\\tmail.exe", u"-service \"SMS\" -to \"1\""));
    entries.push_back(Record(0, u"Five", u"\\windows\\tmail.exe", u"-service \"SMS\" -to \"5\""));
    WriteRightMenu(entries);
  }
};

}  // namespace

TEST_F(PagedKeys, ZeroOpensTheNextPageAndItsDigitsChooseThere) {
  HoldKey(VK_F2, 800);
  ASSERT_TRUE(WaitForPopup());
  PressKey('0');
  ASSERT_TRUE(WaitUntil([] { return VisiblePopups() == 2; })) << "More opens the second page";
  PressKey('3');  // the fifth entry, third on its page
  ASSERT_TRUE(WaitUntil([] { return Messaging() != nullptr; }, 10000));
  std::wstring const text = MessagingText();
  EXPECT_NE(std::wstring::npos, text.find(L"To: 5")) << std::string(text.begin(), text.end());
}

TEST_F(BuiltinKeys, RestartStartsTheShellAgainWithoutTheProgram) {
  HWND const oldHome = FindWindowW(L"DesktopExplorerWindow", nullptr);
  Choose('3');
  EXPECT_EQ(0u, shell.WaitForExit(5000)) << "the old shell ends";
  EXPECT_NE(STILL_ACTIVE, program.WaitForExit(5000));
  EXPECT_TRUE(WaitUntil([&] {
    HWND home = FindWindowW(L"DesktopExplorerWindow", nullptr);
    return home && home != oldHome;
  }, 10000)) << "a new Home screen";
  ASSERT_TRUE(WaitUntil([] { return FindWindowW(L"Tray", L"Tray") != nullptr; }));
  EXPECT_FALSE(WaitUntil([] { return FindEditor() != nullptr; }, kNothingHappensWithin))
      << "the phone restarted with the program";
  // The restarted shell is nobody's child here: end it as the phone's power would.
  EndProgram(L"phoneshell.exe");
}
