// Popdeck among the phone's other programs: a program that comes over a page of it and goes
// gives every key back to that page; a popup or Find that loses the front gives the keys back
// to the program; a soft key held in a page is one press, however long its auto-repeat runs.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "Phone.h"
#include "device/Device.h"
#include "device/HotKeys.h"
#include "menu/MenuRecord.h"
#include "resources/resource.h"

using namespace phone;

namespace {

HWND Home() { return FindWindowW(L"DesktopExplorerWindow", nullptr); }
HWND Messaging() { return FindTitled(L"Messaging"); }

std::string Title(HWND window) {
  wchar_t text[128] = {};
  GetWindowTextW(window, text, 128);
  return std::string(text, text + wcslen(text));
}

// The phone with its shell and the editor in front, the right soft key held 500 ms for menu 0
// (a tap of it reaches the shell, and through it the page in front).
class OtherPrograms : public PhoneTest {
 protected:
  void SetUp() override {
    ResetMenuFiles();
    menufile::MenuFileWriter right;
    right.Record(menufile::MenuRecord{1, u"Popdeck", u"", u""});
    right.Record(menufile::MenuRecord{1, u"Tools", u"", u""});
    right.Record(menufile::MenuRecord{0, u"Write to 111", u"\\windows\\tmail.exe", u"-service \"SMS\" -to \"111\""});
    right.EndList();
    right.Record(menufile::MenuRecord{0, u"Write to 222", u"\\windows\\tmail.exe", u"-service \"SMS\" -to \"222\""});
    right.EndList();
    right.EndList();
    ASSERT_TRUE(WriteMenuFile(L"default.menu", right.Bytes()));
    ASSERT_TRUE(holdsRightKey ? HoldRightSoftKeySettings(500) : NoKeySettings());
    ASSERT_TRUE(shell.StartProgram(L"P:\\Windows\\phoneshell.exe", L""));
    ASSERT_TRUE(WaitUntil([] { return FindWindowW(L"Tray", L"Tray") != nullptr && Home() != nullptr; }));
    ASSERT_TRUE(program.Start(L""));
    ASSERT_TRUE(WaitUntil([&] { return (editor = FindEditor()) != nullptr && IsWindowVisible(editor); }));
    if (holdsRightKey) {
      ASSERT_TRUE(WaitUntil([&] { return device::HotKeyOwner(VK_F2) == editor; }, 15000));
    }
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == editor && FocusedWindow() == Tree(); }));
  }
  void TearDown() override {
    if (Messaging()) {
      EXPECT_TRUE(CloseProgramOf(Messaging()));
    }
    if (OpenPopup()) PressKey(VK_ESCAPE);
    if (HWND window = FindEditor()) PostMessageW(window, WM_CLOSE, 0, 0);
    if (program.Running()) {
      EXPECT_NE(STILL_ACTIVE, program.WaitForExit(10000));
    }
    ClearSettings();
    ResetMenuFiles();
  }

  HWND Tree() const { return GetDlgItem(editor, 1007); }

  // The messaging program comes over what is in front, as a new message would bring it, and
  // goes again with Back.
  ::testing::AssertionResult MessagingComesAndGoes() {
    HWND const before = GetForegroundWindow();
    // The page has finished coming up before another program comes over it.
    if (!RoundTrip(before)) return ::testing::AssertionFailure() << "the page in front does not answer";
    Program messaging;
    if (!messaging.StartProgram(L"P:\\Windows\\tmail.exe", L""))
      return ::testing::AssertionFailure() << "the messaging program did not start";
    if (!WaitUntil([] { return Messaging() && GetForegroundWindow() == Messaging(); }))
      return ::testing::AssertionFailure() << "the messaging program is not in front; " << PhoneState();
    PressKey(VK_ESCAPE);
    if (messaging.WaitForExit(10000) == STILL_ACTIVE)
      return ::testing::AssertionFailure() << "Back did not close the messaging program";
    if (!WaitUntil([&] { return GetForegroundWindow() == before; }))
      return ::testing::AssertionFailure() << "\"" << Title(before) << "\" is not in front again; " << PhoneState();
    return ::testing::AssertionSuccess();
  }

  // A program comes to the front over a popup of ours and stays.
  ::testing::AssertionResult MessagingComesOver(Program& messaging) {
    if (!RoundTrip(GetForegroundWindow())) return ::testing::AssertionFailure() << "the window in front does not answer";
    if (!messaging.StartProgram(L"P:\\Windows\\tmail.exe", L""))
      return ::testing::AssertionFailure() << "the messaging program did not start";
    if (!WaitUntil([] { return Messaging() && GetForegroundWindow() == Messaging(); }))
      return ::testing::AssertionFailure() << "the messaging program is not in front; " << PhoneState();
    return ::testing::AssertionSuccess();
  }

  ::testing::AssertionResult HoldForPopup() {
    HoldKey(VK_F2, 800);
    return WaitForPopup();
  }

  // Every soft-key report the shell's Tray took has reached the bar in front and been handled.
  ::testing::AssertionResult KeysHandedOver() {
    HWND const tray = FindWindowW(L"Tray", L"Tray");
    if (!tray || !RoundTrip(tray)) return ::testing::AssertionFailure() << "the Tray does not answer";
    if (!RoundTrip(editor)) return ::testing::AssertionFailure() << "the program does not answer";
    return ::testing::AssertionSuccess();
  }

  // The right soft key is the program's again, held in wait for the next hold.
  ::testing::AssertionResult KeysAreTheProgramsAgain() {
    if (WaitUntil([&] { return device::HotKeyOwner(VK_F2) == editor && VisiblePopups() == 0; }))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << PhoneState();
  }

  Program shell;
  Program program;
  HWND editor = nullptr;
  bool holdsRightKey = true;  // else the shell keeps both soft keys
};

