// Find with the keypad: '*' in a held popup, and Edit > Find (or '*') in the editor. Digits
// narrow the list, the action key runs (or selects) the best match, Back takes digits back.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "Phone.h"
#include "device/HotKeys.h"
#include "find/UseScoresFile.h"
#include "menu/MenuRecord.h"
#include "resources/resource.h"

using namespace phone;

namespace {

menufile::MenuRecord Shortcut(std::u16string caption, std::u16string to) {
  return {0, std::move(caption), u"\\windows\\tmail.exe", u"-service \"SMS\" -to \"" + to + u"\""};
}
menufile::MenuRecord Popup(std::u16string caption) { return {1, std::move(caption), u"", u""}; }

// Menu 0: "Notes" three popups down (Apps > Office > Tools), "Open Notes" at the top (a word
// of it starts with the same letters), and 40 more shortcuts in Tools before it; menu 1: its
// own "Notebook". Item N of Tools writes to N.
void WriteFindMenus() {
  menufile::MenuFileWriter right;
  right.Record(Popup(u"Popdeck"));
  right.Record(Shortcut(u"Open Notes", u"111"));
  right.Record(Popup(u"Apps"));
  right.Record(Popup(u"Office"));
  right.Record(Popup(u"Tools"));
  for (int i = 0; i < 40; ++i) {
    std::string const number = std::to_string(i);
    right.Record(Shortcut(u"Item " + std::u16string(1, u'A' + i % 26), std::u16string(number.begin(), number.end())));
  }
  right.Record(Shortcut(u"Notes", u"668"));
  right.EndList();
  right.EndList();
  right.EndList();
  right.Record(Shortcut(u"Mute", u"688"));
  right.Record({0, u"Lost", u"\\Windows\\lost.exe", u""});  // a program that is not there
  right.EndList();
  right.EndList();
  ASSERT_TRUE(WriteMenuFile(L"default.menu", right.Bytes()));
  menufile::MenuFileWriter left;
  left.Record(Popup(u"Left Menu"));
  left.Record(Shortcut(u"Notebook", u"777"));
  left.EndList();
  left.EndList();
  ASSERT_TRUE(WriteMenuFile(L"left.menu", left.Bytes()));
}

HWND Messaging() { return FindWindowW(L"PhoneMessaging", nullptr); }

std::wstring MessagingText() {
  wchar_t text[128] = {};
  WaitUntil([&] { return GetDlgItemTextW(Messaging(), 1, text, 128) > 0; });
  return text;
}

HWND FindPage() { return FindTitled(L"Find"); }
HWND FindList() { return GetDlgItem(FindPage(), IDC_FIND_LIST); }

std::wstring LabelText() {
  wchar_t text[256] = {};
  GetDlgItemTextW(FindPage(), IDC_FIND_LABEL, text, 256);
  return text;
}

std::string Narrow(std::wstring const& text) { return std::string(text.begin(), text.end()); }

// Types one digit into the Find page and waits until its line says `label` and its highlighted
// first row shows `first` (nothing when empty).
::testing::AssertionResult TypeDigit(WORD digit, std::wstring const& label, std::wstring const& first) {
  PressKey(digit);
  bool const shown = WaitUntil([&] {
    HWND const list = FindList();
    if (LabelText() != label) return false;
    if (first.empty()) return SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == 0;
    return ListRowText(list, 0) == first && SelectedListRow(list) == 0;
  });
  if (shown) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "after " << static_cast<char>(digit) << " the page says \"" << Narrow(LabelText())
                                       << "\" and its first row is \"" << Narrow(ListRowText(FindList(), 0)) << "\"";
}

::testing::AssertionResult FindOpens() {
  if (auto shown = WaitForDialog(L"Find"); !shown) return shown;
  if (OpenPopup()) return ::testing::AssertionFailure() << "a popup is still open under Find";
  if (FocusedWindow() != FindList()) return ::testing::AssertionFailure() << "the list does not have the focus";
  return ::testing::AssertionSuccess();
}

// The phone with its shell, the program hidden, and the right soft key held 500 ms for menu 0.
class FindInPopup : public PhoneTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(HoldRightSoftKeySettings(500));
    WriteFindMenus();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(shell.StartProgram(L"P:\\\\Windows\\\\phoneshell.exe", L""));
    ASSERT_TRUE(WaitUntil([] { return FindWindowW(L"Tray", L"Tray") != nullptr; }));
    ASSERT_TRUE(program.Start(L""));
    ASSERT_TRUE(WaitUntil([&] { return (editor = FindEditor()) != nullptr && IsWindowVisible(editor); }));
    ASSERT_TRUE(WaitUntil([&] { return device::HotKeyOwner(VK_F2) == editor; }, 15000));
    PostMessageW(editor, WM_COMMAND, IDM_HIDE, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(editor); }));
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == Home(); }));
  }
  void TearDown() override {
    if (FindPage()) PostMessageW(FindPage(), WM_COMMAND, IDM_FIND_CANCEL, 0);
    if (OpenPopup()) PressKey(VK_ESCAPE);
    EXPECT_TRUE(CloseProgramOf(Messaging()));
    if (HWND window = FindEditor()) PostMessageW(window, WM_CLOSE, 0, 0);
    if (program.Running()) {
      EXPECT_NE(STILL_ACTIVE, program.WaitForExit(5000));
    }
    ClearSettings();
    ResetMenuFiles();
  }

  static HWND Home() { return FindWindowW(L"DesktopExplorerWindow", nullptr); }

  ::testing::AssertionResult HoldForPopup() {
    HoldKey(VK_F2, 800);
    return WaitForPopup();
  }

  Program shell;
  Program program;
  HWND editor = nullptr;
};

}  // namespace

