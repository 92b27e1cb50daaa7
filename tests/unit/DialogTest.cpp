// The dialog frame on real dialogs: soft keys, the Back key, the top window, the helpers.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "TestWindows.h"
#include "device/Device.h"
#include "device/MenuBar.h"
#include "resources/resource.h"
#include "support/Program.h"
#include "ui/DialogBase.h"
#include "ui/Layout.h"
#include "ui/Text.h"

namespace {

UINT const kTestDialog = 61001;
UINT const kTestList = 61000;
UINT const kEdit = 100;

// Presses keys from another thread once `window` is in front. A dialog that is not in front
// within 5 s, or still open 10 s after the keys, is sent Cancel: a test that cannot reach its
// state fails on the dialog's result instead of hanging.
class KeyPresser {
 public:
  KeyPresser() = default;
  KeyPresser(KeyPresser const&) = delete;
  KeyPresser& operator=(KeyPresser const&) = delete;
  ~KeyPresser() { Join(); }

  void Start(HWND window, std::vector<WORD> keys) {
    thread_ = std::thread([this, window, keys] { Run(window, keys); });
  }
  // Waits for the keys; after it, `cancelled` tells whether the dialog had to be cancelled.
  void Join() {
    if (thread_.joinable()) thread_.join();
  }
  bool cancelled = false;

 private:
  static bool Within(DWORD milliseconds, std::function<bool()> const& condition) {
    for (DWORD start = GetTickCount(); !condition(); Sleep(10))
      if (GetTickCount() - start > milliseconds) return false;
    return true;
  }
  void Run(HWND window, std::vector<WORD> const& keys) {
    if (Within(5000, [&] { return GetForegroundWindow() == window; })) {
      for (WORD vk : keys) {
        INPUT input = {};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = vk;
        SendInput(1, &input, sizeof(input));
        Sleep(30);
        input.ki.dwFlags = KEYEVENTF_KEYUP;
        SendInput(1, &input, sizeof(input));
        Sleep(60);
      }
    }
    if (Within(10000, [&] { return !IsWindow(window); })) return;
    cancelled = true;
    PostMessageW(window, WM_COMMAND, IDM_CANCEL, 0);
  }

  std::thread thread_;
};

template <UINT MenuBar>
class Probe : public ModalDialog<Probe<MenuBar>> {
 public:
  static UINT const kTemplate = kTestDialog;
  static UINT const kMenuBar = MenuBar;

  std::function<void(Probe&)> onInit;
  std::function<void(Probe&)> onApp;  // runs for a posted WM_APP
  std::vector<UINT> commands;
  std::wstring editAtRelease;
  std::vector<LPARAM> hotKeys;
  int menuPopups = 0;
  HWND topWindowSeen = nullptr;

  void Finish(INT_PTR result) { this->Close(this->Window(), result); }

 protected:
  BOOL OnInit() override {
    topWindowSeen = CurrentTopWindow();
    SetForegroundWindow(this->Window());
    if (onInit) onInit(*this);
    return TRUE;
  }
  BOOL OnCommand(UINT id, UINT) override {
    if (id == kEdit) return FALSE;  // the edit's own notifications
    commands.push_back(id);
    if (id == IDM_OK || id == IDM_EXIT) Finish(1);
    if (id == IDM_CANCEL) Finish(2);
    return TRUE;
  }
  BOOL OnHotKey(WPARAM wParam, LPARAM lParam) override {
    hotKeys.push_back(lParam);
    BOOL const handled = ModalDialog<Probe<MenuBar>>::OnHotKey(wParam, lParam);
    if (LOWORD(lParam) & 0x1000) {  // the Back key's release ends the probe
      wchar_t text[32] = {};
      GetDlgItemTextW(this->Window(), kEdit, text, 32);
      editAtRelease = text;
      Finish(3);
    }
    return handled;
  }
  BOOL OnMessage(UINT message, WPARAM, LPARAM) override {
    if (message == WM_INITMENUPOPUP) ++menuPopups;
    if (message == WM_APP && onApp) onApp(*this);
    return FALSE;
  }
};

using OkCancelProbe = Probe<IDR_OK_CANCEL_BAR>;

// The soft-key presses the bar has posted to itself since the last call, taken off the queue.
int TakePostedPresses(HWND bar) {
  int count = 0;
  MSG message;
  while (PeekMessageW(&message, bar, device::kMenuBarPressSoftKey, device::kMenuBarPressSoftKey, PM_REMOVE)) ++count;
  return count;
}

struct MissingTemplate : ModalDialog<MissingTemplate> {
  static UINT const kTemplate = 59999;
  static UINT const kMenuBar = IDR_OK_CANCEL_BAR;
};
using EditorBarProbe = Probe<IDR_MAIN_MENU>;

class Dialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    owner = testing_windows::CreateOwner();
    SetCurrentTopWindow(nullptr);
  }
  void TearDown() override { DestroyWindow(owner); }
  HWND owner = nullptr;
};

}  // namespace