// The phone where the program takes no key: both soft keys are the shell's, which hands them to
// the bar of the page in front.
class ShellSoftKeys : public OtherPrograms {
 protected:
  ShellSoftKeys() { holdsRightKey = false; }
};

// A page, how to open it from the editor, and a key whose effect shows that it answers.
struct Page {
  char const* name;
  std::function<::testing::AssertionResult()> open;
  std::function<::testing::AssertionResult()> answers;
};

::testing::AssertionResult FocusMovesWith(WORD vk) {
  HWND const before = FocusedWindow();
  PressKey(vk);
  if (WaitUntil([&] { return FocusedWindow() && FocusedWindow() != before; })) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the focus stayed where it was; " << PhoneState();
}

::testing::AssertionResult ListRowMovesDown(HWND list) {
  int const before = SelectedListRow(list);
  PressKey(VK_DOWN);
  if (WaitUntil([&] { return SelectedListRow(list) == before + 1; })) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the list's row " << before << " is still selected";
}

// The editor and pages opened from it, each with the key that shows it answers and the way
// back to the editor.
std::vector<Page> EditorPages(HWND editor, HWND tree) {
  auto dialog = [](UINT command, wchar_t const* title) {
    return [command, title] {
      if (auto chosen = ChooseCommand(VK_F1, IDR_MAIN_MENU, command); !chosen) return chosen;
      return WaitForDialog(title);
    };
  };
  auto closesWithBack = [editor] {
    PressKey(VK_ESCAPE);
    if (WaitUntil([&] { return GetForegroundWindow() == editor; })) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "Back did not close the page; " << PhoneState();
  };
  // The right soft key tapped: the program hands the tap to the shell, whose Tray hands it to
  // the page's bar (Cancel).
  auto cancels = [editor] {
    PressKey(VK_F2);
    if (WaitUntil([&] { return GetForegroundWindow() == editor; })) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "Cancel did not close the page; " << PhoneState();
  };
  return {
      {"the editor", [] { return ::testing::AssertionSuccess(); },
       [tree] {
         HTREEITEM const next = TreeView_GetNextVisible(tree, TreeView_GetSelection(tree));
         PressKey(VK_DOWN);
         if (!WaitUntil([&] { return TreeView_GetSelection(tree) == next; }))
           return ::testing::AssertionFailure() << "Down did not move the tree's selection";
         if (auto opened = OpenSoftKeyMenu(VK_F1); !opened) return opened;
         PressKey(VK_ESCAPE);
         if (WaitUntil([] { return VisiblePopups() == 0; })) return ::testing::AssertionSuccess();
         return ::testing::AssertionFailure() << "Back did not close the File menu";
       }},
      {"Options", dialog(IDM_OPTION, L"Option"),
       [cancels] {
         if (auto moved = FocusMovesWith(VK_DOWN); !moved) return moved;
         return cancels();
       }},
      {"Find", [] {
         PressKey(VK_F8);
         return WaitForDialog(L"Find");
       },
       [editor] {
         HWND const list = FocusedWindow();
         if (auto moved = ListRowMovesDown(list); !moved) return moved;
         // Cancel, from the Menu soft key's drop-down.
         if (auto chosen = ChooseCommand(VK_F2, IDR_FIND_SELECT_BAR, IDM_FIND_CANCEL); !chosen) return chosen;
         if (WaitUntil([&] { return GetForegroundWindow() == editor; })) return ::testing::AssertionSuccess();
         return ::testing::AssertionFailure() << "Cancel did not close Find; " << PhoneState();
       }},
      {"Insert Shortcut", [] {
         if (auto chosen = ChooseCommand(VK_F2, IDR_MAIN_MENU, IDM_INSERT_SHORTCUT); !chosen) return chosen;
         if (auto shown = WaitForDialog(L"Insert Shortcut"); !shown) return shown;
         return TypeText(L"Notes");
       },
       [cancels] {
         if (auto moved = FocusMovesWith(VK_DOWN); !moved) return moved;
         return cancels();
       }},
      {"Select File", [] {
         if (auto chosen = ChooseCommand(VK_F2, IDR_MAIN_MENU, IDM_INSERT_SHORTCUT); !chosen) return chosen;
         if (auto shown = WaitForDialog(L"Insert Shortcut"); !shown) return shown;
         PressKeys(VK_DOWN, 2);  // caption, target, "..."
         if (!WaitUntil([] { return GetDlgCtrlID(FocusedWindow()) == 1003; }))
           return ::testing::AssertionFailure() << "the browse button has no focus";
         PressKey(VK_RETURN);
         return WaitForDialog(L"Select File");
       },
       [cancels] {
         if (auto moved = ListRowMovesDown(FocusedWindow()); !moved) return moved;
         PressKey(VK_F2);  // Cancel: back to Insert Shortcut
         if (auto shown = WaitForDialog(L"Insert Shortcut"); !shown) return shown;
         return cancels();
       }},
      {"Earlier Menus", dialog(IDM_EARLIER_MENUS, L"Earlier Menus"),
       [closesWithBack] {
         if (auto opened = OpenSoftKeyMenu(VK_F2); !opened) return opened;
         PressKey(VK_ESCAPE);
         if (!WaitUntil([] { return VisiblePopups() == 0; }))
           return ::testing::AssertionFailure() << "Back did not close the Menu drop-down";
         return closesWithBack();
       }},
      {"a question", [] {
         if (auto chosen = ChooseCommand(VK_F2, IDR_MAIN_MENU, IDM_DELETE_ALL); !chosen) return chosen;
         if (WaitUntil([] { return GetForegroundWindow() && MessageText(GetForegroundWindow()).size() > 0; }))
           return ::testing::AssertionSuccess();
         return ::testing::AssertionFailure() << "no question; " << PhoneState();
       },
       [editor] {
         // Right moves to No, which the action key gives as the answer: nothing is deleted.
         if (auto moved = FocusMovesWith(VK_RIGHT); !moved) return moved;
         PressKey(VK_RETURN);
         if (WaitUntil([&] { return GetForegroundWindow() == editor; })) return ::testing::AssertionSuccess();
         return ::testing::AssertionFailure() << "the question was not answered; " << PhoneState();
       }},
  };
}

