// The keypad monkey: random phone keys into the editor, its dialogs and both popups of a menu of
// a few hundred items, paged and skinned, on the guard heap's build of the program. After each
// batch of keys: the program answers, no window of it is off the screen, both menu files read
// whole and hold the tree the editor shows, and no dialog that Back closed wrote a menu file.
// tools/monkey runs it (MONKEY_MINUTES, MONKEY_SEED); a failure names the seed and the last
// keys, and the same seed presses the same keys again.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <cstdlib>
#include <deque>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "Phone.h"
#include "device/HotKeys.h"
#include "menu/MenuRecord.h"
#include "resources/resource.h"

namespace {

using namespace phone;

std::string Narrow(std::wstring const& text) { return std::string(text.begin(), text.end()); }

struct Key {
  WORD vk;
  DWORD hold;  // ms
  char const* name;
  int weight;
  bool repeats = false;  // held as the keypad holds a key: one down, its repeats, one up
};

// Right soft key held for 300 ms shows the right menu, volume down the left one.
DWORD const kHoldDelay = 300;
Key const kKeys[] = {
    {'0', 40, "0", 2},          {'1', 40, "1", 3},          {'2', 40, "2", 3},          {'3', 40, "3", 2},
    {'4', 40, "4", 2},          {'5', 40, "5", 1},          {'6', 40, "6", 1},          {'7', 40, "7", 1},
    {'8', 40, "8", 1},          {'9', 40, "9", 1},          {VK_UP, 40, "UP", 8},       {VK_DOWN, 40, "DOWN", 10},
    {VK_LEFT, 40, "LEFT", 4},   {VK_RIGHT, 40, "RIGHT", 5}, {VK_RETURN, 40, "ACTION", 9}, {VK_ESCAPE, 40, "BACK", 12},
    {VK_F1, 40, "LEFT-SOFT", 6}, {VK_F2, 40, "RIGHT-SOFT", 6}, {VK_F2, kHoldDelay + 400, "RIGHT-SOFT:held", 2},
    {VK_F1, kHoldDelay + 400, "LEFT-SOFT:held", 1}, {VK_F7, 40, "VOLUME-DOWN", 2}, {VK_F6, 40, "VOLUME-UP", 1},
    {VK_F9, 40, "#", 2},        {VK_F10, 40, "RECORD", 1},  {VK_LWIN, 40, "HOME", 1},
    {VK_F8, 40, "*", 2},        {VK_LWIN, 1200, "HOME:held", 1, true},
    {VK_F2, 1500, "RIGHT-SOFT:held-repeating", 1, true}, {VK_F1, 1500, "LEFT-SOFT:held-repeating", 1, true},
    {VK_DOWN, 1000, "DOWN:held-repeating", 1, true},
};

int EnvironmentNumber(char const* name, int fallback) {
  char const* value = std::getenv(name);
  return value && *value ? std::atoi(value) : fallback;
}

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

class Monkey : public PhoneTest {
 protected:
  void SetUp() override {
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
    ASSERT_TRUE(StartPhone());
  }
  void TearDown() override {
    if (OpenPopup()) PressKey(VK_ESCAPE);
    program_.Stop();
    shell_.Stop();
    EndProgram(L"tmail.exe");
    ClearSettings();
    ResetMenuFiles();
  }

