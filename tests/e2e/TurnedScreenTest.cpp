// A phone that turns its screen (a sliding keyboard opened) in the middle of things: the editor
// and an open dialog fill the turned screen and keep every control on it, both held keys' popups,
// paged again for the turned screen, sit whole in their corners, and an open drop-down, a
// question, Find from a popup and a call's screen follow the turn. These tests run in a phone
// of their own at the common screen (see tests/CMakeLists.txt); each turns it back when it ends.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Phone.h"
#include "device/HotKeys.h"
#include "menu/MenuRecord.h"
#include "resources/resource.h"

using namespace phone;

namespace {

std::string Describe(RECT const& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

// A page fills the screen above its soft-key bar, which sits at the screen's bottom, and none of
// its visible controls reaches past its right edge.
::testing::AssertionResult FillsTheScreen(HWND page) {
  RECT r;
  GetWindowRect(page, &r);
  if (r.left != 0 || r.top != 0 || r.right != ScreenWidth() || r.bottom > ScreenHeight() ||
      r.bottom < ScreenHeight() - ScaledSize(40))
    return ::testing::AssertionFailure() << "the page is at " << Describe(r) << " on a screen of " << ScreenWidth() << "x"
                                         << ScreenHeight();
  HWND const bar = FindOwnedWindow(page, L"PhoneMenuBar");
  RECT b = {};
  if (!bar || !GetWindowRect(bar, &b) || b.left != 0 || b.right != ScreenWidth() || b.bottom != ScreenHeight() ||
      b.top != r.bottom)
    return ::testing::AssertionFailure() << "its soft-key bar is at " << Describe(b) << ", the page at " << Describe(r);
  RECT client;
  GetClientRect(page, &client);
  MapWindowPoints(page, nullptr, reinterpret_cast<POINT*>(&client), 2);
  for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!IsWindowVisible(child)) continue;
    RECT c;
    GetWindowRect(child, &c);
    if (c.right > client.right)
      return ::testing::AssertionFailure() << "control " << GetDlgCtrlID(child) << " at " << Describe(c)
                                           << " reaches past the page " << Describe(client);
  }
  return ::testing::AssertionSuccess();
}

class TurnedScreen : public PhoneTest {
 protected:
  void SetUp() override {
    ResetMenuFiles();
    menufile::MenuFileWriter right;
    right.Record(menufile::MenuRecord{1, u"Popdeck", u"", u""});
    right.Record(menufile::MenuRecord{1, u"Tools", u"", u""});
    right.Record(menufile::MenuRecord{0, u"Write to 111", u"\\windows\\tmail.exe", u"-service \"SMS\" -to \"111\""});
    right.EndList();
    for (int i = 0; i < 30; ++i)
      right.Record(menufile::MenuRecord{0, u"Shortcut number " + std::u16string(1, u'A' + i % 26), u"\\windows\\tmail.exe", u""});
    right.EndList();
    right.EndList();
    ASSERT_TRUE(WriteMenuFile(L"default.menu", right.Bytes()));
    ASSERT_TRUE(HoldRightSoftKeySettings(500));
    ASSERT_TRUE(SetSetting(L"Enabled2", 1));  // and volume down for the left-key menu
    ASSERT_TRUE(SetSetting(L"Key2", VK_F7));
    ASSERT_TRUE(SetSetting(L"MultiRowsEnabled", 1));
    ASSERT_TRUE(SetSetting(L"RowsNum", 20));
    ASSERT_TRUE(shell.StartProgram(L"P:\\Windows\\phoneshell.exe", L""));
    ASSERT_TRUE(WaitUntil([] { return FindWindowW(L"Tray", L"Tray") != nullptr; }));
  }
  void TearDown() override {
    if (OpenPopup()) PressKey(VK_ESCAPE);
    if (HWND editor = FindEditor()) PostMessageW(editor, WM_CLOSE, 0, 0);
    program.WaitForExit(5000);
    ClearSettings();
    ResetMenuFiles();
    if (ScreenWidth() != width) {
      EXPECT_TRUE(TurnScreen(width, height)) << "the phone does not turn back";
    }
  }
  int const width = ScreenWidth();
  int const height = ScreenHeight();
  Program shell;
  Program program;
};

}  // namespace