TEST_F(Dialogs, SoftKeysCloseWithOkAndCancel) {
  struct Case {
    WORD key;
    INT_PTR result;
    UINT command;
  } const cases[] = {{VK_F1, 1, IDM_OK}, {VK_F2, 2, IDM_CANCEL}};
  for (Case const& c : cases) {
    OkCancelProbe probe;
    KeyPresser keys;
    probe.onInit = [&](OkCancelProbe& p) { keys.Start(p.Window(), {c.key}); };
    EXPECT_EQ(c.result, probe.DoModal(owner));
    keys.Join();
    EXPECT_FALSE(keys.cancelled);
    EXPECT_EQ(std::vector<UINT>{c.command}, probe.commands);
  }
}

// A soft key held down repeats its press; a press whose key the thread still shows down, though
// the bar took its release (a busy phone reads its keys late), is a new press all the same.
TEST_F(Dialogs, ASoftKeyPressIsARepeatOnlyWhileTheBarHoldsItsPress) {
  std::vector<int> presses;
  OkCancelProbe probe;
  probe.onInit = [&](OkCancelProbe& p) {
    HWND const bar = device::MenuBarOf(p.Window());
    device::MenuBar* const menuBar = bar ? device::MenuBar::FromWindow(bar) : nullptr;
    if (!menuBar) return p.Finish(2);
    struct Step {
      bool release, repeat;
    } const steps[] = {{false, false}, {false, true}, {false, true}, {true, false}, {false, true}, {true, false}};
    for (Step const& step : steps) {
      menuBar->HandleKey(VK_F2, step.release, step.repeat);
      presses.push_back(TakePostedPresses(bar));
    }
    p.Finish(2);
  };
  probe.DoModal(owner);
  EXPECT_EQ((std::vector<int>{1, 0, 0, 0, 1, 0}), presses)
      << "a press, its two repeats, the release, a press the thread took for a repeat, its release";
}