TEST_F(FindInPopup, StarThenDigitsRunTheBestMatchThreePopupsDown) {
  ASSERT_TRUE(HoldForPopup());
  PressKey('2');  // Apps: '*' closes the popup with its open submenu
  ASSERT_TRUE(WaitUntil([] { return VisiblePopups() == 2; }));
  PressKey(VK_F8);
  ASSERT_TRUE(FindOpens());
  // The captions starting with m, n or o in the menu's order, then the later words (Item M ...).
  ASSERT_TRUE(TypeDigit('6', L"6: 9 items", L"Open Notes"));
  ASSERT_TRUE(TypeDigit('6', L"66: 2 items", L"Notes"));  // the caption's start before a later word's
  ASSERT_TRUE(TypeDigit('8', L"668: 2 items", L"Notes"));
  PressKey(VK_RETURN);
  ASSERT_TRUE(WaitUntil([] { return Messaging() != nullptr; }));
  EXPECT_NE(std::wstring::npos, MessagingText().find(L"To: 668")) << Narrow(MessagingText());
  EXPECT_TRUE(WaitUntil([] { return FindPage() == nullptr && OpenPopup() == nullptr; }));
  EXPECT_TRUE(WaitUntil([] { return GetForegroundWindow() == Messaging(); })) << "the program started is in front";
  EXPECT_TRUE(WaitUntil([&] { return device::HotKeyOwner(VK_F2) == editor; })) << "the keys are taken again";
}

