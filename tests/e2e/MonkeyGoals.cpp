// The monkey's goals: what its keys are to reach, each pressed as a user presses it, from the
// editor in front with its tree focused or from the Home screen, and counted when its effect
// is seen.
#include "Monkey.h"

#include <commctrl.h>

#include "resources/resource.h"

namespace monkey {

using namespace phone;

// Draws from the generator that Run seeds and lends through random_, so the same seed makes the
// same choices again. Pick(6) gives 0 to 5; `below` must be positive, since it divides. One more
// or one fewer draw shifts all the draws after it, and with them the keys a seed stands for.
int Monkey::Pick(int below) { return static_cast<int>((*random_)() % static_cast<unsigned>(below)); }

// True means that the command was chosen, not that it did its work: the callers wait for the
// effect themselves. On failure the reason goes to why_, which Run prints beside the goal that was
// not reached.
bool Monkey::Command(WORD softKey, UINT id, char const* name) {
  last_.push_back(name);
  // Only the last forty names are kept, for LastKeys. The pointers are kept, not the text, so a
  // name has to outlive the run, as a string literal does.
  if (last_.size() > 40) last_.pop_front();
  ::testing::AssertionResult const chosen = ChooseCommand(softKey, IDR_MAIN_MENU, id);
  if (!chosen) why_ = std::string(name) + ": " + chosen.message();
  return static_cast<bool>(chosen);
}

// Counts the tree's items, inserts, answers a dialog if one comes, and is reached once the count
// has grown. A choice that adds nothing is therefore not counted, even when the command itself was
// found.
bool Monkey::InsertKind(UINT id, char const* name) {
  // Contacts goes only into a menu or a popup: the monkey gives it a menu.
  bool const intoMenu = id == IDM_INSERT_CONTACTS;
  // Contacts is put in with the menu's root selected, so no steps are taken below it; the others
  // get 0 to 5 Downs after the menu is opened.
  if (!SelectInTree(intoMenu, Pick(2), intoMenu ? 0 : Pick(6))) return false;
  int const before = TreeCount();
  if (!Command(VK_F2, id, name)) return false;
  // A kind that asks nothing shows no dialog, so none within 1.5 seconds is no failure: the count
  // below decides.
  if (HWND const dialog = DialogComes(nullptr, 1500)) {
    TypeText(L"Monkey");
    Press(VK_F1, "LEFT-SOFT");
    WaitUntil([&] { return !IsWindow(dialog); }, 3000);
  }
  return WaitUntil([&] { return TreeCount() > before; }, 4000);
}

// Compares the shapes of the tree, not its count, so that a move, which leaves the count as it
// was, is seen too. The shapes have to be taken before the command.
bool Monkey::TreeCommand(UINT id, char const* name) {
  std::vector<std::wstring> const before = TreeShapes(Tree());
  return Command(VK_F2, id, name) && TreeChanged(before);
}

// Remembers in cutMenu_ the menu it cut from, so that the goal that called it can paste into the
// same one or the other.
bool Monkey::CutOne() {
  cutMenu_ = Pick(2);
  return SelectInTree(false, cutMenu_, 1 + Pick(6)) && Command(VK_F2, IDM_CUT, "Cut");
}

// Reached when the dialog came and `closeWith` closed it. The dialog's window has to be gone, not
// just hidden.
bool Monkey::DialogCommand(WORD softKey, UINT id, char const* name, WORD closeWith) {
  if (!Command(softKey, id, name)) return false;
  HWND const dialog = DialogComes();
  if (!dialog) return false;
  Press(closeWith, closeWith == VK_F1 ? "LEFT-SOFT" : closeWith == VK_F2 ? "RIGHT-SOFT" : "BACK");
  return WaitUntil([&] { return !IsWindow(dialog); }, 4000);
}

// With `restore` false, ACTION on the selected row opens its Preview, which is left open:
// EditorInFront backs out of it before the next goal. With `restore` true, the left soft key asks
// for confirmation, which Confirmed answers with Y.
bool Monkey::EarlierMenus(bool restore) {
  if (!Command(VK_F1, IDM_EARLIER_MENUS, "Earlier Menus") || !WaitForDialog(L"Earlier Menus", 4000)) return false;
  HWND const dialog = FindTitled(L"Earlier Menus");
  HWND const list = GetDlgItem(dialog, IDC_EARLIER_LIST);
  // The keys below act on the selected row, so the list must have been filled and a row selected
  // before either is pressed.
  if (!WaitUntil([&] { return SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) > 0 && SelectedListRow(list) >= 0; }, 2000))
    return false;
  if (!restore) {
    Press(VK_RETURN, "ACTION");
    return static_cast<bool>(WaitForDialog(L"Preview", 4000));
  }
  Press(VK_F1, "LEFT-SOFT");
  return Confirmed();
}