// Up and Down on a page taller than the screen scroll the page before they move the focus: a
// control is whole on the page as it takes the focus, for whoever watches the focus arrive (a
// test in another process reads the page between the two). Rows are plain buttons, which tell
// their dialog nothing when they take the focus.
TEST_F(Dialogs, TheKeysScrollAControlWholeOnThePageBeforeItTakesTheFocus) {
  static HWND page;
  static WNDPROC buttonProc;
  static std::vector<int> focused;   // each row as it took the focus
  static std::vector<int> notWhole;  // the rows that took it while not whole on the page
  focused.clear();
  notWhole.clear();
  int rows = 0;
  bool scrolls = false;
  OkCancelProbe probe;
  probe.onInit = [&](OkCancelProbe& p) {
    page = p.Window();
    RECT client;
    GetClientRect(page, &client);
    int const height = 30;
    rows = 2 * client.bottom / height + 2;  // two screens and more
    for (int row = 0; row < rows; ++row) {
      HWND const button = CreateWindowW(L"Button", L"row", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 8,
                                        40 + row * height, 100, height - 4, page,
                                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(200 + row)), nullptr, nullptr);
      buttonProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
          button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND b, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            if (m == WM_SETFOCUS) {
              RECT place, room;
              GetWindowRect(b, &place);
              MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&place), 2);
              GetClientRect(page, &room);
              int const id = GetDlgCtrlID(b);
              focused.push_back(id);
              if (place.top < 0 || place.bottom > room.bottom) notWhole.push_back(id);
            }
            return CallWindowProcW(buttonProc, b, m, w, l);
          })));
    }
    PostMessageW(page, WM_APP, 0, 0);
  };
  probe.onApp = [&](OkCancelProbe& p) {
    scrolls = (GetWindowLongW(p.Window(), GWL_STYLE) & WS_VSCROLL) != 0;
    // On the screen, as it is when the user presses keys (the dialog manager shows it only once
    // its queue is empty, and a page that is not shown does not scroll).
    ShowWindow(p.Window(), SW_SHOW);
    SetFocus(GetDlgItem(p.Window(), kEdit));
    // Down through every row and round to the top, then Up through them all again.
    for (int step = 0; step < rows + 2; ++step) device::HandleDialogNavigation(p.Window(), VK_DOWN, false, false);
    for (int step = 0; step < rows + 2; ++step) device::HandleDialogNavigation(p.Window(), VK_UP, false, false);
    p.Finish(2);
  };
  probe.DoModal(owner);
  ASSERT_TRUE(scrolls) << "the page is taller than the screen";
  EXPECT_EQ(static_cast<std::size_t>(2 * rows), focused.size()) << "each row takes the focus going down and up";
  EXPECT_EQ(std::vector<int>{}, notWhole) << "rows not whole on the page as they took the focus";
}

// A soft key pressed while a menu is open goes to the menu (it closes a drop-down); held on,
// its repeats after the menu has closed are no new press that would open the drop-down again.
TEST_F(Dialogs, ASoftKeyHeldOnPastTheMenuItClosedOpensNothing) {
  std::vector<int> presses;
  OkCancelProbe probe;
  static device::MenuBar* barInMenu;
  probe.onInit = [&](OkCancelProbe& p) {
    HWND const bar = device::MenuBarOf(p.Window());
    barInMenu = bar ? device::MenuBar::FromWindow(bar) : nullptr;
    if (!barInMenu) return p.Finish(2);
    // The press arrives while a menu of the dialog's is open, and the menu ends.
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, 1, L"Entry");
    UINT_PTR const timer = SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR id, DWORD) {
      KillTimer(nullptr, id);
      barInMenu->HandleKey(VK_F2, false, false);
      EndMenu();
    });
    TrackPopupMenuEx(menu, TPM_RETURNCMD, 0, 0, p.Window(), nullptr);
    KillTimer(nullptr, timer);
    DestroyMenu(menu);
    presses.push_back(TakePostedPresses(bar));
    for (bool const release : {false, false, true}) {
      barInMenu->HandleKey(VK_F2, release, !release);
      presses.push_back(TakePostedPresses(bar));
    }
    barInMenu->HandleKey(VK_F2, false, false);
    presses.push_back(TakePostedPresses(bar));
    barInMenu->HandleKey(VK_F2, true, false);
    p.Finish(2);
  };
  probe.DoModal(owner);
  EXPECT_EQ((std::vector<int>{0, 0, 0, 0, 1}), presses)
      << "the press the menu took, two repeats after it closed, the release, then a new press";
}

TEST_F(Dialogs, DropDownSoftKeyOpensItsMenuForTheDialogAndSendsTheChoice) {
  EditorBarProbe probe;
  KeyPresser keys;
  // Left soft key: "File"; Up from nothing selects its last entry, "Exit".
  probe.onInit = [&](EditorBarProbe& p) { keys.Start(p.Window(), {VK_F1, VK_UP, VK_RETURN}); };
  EXPECT_EQ(1, probe.DoModal(owner));
  keys.Join();
  EXPECT_FALSE(keys.cancelled);
  EXPECT_EQ(1, probe.menuPopups);
  EXPECT_EQ(std::vector<UINT>{IDM_EXIT}, probe.commands);
}