  ::testing::AssertionResult StartPhone() {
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
  void ShowEditor() {
    Program again;
    if (again.Start(L"")) again.WaitForExit(10000);
  }

  std::string LastKeys() const {
    std::string keys;
    for (char const* name : last_) keys += std::string(name) + " ";
    return keys;
  }

  // What a failure says: the seed that presses the same keys again, the last keys, the phone.
  std::string Failure(std::string const& what) const {
    std::vector<std::uint8_t> const report = ReadFileBytes(GuardHeapReportPath());
    return what + "\nseed " + std::to_string(seed_) + " (tools/monkey MINUTES " + std::to_string(seed_) +
           " presses the same keys), key " + std::to_string(pressed_) + "; the last keys: " + LastKeys() + "\n" +
           PhoneState() + (report.empty() ? "" : "\nthe guard heap's report:\n" + std::string(report.begin(), report.end()));
  }

  // Every visible window of the program lies on the screen, but the window that owns a popup
  // and what it runs, which the program keeps beside the screen on purpose: untitled, of the
  // platform's dialog class, with no controls.
  ::testing::AssertionResult WindowsOnTheScreen() const {
    struct Search {
      DWORD process;
      RECT screen;
      std::string outside;
    } search{GetProcessId(program_.Process()), {0, 0, ScreenWidth(), ScreenHeight()}, ""};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
          auto& s = *reinterpret_cast<Search*>(data);
          DWORD process = 0;
          GetWindowThreadProcessId(window, &process);
          if (process != s.process || !IsWindowVisible(window)) return TRUE;
          RECT r;
          GetWindowRect(window, &r);
          if (r.left < s.screen.left || r.top < s.screen.top || r.right > s.screen.right || r.bottom > s.screen.bottom) {
            wchar_t className[64] = {};
            GetClassNameW(window, className, 64);
            bool const popupHost = std::wstring(className) == L"#32770" && GetWindowTextLengthW(window) == 0 &&
                                   !GetWindow(window, GW_CHILD);
            if (popupHost) return TRUE;
            s.outside += Narrow(className) + " at " + std::to_string(r.left) + "," + std::to_string(r.top) + "-" +
                         std::to_string(r.right) + "," + std::to_string(r.bottom) + "; ";
          }
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    if (search.outside.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "off the screen: " << search.outside;
  }

  // Both menu files are whole and hold what the editor's tree shows.
  ::testing::AssertionResult FilesHoldTheTree(HWND editor) const {
    HWND const tree = GetDlgItem(editor, IDC_TREE);
    std::string problem;
    bool const same = WaitUntil(
        [&] {
          problem.clear();
          std::vector<std::wstring> const shapes = TreeShapes(tree);
          wchar_t const* const files[] = {L"default.menu", L"left.menu"};
          for (int menu = 0; menu < 2; ++menu) {
            std::vector<std::uint8_t> const bytes = ReadFileBytes(ProgramFolder() + files[menu]);
            if (!menufile::IsWholeMenuFile(bytes.data(), bytes.size())) {
              problem = Narrow(files[menu]) + " is not a whole menu file";
              return false;
            }
            std::wstring const file = MenuFileShape(files[menu]);
            if (shapes.size() != 2 || shapes[menu] != file) {
              problem = Narrow(files[menu]) + " holds " + Narrow(file).substr(0, 300) + "\nthe tree shows " +
                        (shapes.size() > static_cast<std::size_t>(menu) ? Narrow(shapes[menu]).substr(0, 300) : "nothing");
              return false;
            }
          }
          return true;
        },
        3000);
    if (same) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << problem;
  }

  static HWND Home() { return FindWindowW(L"DesktopExplorerWindow", nullptr); }
  static std::string KeyOwner(WORD vk) {
    HWND const owner = device::HotKeyOwner(vk);
    if (!owner) return "no one";
    wchar_t title[64] = {};
    wchar_t kind[64] = {};
    GetWindowTextW(owner, title, 64);
    GetClassNameW(owner, kind, 64);
    return "\"" + Narrow(title) + "\" (" + Narrow(kind) + ")";
  }
  static HWND Tree() { return GetDlgItem(FindEditor(), IDC_TREE); }
  static int TreeCount() { return static_cast<int>(SendMessageW(Tree(), TVM_GETCOUNT, 0, 0)); }
  static HTREEITEM Selected() { return TreeView_GetSelection(Tree()); }

  // A key pressed by a goal, remembered with the monkey's own.
  void Press(WORD vk, char const* name, DWORD hold = 40) {
    ++pressed_;
    last_.push_back(name);
    if (last_.size() > 40) last_.pop_front();
    PressKey(vk, hold);
    PauseHere();
  }

  // A replay can stop at a key for a look at the phone (tools/phone shot).
  void PauseHere() const {
    if (pressed_ != pauseAt_) return;
    std::printf("monkey: paused after key %ld for a minute\n", pressed_);
    std::fflush(stdout);
    Sleep(60000);
  }

  // The editor in front with its tree focused, as the user gets it back: Back out of what is
  // open over it, then the program started again, which shows the first copy's editor.
  bool EditorInFront() {
    for (int i = 0; i < 8; ++i) {
      HWND const editor = FindEditor();
      if (editor && GetForegroundWindow() == editor && !OpenPopup() && FocusedWindow() == Tree()) return true;
      DWORD process = 0;
      GetWindowThreadProcessId(GetForegroundWindow(), &process);
      HWND const front = GetForegroundWindow();
      if (OpenPopup() || (process == GetProcessId(program_.Process()) && front != editor && IsWindowVisible(front))) {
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
    return GetForegroundWindow() == FindEditor() && FocusedWindow() == Tree();
  }

  // Moves the tree's selection with the keypad onto an item below a root (`root` false) or
  // onto the root of `menu` (`root` true).
  bool SelectInTree(bool root, int menu, int steps) {
    HWND const tree = Tree();
    for (int i = 0; i < 8 && TreeView_GetParent(tree, Selected()); ++i) {
      HTREEITEM const before = Selected();
      Press(VK_LEFT, "LEFT");
      WaitUntil([&] { return Selected() != before || TreeView_GetItemState(tree, before, TVIS_EXPANDED) == 0; }, 1000);
    }
    if (TreeView_GetParent(tree, Selected())) return false;
    // At a root: collapse it, so that Up and Down move between the roots.
    HTREEITEM const top = Selected();
    if (TreeView_GetItemState(tree, top, TVIS_EXPANDED) & TVIS_EXPANDED) {
      Press(VK_LEFT, "LEFT");
      WaitUntil([&] { return (TreeView_GetItemState(tree, top, TVIS_EXPANDED) & TVIS_EXPANDED) == 0; }, 1000);
    }
    HTREEITEM const wanted = menu == 0 ? TreeView_GetRoot(tree) : TreeView_GetNextSibling(tree, TreeView_GetRoot(tree));
    if (Selected() != wanted) {
      Press(menu == 0 ? VK_UP : VK_DOWN, menu == 0 ? "UP" : "DOWN");
      if (!WaitUntil([&] { return Selected() == wanted; }, 1000)) return false;
    }
    if (root) return true;
    if (!TreeView_GetChild(tree, wanted)) return false;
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
  HWND DialogComes(HWND notThis = nullptr, DWORD milliseconds = 4000) {
    HWND found = nullptr;
    WaitUntil([&] {
      HWND const front = GetForegroundWindow();
      DWORD process = 0;
      GetWindowThreadProcessId(front, &process);
      found = front != FindEditor() && front != notThis && process == GetProcessId(program_.Process()) && !OpenPopup()
                  ? front
                  : nullptr;
      return found != nullptr;
    }, milliseconds);
    return found;
  }

  bool Confirmed() {
    if (!WaitForDialog(L"Confirm", 4000)) return false;
    HWND const box = FindTitled(L"Confirm");
    Press('Y', "Y");
    return WaitUntil([&] { return !IsWindow(box); }, 4000);
  }

  // The tree changed from `before` (its shapes) once the editor is in front again.
  bool TreeChanged(std::vector<std::wstring> const& before) {
    return WaitUntil([&] { return GetForegroundWindow() == FindEditor() && TreeShapes(Tree()) != before; }, 4000);
  }

  // A held key opens its popup in front within a second, and Back closes it: from the Home
  // screen, as the user has it after Back. False with what the phone shows.
  ::testing::AssertionResult HeldKeyOpensItsPopup(WORD vk, char const* name) {
    Press(vk, name, kHoldDelay + 400);
    if (!WaitUntil([] { return OpenPopup() != nullptr; }, 1000))
      return ::testing::AssertionFailure() << beforeHome_ << name << " opened no popup within a second; " << PhoneState()
                                           << "; the key is held by " << KeyOwner(vk);
    Press(VK_ESCAPE, "BACK");
    if (!WaitUntil([] { return OpenPopup() == nullptr; }, 1000))
      return ::testing::AssertionFailure() << "Back did not close the popup of " << name << "; " << PhoneState();
    if (!WaitUntil([] { return GetForegroundWindow() == Home(); }, 1000))
      return ::testing::AssertionFailure() << "the Home screen is not in front again after Back closed the popup of "
                                           << name << "; " << PhoneState();
    return ::testing::AssertionSuccess();
  }

  bool HomeInFront() {
    for (int i = 0; i < 10 && GetForegroundWindow() != Home(); ++i) {
      Press(VK_ESCAPE, "BACK");
      WaitUntil([] { return GetForegroundWindow() == Home() && !OpenPopup(); }, 300);
    }
    beforeHome_.clear();
    if (GetForegroundWindow() != Home()) {
      beforeHome_ = "Back left " + PhoneState() + ", so Home was pressed; ";
      Press(VK_LWIN, "HOME");
      WaitUntil([] { return GetForegroundWindow() == Home(); }, 2000);
    }
    return GetForegroundWindow() == Home();
  }

  // The phone as the user brings it to a known state, with the keys a user has: Back until the
  // Home screen is in front (Home when Back cannot get there: a text field takes Back as an
  // erase). Then what the user would see: no popup of the program open behind it, and the held
  // keys open their popups in front.
  ::testing::AssertionResult UserChecks() {
    if (!HomeInFront())
      return ::testing::AssertionFailure() << "neither Back nor Home brings the Home screen in front; " << PhoneState();
    DWORD const process = GetProcessId(program_.Process());
    auto const ownPopup = [&] {
      DWORD owner = 0;
      HWND const popup = OpenPopup();
      return popup && GetWindowThreadProcessId(popup, &owner) && owner == process;
    };
    if (!WaitUntil([&] { return !ownPopup(); }, 1000))
      return ::testing::AssertionFailure() << beforeHome_ << "a popup of the program is open behind the Home screen; "
                                           << PhoneState();
    if (auto right = HeldKeyOpensItsPopup(VK_F2, "RIGHT-SOFT:held"); !right) return right;
    if (auto left = HeldKeyOpensItsPopup(VK_F7, "VOLUME-DOWN:held"); !left) return left;
    return ::testing::AssertionSuccess();
  }

  // The monkey's run: `minutes` of keys from `seed`; `plant`, when given, is called after each
  // batch's checks with the number of batches so far, to plant a fault for a test to see caught.
  void Run(int minutes, unsigned seed, std::function<void(int)> const& plant = {});

  Program program_;
  Program shell_;
  unsigned seed_ = 0;
  long pressed_ = 0;
  long pauseAt_ = 0;
  std::string beforeHome_;  // what was in front when Back could not bring the Home screen
  std::deque<char const*> last_;
};

// A dialog of the program in front (not the editor, not a popup menu), or null.
HWND DialogInFront(DWORD process) {
  HWND const front = GetForegroundWindow();
  DWORD owner = 0;
  GetWindowThreadProcessId(front, &owner);
  if (!front || owner != process || front == FindEditor()) return nullptr;
  wchar_t className[32] = {};
  GetClassNameW(front, className, 32);
  return std::wstring(className) == L"Dialog" || std::wstring(className) == L"#32770" ? front : nullptr;
}

std::vector<std::vector<std::uint8_t>> MenuFiles() {
  return {ReadFileBytes(ProgramFolder() + L"default.menu"), ReadFileBytes(ProgramFolder() + L"left.menu")};
}

// Every earlier copy of the menus is a whole menu file.
::testing::AssertionResult EarlierCopiesWhole() {
  std::wstring const folder = ProgramFolder() + L"Earlier\\";
  WIN32_FIND_DATAW found = {};
  HANDLE const search = FindFirstFileW((folder + L"*.menu").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return ::testing::AssertionSuccess();
  std::string broken;
  do {
    std::vector<std::uint8_t> const bytes = ReadFileBytes(folder + found.cFileName);
    if (!menufile::IsWholeMenuFile(bytes.data(), bytes.size())) broken += Narrow(found.cFileName) + " ";
  } while (FindNextFileW(search, &found));
  FindClose(search);
  if (broken.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "earlier copies that are not whole menu files: " << broken;
}

}  // namespace

// What the monkey's keys are to reach, each with the keys a user presses for it (from the
// editor in front with its tree focused, or from the Home screen) and whether its effect was
// seen: the reach table counts those seen.
struct Goal {
  char const* name;
  std::function<bool()> reach;
  int reached = 0;
  int tried = 0;
};

void Monkey::Run(int minutes, unsigned seed, std::function<void(int)> const& plant) {
  seed_ = seed;
  std::printf("monkey: seed %u, %d minutes\n", seed_, minutes);
  pauseAt_ = EnvironmentNumber("MONKEY_PAUSE_AT", 0);
  std::mt19937 random(seed_);
  std::vector<int> weights;
  for (Key const& key : kKeys) weights.push_back(key.weight);
  std::discrete_distribution<int> choose(weights.begin(), weights.end());
  auto const pick = [&](int below) { return static_cast<int>(random() % static_cast<unsigned>(below)); };

  auto const command = [&](WORD softKey, UINT id, char const* name) {
    last_.push_back(name);
    if (last_.size() > 40) last_.pop_front();
    return static_cast<bool>(ChooseCommand(softKey, IDR_MAIN_MENU, id));
  };
  // An insert of one kind below a random item: its dialog, when it has one, filled and taken.
  auto const insert = [&](UINT id, char const* name) {
    if (!SelectInTree(false, pick(2), pick(6))) return false;
    int const before = TreeCount();
    if (!command(VK_F2, id, name)) return false;
    if (HWND const dialog = DialogComes(nullptr, 1500)) {
      TypeText(L"Monkey");
      Press(VK_F1, "LEFT-SOFT");
      WaitUntil([&] { return !IsWindow(dialog); }, 3000);
    }
    return WaitUntil([&] { return TreeCount() > before; }, 4000);
  };
  auto const treeCommand = [&](UINT id, char const* name) {
    std::vector<std::wstring> const before = TreeShapes(Tree());
    return command(VK_F2, id, name) && TreeChanged(before);
  };
  int cutMenu = 0;
  auto const cut = [&]() {
    cutMenu = pick(2);
    return SelectInTree(false, cutMenu, 1 + pick(6)) && command(VK_F2, IDM_CUT, "Cut");
  };
  auto const dialogCommand = [&](WORD softKey, UINT id, char const* name, WORD closeWith) {
    if (!command(softKey, id, name)) return false;
    HWND const dialog = DialogComes();
    if (!dialog) return false;
    Press(closeWith, closeWith == VK_F1 ? "LEFT-SOFT" : closeWith == VK_F2 ? "RIGHT-SOFT" : "BACK");
    return WaitUntil([&] { return !IsWindow(dialog) || GetForegroundWindow() != dialog; }, 4000);
  };
  auto const earlier = [&](bool restore) {
    if (!command(VK_F1, IDM_EARLIER_MENUS, "Earlier Menus") || !WaitForDialog(L"Earlier Menus", 4000)) return false;
    HWND const dialog = FindTitled(L"Earlier Menus");
    HWND const list = GetDlgItem(dialog, IDC_EARLIER_LIST);
    if (!WaitUntil([&] { return SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) > 0 && SelectedListRow(list) >= 0; }, 2000))
      return false;
    if (!restore) {
      Press(VK_RETURN, "ACTION");
      return static_cast<bool>(WaitForDialog(L"Preview", 4000));
    }
    Press(VK_F1, "LEFT-SOFT");
    return Confirmed();
  };
  auto const fromHome = [&](WORD vk, char const* name, std::function<bool()> const& then) {
    if (!HomeInFront()) return false;
    Press(vk, name, kHoldDelay + 400);
    return WaitUntil([] { return OpenPopup() != nullptr; }, 1500) && then();
  };
  std::vector<Goal> goals = {
      {"Insert Shortcut", [&] { return insert(IDM_INSERT_SHORTCUT, "Insert Shortcut"); }},
      {"Insert Popup", [&] { return insert(IDM_INSERT_POPUP, "Insert Popup"); }},
      {"Insert Separator", [&] { return insert(IDM_INSERT_SEPARATOR, "Insert Separator"); }},
      {"Insert Shut Down", [&] { return insert(IDM_INSERT_SHUTDOWN, "Insert Shut Down"); }},
      {"Insert Restart", [&] { return insert(IDM_INSERT_RESTART, "Insert Restart"); }},
      {"Insert New SMS", [&] { return insert(IDM_INSERT_NEW_SMS, "Insert New SMS"); }},
      {"Insert Backlight", [&] { return insert(IDM_INSERT_BACKLIGHT, "Insert Backlight"); }},
      {"Insert Contacts", [&] { return insert(IDM_INSERT_CONTACTS, "Insert Contacts"); }},
      {"Insert Copy", [&] { return insert(IDM_INSERT_COPY, "Insert Copy"); }},
      {"Insert Paste", [&] { return insert(IDM_INSERT_PASTE, "Insert Paste"); }},
      {"Insert Shift", [&] { return insert(IDM_INSERT_SHIFT, "Insert Shift"); }},
      {"Edit", [&] { return SelectInTree(false, pick(2), pick(6)) && dialogCommand(VK_F2, IDM_EDIT, "Edit", VK_F1); }},
      {"Delete",
       [&] {
         if (!SelectInTree(false, pick(2), pick(8))) return false;
         int const before = TreeCount();
         return command(VK_F2, IDM_DELETE, "Delete") && Confirmed() && WaitUntil([&] { return TreeCount() < before; }, 4000);
       }},
      {"Delete All",
       [&] {
         int const menu = pick(2);
         if (!SelectInTree(true, menu, 0) || !command(VK_F2, IDM_DELETE_ALL, "Delete All") || !Confirmed()) return false;
         bool const emptied = WaitUntil([&] { return TreeView_GetChild(Tree(), Selected()) == nullptr; }, 4000);
         // The menu is made again, for the goals that need items in it.
         EditorInFront();
         treeCommand(IDM_UNDO, "Undo");
         return emptied;
       }},
      {"Cut and Paste within a menu",
       [&] {
         if (!cut()) return false;
         std::vector<std::wstring> const before = TreeShapes(Tree());
         return SelectInTree(false, cutMenu, pick(6)) && command(VK_F2, IDM_PASTE, "Paste") && TreeChanged(before);
       }},
      {"Cut and Paste across the menus",
       [&] {
         if (!cut()) return false;
         std::vector<std::wstring> const before = TreeShapes(Tree());
         return SelectInTree(true, 1 - cutMenu, 0) && command(VK_F2, IDM_PASTE, "Paste") && TreeChanged(before);
       }},
      {"Up", [&] { return SelectInTree(false, pick(2), 2 + pick(5)) && treeCommand(IDM_UP, "Up"); }},
      {"Down", [&] { return SelectInTree(false, pick(2), pick(5)) && treeCommand(IDM_DOWN, "Down"); }},
      {"Undo", [&] { return treeCommand(IDM_UNDO, "Undo"); }},
      {"Redo", [&] { return treeCommand(IDM_UNDO, "Undo") && EditorInFront() && treeCommand(IDM_REDO, "Redo"); }},
      {"Import Shortcut", [&] { return dialogCommand(VK_F1, IDM_IMPORT_SHORTCUT, "Import Shortcut", VK_ESCAPE); }},
      {"Options OK", [&] { return dialogCommand(VK_F1, IDM_OPTION, "Option", VK_F1); }},
      {"Options Cancel", [&] { return dialogCommand(VK_F1, IDM_OPTION, "Option", VK_F2); }},
      {"Preview", [&] { return dialogCommand(VK_F1, IDM_PREVIEW, "Preview", VK_ESCAPE); }},
      {"Batch Editor Save",
       [&] {
         HWND manager = nullptr;
         HWND batch = nullptr;
         if (!command(VK_F2, IDM_BATCH_EDITOR, "Batch Editor") || !WaitForDialog(L"Batch Command", 4000)) return false;
         manager = FindTitled(L"Batch Command");
         if (!OpenNewBatch(manager, batch)) return false;
         Press(VK_F1, "LEFT-SOFT");  // Save
         return WaitUntil([&] { return GetForegroundWindow() == manager; }, 4000);
       }},
      {"Earlier Menus preview", [&] { return earlier(false); }},
      {"Earlier Menus restore", [&] { return earlier(true); }},
      {"Find from the tree",
       [&] {
         Press(VK_F8, "*");
         return DialogComes() != nullptr;
       }},
      {"Right popup", [&] { return fromHome(VK_F2, "RIGHT-SOFT:held", [] { return true; }); }},
      {"Left popup", [&] { return fromHome(VK_F7, "VOLUME-DOWN:held", [] { return true; }); }},
      {"Digit in a popup",
       [&] {
         return fromHome(VK_F2, "RIGHT-SOFT:held", [&] {
           HWND const popup = OpenPopup();
           Press(static_cast<WORD>('1' + pick(9)), "digit");
           return WaitUntil([&] { return OpenPopup() != popup || VisiblePopups() > 1; }, 2000);
         });
       }},
      {"Find from a popup",
       [&] {
         return fromHome(VK_F2, "RIGHT-SOFT:held", [&] {
           Press(VK_F8, "*");
           return DialogComes() != nullptr;
         });
       }},
      {"Messaging over the program",
       [&] {
         Program messaging;
         if (!messaging.StartProgram(L"P:\\Windows\\tmail.exe", L"")) return false;
         HWND front = nullptr;
         bool const came = WaitUntil([&] {
           front = GetForegroundWindow();
           DWORD process = 0;
           GetWindowThreadProcessId(front, &process);
           return process == GetProcessId(messaging.Process());
         }, 5000);
         Press(VK_DOWN, "DOWN");
         bool const closed = came && CloseProgramOf(front);
         if (!closed) messaging.Stop();
         return closed;
       }},
  };

  // The reach table, printed however the run ends.
  struct PrintReach {
    std::vector<Goal> const& goals;
    ~PrintReach() {
      std::printf("monkey: reach table (what its keys reached, as each was seen, of the times it was tried):\n");
      for (Goal const& goal : goals) std::printf("  %-32s %3d of %d\n", goal.name, goal.reached, goal.tried);
      std::fflush(stdout);
    }
  } const printReach{goals};
  DWORD const start = GetTickCount();
  int restarts = 0;
  int dialogsCancelled = 0;
  int dialogsSeen = 0;
  int keysIntoPopups = 0;
  int batches = 0;
  // The dialog in front, and the menu files as they were just before Back was pressed in it.
  HWND watched = nullptr;
  std::vector<std::vector<std::uint8_t>> filesAtDialog;
  while (GetTickCount() - start < static_cast<DWORD>(minutes) * 60000u) {
    // Each batch begins with a goal, chosen the more often the less it has been reached.
    if (program_.Running()) {
      std::vector<double> steer;
      for (Goal const& goal : goals) steer.push_back(1.0 / ((1.0 + goal.reached) * (1.0 + goal.reached)));
      Goal& goal = goals[std::discrete_distribution<int>(steer.begin(), steer.end())(random)];
      ++goal.tried;
      bool const ready = EditorInFront();
      if (ready && goal.reach()) {
        ++goal.reached;
      } else {
        std::printf("monkey: %s not reached%s; %s\n", goal.name, ready ? "" : " (no editor in front)", PhoneState().c_str());
      }
    }
    for (int k = 0; k < 20; ++k) {
      DWORD const process = GetProcessId(program_.Process());
      HWND const dialog = DialogInFront(process);
      if (dialog != watched) {
        watched = dialog;
        if (dialog) ++dialogsSeen;
      }
      if (OpenPopup()) ++keysIntoPopups;
      Key const& key = kKeys[choose(random)];
      ++pressed_;
      last_.push_back(key.name);
      if (last_.size() > 40) last_.pop_front();
      // Back into a dialog: the files as they are once every key before it has been handled.
      bool const backIntoDialog = dialog && key.vk == VK_ESCAPE;
      if (backIntoDialog) {
        WaitForInputIdle(program_.Process(), 5000);
        RoundTrip(dialog);
        filesAtDialog = MenuFiles();
      }
      if (key.repeats) HoldKey(key.vk, key.hold);
      else PressKey(key.vk, key.hold);
      if (HWND const front = GetForegroundWindow()) RoundTrip(front);
      PauseHere();
      // Back closed the dialog: it was cancelled, and no menu file may have changed.
      if (backIntoDialog) {
        WaitForInputIdle(program_.Process(), 5000);
        if (IsWindow(dialog)) RoundTrip(dialog);
        if (!IsWindow(dialog)) {
          ++dialogsCancelled;
          ASSERT_TRUE(filesAtDialog == MenuFiles()) << Failure("a dialog closed with Back wrote a menu file");
          watched = nullptr;
        }
      }
    }
    ++batches;
    // The program answers, or is ending (File > Exit deletes both menus' trees on its way out,
    // which takes a few seconds on the guard heap and longer on a busy machine): a program
    // that does neither for half a minute has stopped answering.
    HWND const answering = FindEditor();
    if (answering && !RoundTrip(answering)) {
      ASSERT_TRUE(WaitUntil([&] { return program_.WaitForExit(0) != STILL_ACTIVE || RoundTrip(answering); }, 30000))
          << Failure("the program does not answer");
    }
    HWND const editor = FindEditor();
    ::testing::AssertionResult files = ::testing::AssertionFailure() << "the program runs without its editor window";
    if (editor) files = FilesHoldTheTree(editor);
    ::testing::AssertionResult const shown = WindowsOnTheScreen();
    // A program on its way out (its editor gone, its trees half deleted) is seen to end.
    DWORD const exitCode = program_.WaitForExit(files && shown ? 0 : 5000);
    if (exitCode != STILL_ACTIVE) {
      // File > Exit (or the phone powered down by a built-in command) ends it cleanly.
      ASSERT_EQ(0u, exitCode) << Failure("the program ended with exit code " + std::to_string(exitCode));
      ++restarts;
      ASSERT_TRUE(StartPhone()) << Failure("the phone could not be started again");
      continue;
    }
    ASSERT_TRUE(shown) << Failure("a window of the program is off the screen");
    ASSERT_TRUE(files) << Failure("a menu file does not hold the editor's tree");
    ASSERT_TRUE(EarlierCopiesWhole()) << Failure("an earlier menu is damaged");
    // What a user would check, from the Home screen; a program that ended meanwhile (a key
    // reached File > Exit or a power command) is started again first.
    if (program_.WaitForExit(0) == STILL_ACTIVE) {
      ::testing::AssertionResult const user = UserChecks();
      if (program_.WaitForExit(0) == STILL_ACTIVE) {
        ASSERT_TRUE(user) << Failure("a user check failed");
      }
    }
    if (program_.WaitForExit(0) != STILL_ACTIVE) continue;
    HWND const shownEditor = FindEditor();
    if (!shownEditor) continue;
    if (plant) plant(batches);
    if (!IsWindowVisible(shownEditor) && !OpenPopup() && !DialogInFront(GetProcessId(program_.Process()))) ShowEditor();
  }
  std::string unreached;
  for (Goal const& goal : goals) {
    if (goal.reached == 0) unreached += std::string(goal.name) + "; ";
  }
  // A run of ten minutes or more reaches everything.
  if (minutes >= 10) {
    EXPECT_EQ("", unreached) << "not reached in " << minutes << " minutes, seed " << seed_;
  }
  std::printf("monkey: seed %u: %ld keys in %d batches (%d into popups), %d dialogs in front, %d of them closed with "
              "Back, %d restarts after an exit\n",
              seed_, pressed_, batches, keysIntoPopups, dialogsSeen, dialogsCancelled, restarts);
}

TEST_F(Monkey, DISABLED_RandomKeysLeaveTheProgramWholeAndItsFilesTrue) {
  Run(EnvironmentNumber("MONKEY_MINUTES", 2),
      static_cast<unsigned>(EnvironmentNumber("MONKEY_SEED", static_cast<int>(GetTickCount() % 100000))));
}

// A program that no longer takes its held keys (they go to the phone's shell, as when its popup
// stayed open behind another window) while it answers messages, and its files stay true: the
// monkey fails on it at the next batch, with what the phone shows.
TEST_F(Monkey, DISABLED_FailsOnAProgramWhoseHeldKeysOpenNothing) {
  ::testing::TestPartResultArray failures;
  {
    ::testing::ScopedFakeTestPartResultReporter const reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    Run(2, 4242, [](int batches) {
      if (batches != 2) return;
      device::UnregisterFunc1(0, VK_F2);
      device::UnregisterFunc1(0, VK_F7);
    });
  }
  ASSERT_LE(1, failures.size()) << "the monkey passed";
  std::string const said = failures.GetTestPartResult(0).message();
  EXPECT_NE(std::string::npos, said.find("a user check failed")) << said;
  EXPECT_NE(std::string::npos, said.find("opened no popup within a second")) << said;
}