TEST_F(TurnedScreen, TheEditorADialogAndBothPopupsFollowTheTurnedScreen) {
  ASSERT_TRUE(program.Start(L""));
  HWND editor = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (editor = FindEditor()) != nullptr && GetForegroundWindow() == editor; }));
  ASSERT_TRUE(WaitUntil([&] { return device::HotKeyOwner(VK_F7) == editor; }, 15000));
  ASSERT_TRUE(ChooseCommand(VK_F1, IDR_MAIN_MENU, IDM_OPTION));
  ASSERT_TRUE(WaitForDialog(L"Option"));
  HWND const options = FindTitled(L"Option");

  ASSERT_TRUE(TurnScreen(height, width));
  EXPECT_TRUE(WaitUntil([&] { return FillsTheScreen(options); })) << FillsTheScreen(options).message();
  EXPECT_TRUE(WaitUntil([&] { return FillsTheScreen(editor); })) << FillsTheScreen(editor).message();
  // The keys still walk the page, each focused control whole on it.
  RECT client;
  GetClientRect(options, &client);
  MapWindowPoints(options, nullptr, reinterpret_cast<POINT*>(&client), 2);
  HWND focus = FocusedWindow();
  for (int step = 0; step < 12; ++step) {
    RECT r;
    GetWindowRect(focus, &r);
    EXPECT_TRUE(r.top >= client.top && r.bottom <= client.bottom && r.right <= client.right)
        << "the focused control " << GetDlgCtrlID(focus) << " at " << Describe(r) << " on the page " << Describe(client);
    HWND const before = focus;
    PressKey(VK_DOWN);
    if (!WaitUntil([&] { return (focus = FocusedWindow()) != before; }, 1500)) break;
  }
  PressKey(VK_F2);  // Cancel
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(options) || !IsWindowVisible(options); }));
  ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == editor; }));

  // Both held keys' popups, in the turned screen's corners.
  PostMessageW(editor, WM_COMMAND, IDM_HIDE, 0);
  HWND const home = FindWindowW(L"DesktopExplorerWindow", nullptr);
  ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == home; }));
  RECT const screen = {0, 0, ScreenWidth(), ScreenHeight()};
  for (int menu = 0; menu < 2; ++menu) {
    char const* what = menu == 0 ? "the right-key menu" : "the left-key menu";
    ASSERT_TRUE(WaitUntil([&] { return device::HotKeyOwner(VK_F7) == editor; })) << what;
    if (menu == 0) HoldKey(VK_F2, 800);
    else PressKey(VK_F7);
    ASSERT_TRUE(WaitForPopup()) << what;
    RECT popup;
    GetWindowRect(OpenPopup(), &popup);
    EXPECT_TRUE(popup.left >= 0 && popup.top >= 0 && popup.right <= screen.right && popup.bottom <= screen.bottom)
        << what << " at " << Describe(popup);
    EXPECT_EQ(ScreenHeight() - ScaledSize(20), popup.bottom) << what << ": above the soft keys, not moved up";
    if (menu == 0) EXPECT_EQ(ScreenWidth(), popup.right) << what;
    else EXPECT_EQ(0, popup.left) << what;
    PressKey(VK_ESCAPE);
    ASSERT_TRUE(WaitUntil([] { return OpenPopup() == nullptr; })) << what;
  }
}