// Back from another program, every page is in front again with its focus where it was, and
// answers the keys: an arrow, and Back or a soft key.
TEST_F(OtherPrograms, EveryPageAnswersItsKeysAfterAnotherProgramClosedOverIt) {
  for (Page const& page : EditorPages(editor, Tree())) {
    SCOPED_TRACE(page.name);
    ASSERT_TRUE(page.open());
    HWND const front = GetForegroundWindow();
    HWND const focus = FocusedWindow();
    ASSERT_TRUE(MessagingComesAndGoes());
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == front && FocusedWindow() == focus; }))
        << "the focus is not where it was; " << PhoneState();
    ASSERT_TRUE(page.answers());
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == editor; }));
  }
  EXPECT_EQ(L"Popdeck(Tools(Write to 111),Write to 222)", MenuFileShape(L"default.menu"));
}

// A soft key held in a page is one press: OK held in Options closes it and opens nothing in the
// editor below; the press that opens a drop-down leaves it open however long it is held, and
// the next press closes it.
TEST_F(OtherPrograms, ASoftKeyHeldInAPageIsOnePress) {
  ASSERT_TRUE(ChooseCommand(VK_F1, IDR_MAIN_MENU, IDM_OPTION));
  ASSERT_TRUE(WaitForDialog(L"Option"));
  HoldKey(VK_F1, 1200);
  ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == editor; })) << PhoneState();
  ASSERT_TRUE(KeysHandedOver());
  EXPECT_FALSE(WaitUntil([] { return VisiblePopups() > 0; }, kNothingHappensWithin))
      << "the repeats of OK opened the editor's File menu";

  HoldKey(VK_F1, 1200);
  ASSERT_TRUE(WaitUntil([] { return VisiblePopups() == 1; })) << PhoneState();
  ASSERT_TRUE(KeysHandedOver());
  EXPECT_FALSE(WaitUntil([] { return VisiblePopups() != 1; }, kNothingHappensWithin))
      << "the repeats of the press that opened File closed it";
  PressKey(VK_F1);
  EXPECT_TRUE(WaitUntil([] { return VisiblePopups() == 0; })) << "a new press did not close File; " << PhoneState();
  EXPECT_EQ(editor, GetForegroundWindow());
}

