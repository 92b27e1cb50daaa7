// The monkey's phone: its set-up, and the moves its goals are made of, each pressed as a user
// presses it and waited on until its effect is seen.
#include "Monkey.h"

#include <commctrl.h>

#include <cstdio>

#include "device/HotKeys.h"
#include "menu/MenuRecord.h"
#include "resources/resource.h"

namespace monkey {

using namespace phone;

namespace {

// A menu of `groups` popups of `items` entries each, with a nested popup and a separator in
// each; the targets run nothing (the program says it cannot find them).
std::vector<std::uint8_t> BigMenu(std::u16string const& root, int groups, int items) {
  menufile::MenuFileWriter menu;
  menu.Record(menufile::MenuRecord{1, root, u"", u""});
  for (int g = 0; g < groups; ++g) {
    std::u16string const group(1, static_cast<char16_t>(u'A' + g));
    menu.Record(menufile::MenuRecord{1, u"Group " + group, u"", u""});
    for (int i = 0; i < items; ++i) {
      std::u16string number;
      for (int n = i + 1; n > 0; n /= 10) number.insert(number.begin(), static_cast<char16_t>(u'0' + n % 10));
      menu.Record(menufile::MenuRecord{0, u"Item " + group + number, u"\\nowhere\\" + group + number + u".exe", u""});
      if (i == items / 2) {
        menu.Record(menufile::MenuRecord{2, u"[--]", u"", u""});
        menu.Record(menufile::MenuRecord{1, u"Inside " + group, u"", u""});
        for (int k = 0; k < 5; ++k) menu.Record(menufile::MenuRecord{0, u"Deep " + group, u"\\nowhere\\deep.exe", u""});
        menu.EndList();
      }
    }
    menu.EndList();
  }
  menu.EndList();
  menu.EndList();
  return menu.Bytes();
}

}  // namespace

wchar_t const kStartMenuContacts[] = L"P:\\Windows\\Start Menu\\Contacts.lnk";

void Monkey::SetUp() {
  width_ = ScreenWidth();
  height_ = ScreenHeight();
  ResetMenuFiles();
  ASSERT_TRUE(HoldRightSoftKeySettings(kHoldDelay));
  ASSERT_TRUE(SetSetting(L"Enabled2", 1));
  ASSERT_TRUE(SetSetting(L"Key2", VK_F7));
  ASSERT_TRUE(SetSetting(L"MultiRowsEnabled", 1));
  ASSERT_TRUE(SetSetting(L"RowsNum", 8));
  ASSERT_TRUE(SetSetting(L"OwnerDrawEnabled", 1));
  ASSERT_TRUE(SetSetting(L"OwnerDrawEnabled2", 1));
  ASSERT_TRUE(SetTextSetting(L"SkinName", L"P:\\Program Files\\Popdeck\\skins\\sunset.cfg"));
  ASSERT_TRUE(SetTextSetting(L"SkinName2", L"P:\\Program Files\\Popdeck\\skins\\ocean.cfg"));
  ASSERT_TRUE(WriteMenuFile(L"default.menu", BigMenu(u"Popdeck", 10, 25)));
  ASSERT_TRUE(WriteMenuFile(L"left.menu", BigMenu(u"Left Menu", 5, 15)));
  // The Start Menu's Contacts, for Insert Contacts (the phone's shortcut format).
  ASSERT_TRUE(WriteWholeFile(kStartMenuContacts, "21#\\Windows\\contacts.exe"));
  ASSERT_TRUE(StartPhone());
}

void Monkey::TearDown() {
  EndHappenings();
  if (OpenPopup()) PressKey(VK_ESCAPE);
  program_.Stop();
  shell_.Stop();
  // Restart (a power command among the keys) starts the shell anew, which may start the program.
  EndProgram(L"phoneshell.exe");
  EndProgram(L"popdeck.exe");
  EndProgram(L"tmail.exe");
  ClearSettings();
  ResetMenuFiles();
  DeleteFileW(kStartMenuContacts);
}


::testing::AssertionResult Monkey::StartPhone() {
  if (!FindWindowW(L"Tray", L"Tray")) {
    shell_.Stop();
    if (!shell_.StartProgram(L"P:\\Windows\\phoneshell.exe", L""))
      return ::testing::AssertionFailure() << "the phone shell did not start";
    if (!WaitUntil([] { return FindWindowW(L"Tray", L"Tray") != nullptr; }))
      return ::testing::AssertionFailure() << "the phone shell shows no Tray";
  }
  if (!program_.Start(L"")) return ::testing::AssertionFailure() << "the program did not start";
  HWND editor = nullptr;
  if (!WaitUntil([&] { return (editor = FindEditor()) != nullptr && IsWindowVisible(editor); }, 20000))
    return ::testing::AssertionFailure() << "the editor did not come up";
  if (!WaitUntil([&] { return device::HotKeyOwner(VK_F7) == editor; }, 15000))
    return ::testing::AssertionFailure() << "the program did not take its keys";
  return ::testing::AssertionSuccess();
}


// The editor in front again after the keys hid it, as the user would bring it back: the
// program started again shows the first copy's editor.
void Monkey::ShowEditor() {
  Program again;
  if (again.Start(L"")) again.WaitForExit(10000);
}


std::string Monkey::LastKeys() const {
  std::string keys;
  for (char const* name : last_) keys += std::string(name) + " ";
  return keys;
}


// What a failure says: the seed that presses the same keys again, the last keys, the phone.
// The windows on the phone, topmost first: each shown one, and the program's hidden dialogs.
std::string Monkey::Windows() const {
  std::string windows;
  DWORD const program = GetProcessId(program_.Process());
  for (HWND window = GetTopWindow(nullptr); window; window = GetWindow(window, GW_HWNDNEXT)) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    wchar_t title[64] = {};
    wchar_t kind[64] = {};
    GetWindowTextW(window, title, 64);
    GetClassNameW(window, kind, 64);
    bool const shown = IsWindowVisible(window);
    if (!shown && (process != program || (std::wstring(kind) != L"#32770" && std::wstring(kind) != L"Dialog"))) continue;
    windows += std::string(window == GetForegroundWindow() ? "  * " : "    ") + "\"" + Narrow(title) + "\" (" + Narrow(kind) +
               (process == program ? ", the program's" : "") + (shown ? "" : ", hidden") +
               (IsWindowEnabled(window) ? "" : ", disabled") + ")\n";
  }
  return windows;
}