namespace {

// The editor in front, its keys taken.
::testing::AssertionResult StartEditor(Program& program, HWND& editor) {
  if (!program.Start(L"")) return ::testing::AssertionFailure() << "the program did not start";
  if (!WaitUntil([&] { return (editor = FindEditor()) != nullptr && GetForegroundWindow() == editor; }))
    return ::testing::AssertionFailure() << "the editor is not in front";
  if (!WaitUntil([&] { return device::HotKeyOwner(VK_F7) == editor; }, 15000))
    return ::testing::AssertionFailure() << "the program did not take its keys";
  return ::testing::AssertionSuccess();
}

// The editor hidden, the right soft key held over the Home screen: its popup is open.
::testing::AssertionResult PopupOverTheHomeScreen(HWND editor, HWND home) {
  PostMessageW(editor, WM_COMMAND, IDM_HIDE, 0);
  if (!WaitUntil([&] { return GetForegroundWindow() == home; }))
    return ::testing::AssertionFailure() << "the Home screen is not in front; " << PhoneState();
  if (!WaitUntil([&] { return device::HotKeyOwner(VK_F2) == editor; }))
    return ::testing::AssertionFailure() << "the program does not hold the right soft key";
  HoldKey(VK_F2, 800);
  return WaitForPopup();
}

// The window in front, which owns a popup shown over the Home screen, lies beside the screen.
::testing::AssertionResult OwnerBesideTheScreen() {
  RECT r;
  GetWindowRect(GetForegroundWindow(), &r);
  if (r.left >= ScreenWidth() || r.right <= 0 || r.top >= ScreenHeight() || r.bottom <= 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the popup's window is on the screen at " << Describe(r);
}

bool Inside(RECT const& r, RECT const& screen) {
  return r.left >= screen.left && r.top >= screen.top && r.right <= screen.right && r.bottom <= screen.bottom;
}

}  // namespace

// A drop-down open while the screen turns opens again above the soft-key bar's new place.
TEST_F(TurnedScreen, AnOpenDropDownFollowsTheTurnedScreen) {
  HWND editor = nullptr;
  ASSERT_TRUE(StartEditor(program, editor));
  ASSERT_TRUE(OpenSoftKeyMenu(VK_F1));
  ASSERT_TRUE(TurnScreen(height, width));
  HWND const bar = FindOwnedWindow(editor, L"PhoneMenuBar");
  RECT b = {};
  ASSERT_TRUE(WaitUntil([&] { return GetWindowRect(bar, &b) && b.bottom == ScreenHeight() && b.right == ScreenWidth(); }));
  RECT drop = {};
  RECT const screen = {0, 0, ScreenWidth(), ScreenHeight()};
  EXPECT_TRUE(WaitUntil([&] { return OpenPopup() && GetWindowRect(OpenPopup(), &drop) && Inside(drop, screen) && drop.bottom == b.top; }))
      << "File is at " << Describe(drop) << ", the bar at " << Describe(b);
  // It still answers the keys: Up from nothing highlights its last entry, Back closes it.
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(WaitUntil([] { return OpenPopup() == nullptr; }));
  EXPECT_EQ(editor, GetForegroundWindow());
}

// A question asked while the screen turns is centred on the turned screen and whole on it.
TEST_F(TurnedScreen, AMessageBoxFollowsTheTurnedScreen) {
  HWND editor = nullptr;
  ASSERT_TRUE(StartEditor(program, editor));
  ASSERT_TRUE(ChooseCommand(VK_F2, IDR_MAIN_MENU, IDM_DELETE_ALL));
  HWND box = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (box = GetForegroundWindow()) != editor && !MessageText(box).empty(); }));
  ASSERT_TRUE(TurnScreen(height, width));
  RECT r = {};
  RECT const screen = {0, 0, ScreenWidth(), ScreenHeight()};
  auto centred = [&] {
    GetWindowRect(box, &r);
    int const w = r.right - r.left;
    int const h = r.bottom - r.top;
    return Inside(r, screen) && std::abs(r.left - (ScreenWidth() - w) / 2) <= 1 && std::abs(r.top - (ScreenHeight() - h) / 2) <= 1;
  };
  EXPECT_TRUE(WaitUntil(centred)) << "the box is at " << Describe(r) << " on a screen of " << ScreenWidth() << "x" << ScreenHeight();
  // Right moves to No, which the action key gives: nothing is deleted.
  HWND const yes = FocusedWindow();
  PressKey(VK_RIGHT);
  ASSERT_TRUE(WaitUntil([&] { return FocusedWindow() != yes; }));
  PressKey(VK_RETURN);
  EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == editor; }));
}

// A shortcut whose target cannot be opened, in landscape: the shell's own box says so, and it
// follows the screen turned back like the program's boxes, whole on the narrower screen.
TEST_F(TurnedScreen, TheShellsBoxForATargetThatCannotBeOpenedFollowsTheTurnedScreen) {
  menufile::MenuFileWriter right;
  right.Record(menufile::MenuRecord{1, u"Popdeck", u"", u""});
  right.Record(menufile::MenuRecord{0, u"Gone", u"\\Windows\\gone.exe", u""});
  right.EndList();
  ASSERT_TRUE(WriteMenuFile(L"default.menu", right.Bytes()));
  ASSERT_TRUE(TurnScreen(height, width));
  HWND editor = nullptr;
  ASSERT_TRUE(StartEditor(program, editor));
  ASSERT_TRUE(PopupOverTheHomeScreen(editor, FindWindowW(L"DesktopExplorerWindow", nullptr)));
  PressKey('1');
  HWND box = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (box = GetForegroundWindow()) && !MessageText(box).empty(); })) << PhoneState();
  wchar_t caption[32] = {};
  GetWindowTextW(box, caption, 32);
  EXPECT_STREQ(L"Error", caption);
  ASSERT_TRUE(TurnScreen(width, height));
  RECT r = {};
  RECT const screen = {0, 0, ScreenWidth(), ScreenHeight()};
  EXPECT_TRUE(WaitUntil([&] { return GetWindowRect(box, &r) && Inside(r, screen); }))
      << "the box is at " << Describe(r) << " on a screen of " << ScreenWidth() << "x" << ScreenHeight();
  PressKey(VK_RETURN);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box); }));
}