TEST_F(FindInPopup, BackTakesDigitsBackAndWithNoneClosesFind) {
  ASSERT_TRUE(HoldForPopup());
  PressKey(VK_F8);
  ASSERT_TRUE(FindOpens());
  std::wstring const hint = LabelText();
  ASSERT_FALSE(hint.empty());
  EXPECT_FALSE(hint[0] >= L'0' && hint[0] <= L'9') << "nothing typed yet: " << Narrow(hint);
  ASSERT_TRUE(TypeDigit('1', L"1: no item", L""));
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitUntil([&] { return LabelText() == hint && SendMessageW(FindList(), LVM_GETITEMCOUNT, 0, 0) > 0; }))
      << "Back took the digit back: " << Narrow(LabelText());
  EXPECT_TRUE(IsWindowVisible(FindPage()));
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitUntil([] { return FindPage() == nullptr; })) << "Back with no digit closes Find";
  EXPECT_TRUE(WaitUntil([] { return GetForegroundWindow() == Home(); })) << "the Home screen is in front again";
  EXPECT_FALSE(WaitUntil([] { return Messaging() != nullptr || OpenPopup() != nullptr; }, kNothingHappensWithin))
      << "closing Find ran something or showed a popup";
  EXPECT_TRUE(WaitUntil([&] { return device::HotKeyOwner(VK_F2) == editor; })) << "the keys are taken again";
  ASSERT_TRUE(HoldForPopup()) << "the held key shows its menu again";
}

TEST_F(FindInPopup, APopupFoundOpensInItsCornerAndCancelRunsNothing) {
  ASSERT_TRUE(HoldForPopup());
  PressKey(VK_F8);
  ASSERT_TRUE(FindOpens());
  ASSERT_TRUE(TypeDigit('8', L"8: 4 items", L"Tools"));  // then Item T, U and V
  PressKey(VK_F1);  // Run
  ASSERT_TRUE(WaitForPopup());
  RECT popup;
  GetWindowRect(OpenPopup(), &popup);
  EXPECT_EQ(ScreenWidth(), popup.right);
  EXPECT_EQ(ScreenHeight() - ScaledSize(20), popup.bottom);
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitUntil([] { return OpenPopup() == nullptr; }));

  ASSERT_TRUE(HoldForPopup());
  PressKey(VK_F8);
  ASSERT_TRUE(FindOpens());
  ASSERT_TRUE(TypeDigit('6', L"6: 9 items", L"Open Notes"));
  ASSERT_TRUE(ChooseCommand(VK_F2, IDR_FIND_RUN_BAR, IDM_FIND_CANCEL));
  ASSERT_TRUE(WaitUntil([] { return FindPage() == nullptr; }));
  EXPECT_FALSE(WaitUntil([] { return Messaging() != nullptr || OpenPopup() != nullptr; }, kNothingHappensWithin))
      << "Cancel ran something";
}

// The highlight moves down past what one screenful shows (the list brings it into view), and
// back up; the action runs the highlighted item, not the first.
TEST_F(FindInPopup, TheArrowsMoveTheHighlightAndTheActionRunsIt) {
  ASSERT_TRUE(HoldForPopup());
  PressKey(VK_F8);
  ASSERT_TRUE(FindOpens());
  ASSERT_TRUE(TypeDigit('6', L"6: 9 items", L"Open Notes"));
  // Open Notes, Office, Notes, Mute, then the words: Item M (12), N (13), O (14), M (38), N (39).
  auto highlighted = [] {
    int const row = SelectedListRow(FindList());
    return row < 0 ? std::wstring() : ListRowText(FindList(), row);
  };
  wchar_t const* const order[] = {L"Open Notes", L"Office", L"Notes",  L"Mute",  L"Item M",
                                  L"Item N",     L"Item O", L"Item M", L"Item N"};
  for (int i = 1; i < 9; ++i) {
    PressKey(VK_DOWN);
    ASSERT_TRUE(WaitUntil([&] { return highlighted() == order[i]; })) << "down to " << i << ": " << Narrow(highlighted());
  }
  PressKey(VK_DOWN);  // the last row stays
  ASSERT_TRUE(RoundTrip(FindPage()));
  EXPECT_EQ(L"Item N", highlighted());
  EXPECT_NE(L"Open Notes", ListRowText(FindList(), 0)) << "the list shows the rows below the first screenful";
  PressKey(VK_UP);
  PressKey(VK_UP);
  ASSERT_TRUE(WaitUntil([&] { return highlighted() == L"Item O"; })) << Narrow(highlighted());
  PressKey(VK_RETURN);
  ASSERT_TRUE(WaitUntil([] { return Messaging() != nullptr; }));
  EXPECT_NE(std::wstring::npos, MessagingText().find(L"To: 14")) << Narrow(MessagingText());
}