TEST_F(Dialogs, BackKeyArrivesAsAHotKeyForPressAndReleaseAndErasesOneCharacter) {
  OkCancelProbe probe;
  KeyPresser keys;
  // After initialisation, when the dialog manager has given the edit its focus.
  probe.onInit = [&](OkCancelProbe& p) { PostMessageW(p.Window(), WM_APP, 0, 0); };
  probe.onApp = [&](OkCancelProbe& p) {
    HWND edit = GetDlgItem(p.Window(), kEdit);
    SetWindowTextW(edit, L"12345");
    SetFocus(edit);
    SendMessageW(edit, EM_SETSEL, 5, 5);
    keys.Start(p.Window(), {VK_ESCAPE});
  };
  EXPECT_EQ(3, probe.DoModal(owner)) << "Back must not cancel the dialog";
  keys.Join();
  EXPECT_FALSE(keys.cancelled);
  ASSERT_EQ(2u, probe.hotKeys.size());
  EXPECT_EQ(MAKELPARAM(0, VK_ESCAPE), probe.hotKeys[0]);
  EXPECT_EQ(MAKELPARAM(0x1000, VK_ESCAPE), probe.hotKeys[1]);
  EXPECT_EQ(L"1234", probe.editAtRelease);
}

TEST_F(Dialogs, TopWindowFollowsNestedDialogsAndUnwinds) {
  OkCancelProbe outer;
  HWND outerWindow = nullptr, innerWindow = nullptr, insideInner = nullptr, afterInner = nullptr;
  outer.onInit = [&](OkCancelProbe& o) {
    outerWindow = o.Window();
    PostMessageW(o.Window(), WM_APP, 0, 0);
  };
  // The inner dialog runs from the outer one's message loop, as a picker runs from a dialog.
  outer.onApp = [&](OkCancelProbe& o) {
    Probe<IDR_ABOUT_BAR> inner;
    inner.onInit = [&](Probe<IDR_ABOUT_BAR>& i) {
      innerWindow = i.Window();
      insideInner = CurrentTopWindow();
      i.Finish(1);
    };
    EXPECT_EQ(1, inner.DoModal(o.Window()));
    afterInner = CurrentTopWindow();
    o.Finish(1);
  };
  EXPECT_EQ(1, outer.DoModal(owner));
  EXPECT_EQ(outerWindow, outer.topWindowSeen);
  ASSERT_NE(nullptr, innerWindow);
  EXPECT_EQ(innerWindow, insideInner);
  EXPECT_EQ(outerWindow, afterInner);
  EXPECT_EQ(owner, CurrentTopWindow());
}

TEST_F(Dialogs, MissingTemplateIsRefusedWithMinusOne) {
  MissingTemplate missing;
  EXPECT_EQ(-1, missing.DoModal(owner));
  EXPECT_EQ(nullptr, CurrentTopWindow());
}

TEST_F(Dialogs, DialogWithoutItsMenuBarRunsAndLeavesTheTopWindowAlone) {
  Probe<59998> probe;
  SetCurrentTopWindow(owner);
  probe.onInit = [&](Probe<59998>& p) {
    EXPECT_EQ(nullptr, p.MenuBarWindow());
    p.Finish(2);
  };
  EXPECT_EQ(2, probe.DoModal(owner));
  EXPECT_EQ(owner, CurrentTopWindow());
}

TEST(Text, BarsSplitAStringIntoSeveralAndMissingStringsAreEmpty) {
  wchar_t buffer[kTextCapacity] = {};
  LoadText(buffer, kTestList);
  EXPECT_STREQ(L"first", buffer);
  EXPECT_STREQ(L"second", buffer + 6);
  EXPECT_STREQ(L"third", buffer + 13);
  wchar_t title[kTextCapacity] = {};
  LoadText(title, IDS_APP_TITLE);
  EXPECT_STREQ(L"Popdeck", title);
  wchar_t none[kTextCapacity] = {};
  LoadText(none, 59997);
  EXPECT_STREQ(L"", none);
}