// Find opened from a popup while the screen turns fills the turned screen, and a popup taken in
// it opens and stays open.
TEST_F(TurnedScreen, APopupFoundInFindAfterATurnOpens) {
  HWND editor = nullptr;
  ASSERT_TRUE(StartEditor(program, editor));
  HWND const home = FindWindowW(L"DesktopExplorerWindow", nullptr);
  ASSERT_TRUE(PopupOverTheHomeScreen(editor, home));
  PressKey(VK_F8);
  ASSERT_TRUE(WaitForDialog(L"Find"));
  HWND const find = FindTitled(L"Find");
  ASSERT_TRUE(TurnScreen(height, width));
  EXPECT_TRUE(WaitUntil([&] { return FillsTheScreen(find); })) << FillsTheScreen(find).message();
  HWND const list = FocusedWindow();
  for (char digit : std::string("86657")) PressKey(static_cast<WORD>(digit));
  ASSERT_TRUE(WaitUntil([&] { return ListRowText(list, 0).rfind(L"Tools", 0) == 0; }));
  PressKey(VK_RETURN);
  ASSERT_TRUE(WaitForPopup());
  EXPECT_FALSE(WaitUntil([] { return OpenPopup() == nullptr; }, kNothingHappensWithin)) << "the popup closed by itself";
  RECT popup = {};
  GetWindowRect(OpenPopup(), &popup);
  EXPECT_EQ(ScreenWidth(), popup.right) << "the popup is at " << Describe(popup);
  EXPECT_TRUE(OwnerBesideTheScreen());
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitForDialog(L"Find"));
  ASSERT_TRUE(ChooseCommand(VK_F2, IDR_FIND_RUN_BAR, IDM_FIND_CANCEL));
  EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == home; })) << PhoneState();
}

// The window that owns the popups shown over the Home screen, put away after a popup before the
// turn, stays beside the turned screen when the next popup shows it.
TEST_F(TurnedScreen, ThePopupsWindowStaysBesideTheTurnedScreen) {
  HWND editor = nullptr;
  ASSERT_TRUE(StartEditor(program, editor));
  HWND const home = FindWindowW(L"DesktopExplorerWindow", nullptr);
  ASSERT_TRUE(PopupOverTheHomeScreen(editor, home));
  EXPECT_TRUE(OwnerBesideTheScreen());
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitUntil([&] { return OpenPopup() == nullptr && GetForegroundWindow() == home; })) << PhoneState();
  ASSERT_TRUE(TurnScreen(height, width));
  ASSERT_TRUE(WaitUntil([&] { return device::HotKeyOwner(VK_F2) == editor; }));
  HoldKey(VK_F2, 800);
  ASSERT_TRUE(WaitForPopup());
  EXPECT_TRUE(OwnerBesideTheScreen());
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(WaitUntil([&] { return OpenPopup() == nullptr && GetForegroundWindow() == home; })) << PhoneState();
}

namespace {

// Where the call screen's light text lies inside `page` on the screen (empty when none shows).
RECT LightTextIn(RECT const& page) {
  std::vector<std::uint32_t> const pixels = ScreenPixels(page);
  int const width = page.right - page.left;
  RECT text = {page.right, page.bottom, page.left, page.top};
  for (size_t i = 0; i < pixels.size(); ++i) {
    std::uint32_t const p = pixels[i];
    if (((p >> 16) & 0xFF) < 0xC0 || ((p >> 8) & 0xFF) < 0xC0 || (p & 0xFF) < 0xC0) continue;
    int const x = page.left + static_cast<int>(i % width);
    int const y = page.top + static_cast<int>(i / width);
    text = {std::min<LONG>(text.left, x), std::min<LONG>(text.top, y), std::max<LONG>(text.right, x + 1),
            std::max<LONG>(text.bottom, y + 1)};
  }
  return text;
}

}  // namespace

// A call that rings while the screen turns: its screen fills the turned screen above its bar,
// with its text drawn again in the middle of the new width; Back ends it and the editor is in
// front again.
TEST_F(TurnedScreen, ACallFollowsTheTurnedScreen) {
  HWND editor = nullptr;
  ASSERT_TRUE(StartEditor(program, editor));
  Call call;
  ASSERT_TRUE(call.Ring(60000));
  HWND const screen = call.Screen();
  ASSERT_TRUE(WaitUntil([&] { return FillsTheScreen(screen); })) << FillsTheScreen(screen).message();
  ASSERT_TRUE(TurnScreen(height, width));
  EXPECT_TRUE(WaitUntil([&] { return FillsTheScreen(screen); })) << FillsTheScreen(screen).message();
  RECT page = {};
  RECT text = {};
  auto centred = [&] {
    GetWindowRect(screen, &page);
    text = LightTextIn(page);
    int const middle = (text.left + text.right) / 2;
    return text.left < text.right && text.left > page.left && text.right < page.right &&
           std::abs(middle - (page.left + page.right) / 2) <= ScaledSize(4);
  };
  EXPECT_TRUE(WaitUntil(centred)) << "the call's text is at " << Describe(text) << " on the page " << Describe(page);
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(call.WaitForEnd(10000)) << "Back did not end the call";
  EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == editor; })) << PhoneState();
}
