// What the monkey checks after each batch of keys: what a user would see from the Home screen,
// the program's windows on the screen, and the menu files and their earlier copies whole and
// true to the editor's tree.
#include "Monkey.h"

#include <commctrl.h>

#include "device/HotKeys.h"
#include "menu/MenuRecord.h"
#include "resources/resource.h"
#include "ui/IconList.h"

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


namespace {

wchar_t const* const kMenuFiles[] = {L"default.menu", L"left.menu"};
int const kCaptionField = 1001;  // in an item's settings

// The kinds of a menu's items, nested as they are: R the menu, P a popup, S a separator, I
// any other item; as the tree's pictures show them and as a menu file holds them.
std::string TreeKinds(HWND tree, HTREEITEM item, bool top) {
  int const image = TreeItemImage(tree, item);
  std::string kinds(1, top ? 'R' : image == kIconFolder ? 'P' : image == kIconSeparator ? 'S' : 'I');
  HTREEITEM child = TreeView_GetChild(tree, item);
  if (!child) return kinds;
  kinds += '(';
  for (bool first = true; child; child = TreeView_GetNextSibling(tree, child), first = false)
    kinds += (first ? "" : ",") + TreeKinds(tree, child, false);
  return kinds + ')';
}

std::string FileKinds(std::vector<menufile::MenuFileNode> const& nodes) {
  std::vector<std::string> kinds(nodes.size());
  for (int i = static_cast<int>(nodes.size()) - 1; i >= 0; --i) {
    std::uint32_t const kind = nodes[i].record.kind;
    std::string children;
    for (std::size_t j = i + 1; j < nodes.size(); ++j) {
      if (nodes[j].parent == i) children += (children.empty() ? "" : ",") + kinds[j];
    }
    kinds[i] = std::string(1, nodes[i].parent < 0 ? 'R' : kind == 1 ? 'P' : kind == 2 ? 'S' : 'I') +
               (children.empty() ? "" : "(" + children + ")");
  }
  return kinds.empty() ? "" : kinds[0];
}

std::string Narrow16(std::u16string const& text) { return std::string(text.begin(), text.end()); }

}  // namespace

// Both menu files are whole and hold what the editor's tree shows: the captions, nested as the
// tree nests them, and each item's kind as its picture shows it.
::testing::AssertionResult Monkey::FilesHoldTheTree(HWND editor) const {
  HWND const tree = GetDlgItem(editor, IDC_TREE);
  std::string problem;
  bool const same = WaitUntil(
      [&] {
        problem.clear();
        std::vector<std::wstring> const shapes = TreeShapes(tree);
        std::vector<HTREEITEM> roots;
        for (HTREEITEM root = TreeView_GetRoot(tree); root; root = TreeView_GetNextSibling(tree, root)) roots.push_back(root);
        for (int menu = 0; menu < 2; ++menu) {
          wchar_t const* const name = kMenuFiles[menu];
          std::vector<std::uint8_t> const bytes = ReadFileBytes(ProgramFolder() + name);
          if (!menufile::IsWholeMenuFile(bytes.data(), bytes.size())) {
            problem = Narrow(name) + " is not a whole menu file";
            return false;
          }
          std::wstring const file = MenuFileShape(name);
          if (shapes.size() != 2 || shapes[menu] != file) {
            problem = Narrow(name) + " holds " + Narrow(file).substr(0, 300) + "\nthe tree shows " +
                      (shapes.size() > static_cast<std::size_t>(menu) ? Narrow(shapes[menu]).substr(0, 300) : "nothing");
            return false;
          }
          std::string const fileKinds = FileKinds(menufile::ParseMenuFile(bytes.data(), bytes.size()).nodes);
          std::string const treeKinds = roots.size() == 2 ? TreeKinds(tree, roots[menu], true) : "";
          if (fileKinds != treeKinds) {
            problem = Narrow(name) + " holds the kinds " + fileKinds.substr(0, 300) + "\nthe tree's pictures show " +
                      treeKinds.substr(0, 300);
            return false;
          }
        }
        return true;
      },
      3000);
  if (same) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << problem;
}