// Answers the message box that this thread shows, from another thread: once the box is in
// front, `look` reads it; then the box is sent OK until it has gone. The thread that shows the
// box returns either way, and `Seen` tells whether a box was there to read.
class BoxAnswerer {
 public:
  explicit BoxAnswerer(std::function<void(HWND)> look)
      : look_(std::move(look)), owner_(GetCurrentThreadId()), worker_([this] { Run(); }) {}
  BoxAnswerer(BoxAnswerer const&) = delete;
  BoxAnswerer& operator=(BoxAnswerer const&) = delete;
  ~BoxAnswerer() { Stop(); }
  // Stops answering; true when a box was seen.
  bool Stop() {
    done_ = true;
    if (worker_.joinable()) worker_.join();
    return seen_;
  }

 private:
  void Run() {
    while (!done_) {
      Sleep(10);
      HWND box = FindWindowW(L"#32770", nullptr);
      if (!box || GetWindowThreadProcessId(box, nullptr) != owner_) continue;
      if (!seen_ && IsWindowVisible(box) && GetForegroundWindow() == box) {
        look_(box);
        seen_ = true;
      }
      if (seen_) PostMessageW(box, WM_COMMAND, IDOK, 0);
    }
  }

  std::function<void(HWND)> look_;
  DWORD owner_;
  std::atomic<bool> done_{false};
  std::atomic<bool> seen_{false};
  std::thread worker_;  // last: it starts once the members it reads are made
};

// The label with the box's text.
HWND TextLabel(HWND box) {
  HWND label = FindWindowExW(box, nullptr, L"Static", nullptr);
  while (label && GetWindowTextLengthW(label) == 0) label = FindWindowExW(box, label, L"Static", nullptr);
  return label;
}

TEST(Text, ShowMessageWithoutTitleNumberHasAnEmptyTitle) {
  std::wstring title = L"unset", text;
  BoxAnswerer answer([&](HWND box) {
    wchar_t buffer[64] = {};
    GetWindowTextW(box, buffer, 64);
    title = buffer;
    if (HWND label = TextLabel(box)) {
      GetWindowTextW(label, buffer, 64);
      text = buffer;
    }
  });
  EXPECT_EQ(IDOK, ShowMessage(nullptr, IDS_LEFT_MENU, 0));
  ASSERT_TRUE(answer.Stop()) << "no message box";
  EXPECT_EQ(L"", title);
  EXPECT_EQ(L"Left Menu", text);
}

TEST(Text, AMessageWithALongPathFitsTheScreenWithItsTextWrapped) {
  std::wstring const path = L"\\Program Files\\Popdeck\\a-folder-whose-name-is-far-too-long-for-one-line\\"
                            L"and-another-just-as-long\\default.menu";
  RECT box = {}, label = {}, button = {};
  int needed = 0;
  BoxAnswerer answer([&](HWND window) {
    GetWindowRect(window, &box);
    HWND text = TextLabel(window);
    HWND ok = FindWindowExW(window, nullptr, L"Button", nullptr);
    if (!text || !ok) return;
    GetWindowRect(text, &label);
    GetWindowRect(ok, &button);
    wchar_t chars[512] = {};
    GetWindowTextW(text, chars, 512);
    HDC dc = GetDC(text);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(text, WM_GETFONT, 0, 0)));
    RECT need = {0, 0, label.right - label.left, 0};
    DrawTextW(dc, chars, -1, &need, DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_EXPANDTABS | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(text, dc);
    needed = need.bottom;
  });
  ShowFileWarning(nullptr, IDS_MENU_NOT_SAVED, path.c_str());
  ASSERT_TRUE(answer.Stop()) << "no message box in front";
  int const screen = GetSystemMetrics(SM_CXSCREEN);
  EXPECT_GE(box.left, 0);
  EXPECT_LE(box.right, screen);
  EXPECT_GE(label.left, box.left);
  EXPECT_LE(label.right, box.right);
  EXPECT_LE(needed, label.bottom - label.top) << "every line of the text shows";
  EXPECT_GE(button.top, label.bottom) << "the button is below the text";
  EXPECT_LE(button.bottom, box.bottom);
  EXPECT_GE(button.left, box.left);
  EXPECT_LE(button.right, box.right);
}