std::string Monkey::Failure(std::string const& what) const {
  std::vector<std::uint8_t> const report = ReadFileBytes(GuardHeapReportPath());
  return what + "\nseed " + std::to_string(seed_) + " (tools/monkey MINUTES " + std::to_string(seed_) +
         " presses the same keys), key " + std::to_string(pressed_) + "; the last keys: " + LastKeys() + "\n" +
         PhoneState() + "\nthe windows, topmost first (* in front):\n" + Windows() + (report.empty() ? "" : "\nthe guard heap's report:\n" + std::string(report.begin(), report.end()));
}


HWND Monkey::Home() { return FindWindowW(L"DesktopExplorerWindow", nullptr); }

namespace {

// A window as the monkey names it: its title and its class.
std::string WindowName(HWND window) {
  wchar_t title[64] = {};
  wchar_t kind[64] = {};
  GetWindowTextW(window, title, 64);
  GetClassNameW(window, kind, 64);
  return "\"" + Narrow(title) + "\" (" + Narrow(kind) + ")";
}

}  // namespace

std::string Monkey::KeyOwner(WORD vk) {
  HWND const owner = device::HotKeyOwner(vk);
  return owner ? WindowName(owner) : "no one";
}

HWND Monkey::Tree() { return GetDlgItem(FindEditor(), IDC_TREE); }