namespace {

// The score the program's file keeps for the shortcut that writes to `to` (0 for none, -1 for a
// file that is missing or not sound).
double KeptScore(std::u16string const& caption, std::u16string const& to) {
  std::vector<std::uint8_t> const bytes = ReadFileBytes(ProgramFolder() + L"usage.dat");
  auto const entries = usage::ReadScores(std::string(bytes.begin(), bytes.end()));
  if (!entries) return -1;
  std::uint64_t const identity = usage::Identity(caption, u"\\windows\\tmail.exe", u"-service \"SMS\" -to \"" + to + u"\"");
  for (auto const& entry : *entries)
    if (entry.identity == identity) return entry.score;
  return 0;
}

// The captions of the first `count` rows the list shows.
std::vector<std::wstring> FirstRows(std::size_t count) {
  std::vector<std::wstring> rows;
  for (int i = 0; i < static_cast<int>(count); ++i) rows.push_back(ListRowText(FindList(), i));
  return rows;
}

}  // namespace

// A phone never used lists the menu's order; an item run three times (Mute, the last of the
// items starting with m, n or o) then comes first for its digits and, with nothing typed, at
// the top as one of the items used most, also after the program started again; Forget Most
// Used, after its question, gives the menu's order back.
TEST_F(FindInPopup, AnItemRunThreeTimesComesFirstAndForgettingGivesTheMenusOrderBack) {
  std::vector<std::wstring> const menuOrder = {L"Open Notes", L"Office", L"Notes", L"Mute"};
  ASSERT_TRUE(HoldForPopup());
  PressKey(VK_F8);
  ASSERT_TRUE(FindOpens());
  EXPECT_EQ(L"Open Notes", ListRowText(FindList(), 0)) << "nothing typed, no history: the menu's order";
  ASSERT_TRUE(TypeDigit('6', L"6: 9 items", L"Open Notes"));
  EXPECT_EQ(menuOrder, FirstRows(4)) << "no history: today's order";
  PostMessageW(FindPage(), WM_COMMAND, IDM_FIND_CANCEL, 0);
  ASSERT_TRUE(WaitUntil([] { return FindPage() == nullptr; }));
  EXPECT_EQ(-1, KeptScore(u"Mute", u"688")) << "nothing run, nothing written";

  for (int run = 1; run <= 3; ++run) {
    ASSERT_TRUE(WaitUntil([&] { return device::HotKeyOwner(VK_F2) == editor; }));
    ASSERT_TRUE(HoldForPopup()) << "run " << run;
    PressKey(VK_F8);
    ASSERT_TRUE(FindOpens());
    ASSERT_TRUE(TypeDigit('6', L"6: 9 items", run == 1 ? L"Open Notes" : L"Mute"));
    ASSERT_TRUE(TypeDigit('8', L"68: 1 item", L"Mute"));
    PressKey(VK_RETURN);
    ASSERT_TRUE(WaitUntil([] { return Messaging() != nullptr; }));
    EXPECT_NE(std::wstring::npos, MessagingText().find(L"To: 688"));
    ASSERT_TRUE(CloseProgramOf(Messaging()));
    ASSERT_TRUE(WaitUntil([&] { return KeptScore(u"Mute", u"688") >= run - 0.01; })) << "run " << run << " written";
  }

  auto mostUsedFirst = [&]() -> ::testing::AssertionResult {
    if (!WaitUntil([&] { return device::HotKeyOwner(VK_F2) == editor; })) return ::testing::AssertionFailure() << "no keys";
    if (auto shown = HoldForPopup(); !shown) return shown;
    PressKey(VK_F8);
    if (auto opened = FindOpens(); !opened) return opened;
    if (!WaitUntil([] { return ListRowText(FindList(), 0) == L"Mute" && ListRowText(FindList(), 1) == L"Open Notes"; }))
      return ::testing::AssertionFailure() << "nothing typed: " << Narrow(ListRowText(FindList(), 0)) << ", then "
                                           << Narrow(ListRowText(FindList(), 1));
    // A look at the mark of the items used most, beside the tests.
    RoundTrip(FindPage());
    SaveScreen(TestFolder() + L"find-most-used-" + std::to_wstring(ScreenWidth()) + L"x" + std::to_wstring(ScreenHeight()) +
               L".bmp");
    if (auto typed = TypeDigit('6', L"6: 9 items", L"Mute"); !typed) return typed;
    std::vector<std::wstring> const expected = {L"Mute", L"Open Notes", L"Office", L"Notes"};
    if (FirstRows(4) != expected) return ::testing::AssertionFailure() << "then " << Narrow(ListRowText(FindList(), 1));
    return ::testing::AssertionSuccess();
  };
  ASSERT_TRUE(mostUsedFirst()) << "three runs put Mute first";
  PostMessageW(FindPage(), WM_COMMAND, IDM_FIND_CANCEL, 0);
  ASSERT_TRUE(WaitUntil([] { return FindPage() == nullptr; }));

  // The scores are read from the file at the next start.
  ASSERT_TRUE(WaitUntil([&] { return device::HotKeyOwner(VK_F2) == editor; }));
  PostMessageW(editor, WM_CLOSE, 0, 0);
  ASSERT_NE(STILL_ACTIVE, program.WaitForExit(10000));
  ASSERT_TRUE(program.Start(L""));
  ASSERT_TRUE(WaitUntil([&] { return (editor = FindEditor()) != nullptr && IsWindowVisible(editor); }));
  ASSERT_TRUE(WaitUntil([&] { return device::HotKeyOwner(VK_F2) == editor; }, 15000));
  PostMessageW(editor, WM_COMMAND, IDM_HIDE, 0);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(editor) && GetForegroundWindow() == Home(); }));
  ASSERT_TRUE(mostUsedFirst()) << "after the program started again";

  ASSERT_TRUE(ChooseCommand(VK_F2, IDR_FIND_RUN_BAR, IDM_FIND_FORGET));
  ASSERT_TRUE(WaitForDialog(L"Confirm"));
  PressKey('Y');
  ASSERT_TRUE(WaitForDialog(L"Find"));
  ASSERT_TRUE(WaitUntil([] { return FirstRows(4) == std::vector<std::wstring>{L"Open Notes", L"Office", L"Notes", L"Mute"}; }))
      << "forgotten: " << Narrow(ListRowText(FindList(), 0)) << " first";
  EXPECT_TRUE(WaitUntil([] { return KeptScore(u"Mute", u"688") == 0; })) << "the file is empty";
}