TEST(Text, AMessageTallerThanTheScreenScrollsItsTextAndTheKeysScrollIt) {
  std::wstring path = L"\\Program Files\\Popdeck";
  while (path.size() < 2000) path += L"\\a-folder-name-that-goes-on-and-on";
  path += L"\\default.menu";
  RECT box = {}, field = {}, button = {};
  std::wstring shown;
  bool labelHidden = false, focused = false;
  int scrollRange = 0, firstLine = -1, afterDown = -1;
  BoxAnswerer answer([&](HWND window) {
    GetWindowRect(window, &box);
    HWND const edit = FindWindowExW(window, nullptr, L"Edit", nullptr);
    HWND const ok = FindWindowExW(window, nullptr, L"Button", nullptr);
    if (!edit || !ok) return;
    GetWindowRect(edit, &field);
    GetWindowRect(ok, &button);
    HWND const label = TextLabel(window);
    labelHidden = label && !IsWindowVisible(label);
    GUITHREADINFO info = {};
    info.cbSize = sizeof(info);
    focused = GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) && info.hwndFocus == edit;
    wchar_t text[4096] = {};
    GetWindowTextW(edit, text, 4096);
    shown = text;
    SCROLLINFO scroll = {};
    scroll.cbSize = sizeof(scroll);
    scroll.fMask = SIF_RANGE | SIF_PAGE;
    GetScrollInfo(edit, SB_VERT, &scroll);
    scrollRange = scroll.nMax - scroll.nMin + 1 - static_cast<int>(scroll.nPage);
    firstLine = static_cast<int>(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0));
    SendMessageW(edit, WM_KEYDOWN, VK_DOWN, 0);
    SendMessageW(edit, WM_KEYDOWN, VK_DOWN, 0);
    afterDown = static_cast<int>(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0));
  });
  ShowFileWarning(nullptr, IDS_MENU_NOT_SAVED, path.c_str());
  ASSERT_TRUE(answer.Stop()) << "no message box in front";
  int const width = GetSystemMetrics(SM_CXSCREEN);
  int const height = GetSystemMetrics(SM_CYSCREEN);
  EXPECT_GE(box.top, 0);
  EXPECT_LE(box.bottom, height) << "the box is no taller than the screen";
  EXPECT_GE(box.left, 0);
  EXPECT_LE(box.right, width);
  ASSERT_FALSE(shown.empty()) << "the text is in a field that scrolls";
  EXPECT_NE(std::wstring::npos, shown.find(path)) << "the whole text";
  EXPECT_TRUE(labelHidden) << "in the label's place";
  EXPECT_TRUE(focused) << "the keys reach the field";
  EXPECT_GT(scrollRange, 0);
  EXPECT_EQ(0, firstLine);
  EXPECT_EQ(2, afterDown) << "Down scrolls a line at a time";
  EXPECT_GE(field.top, box.top);
  EXPECT_LE(field.bottom, button.top) << "the button is below the text";
  EXPECT_LE(button.bottom, box.bottom);
}