// Holds the key 400 ms longer than the delay SetUp gives the program, so that it counts as held.
// `then` runs only with a popup open, and a popup still open afterwards is left so.
bool Monkey::FromHome(WORD vk, char const* name, std::function<bool()> const& then) {
  if (!HomeInFront()) return false;
  Press(vk, name, kHoldDelay + 400);
  return WaitUntil([] { return OpenPopup() != nullptr; }, 1500) && then();
}

bool Monkey::MessagingOver() {
  Program messaging;
  if (!messaging.StartProgram(L"P:\\Windows\\tmail.exe", L"")) return false;
  HWND const front = InFront(messaging);
  bool const came = front != nullptr;
  // A popup of the program that was open under it closes, as Back would close it: none stays
  // open behind the messaging program, where the keys no longer reach it.
  auto const ownPopup = [this] {
    DWORD owner = 0;
    HWND const popup = OpenPopup();
    // The popup found may belong to another program, so its process is compared with that of the
    // program under test.
    return popup && GetWindowThreadProcessId(popup, &owner) && owner == GetProcessId(program_.Process());
  };
  // A popup left open goes to goalSaw_, not why_: Run stops on a goalSaw_ that is not empty, while
  // false alone only leaves the goal unreached.
  if (came && !WaitUntil([&] { return !ownPopup(); }, 2000))
    goalSaw_ = "a popup of the program is open behind the messaging program; " + PhoneState();
  Press(VK_DOWN, "DOWN");
  bool const closed = came && CloseProgramOf(front);
  // Stopped here if it did not close, so that it is not left running for the goals that follow.
  if (!closed) messaging.Stop();
  return closed;
}