// An item runs while the program may handle other messages (the platform tells of a program
// that is not there in a box of its own, whose loop takes the editor's commands): File > Exit
// then, before the run returns, ends the program cleanly; nothing of the menus is used after it.
TEST_F(FindInPopup, ExitWhileAnItemRunsEndsTheProgramCleanly) {
  ASSERT_TRUE(HoldForPopup());
  PressKey(VK_F8);
  ASSERT_TRUE(FindOpens());
  for (WORD digit : {'5', '6', '7'}) PressKey(digit);
  ASSERT_TRUE(TypeDigit('8', L"5678: 1 item", L"Lost"));
  DWORD process = 0;
  GetWindowThreadProcessId(editor, &process);
  PressKey(VK_RETURN);
  HWND box = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    box = FindWindowW(L"#32770", nullptr);
    DWORD owner = 0;
    if (box) GetWindowThreadProcessId(box, &owner);
    return box && owner == process && IsWindowVisible(box);
  })) << "no box tells of the missing program: " << PhoneState();
  PostMessageW(editor, WM_COMMAND, IDM_EXIT, 0);
  EXPECT_EQ(0u, program.WaitForExit(10000)) << "the program ends cleanly";
}

// Find over another program: closing it gives that program the front back, its text box
// focused, as closing the popup would.
TEST_F(FindInPopup, ClosingFindOverAProgramLeavesThatProgramInFront) {
  Program messaging;
  ASSERT_TRUE(messaging.StartProgram(L"P:\\Windows\\tmail.exe", L""));
  HWND const edit = [] {
    HWND window = nullptr;
    WaitUntil([&] { return (window = Messaging()) != nullptr && GetForegroundWindow() == window; });
    return GetDlgItem(window, 2);
  }();
  ASSERT_TRUE(WaitUntil([&] { return FocusedWindow() == edit; }));
  ASSERT_TRUE(HoldForPopup());
  PressKey(VK_F8);
  ASSERT_TRUE(FindOpens());
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitUntil([] { return FindPage() == nullptr; }));
  EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == Messaging() && FocusedWindow() == edit; }))
      << "Messaging is in front again, its text box focused";
}