TEST(Layout, ControlsMoveTheirRightEdgeToTheMargin) {
  HWND owner = testing_windows::CreateOwner();
  HWND edit = CreateWindowExW(0, L"Edit", L"", WS_CHILD, 10, 20, 50, 12, owner, nullptr, nullptr, nullptr);
  HWND button = CreateWindowExW(0, L"Button", L"", WS_CHILD, 30, 40, 17, 14, owner, nullptr, nullptr, nullptr);
  auto placement = [&](HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, owner, reinterpret_cast<POINT*>(&r), 2);
    return r;
  };
  StretchToRightEdge(edit, owner, 200, 5);
  RECT r = placement(edit);
  EXPECT_EQ(10, r.left);
  EXPECT_EQ(20, r.top);
  EXPECT_EQ(195, r.right);
  EXPECT_EQ(12, r.bottom - r.top);
  AlignToRightEdge(button, owner, 200, 5);
  r = placement(button);
  EXPECT_EQ(195 - 17, r.left);
  EXPECT_EQ(40, r.top);
  EXPECT_EQ(195, r.right);
  EXPECT_EQ(14, r.bottom - r.top);
  DestroyWindow(owner);
}

TEST(Layout, SelectedListRow) {
  HWND owner = testing_windows::CreateOwner();
  HWND list = testing_windows::CreateListView(owner, 4);
  EXPECT_EQ(-1, GetSelectedListIndex(list));
  LVITEMW state = {};
  state.stateMask = LVIS_SELECTED;
  state.state = LVIS_SELECTED;
  SendMessageW(list, LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&state));
  EXPECT_EQ(2, GetSelectedListIndex(list));
  DestroyWindow(owner);
}

// The soft-key bar keeps the highlighted entry's text in a global atom, which outlives the
// process on the phone: a bar destroyed with its drop-down open (its dialog closed from
// elsewhere) lets it go too, and no part of the bar is touched after it is gone.
TEST_F(Dialogs, ABarDestroyedWithItsDropDownOpenLeavesNoAtomBehind) {
  HWND dialog = CreateWindowExW(0, L"PopdeckTestOwner", L"", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, owner, nullptr,
                                nullptr, nullptr);
  HWND bar = device::CreateMenuBar(dialog, IDR_MAIN_MENU, ProgramInstance());
  ASSERT_NE(nullptr, bar);
  HMENU loaded = LoadMenuW(ProgramInstance(), MAKEINTRESOURCEW(IDR_MAIN_MENU));
  wchar_t exitText[64] = {};
  GetMenuStringW(GetSubMenu(loaded, 0), IDM_EXIT, exitText, 64, MF_BYCOMMAND);
  DestroyMenu(loaded);
  ASSERT_NE(L'\0', exitText[0]);
  ASSERT_EQ(0, GlobalFindAtomW(exitText)) << "the atom is there before the test";

  // While the left drop-down ("File") is open: its "Exit" entry is highlighted, then the dialog
  // goes and the menu is ended.
  static HWND openDialog;
  static wchar_t const* text;
  static bool atomWhileOpen;
  openDialog = dialog;
  text = exitText;
  atomWhileOpen = false;
  UINT_PTR const timer = SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    HMENU const menu = reinterpret_cast<HMENU>(GetPropW(openDialog, L"TestDropDown"));
    SendMessageW(openDialog, WM_MENUSELECT, MAKEWPARAM(IDM_EXIT, MF_STRING), reinterpret_cast<LPARAM>(menu));
    atomWhileOpen = GlobalFindAtomW(text) != 0;
    DestroyWindow(openDialog);
    EndMenu();
  });
  // The drop-down's menu, for the highlight: the bar tells its dialog as the menu opens.
  SetWindowSubclass(dialog, [](HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) -> LRESULT {
    if (message == WM_INITMENUPOPUP) SetPropW(window, L"TestDropDown", reinterpret_cast<HANDLE>(wParam));
    if (message == WM_NCDESTROY) RemovePropW(window, L"TestDropDown");
    return DefSubclassProc(window, message, wParam, lParam);
  }, 1, 0);
  SendMessageW(bar, device::kMenuBarPressSoftKey, 0, 0);
  KillTimer(nullptr, timer);
  EXPECT_TRUE(atomWhileOpen) << "the highlighted entry's text was kept while the drop-down was open";
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_FALSE(IsWindow(bar));
  EXPECT_EQ(0, GlobalFindAtomW(exitText)) << "the atom outlived its bar";
}