int Monkey::TreeCount() { return static_cast<int>(SendMessageW(Tree(), TVM_GETCOUNT, 0, 0)); }

HTREEITEM Monkey::Selected() { return TreeView_GetSelection(Tree()); }

// A key pressed by a goal, remembered with the monkey's own.
void Monkey::Press(WORD vk, char const* name, DWORD hold) {
  ++pressed_;
  last_.push_back(name);
  if (last_.size() > 40) last_.pop_front();
  PressKey(vk, hold);
  PauseHere();
}


// A replay can stop at a key for a look at the phone (tools/phone shot).
void Monkey::PauseHere() const {
  if (pressed_ != pauseAt_) return;
  int const seconds = EnvironmentNumber("MONKEY_PAUSE_SECONDS", 60);
  std::printf("monkey: paused after key %ld for %d seconds\n", pressed_, seconds);
  std::fflush(stdout);
  Sleep(static_cast<DWORD>(seconds) * 1000);
}


// The editor in front with its tree focused, as the user gets it back: Back out of what is
// open over it, then the program started again, which shows the first copy's editor.
bool Monkey::EditorInFront() {
  HWND backedInto = nullptr;  // the dialog Back was last pressed in
  int backs = 0;
  int softKeys = 0;
  for (int i = 0; i < 16; ++i) {
    HWND const editor = FindEditor();
    if (editor && GetForegroundWindow() == editor && !OpenPopup() && FocusedWindow() == Tree()) return true;
    DWORD process = 0;
    GetWindowThreadProcessId(GetForegroundWindow(), &process);
    HWND const front = GetForegroundWindow();
    if (OpenPopup() || (process == GetProcessId(program_.Process()) && front != editor && IsWindowVisible(front))) {
      backs = front == backedInto ? backs + 1 : 1;
      backedInto = front;
      // A dialog that Back does not close (its text field takes Back as an erase, or it never
      // closes on Back) is left with a soft key: the right one (Cancel where there is one), then
      // the left one (OK, Save, Done) on the next round.
      if (!OpenPopup() && backs > 3) {
        bool const right = softKeys++ % 2 == 0;
        Press(right ? VK_F2 : VK_F1, right ? "RIGHT-SOFT" : "LEFT-SOFT");
        WaitUntil([&] { return GetForegroundWindow() != front || OpenPopup(); }, 1000);
        continue;
      }
      Press(VK_ESCAPE, "BACK");
      WaitUntil([] { return false; }, 150);
      continue;
    }
    if (!program_.Running()) return false;
    // Home first when the program's own start did not bring its editor forward.
    if (i % 2 == 1) {
      Press(VK_LWIN, "HOME");
      WaitUntil([] { return GetForegroundWindow() == Home(); }, 1000);
    }
    ShowEditor();
    WaitUntil([&] { return GetForegroundWindow() == FindEditor() && FocusedWindow() == Tree(); }, 3000);
  }
  // Not with a menu still open over it: the keys meant for the tree would go to the menu.
  if (OpenPopup()) why_ = "a menu of the program stays open through sixteen Backs";
  return GetForegroundWindow() == FindEditor() && !OpenPopup() && FocusedWindow() == Tree();
}