// Cancel held in the file picker is one press: the picker closes, and Insert Shortcut below it
// keeps what was typed, with no drop-down opened by the repeats.
TEST_F(ShellSoftKeys, CancelHeldInTheFilePickerClosesOnlyThePicker) {
  ASSERT_TRUE(ChooseCommand(VK_F2, IDR_MAIN_MENU, IDM_INSERT_SHORTCUT));
  ASSERT_TRUE(WaitForDialog(L"Insert Shortcut"));
  HWND const insert = FindTitled(L"Insert Shortcut");
  HWND const caption = FocusedWindow();
  ASSERT_TRUE(TypeText(L"Notes"));
  PressKeys(VK_DOWN, 2);  // caption, target, "..."
  ASSERT_TRUE(WaitUntil([] { return GetDlgCtrlID(FocusedWindow()) == 1003; }));
  PressKey(VK_RETURN);
  ASSERT_TRUE(WaitForDialog(L"Select File"));
  HoldKey(VK_F2, 1500);
  ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == insert; })) << PhoneState();
  ASSERT_TRUE(KeysHandedOver());
  EXPECT_FALSE(WaitUntil([&] { return !IsWindowVisible(insert) || VisiblePopups() > 0; }, kNothingHappensWithin))
      << "the repeats of Cancel closed Insert Shortcut too, or opened a drop-down";
  wchar_t text[64] = {};
  GetDlgItemTextW(insert, GetDlgCtrlID(caption), text, 64);
  EXPECT_STREQ(L"Notes", text) << "the typed caption is lost";
  PressKey(VK_F2);  // Cancel
  EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == editor; })) << PhoneState();
}