// Run weighs each goal by 1 / (1 + reached) squared: 1 when never reached, 1/4 after once, 1/16
// after three times. The names are what its `focus` is matched against. The lambdas hold `this`,
// so the list must not outlive the Monkey.
std::vector<Goal> Monkey::Goals() {
  return {
      {"Insert Shortcut", [this] { return InsertKind(IDM_INSERT_SHORTCUT, "Insert Shortcut"); }},
      {"Insert Popup", [this] { return InsertKind(IDM_INSERT_POPUP, "Insert Popup"); }},
      {"Insert Separator", [this] { return InsertKind(IDM_INSERT_SEPARATOR, "Insert Separator"); }},
      {"Insert Shut Down", [this] { return InsertKind(IDM_INSERT_SHUTDOWN, "Insert Shut Down"); }},
      {"Insert Restart", [this] { return InsertKind(IDM_INSERT_RESTART, "Insert Restart"); }},
      {"Insert New SMS", [this] { return InsertKind(IDM_INSERT_NEW_SMS, "Insert New SMS"); }},
      {"Insert Backlight", [this] { return InsertKind(IDM_INSERT_BACKLIGHT, "Insert Backlight"); }},
      {"Insert Contacts", [this] { return InsertKind(IDM_INSERT_CONTACTS, "Insert Contacts"); }},
      {"Insert Copy", [this] { return InsertKind(IDM_INSERT_COPY, "Insert Copy"); }},
      {"Insert Paste", [this] { return InsertKind(IDM_INSERT_PASTE, "Insert Paste"); }},
      {"Insert Shift", [this] { return InsertKind(IDM_INSERT_SHIFT, "Insert Shift"); }},
      {"Edit", [this] { return SelectInTree(false, Pick(2), Pick(6)) && DialogCommand(VK_F2, IDM_EDIT, "Edit", VK_F1); }},
      {"Delete",
       [this] {
         if (!SelectInTree(false, Pick(2), Pick(8))) return false;
         int const before = TreeCount();
         return Command(VK_F2, IDM_DELETE, "Delete") && Confirmed() && WaitUntil([&] { return TreeCount() < before; }, 4000);
       }},
      {"Delete All",
       [this] {
         int const menu = Pick(2);
         if (!SelectInTree(true, menu, 0)) return false;
         int const before = TreeCount();
         if (!Command(VK_F2, IDM_DELETE_ALL, "Delete All") || !Confirmed()) return false;
         // The menu's root is made anew, empty.
         bool const emptied = WaitUntil([&] {
           // The root is looked for anew on each try, since the old handle is gone. Either menu
           // may be the empty one; the lower count rules out a menu that was empty already.
           bool empty = false;
           for (HTREEITEM root = TreeView_GetRoot(Tree()); root; root = TreeView_GetNextSibling(Tree(), root))
             empty = empty || TreeView_GetChild(Tree(), root) == nullptr;
           return empty && TreeCount() < before;
         }, 4000);
         if (!emptied) why_ = "no menu was left empty";
         // The menu is made again, for the goals that need items in it: Undo brings it back whole.
         if (emptied && EditorInFront() && !TreeCommand(IDM_UNDO, "Undo"))
           goalSaw_ = "Undo did not bring back the menu Delete All emptied; " + PhoneState();
         return emptied;
       }},
      {"Cut and Paste within a menu",
       [this] {
         if (!CutOne()) return false;
         // Taken after the cut, so that the change waited for is the paste's and not the cut's.
         std::vector<std::wstring> const before = TreeShapes(Tree());
         return SelectInTree(false, cutMenu_, Pick(6)) && Command(VK_F2, IDM_PASTE, "Paste") && TreeChanged(before);
       }},
      {"Cut and Paste across the menus",
       [this] {
         if (!CutOne()) return false;
         std::vector<std::wstring> const before = TreeShapes(Tree());
         // 1 - cutMenu_ is the other menu: 0 gives 1 and 1 gives 0. Its root is selected, so this
         // works even if that menu has no items.
         return SelectInTree(true, 1 - cutMenu_, 0) && Command(VK_F2, IDM_PASTE, "Paste") && TreeChanged(before);
       }},
      {"Up", [this] { return SelectInTree(false, Pick(2), 2 + Pick(5)) && TreeCommand(IDM_UP, "Up"); }},
      {"Down", [this] { return SelectInTree(false, Pick(2), Pick(5)) && TreeCommand(IDM_DOWN, "Down"); }},
      {"Undo", [this] { return TreeCommand(IDM_UNDO, "Undo"); }},
      {"Redo", [this] { return TreeCommand(IDM_UNDO, "Undo") && EditorInFront() && TreeCommand(IDM_REDO, "Redo"); }},
      // The file picker is left with Cancel (Back never closes it), About with its one soft key.
      {"Import Shortcut", [this] { return DialogCommand(VK_F1, IDM_IMPORT_SHORTCUT, "Import Shortcut", VK_F2); }},
      {"About", [this] { return DialogCommand(VK_F1, IDM_ABOUT, "About", VK_F1); }},
      {"Hide",
       [this] {
         // Found before the command, so that the wait watches this same window, which Hide is to
         // make invisible.
         HWND const editor = FindEditor();
         return Command(VK_F1, IDM_HIDE, "Hide") && WaitUntil([&] { return !IsWindowVisible(editor); }, 4000);
       }},
      {"Exit",
       [this] {
         // The program ends cleanly; the run starts it again after the batch.
         return Command(VK_F1, IDM_EXIT, "Exit") && program_.WaitForExit(20000) == 0;
       }},
      {"Options OK", [this] { return DialogCommand(VK_F1, IDM_OPTION, "Option", VK_F1); }},
      {"Options Cancel", [this] { return DialogCommand(VK_F1, IDM_OPTION, "Option", VK_F2); }},
      {"Preview",
       [this] {
         // The preview is the menu shown as a popup over the editor: the drop-down's choice
         // leaves a popup open, which Back closes.
         Command(VK_F1, IDM_PREVIEW, "Preview");
         HWND const preview = OpenPopup();
         if (!preview) return false;
         Press(VK_ESCAPE, "BACK");
         return WaitUntil([&] { return OpenPopup() == nullptr; }, 3000);
       }},
      {"Batch Editor Save",
       [this] {
         HWND manager = nullptr;
         HWND batch = nullptr;
         if (!Command(VK_F2, IDM_BATCH_EDITOR, "Batch Editor") || !WaitForDialog(L"Batch Command", 4000)) return false;
         manager = FindTitled(L"Batch Command");
         if (!OpenNewBatch(manager, batch)) return false;
         Press(VK_F1, "LEFT-SOFT");  // Save
         return WaitUntil([&] { return GetForegroundWindow() == manager; }, 4000);
       }},
      {"Earlier Menus preview", [this] { return EarlierMenus(false); }},
      {"Earlier Menus restore", [this] { return EarlierMenus(true); }},
      {"Find from the tree",
       [this] {
         Press(VK_F8, "*");
         return static_cast<bool>(WaitForDialog(L"Find", 4000));
       }},
      {"Right popup", [this] { return FromHome(VK_F2, "RIGHT-SOFT:held", [] { return true; }); }},
      {"Left popup", [this] { return FromHome(VK_F7, "VOLUME-DOWN:held", [] { return true; }); }},
      {"Digit in a popup",
       [this] {
         return FromHome(VK_F2, "RIGHT-SOFT:held", [&] {
           HWND const popup = OpenPopup();
           Press(static_cast<WORD>('1' + Pick(9)), "digit");
           // A digit may close the popup, put another in its place, or open a nested one beside
           // it; any of these counts as its effect.
           return WaitUntil([&] { return OpenPopup() != popup || VisiblePopups() > 1; }, 2000);
         });
       }},
      {"Find from a popup",
       [this] {
         return FromHome(VK_F2, "RIGHT-SOFT:held", [&] {
           Press(VK_F8, "*");
           return static_cast<bool>(WaitForDialog(L"Find", 4000));
         });
       }},
      {"Messaging over the program", [this] { return MessagingOver(); }},
      {"Messaging over a popup",
       [this] {
         return FromHome(VK_F2, "RIGHT-SOFT:held", [this] { return MessagingOver(); });
       }},
  };
}

}  // namespace monkey
