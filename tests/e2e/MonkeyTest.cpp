// The keypad monkey: random phone keys into the editor, its dialogs and both popups of a menu of
// a few hundred items, paged and skinned, on the guard heap's build of the program. After each
// batch of keys: the program answers, no window of it is off the screen, both menu files read
// whole and hold the tree the editor shows, and no dialog that Back closed wrote a menu file.
// tools/monkey runs it (MONKEY_MINUTES, MONKEY_SEED); a failure names the seed and the last
// keys, and the same seed presses the same keys again.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <cstdlib>
#include <deque>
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

  Program program_;
  Program shell_;
  unsigned seed_ = 0;
  long pressed_ = 0;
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

}  // namespace

TEST_F(Monkey, DISABLED_RandomKeysLeaveTheProgramWholeAndItsFilesTrue) {
  int const minutes = EnvironmentNumber("MONKEY_MINUTES", 2);
  seed_ = static_cast<unsigned>(EnvironmentNumber("MONKEY_SEED", static_cast<int>(GetTickCount() % 100000)));
  std::printf("monkey: seed %u, %d minutes\n", seed_, minutes);
  long const pauseAt = EnvironmentNumber("MONKEY_PAUSE_AT", 0);
  std::mt19937 random(seed_);
  std::vector<int> weights;
  for (Key const& key : kKeys) weights.push_back(key.weight);
  std::discrete_distribution<int> choose(weights.begin(), weights.end());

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
      PressKey(key.vk, key.hold);
      if (HWND const front = GetForegroundWindow()) RoundTrip(front);
      // A replay can stop at a key for a look at the phone (tools/phone shot).
      if (pressed_ == pauseAt) {
        std::printf("monkey: paused after key %ld for a minute\n", pressed_);
        std::fflush(stdout);
        Sleep(60000);
      }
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
    if (!IsWindowVisible(editor) && !OpenPopup() && !DialogInFront(GetProcessId(program_.Process()))) ShowEditor();
  }
  std::printf("monkey: seed %u: %ld keys in %d batches (%d into popups), %d dialogs in front, %d of them closed with "
              "Back, %d restarts after an exit\n",
              seed_, pressed_, batches, keysIntoPopups, dialogsSeen, dialogsCancelled, restarts);
}