// The Home screen's right soft key set to start the editor, held: the press starts it, and the
// repeats that reach the editor's bar while the key is still down open nothing.
TEST_F(ShellSoftKeys, TheRepeatsOfAPressThatStartedThePageAreNoPress) {
  wchar_t const* const homeKey = L"Software\\Microsoft\\home\\keys\\113";
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, homeKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
  wchar_t before[MAX_PATH] = {};
  DWORD size = sizeof(before);
  bool const hadOpen = RegQueryValueExW(key, L"Open", nullptr, nullptr, reinterpret_cast<BYTE*>(before), &size) == ERROR_SUCCESS;
  std::wstring const path = ProgramPath();
  RegSetValueExW(key, L"Open", 0, REG_SZ, reinterpret_cast<BYTE const*>(path.c_str()),
                 static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t)));
  PostMessageW(editor, WM_COMMAND, IDM_HIDE, 0);
  bool const hidden = WaitUntil([&] { return !IsWindowVisible(editor) && GetForegroundWindow() == Home(); });
  if (hidden) {
    HoldKey(VK_F2, 2500);
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == editor; })) << PhoneState();
    EXPECT_TRUE(KeysHandedOver());
    EXPECT_FALSE(WaitUntil([] { return VisiblePopups() > 0; }, kNothingHappensWithin))
        << "the repeats opened the editor's Edit menu";
  }
  if (hadOpen)
    RegSetValueExW(key, L"Open", 0, REG_SZ, reinterpret_cast<BYTE const*>(before), static_cast<DWORD>((wcslen(before) + 1) * sizeof(wchar_t)));
  else
    RegDeleteValueW(key, L"Open");
  RegCloseKey(key);
  ASSERT_TRUE(hidden) << PhoneState();
}

// A drop-down open when another program comes to the front closes: back in front, the editor's
// keys move its tree, not a menu left open out of sight.
TEST_F(OtherPrograms, ADropDownThatLosesTheFrontCloses) {
  ASSERT_TRUE(OpenSoftKeyMenu(VK_F1));
  Program messaging;
  ASSERT_TRUE(MessagingComesOver(messaging));
  EXPECT_TRUE(WaitUntil([] { return VisiblePopups() == 0; })) << "File stayed open behind the messaging program";
  PressKey(VK_ESCAPE);
  ASSERT_NE(STILL_ACTIVE, messaging.WaitForExit(10000));
  ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == editor && FocusedWindow() == Tree(); })) << PhoneState();
  HTREEITEM const next = TreeView_GetNextVisible(Tree(), TreeView_GetSelection(Tree()));
  PressKey(VK_DOWN);
  EXPECT_TRUE(WaitUntil([&] { return TreeView_GetSelection(Tree()) == next; })) << "Down did not reach the tree";
  EXPECT_EQ(0, VisiblePopups());
}

// A popup that another program comes over closes, the keys are the program's again, and the
// held key opens the popup over that program.
TEST_F(OtherPrograms, APopupThatLosesTheFrontClosesAndTheKeysComeBack) {
  PostMessageW(editor, WM_COMMAND, IDM_HIDE, 0);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(editor) && GetForegroundWindow() == Home(); }));
  ASSERT_TRUE(HoldForPopup());
  Program messaging;
  ASSERT_TRUE(MessagingComesOver(messaging));
  EXPECT_TRUE(KeysAreTheProgramsAgain()) << "the popup stayed open behind the messaging program";
  ASSERT_TRUE(HoldForPopup());
  EXPECT_FALSE(IsWindowVisible(editor)) << "the hidden editor came up under the popup";
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(KeysAreTheProgramsAgain());
  EXPECT_TRUE(WaitUntil([] { return GetForegroundWindow() == Messaging(); })) << PhoneState();
}