namespace {

class FindInEditor : public PhoneTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(NoKeySettings());
    WriteFindMenus();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(program.Start(L""));
    ASSERT_TRUE(WaitUntil([&] { return (editor = FindEditor()) != nullptr && GetForegroundWindow() == editor; }));
    ASSERT_TRUE(WaitUntil([&] { return FocusedWindow() == Tree(); }));
  }
  void TearDown() override {
    if (FindPage()) PostMessageW(FindPage(), WM_COMMAND, IDM_FIND_CANCEL, 0);
    if (HWND window = FindEditor()) PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(0u, program.WaitForExit(5000));
    ClearSettings();
    ResetMenuFiles();
  }

  HWND Tree() const { return GetDlgItem(editor, 1007); }
  HTREEITEM Selected() const { return TreeView_GetSelection(Tree()); }

  Program program;
  HWND editor = nullptr;
};

}  // namespace

TEST_F(FindInEditor, FindSelectsAnItemOnADeepPageWithThePopupsAboveItOpen) {
  HTREEITEM const before = Selected();
  ASSERT_TRUE(ChooseCommand(VK_F2, IDR_MAIN_MENU, IDM_FIND));
  ASSERT_TRUE(FindOpens());
  ASSERT_TRUE(TypeDigit('6', L"6: 10 items", L"Open Notes")) << "both menus: Notebook too";
  ASSERT_TRUE(ChooseCommand(VK_F2, IDR_FIND_SELECT_BAR, IDM_FIND_CANCEL));  // leaves the tree as it was
  ASSERT_TRUE(WaitUntil([&] { return FindPage() == nullptr && GetForegroundWindow() == editor; }));
  EXPECT_EQ(before, Selected());

  PressKey(VK_F8);  // '*' on the tree
  ASSERT_TRUE(FindOpens());
  ASSERT_TRUE(TypeDigit('6', L"6: 10 items", L"Open Notes"));
  ASSERT_TRUE(TypeDigit('6', L"66: 3 items", L"Notes"));
  ASSERT_TRUE(TypeDigit('8', L"668: 3 items", L"Notes"));
  PressKey(VK_RETURN);
  ASSERT_TRUE(WaitUntil([&] { return FindPage() == nullptr && GetForegroundWindow() == editor; }));
  ASSERT_TRUE(WaitUntil([&] { return TreeItemText(Tree(), Selected()) == L"Notes"; }))
      << "selected: " << Narrow(TreeItemText(Tree(), Selected()));
  EXPECT_EQ(Tree(), FocusedWindow());
  std::wstring path;
  for (HTREEITEM popup = TreeView_GetParent(Tree(), Selected()); popup; popup = TreeView_GetParent(Tree(), popup)) {
    path = TreeItemText(Tree(), popup) + (path.empty() ? L"" : L" > ") + path;
    EXPECT_TRUE(TreeView_GetItemState(Tree(), popup, TVIS_EXPANDED) & TVIS_EXPANDED) << Narrow(TreeItemText(Tree(), popup));
  }
  EXPECT_EQ(L"Popdeck > Apps > Office > Tools", path);
}