::testing::AssertionResult Monkey::ItemShowsWhatTheFileHolds() {
  if (!EditorInFront()) return ::testing::AssertionSuccess();  // the next goal says so
  int const menu = Pick(2);
  if (!SelectInTree(false, menu, Pick(8))) return ::testing::AssertionSuccess();  // an empty menu
  HWND const tree = Tree();
  // At times one level further, into the popup.
  if (HTREEITEM const popup = Selected(); TreeView_GetChild(tree, popup) && Pick(2)) {
    Press(VK_RIGHT, "RIGHT");
    WaitUntil([&] { return (TreeView_GetItemState(tree, popup, TVIS_EXPANDED) & TVIS_EXPANDED) != 0; }, 1000);
    Press(VK_DOWN, "DOWN");
    WaitUntil([&] { return Selected() != popup; }, 1000);
  }
  // The item's place: its number among its parent's items, from the menu down.
  HTREEITEM const item = Selected();
  std::vector<int> place;
  for (HTREEITEM at = item; TreeView_GetParent(tree, at); at = TreeView_GetParent(tree, at)) {
    int number = 0;
    for (HTREEITEM before = TreeView_GetPrevSibling(tree, at); before; before = TreeView_GetPrevSibling(tree, before)) ++number;
    place.insert(place.begin(), number);
  }
  std::wstring const caption = TreeItemText(tree, item);
  Press(VK_RETURN, "ACTION");
  HWND dialog = nullptr;
  WaitUntil([&] { return (dialog = DialogComes(nullptr, 0)) != nullptr && GetDlgItem(dialog, kCaptionField); }, 3000);
  if (!dialog || !GetDlgItem(dialog, kCaptionField)) return ::testing::AssertionFailure() << "Action on \"" << Narrow(caption) << "\" opened no settings; " << PhoneState();
  auto const text = [&](int id) {
    wchar_t buffer[600] = {};
    SendDlgItemMessageW(dialog, id, WM_GETTEXT, 600, reinterpret_cast<LPARAM>(buffer));
    return std::wstring(buffer);
  };
  wchar_t titleText[64] = {};
  GetWindowTextW(dialog, titleText, 64);
  std::wstring const shown[] = {text(kCaptionField), text(IDC_PARAM1), text(IDC_PARAM2)};
  Press(VK_F2, "RIGHT-SOFT");  // Cancel
  if (!WaitUntil([&] { return !IsWindow(dialog); }, 3000))
    return ::testing::AssertionFailure() << "Cancel did not close the settings of \"" << Narrow(caption) << "\"; " << PhoneState();
  // The same item in the menu's file.
  std::vector<menufile::MenuFileNode> const nodes = MenuFileRecords(kMenuFiles[menu]);
  int at = 0;
  for (int number : place) {
    int found = -1;
    for (int j = at + 1, seen = 0; j < static_cast<int>(nodes.size()) && found < 0; ++j) {
      if (nodes[j].parent == at && seen++ == number) found = j;
    }
    if (found < 0) return ::testing::AssertionFailure() << Narrow(kMenuFiles[menu]) << " has no item where the tree shows \"" << Narrow(caption) << "\"";
    at = found;
  }
  menufile::MenuRecord const& record = nodes[at].record;
  std::wstring const kind = record.kind == 1 ? L"Insert Popup" : record.kind == 0 ? L"Insert Shortcut" : L"Setting";
  std::u16string const held[] = {record.caption, record.target, record.parameters};
  std::string differs;
  if (kind != titleText) differs += "kind: the settings say \"" + Narrow(titleText) + "\", the file " + std::to_string(record.kind) + "; ";
  char const* const fields[] = {"caption", "target", "parameters"};
  for (int i = 0; i < 3; ++i) {
    if (std::u16string(shown[i].begin(), shown[i].end()) != held[i])
      differs += std::string(fields[i]) + ": the settings show \"" + Narrow(shown[i]) + "\", the file holds \"" + Narrow16(held[i]) + "\"; ";
  }
  if (differs.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the settings of \"" << Narrow(caption) << "\" in " << Narrow(kMenuFiles[menu])
                                       << " are not what the file holds: " << differs;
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
  if (GetForegroundWindow() == Home()) return true;
  beforeHome_ = "Back left " + PhoneState() + ", so Home was pressed; ";
  // A Home press the phone did not answer is pressed again, as a user would, and counted: the
  // run's figures tell how often the Home key went unanswered.
  for (int press = 0; press < 3; ++press) {
    if (press > 0) ++homeUnanswered_;
    Press(VK_LWIN, "HOME");
    // What came to the front after Home, each window as it came, for a failure to tell; until
    // the Home screen has kept the front for a third of a second.
    DWORD const pressed = GetTickCount();
    HWND seen = nullptr;
    DWORD since = 0;
    std::string fronts;
    bool const home = WaitUntil([&] {
      HWND const front = GetForegroundWindow();
      if (front != seen) {
        seen = front;
        since = GetTickCount();
        wchar_t title[64] = {};
        wchar_t kind[64] = {};
        GetWindowTextW(front, title, 64);
        GetClassNameW(front, kind, 64);
        fronts += " \"" + Narrow(title) + "\" (" + Narrow(kind) + ") at " + std::to_string(GetTickCount() - pressed) + " ms;";
      }
      return front == Home() && GetTickCount() - since >= 300;
    }, 2000);
    beforeHome_ += "after Home, in front:" + fronts + " ";
    if (home) return true;
  }
  ++homeUnanswered_;
  return GetForegroundWindow() == Home();
}


// The phone as the user brings it to a known state, with the keys a user has: Back until the
// Home screen is in front (Home when Back cannot get there: a text field takes Back as an
// erase). Then what the user would see: no popup of the program open behind it, and the held
// keys open their popups in front.
::testing::AssertionResult Monkey::UserChecks() {
  if (!HomeInFront())
    return ::testing::AssertionFailure() << "neither Back nor Home brings the Home screen in front; " << beforeHome_
                                         << "now " << PhoneState();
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