// A popup held over the Start menu: the Start menu goes as the popup takes the front, and once
// the popup has closed the front is with a window the user sees (the Home screen), not with the
// program's own hidden window, so the keys reach the phone again.
TEST_F(OtherPrograms, AfterAPopupTheFrontIsWithAWindowTheUserSees) {
  PostMessageW(editor, WM_COMMAND, IDM_HIDE, 0);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(editor) && GetForegroundWindow() == Home(); }));
  PressKey(VK_F1);  // the Start key
  HWND start = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (start = FindWindowW(L"MSStart", nullptr)) != nullptr && GetForegroundWindow() == start; }))
      << PhoneState();
  ASSERT_TRUE(RoundTrip(start));
  ASSERT_TRUE(HoldForPopup());
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(KeysAreTheProgramsAgain());
  EXPECT_TRUE(WaitUntil([] {
    HWND const front = GetForegroundWindow();
    return front && IsWindowVisible(front);
  })) << "a hidden window has the front; " << PhoneState();
  ASSERT_TRUE(HoldForPopup()) << "the held key opens nothing";
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(KeysAreTheProgramsAgain());
}

// Find opened from a popup and closed, then the program started again: the editor comes to
// the front with its keys, not the popups' own hidden window that owned Find.
TEST_F(OtherPrograms, ASecondStartAfterFindFromAPopupBringsTheEditor) {
  PostMessageW(editor, WM_COMMAND, IDM_HIDE, 0);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(editor) && GetForegroundWindow() == Home(); }));
  ASSERT_TRUE(HoldForPopup());
  PressKey(VK_F8);
  ASSERT_TRUE(WaitForDialog(L"Find"));
  ASSERT_TRUE(ChooseCommand(VK_F2, IDR_FIND_RUN_BAR, IDM_FIND_CANCEL));
  ASSERT_TRUE(WaitUntil([&] { return FindTitled(L"Find") == nullptr && GetForegroundWindow() == Home(); })) << PhoneState();
  Program again;
  ASSERT_TRUE(again.Start(L""));
  EXPECT_NE(STILL_ACTIVE, again.WaitForExit(10000));
  ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == editor && FocusedWindow() == Tree(); })) << PhoneState();
  ASSERT_TRUE(OpenSoftKeyMenu(VK_F1));
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(WaitUntil([] { return VisiblePopups() == 0; }));
}

// The program started again while Find from a popup is open: Find closes, and the editor comes
// to the front, so that no change in it can take an item from under Find.
TEST_F(OtherPrograms, ASecondStartWhileFindFromAPopupIsOpenClosesFind) {
  PostMessageW(editor, WM_COMMAND, IDM_HIDE, 0);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(editor) && GetForegroundWindow() == Home(); }));
  ASSERT_TRUE(HoldForPopup());
  PressKey(VK_F8);
  ASSERT_TRUE(WaitForDialog(L"Find"));
  Program again;
  ASSERT_TRUE(again.Start(L""));
  EXPECT_NE(STILL_ACTIVE, again.WaitForExit(10000));
  ASSERT_TRUE(WaitUntil([&] { return FindTitled(L"Find") == nullptr && GetForegroundWindow() == editor; })) << PhoneState();
  EXPECT_TRUE(WaitUntil([&] { return FocusedWindow() == Tree(); }));
}

// Find opened from a popup has the keys back: another program comes over it, the held key
// opens the popup again there (Find closes), and Back in a popup found in Find returns to Find.
TEST_F(OtherPrograms, FindFromAPopupGivesTheKeysBackAndBackInAFoundPopupReturnsToIt) {
  PostMessageW(editor, WM_COMMAND, IDM_HIDE, 0);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(editor) && GetForegroundWindow() == Home(); }));
  ASSERT_TRUE(HoldForPopup());
  PressKey(VK_F8);
  ASSERT_TRUE(WaitForDialog(L"Find"));
  EXPECT_TRUE(WaitUntil([&] { return device::HotKeyOwner(VK_F2) == editor; })) << "Find keeps the keys from the program";

  // "Tools" is 8 6 6 5 7: a popup; it opens, Back returns to Find with the digits typed.
  HWND const list = FocusedWindow();
  for (char digit : std::string("86657")) PressKey(static_cast<WORD>(digit));
  ASSERT_TRUE(WaitUntil([&] { return ListRowText(list, 0).rfind(L"Tools", 0) == 0; }));
  PressKey(VK_RETURN);
  ASSERT_TRUE(WaitForPopup());
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitForDialog(L"Find")) << "Back in the popup found did not return to Find";
  HWND const again = FocusedWindow();
  EXPECT_EQ(L"Tools", ListRowText(again, 0).substr(0, 5)) << "the digits typed are gone";

  Program messaging;
  ASSERT_TRUE(MessagingComesOver(messaging));
  ASSERT_TRUE(HoldForPopup()) << "the held key opened nothing over the messaging program";
  EXPECT_EQ(nullptr, FindTitled(L"Find")) << "Find is still open";
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(KeysAreTheProgramsAgain());
  EXPECT_TRUE(WaitUntil([] { return GetForegroundWindow() == Messaging(); })) << PhoneState();
}