// Moves the tree's selection with the keypad onto an item below a root (`root` false) or
// onto the root of `menu` (`root` true).
bool Monkey::SelectInTree(bool root, int menu, int steps) {
  HWND const tree = Tree();
  // Up to a root: Left collapses the selected popup, or the one that holds the selected item and
  // selects it; Up moves from a collapsed popup, where Left does nothing, to the item above.
  auto const expanded = [&](HTREEITEM item) { return (TreeView_GetItemState(tree, item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0; };
  for (int i = 0; i < 40 && TreeView_GetParent(tree, Selected()); ++i) {
    HTREEITEM const before = Selected();
    bool const wasExpanded = expanded(before);
    bool const closedPopup = !wasExpanded && TreeView_GetChild(tree, before);
    Press(closedPopup ? VK_UP : VK_LEFT, closedPopup ? "UP" : "LEFT");
    WaitUntil([&] { return Selected() != before || (wasExpanded && !expanded(before)); }, 1000);
  }
  if (TreeView_GetParent(tree, Selected())) {
    why_ = "Left did not bring the selection to its menu";
    return false;
  }
  // At a root: collapse it, so that Up and Down move between the roots.
  HTREEITEM const top = Selected();
  if (TreeView_GetItemState(tree, top, TVIS_EXPANDED) & TVIS_EXPANDED) {
    Press(VK_LEFT, "LEFT");
    WaitUntil([&] { return (TreeView_GetItemState(tree, top, TVIS_EXPANDED) & TVIS_EXPANDED) == 0; }, 1000);
  }
  HTREEITEM const wanted = menu == 0 ? TreeView_GetRoot(tree) : TreeView_GetNextSibling(tree, TreeView_GetRoot(tree));
  if (Selected() != wanted) {
    Press(menu == 0 ? VK_UP : VK_DOWN, menu == 0 ? "UP" : "DOWN");
    if (!WaitUntil([&] { return Selected() == wanted; }, 1000)) {
      why_ = "the selection did not move to the other menu";
      return false;
    }
  }
  if (root) return true;
  if (!TreeView_GetChild(tree, wanted)) {
    why_ = "the menu is empty";
    return false;
  }
  Press(VK_RIGHT, "RIGHT");
  WaitUntil([&] { return (TreeView_GetItemState(tree, wanted, TVIS_EXPANDED) & TVIS_EXPANDED) != 0; }, 1000);
  for (int i = 0; i < steps; ++i) {
    HTREEITEM const before = Selected();
    Press(VK_DOWN, "DOWN");
    WaitUntil([&] { return Selected() != before; }, 1000);
  }
  return TreeView_GetParent(tree, Selected()) != nullptr;
}


// A dialog of the program in front, other than `notThis`, within `milliseconds`.
HWND Monkey::DialogComes(HWND notThis, DWORD milliseconds) {
  HWND found = nullptr;
  WaitUntil([&] {
    HWND const front = GetForegroundWindow();
    DWORD process = 0;
    GetWindowThreadProcessId(front, &process);
    found = front != FindEditor() && front != notThis && process == GetProcessId(program_.Process()) &&
                    IsWindowVisible(front) && !OpenPopup()
                ? front
                : nullptr;
    return found != nullptr;
  }, milliseconds);
  return found;
}


bool Monkey::Confirmed() {
  if (!WaitForDialog(L"Confirm", 4000)) {
    why_ = "no Confirm box";
    return false;
  }
  HWND const box = FindTitled(L"Confirm");
  Press('Y', "Y");
  return WaitUntil([&] { return !IsWindow(box); }, 4000);
}


// The tree changed from `before` (its shapes) once the editor is in front again.
bool Monkey::TreeChanged(std::vector<std::wstring> const& before) {
  if (WaitUntil([&] { return GetForegroundWindow() == FindEditor() && TreeShapes(Tree()) != before; }, 4000)) return true;
  why_ = "the tree did not change";
  return false;
}

HWND InFront(Program const& program) {
  HWND front = nullptr;
  bool const came = WaitUntil([&] {
    front = GetForegroundWindow();
    DWORD process = 0;
    GetWindowThreadProcessId(front, &process);
    return process == GetProcessId(program.Process());
  });
  return came ? front : nullptr;
}

namespace {

DWORD ProcessOf(HWND window) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  return process;
}

// A visible top-level window of `process`, or null.
HWND ShownWindowOf(DWORD process) {
  struct Search {
    DWORD process;
    HWND found;
  } search{process, nullptr};
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto* wanted = reinterpret_cast<Search*>(data);
        if (!IsWindowVisible(window) || ProcessOf(window) != wanted->process) return TRUE;
        wanted->found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace

// A happening's window can be overtaken: what the keys just before it did (the Home screen's
// soft keys open Messaging and Start, Home brings the Home screen) may come to the front after
// it. That is no fault, unless what came over it is the program's, or was in front before the
// happening (`before`) and never gave the front up. Each case is printed.
bool Monkey::Overtaken(HWND over, HWND before) {
  if (!over || over == before || ProcessOf(over) == GetProcessId(program_.Process())) return false;
  ++overtaken_;
  std::printf("monkey: key %ld: %s came over the happening's window\n", pressed_, WindowName(over).c_str());
  return true;
}

void Monkey::Happening(int what) {
  char const* const names[] = {"TURN", "CALL", "MESSAGE"};
  ++pressed_;
  last_.push_back(names[what]);
  if (last_.size() > 40) last_.pop_front();
  if (what == 0) {
    // The phone turns only between its own size and that turned.
    bool const turned = ScreenWidth() != width_;
    int const width = turned ? width_ : height_;
    int const height = turned ? height_ : width_;
    auto done = TurnScreen(width, height);
    if (!done) {
      // Once in a few hundred turns the emulated display takes a turn and the screen keeps its
      // size; asked again, it turns. Printed, and counted, so that it is seen.
      std::printf("monkey: key %ld: the screen did not turn (%s); asked again\n", pressed_, done.message());
      ++turnsAskedAgain_;
      done = TurnScreen(width, height, true);
    }
    if (done) ++turns_;
    else goalSaw_ = std::string("the screen did not turn: ") + done.message();
  } else if (what == 1) {
    if (call_ && FindCallScreen()) return;  // one call at a time
    // The call before ended as a call ends.
    if (call_) {
      if (auto const ended = call_->WaitForEnd(5000); !ended) {
        goalSaw_ = std::string("the last call did not end: ") + ended.message();
        return;
      }
    }
    call_ = std::make_unique<Call>();
    HWND const before = GetForegroundWindow();
    HWND over = nullptr;
    if (auto const rang = call_->Ring(1000 + static_cast<DWORD>((*random_)() % 2000), &over); rang) ++calls_;
    else if (!Overtaken(over, before)) goalSaw_ = std::string("a call did not come to the front: ") + rang.message() + "; " + PhoneState();
  } else {
    HWND const before = GetForegroundWindow();
    Program messaging;
    if (!messaging.StartProgram(L"P:\\Windows\\tmail.exe", L"")) {
      goalSaw_ = "the messaging program did not start";
      return;
    }
    DWORD const id = GetProcessId(messaging.Process());
    HWND over = nullptr;  // what was in front while the message was up behind it
    bool const came = WaitUntil([&] {
      HWND const front = GetForegroundWindow();
      if (ProcessOf(front) == id) return true;
      if (ShownWindowOf(id)) over = front;
      return false;
    });
    if (!came) {
      if (!Overtaken(over, before)) goalSaw_ = "a message did not come to the front; " + PhoneState();
    } else {
      PressKey(VK_ESCAPE);  // Back closes the message
      if (messaging.WaitForExit(5000) != STILL_ACTIVE) ++messages_;
      else if (HWND const front = GetForegroundWindow(); ProcessOf(front) == id || !Overtaken(front, nullptr))
        goalSaw_ = "Back did not close the message; " + PhoneState();
    }
    if (messaging.Running()) messaging.Stop();
  }
  PauseHere();
}

void Monkey::EndHappenings() {
  if (call_) {
    if (FindCallScreen()) PressKey(VK_ESCAPE);
    call_->WaitForEnd(5000);
    call_.reset();
  }
  EndProgram(L"cprog.exe");
  if (width_ && (ScreenWidth() != width_ || ScreenHeight() != height_)) {
    EXPECT_TRUE(TurnScreen(width_, height_)) << "the phone does not turn back";
  }
}

}  // namespace monkey
