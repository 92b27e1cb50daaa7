// What the monkey checks after each batch of keys: what a user would see from the Home screen,
// the program's windows on the screen, and the menu files and their earlier copies whole and
// true to the editor's tree.
#include "Monkey.h"

#include <commctrl.h>

#include "device/HotKeys.h"
#include "menu/MenuRecord.h"
#include "resources/resource.h"

namespace monkey {

using namespace phone;

// Every visible window of the program lies on the screen, but the window that owns a popup
// and what it runs, which the program keeps beside the screen on purpose: untitled, of the
// platform's dialog class, with no controls.
::testing::AssertionResult Monkey::WindowsOnTheScreen() const {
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
::testing::AssertionResult Monkey::FilesHoldTheTree(HWND editor) const {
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


// A held key opens its popup in front within a second, and Back closes it: from the Home
// screen, as the user has it after Back. False with what the phone shows.
::testing::AssertionResult Monkey::HeldKeyOpensItsPopup(WORD vk, char const* name) {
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


bool Monkey::HomeInFront() {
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
::testing::AssertionResult Monkey::UserChecks() {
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

}  // namespace monkey