// True when `upper` lies above `lower` in the screen's order of windows.
bool Above(HWND upper, HWND lower) {
  for (HWND window = GetTopWindow(nullptr); window; window = GetWindow(window, GW_HWNDNEXT)) {
    if (window == upper) return true;
    if (window == lower) return false;
  }
  return false;
}

// A page and its soft-key bar come to the front together: Options left open under the Home
// screen, the program started again (Options comes to the front), then Cancel: the editor is in
// front with its own bar above it and above the Home screen.
TEST_F(OtherPrograms, APageAndItsBarComeToTheFrontTogether) {
  ASSERT_TRUE(ChooseCommand(VK_F1, IDR_MAIN_MENU, IDM_OPTION));
  ASSERT_TRUE(WaitForDialog(L"Option"));
  HWND const options = FindTitled(L"Option");
  // The page has finished coming up (its last activation is behind it) before Home is pressed.
  ASSERT_TRUE(RoundTrip(options));
  HWND const optionsBar = FindOwnedWindow(options, L"PhoneMenuBar");
  PressKey(VK_LWIN);
  ASSERT_TRUE(WaitUntil([] { return GetForegroundWindow() == Home(); })) << PhoneState();
  Program again;
  ASSERT_TRUE(again.Start(L""));
  EXPECT_NE(STILL_ACTIVE, again.WaitForExit(10000)) << "the second start did not hand over to the first";
  ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == options; })) << PhoneState();
  EXPECT_TRUE(WaitUntil([&] { return Above(optionsBar, options) && Above(optionsBar, Home()); }))
      << "Options' soft keys are not with it";
  PressKey(VK_F2);  // Cancel
  ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == editor; })) << PhoneState();
  HWND const bar = FindOwnedWindow(editor, L"PhoneMenuBar");
  EXPECT_TRUE(WaitUntil([&] { return Above(bar, editor) && Above(editor, Home()) && Above(bar, Home()); }))
      << "the editor's soft-key bar is not right with it: under the Home screen";
  // And they answer: File opens over the editor.
  ASSERT_TRUE(OpenSoftKeyMenu(VK_F1));
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(WaitUntil([] { return VisiblePopups() == 0; }));
}

// A call that comes while a popup is open: the popup closes and the keys are the program's
// while the call rings. Ignore (the right soft key, which the program hands to the shell and
// the shell to the call's bar) ends the call, the Home screen is in front again, and the held
// key opens the popup there.
TEST_F(OtherPrograms, ACallOverAPopupClosesItAndGivesTheFrontBackToTheHomeScreen) {
  PostMessageW(editor, WM_COMMAND, IDM_HIDE, 0);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(editor) && GetForegroundWindow() == Home(); }));
  ASSERT_TRUE(HoldForPopup());
  Call call;
  ASSERT_TRUE(call.Ring(60000));
  EXPECT_TRUE(KeysAreTheProgramsAgain()) << "the popup stayed open behind the call";
  EXPECT_EQ(call.Screen(), GetForegroundWindow()) << PhoneState();
  PressKey(VK_F2);  // Ignore
  ASSERT_TRUE(call.WaitForEnd(10000)) << "Ignore did not end the call";
  ASSERT_TRUE(WaitUntil([] { return GetForegroundWindow() == Home(); })) << PhoneState();
  EXPECT_FALSE(IsWindowVisible(editor)) << "the hidden editor came up after the call";
  ASSERT_TRUE(KeysAreTheProgramsAgain());
  ASSERT_TRUE(HoldForPopup()) << "the held key opens nothing after the call";
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(KeysAreTheProgramsAgain());
  EXPECT_TRUE(WaitUntil([] { return GetForegroundWindow() == Home(); })) << PhoneState();
}

// A call that rings out over the editor or a page of it: when it ends the same page is in
// front with its focus where it was, and answers its keys.
TEST_F(OtherPrograms, AfterACallThePageIsInFrontAgainWithItsFocusAndKeys) {
  for (Page const& page : EditorPages(editor, Tree())) {
    std::string const name = page.name;
    if (name != "the editor" && name != "Options" && name != "Find") continue;
    SCOPED_TRACE(page.name);
    ASSERT_TRUE(page.open());
    HWND const front = GetForegroundWindow();
    HWND const focus = FocusedWindow();
    // The page has finished coming up before the call comes over it.
    ASSERT_TRUE(RoundTrip(front));
    Call call;
    ASSERT_TRUE(call.Ring(2000));
    ASSERT_TRUE(call.WaitForEnd());
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == front && FocusedWindow() == focus; }))
        << "the focus is not where it was; " << PhoneState();
    ASSERT_TRUE(page.answers());
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == editor; }));
  }
}

// A call ended early with Back: Back ends the call only (Options under it stays open), and
// Options is in front again with its focus, answering its keys.
TEST_F(OtherPrograms, ACallEndedWithBackGivesTheFrontBack) {
  ASSERT_TRUE(ChooseCommand(VK_F1, IDR_MAIN_MENU, IDM_OPTION));
  ASSERT_TRUE(WaitForDialog(L"Option"));
  HWND const options = FindTitled(L"Option");
  ASSERT_TRUE(RoundTrip(options));
  // The focus away from where Options put it, so that its coming back is the page's memory.
  ASSERT_TRUE(FocusMovesWith(VK_DOWN));
  HWND const focus = FocusedWindow();
  Call call;
  ASSERT_TRUE(call.Ring(60000));
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(call.WaitForEnd(10000)) << "Back did not end the call";
  ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == options && FocusedWindow() == focus; })) << PhoneState();
  EXPECT_FALSE(WaitUntil([&] { return !IsWindowVisible(options); }, kNothingHappensWithin))
      << "Back closed Options under the call too";
  ASSERT_TRUE(FocusMovesWith(VK_DOWN));
  PressKey(VK_F2);  // Cancel
  EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == editor; })) << PhoneState();
}

// The user went on while the call rang (the Home key): the call ends out of sight and takes
// the front from nobody, as a phone's call screen that is no longer in front.
TEST_F(OtherPrograms, ACallThatEndsOutOfSightLeavesTheFrontWhereItIs) {
  Call call;
  ASSERT_TRUE(call.Ring(2500));
  PressKey(VK_LWIN);
  ASSERT_TRUE(WaitUntil([] { return GetForegroundWindow() == Home(); })) << PhoneState();
  ASSERT_TRUE(call.WaitForEnd(10000));
  EXPECT_FALSE(WaitUntil([] { return GetForegroundWindow() != Home(); }, kNothingHappensWithin))
      << "the call's end took the front from the Home screen; " << PhoneState();
}

}  // namespace

// The program ends with File > Exit and is started again: the Home key still brings the Home
// screen, over the editor, as before.
TEST_F(OtherPrograms, HomeStillWorksOnceTheProgramEndedAndStartedAgain) {
  ASSERT_TRUE(ChooseCommand(VK_F1, IDR_MAIN_MENU, IDM_EXIT));
  ASSERT_EQ(0u, program.WaitForExit(20000));
  ASSERT_TRUE(program.Start(L""));
  ASSERT_TRUE(WaitUntil([&] { return (editor = FindEditor()) != nullptr && GetForegroundWindow() == editor; }))
      << PhoneState();
  ASSERT_TRUE(RoundTrip(editor));
  PressKey(VK_LWIN);
  EXPECT_TRUE(WaitUntil([] { return GetForegroundWindow() == Home(); })) << PhoneState();
}
