// Undo and Redo on the real tree view: random runs of every kind of change, across both menus,
// in popups and at the roots, are undone to the start and done again to the end, and at every
// step between the menu files are the ones that step left, byte for byte, with the same tree
// and the same popups.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "PopupUse.h"
#include "TestWindows.h"
#include "editor/ImportShortcuts.h"
#include "history/History.h"
#include "history/ItemRecords.h"
#include "history/ReplaceMenu.h"
#include "history/UndoEntries.h"
#include "menu/MenuEditing.h"
#include "menu/MenuEngine.h"
#include "menu/MenuFile.h"
#include "menu/MenuItem.h"
#include "menu/MenuRecord.h"
#include "popup/PageRoom.h"
#include "popup/PopupBuilder.h"
#include "resources/resource.h"
#include "support/Program.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

using testing_windows::ReadBytes;
using testing_windows::WriteBytes;

menufile::MenuRecord Record(std::uint32_t kind, std::u16string caption, std::u16string target = u"",
                            std::u16string parameters = u"") {
  return {kind, std::move(caption), std::move(target), std::move(parameters)};
}

void Append(Bytes& bytes, Bytes const& more) { bytes.insert(bytes.end(), more.begin(), more.end()); }

// A record of a shortcut as another program might write it: units after its second string,
// which the editor never writes.
Bytes PaddedRecord(std::u16string const& caption, std::u16string const& target) {
  std::u16string units = caption + u'\0' + target + u'\0' + u"\x1234\x5678";
  Bytes bytes(8 + 2 * units.size());
  bytes[0] = static_cast<std::uint8_t>(bytes.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    bytes[8 + 2 * i] = static_cast<std::uint8_t>(units[i] & 0xFF);
    bytes[9 + 2 * i] = static_cast<std::uint8_t>(units[i] >> 8);
  }
  return bytes;
}

// The menu files a run starts from.
struct Start {
  char const* name;
  Bytes right;  // empty: no file, the editor makes its default menu
  Bytes left;
};

std::vector<Start> Starts() {
  // As the editor writes them: nested popups, an empty popup, a popup read as a shortcut
  // since its entries went, a separator, a kind the program does not know, a long record.
  menufile::MenuFileWriter right;
  right.Record(Record(1, u"Popdeck"));
  right.Record(Record(1, u"Games"));
  right.Record(Record(0, u"Chess", u"\\Games\\chess.exe"));
  right.Record(Record(0, u"Go", u"\\Games\\go.exe", u"-board 19"));
  right.EndList();
  right.Record(Record(1, u"Empty"));
  right.EndList();
  right.Record(Record(0, u"Former"));
  right.Record(Record(2, u"[--]"));
  right.Record(Record(7, u"Odd", u"\\odd"));
  right.Record(Record(0, u"Long", u"\\windows\\tmail.exe", std::u16string(500, u'x')));
  right.EndList();
  right.EndList();
  menufile::MenuFileWriter left;
  left.Record(Record(1, u"Left Menu"));
  left.Record(Record(1, u"Tools"));
  left.Record(Record(1, u"Deep"));
  left.Record(Record(0, u"Deeper", u"\\deeper.exe"));
  left.EndList();
  left.EndList();
  left.Record(Record(0, u"Notes", u"\\Windows\\notes.exe"));
  left.EndList();
  left.EndList();

  // As the editor would not write them: padded and '%'-ended records and stray bytes after
  // the end (a damaged file); a menu whose lists are never ended, after a top-level popup of
  // its own.
  Bytes foreignRight;
  {
    menufile::MenuFileWriter head;
    head.Record(Record(1, u"Popdeck"));
    head.Record(Record(1, u"Games"));
    Append(foreignRight, head.Bytes());
    Append(foreignRight, PaddedRecord(u"Chess", u"\\Games\\chess.exe"));
    menufile::MenuFileWriter tail;
    tail.EndList();
    tail.Record(Record(0, u"Half", u"\\half.exe%"));
    tail.Record(Record(0, u"Mail", u"\\windows\\tmail.exe"));
    tail.EndList();
    tail.EndList();
    Append(foreignRight, tail.Bytes());
    foreignRight.push_back(0x2A);
  }
  menufile::MenuFileWriter foreignLeft;
  foreignLeft.Record(Record(1, u"Stray"));
  foreignLeft.Record(Record(0, u"Lost", u"\\lost.exe"));
  foreignLeft.EndList();
  foreignLeft.Record(Record(1, u"Left Menu"));
  foreignLeft.Record(Record(1, u"Tools"));
  foreignLeft.Record(Record(0, u"Notes", u"\\Windows\\notes.exe"));
  return {{"default menus", {}, {}},
          {"menus as the editor writes them", right.Bytes(), left.Bytes()},
          {"menus the editor would write otherwise", foreignRight, foreignLeft.Bytes()}};
}

class Undo : public ::testing::Test {
 protected:
  void SetUp() override {
    owner = testing_windows::CreateOwner();
    tree = testing_windows::CreateTreeView(owner);
    for (int menu : {kRightMenu, kLeftMenu}) {
      wchar_t path[MAX_PATH] = {};
      MenuFilePath(menu, path);
      paths[menu] = path;
    }
    wchar_t folder[MAX_PATH] = {};
    ProgramFolder(folder, true);
    importFolder = std::wstring(folder) + L"undo-import\\";
    for (wchar_t const* sub : {L"", L"Games\\"}) CreateDirectoryW((importFolder + sub).c_str(), nullptr);
    for (wchar_t const* file : {L"a.lnk", L"b.exe", L"notes.txt", L"Games\\chess.lnk"})
      CloseHandle(CreateFileW((importFolder + file).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  }
  void TearDown() override {
    Stop();
    DestroyWindow(owner);
    for (auto const& path : paths) {
      DeleteFileW(path.c_str());
      DeleteFileW((path + L".bak").c_str());
    }
    for (wchar_t const* file : {L"a.lnk", L"b.exe", L"notes.txt", L"Games\\chess.lnk"})
      DeleteFileW((importFolder + file).c_str());
    RemoveDirectoryW((importFolder + L"Games\\").c_str());
    RemoveDirectoryW(importFolder.c_str());
  }

  // Reads the menus from `start` into a new engine with a history of `budget`.
  void Begin(Start const& start, std::size_t budget = History::kDefaultBudget) {
    Stop();
    for (int menu : {kRightMenu, kLeftMenu}) {
      Bytes const& bytes = menu == kRightMenu ? start.right : start.left;
      DeleteFileW((paths[menu] + L".bak").c_str());
      if (bytes.empty()) DeleteFileW(paths[menu].c_str());
      else EXPECT_TRUE(WriteBytes(paths[menu], bytes));
    }
    engine = new MenuEngine(owner, tree);
    engine->SetChangeListener([this](MenuEngine& changed, int menu, HTREEITEM within) {
      if (popupOptions) RebuildChanged(changed, menu, within, *popupOptions);
      else RebuildChanged(changed, menu, within);
    });
    LoadMenus(*engine, kRightMenu);
    history = new History(*engine, budget, [this](std::size_t, std::size_t) {
      ++questions;
      return answer;
    });
  }
  void Stop() {
    delete history;
    history = nullptr;
    delete engine;
    engine = nullptr;
  }

  // How the popups are built; the settings' when not set.
  std::unique_ptr<PopupOptions> popupOptions;

  void Select(HTREEITEM item) { SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item)); }
  HTREEITEM Root(int menu) const { return engine->roots[menu]; }
  // Every item of both menus, roots first; without the roots when asked.
  std::vector<HTREEITEM> Items(bool roots) const {
    std::vector<HTREEITEM> items;
    std::function<void(HTREEITEM)> walk = [&](HTREEITEM item) {
      for (HTREEITEM child = engine->FirstChild(item); child; child = engine->NextSibling(child)) {
        items.push_back(child);
        walk(child);
      }
    };
    for (HTREEITEM root : engine->roots) {
      if (!root) continue;
      if (roots) items.push_back(root);
      walk(root);
    }
    return items;
  }
  HTREEITEM Find(wchar_t const* caption) const {
    for (HTREEITEM item : Items(true)) {
      if (engine->ItemOf(item)->Caption() == std::wstring_view(caption)) return item;
    }
    return nullptr;
  }
  std::wstring Text(HTREEITEM item) const {
    wchar_t text[MAX_PATH] = {};
    TVITEMW query = {};
    query.mask = TVIF_TEXT | TVIF_IMAGE;
    query.hItem = item;
    query.pszText = text;
    query.cchTextMax = MAX_PATH;
    SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&query));
    return std::wstring(text) + L"@" + std::to_wstring(query.iImage);
  }

  // The whole tree as text: each item's record, its tree item's text and picture, its children.
  std::wstring TreeText(HTREEITEM item) const {
    MenuItem const* record = engine->ItemOf(item);
    std::wstring text = std::to_wstring(record->kind) + L"|" + std::wstring(record->Caption()) + L"|" +
                        std::wstring(record->Target()) + L"|" + std::wstring(record->Parameters()) + L"|" + Text(item);
    if (record->treeItem != item) text += L"|record of another tree item";
    HTREEITEM child = engine->FirstChild(item);
    MenuItem const* childRecord = record->FirstChild();
    if (child) text += L"(";
    for (; child; child = engine->NextSibling(child), childRecord = childRecord ? childRecord->NextSibling() : nullptr) {
      if (engine->ItemOf(child) != childRecord) text += L"|records out of order";
      text += TreeText(child) + L",";
    }
    if (childRecord) text += L"|a record the tree does not show";
    return engine->FirstChild(item) ? text + L")" : text;
  }
  std::wstring TreeText() const {
    std::wstring text;
    for (HTREEITEM top = engine->FirstChild(nullptr); top; top = engine->NextSibling(top)) {
      text += top == Root(kRightMenu) ? L"right:" : top == Root(kLeftMenu) ? L"left:" : L"other:";
      text += TreeText(top) + L"\n";
    }
    return text;
  }
  // A built popup as text: each entry's type, text and the caption of the item it runs.
  std::wstring PopupText(HMENU popup) const {
    std::wstring text;
    for (int i = 0; i < GetMenuItemCount(popup); ++i) {
      wchar_t label[MAX_PATH] = {};
      MENUITEMINFOW info = {};
      info.cbSize = sizeof(info);
      info.fMask = MIIM_FTYPE | MIIM_STRING | MIIM_SUBMENU | MIIM_ID;
      info.dwTypeData = label;
      info.cch = MAX_PATH;
      GetMenuItemInfoW(popup, i, TRUE, &info);
      text += std::to_wstring(info.fType) + L":" + label;
      if (info.hSubMenu) {
        text += L"[" + PopupText(info.hSubMenu) + L"]";
      } else if (!(info.fType & MFT_SEPARATOR)) {
        MenuItem const* item = EntryItem(*engine, info.wID);
        text += L"=" + (item ? std::wstring(item->Caption()) : std::wstring(L"(nothing)"));
      }
      text += L";";
    }
    return text;
  }
  std::wstring PopupsText() const {
    std::wstring text;
    for (HTREEITEM root : engine->roots) {
      MenuItem const* record = engine->ItemOf(root);
      text += record && record->popup ? PopupText(record->popup) : L"(no popup)";
      text += L"\n";
    }
    return text;
  }

  // What a step left: both files, the tree, the popups.
  struct State {
    Bytes files[2];
    std::wstring tree;
    std::wstring popups;
  };
  State Now() const {
    return {{ReadBytes(paths[0]), ReadBytes(paths[1])}, TreeText(), PopupsText()};
  }
  static ::testing::AssertionResult Same(State const& expected, State const& actual) {
    for (int menu : {0, 1}) {
      if (expected.files[menu] != actual.files[menu])
        return ::testing::AssertionFailure() << "menu " << menu << "'s file differs (" << actual.files[menu].size()
                                             << " bytes, " << expected.files[menu].size() << " expected)";
    }
    if (expected.tree != actual.tree)
      return ::testing::AssertionFailure() << "the tree differs:\n"
                                           << std::string(actual.tree.begin(), actual.tree.end()) << "expected:\n"
                                           << std::string(expected.tree.begin(), expected.tree.end());
    if (expected.popups != actual.popups)
      return ::testing::AssertionFailure() << "the popups differ:\n"
                                           << std::string(actual.popups.begin(), actual.popups.end()) << "expected:\n"
                                           << std::string(expected.popups.begin(), expected.popups.end());
    return ::testing::AssertionSuccess();
  }

  // One random change of any kind; a name for the trace.
  std::string RandomChange(std::mt19937& random, int number) {
    auto pick = [&](std::vector<HTREEITEM> const& items) {
      return items.empty() ? nullptr : items[std::uniform_int_distribution<std::size_t>(0, items.size() - 1)(random)];
    };
    std::wstring const n = std::to_wstring(number);
    HTREEITEM const any = pick(Items(true));
    HTREEITEM const item = pick(Items(false));
    std::vector<HTREEITEM> popups;
    for (HTREEITEM candidate : Items(true)) {
      if (engine->IsRoot(candidate) || engine->ItemOf(candidate)->kind == kPopup) popups.push_back(candidate);
    }
    switch (std::uniform_int_distribution<int>(0, 19)(random)) {
      case 0:
      case 1:
        if (!any || !FitsTheNesting(*engine, any, 0)) return "nothing";
        InsertItem(*engine, any, (L"S" + n).c_str(), (L"\\s" + n + L".exe").c_str(), number % 2 ? L"-p" : L"", kShortcut, -1);
        return "insert shortcut";
      case 2:
      case 3:
        if (!any || !FitsTheNesting(*engine, any, 0)) return "nothing";
        InsertItem(*engine, any, (L"P" + n).c_str(), L"", L"", kPopup, -1);
        return "insert popup";
      case 4:
        if (!any || !FitsTheNesting(*engine, any, 0)) return "nothing";
        Select(any);
        InsertSeparator(*engine);
        return "insert separator";
      case 5:
        if (!any || !FitsTheNesting(*engine, any, 0)) return "nothing";
        Select(any);
        InsertBuiltin(*engine, std::uniform_int_distribution<int>(1, 7)(random));
        return "insert built-in";
      case 6:
      case 7:
      case 8:
        Select(item);
        DeleteSelected(*engine);
        return "delete";
      case 9:
      case 10: {
        HTREEITEM target = pick(Items(true));
        Select(item);
        CutSelected(*engine);
        if (!target || !FitsTheNesting(*engine, target, LevelsBelow(*engine, item))) return "cut";
        Select(target);
        PasteOnSelected(*engine);
        return "cut and paste";
      }
      case 11:
      case 12:
        Select(item);
        MoveUp(*engine);
        return "up";
      case 13:
      case 14:
        Select(item);
        MoveDown(*engine);
        return "down";
      case 15:
      case 16:
        if (!any) return "nothing";
        ApplyItemSettings(*engine, any, (L"E" + n).c_str(), number % 3 ? (L"\\e" + n + L".exe").c_str() : L"",
                          number % 2 ? L"-e" : L"");
        return "edit";
      case 17: {
        HTREEITEM popup = pick(popups);
        if (!popup || !FitsTheNesting(*engine, popup, 1)) return "nothing";
        ImportInto(*engine, popup, importFolder.c_str());
        return "import";
      }
      case 18:
        DeleteMenu(*engine, std::uniform_int_distribution<int>(0, 1)(random));
        return "delete all";
      default: {
        // A menu put back as one of the files this run has seen.
        if (seen.empty()) return "nothing";
        Bytes const& bytes = seen[std::uniform_int_distribution<std::size_t>(0, seen.size() - 1)(random)];
        if (!ReplaceMenu(*engine, std::uniform_int_distribution<int>(0, 1)(random), bytes.data(), bytes.size()))
          return "restore refused";
        return "restore";
      }
    }
  }

  HWND owner = nullptr;
  HWND tree = nullptr;
  MenuEngine* engine = nullptr;
  History* history = nullptr;
  std::wstring paths[2];
  std::wstring importFolder;
  std::vector<Bytes> seen;  // whole menu files of this run, for restores
  int questions = 0;
  bool answer = false;
};

}  // namespace

// The popups are paged (three rows a page) and drawn with a skin: Undo and Redo rebuild one
// paged popup alone, and after each step every page is used as the held key would use it.
TEST_F(Undo, RandomChangesUndoToTheFirstFilesAndRedoToTheLastByteForByte) {
  popupOptions = std::make_unique<PopupOptions>(PopupOptions{true, 3, true, PageRoomOnScreen(true)});
  // False, with the failure told, when a look-up leads to a record that went: the pages are
  // used only when none does.
  auto const useThePopups = [&](char const* when, std::size_t step) {
    ::testing::AssertionResult const live = popup_use::LookUpsLeadToLiveRecords(*engine);
    EXPECT_TRUE(live) << when << " step " << step;
    if (!live) return false;
    for (int menu : {kRightMenu, kLeftMenu}) popup_use::UseEveryPage(*engine, menu);
    return true;
  };
  std::vector<Start> const starts = Starts();
  for (unsigned seed = 1; seed <= 24; ++seed) {
    Start const& start = starts[seed % starts.size()];
    SCOPED_TRACE(std::string("seed ") + std::to_string(seed) + ", " + start.name);
    Begin(start);
    std::mt19937 random(seed);
    std::vector<State> states = {Now()};
    seen.clear();
    for (Bytes const& file : states[0].files) {
      if (menufile::IsWholeMenuFile(file.data(), file.size())) seen.push_back(file);
    }
    std::vector<std::string> names;
    for (int change = 0; change < 40; ++change) {
      std::string const name = RandomChange(random, change);
      ASSERT_TRUE(useThePopups(name.c_str(), change));
      State now = Now();
      if (history->UndoSteps() == states.size()) {
        names.push_back(name);
        for (Bytes const& file : now.files) {
          if (menufile::IsWholeMenuFile(file.data(), file.size())) seen.push_back(file);
        }
        states.push_back(std::move(now));
      } else {
        // A change that kept no step changed nothing.
        ASSERT_EQ(states.size() - 1, history->UndoSteps()) << "after " << name;
        ASSERT_TRUE(Same(states.back(), now)) << "\"" << name << "\" changed the menus without a step";
      }
    }
    ASSERT_GT(states.size(), 20u) << "most changes changed something";

    // Back to the start, then forwards to the end: at every step the files, tree and popups
    // are those the change left.
    for (std::size_t step = states.size() - 1; step > 0; --step) {
      history->Undo();
      ASSERT_TRUE(Same(states[step - 1], Now())) << "undoing step " << step << ", " << names[step - 1];
      ASSERT_TRUE(useThePopups("undoing", step));
    }
    EXPECT_FALSE(history->CanUndo());
    EXPECT_EQ(start.right.empty() ? states[0].files[0] : start.right, ReadBytes(paths[0])) << "the first file, byte for byte";
    for (std::size_t step = 1; step < states.size(); ++step) {
      history->Redo();
      ASSERT_TRUE(Same(states[step], Now())) << "doing step " << step << " again, " << names[step - 1];
      ASSERT_TRUE(useThePopups("doing again", step));
    }
    EXPECT_FALSE(history->CanRedo());
    // Half way back, and a new change: what could have been done again is gone.
    for (std::size_t step = 0; step < states.size() / 2; ++step) history->Undo();
    std::size_t const left = history->UndoSteps();
    Select(Root(kRightMenu));
    InsertSeparator(*engine);
    EXPECT_FALSE(history->CanRedo());
    EXPECT_EQ(left + 1, history->UndoSteps());
    history->Undo();
    EXPECT_TRUE(Same(states[left], Now()));
  }
}

namespace {

// The right menu with a popup "Tools" of `items` shortcuts whose texts are `length` long.
Start BigTools(int items, std::size_t length) {
  menufile::MenuFileWriter right;
  right.Record(Record(1, u"Popdeck"));
  right.Record(Record(0, u"Mail", u"\\windows\\tmail.exe"));
  right.Record(Record(1, u"Tools"));
  for (int i = 0; i < items; ++i)
    right.Record(Record(0, u"Tool " + std::u16string(length, u'a' + i % 26), u"\\t.exe", std::u16string(length, u'p')));
  right.EndList();
  right.EndList();
  right.EndList();
  return {"a big popup", right.Bytes(), {}};
}

// Whether an entry shows `expected`, or as much of its start as the screen has room for: cut
// before an ellipsis, never inside a character, no wider than a menu's text may be.
::testing::AssertionResult EntryShows(std::wstring expected, std::wstring const& shown) {
  std::wstring const ellipsis = L"\x2026";
  auto const ends = [&](std::wstring const& text) {
    return text.size() >= ellipsis.size() && text.compare(text.size() - ellipsis.size(), ellipsis.size(), ellipsis) == 0;
  };
  auto const narrow = [](std::wstring const& text) { return std::string(text.begin(), text.end()); };
  HFONT const font = CreateMenuFont();
  HDC const dc = GetDC(nullptr);
  HGDIOBJ const old = SelectObject(dc, font);
  // As the menu shows it: "&&" is one '&'.
  std::wstring drawn;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    drawn += shown[i];
    if (shown[i] == L'&' && i + 1 < shown.size() && shown[i + 1] == L'&') ++i;
  }
  SIZE size = {};
  GetTextExtentPoint32W(dc, drawn.c_str(), static_cast<int>(drawn.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  DeleteObject(font);
  if (size.cx > PlainMenuTextWidth())
    return ::testing::AssertionFailure() << "\"" << narrow(shown) << "\" is " << size.cx << " px wide, the room " << PlainMenuTextWidth();
  if (shown == expected) return ::testing::AssertionSuccess();
  if (!ends(shown)) return ::testing::AssertionFailure() << "\"" << narrow(shown) << "\" for \"" << narrow(expected) << "\"";
  std::wstring const start = shown.substr(0, shown.size() - ellipsis.size());
  if (ends(expected)) expected.resize(expected.size() - ellipsis.size());
  if (expected.compare(0, start.size(), start) != 0 || start.size() >= expected.size())
    return ::testing::AssertionFailure() << "\"" << narrow(shown) << "\" is no start of \"" << narrow(expected) << "\"";
  if (!start.empty() && start.back() >= 0xD800 && start.back() <= 0xDBFF)
    return ::testing::AssertionFailure() << "\"" << narrow(shown) << "\" ends in half a character";
  return ::testing::AssertionSuccess();
}

}  // namespace

TEST_F(Undo, EntriesNameWhatTheyWouldDoAndSelectTheItemTheyConcern) {
  Begin(BigTools(2, 3));
  HMENU bar = LoadMenuW(ProgramInstance(), MAKEINTRESOURCEW(IDR_MAIN_MENU));
  HMENU edit = GetSubMenu(bar, 1);
  auto entry = [&](UINT command) {
    UpdateUndoEntries(*history, edit);
    wchar_t text[MAX_PATH] = {};
    GetMenuStringW(edit, command, text, MAX_PATH, MF_BYCOMMAND);
    bool const grayed = (GetMenuState(edit, command, MF_BYCOMMAND) & MF_GRAYED) != 0;
    return std::wstring(text) + (grayed ? L" (grayed)" : L"");
  };
  auto selected = [&] { return std::wstring(engine->ItemOf(engine->Selection())->Caption()); };
  EXPECT_EQ(L"Undo (grayed)", entry(IDM_UNDO)) << "nothing to undo yet";
  EXPECT_EQ(L"Redo (grayed)", entry(IDM_REDO));

  struct Case {
    char const* what;
    std::function<void()> change;
    wchar_t const* undo;
    wchar_t const* selectedAfterUndo;
    wchar_t const* redo;
    wchar_t const* selectedAfterRedo;
  } const cases[] = {
      {"delete a popup", [&] { Select(Find(L"Tools")); DeleteSelected(*engine); },
       L"Undo Delete Tools", L"Tools", L"Redo Delete Tools", nullptr},
      {"insert", [&] { InsertItem(*engine, Find(L"Mail"), L"Notes", L"\\notes.exe", L"", kShortcut, -1); },
       L"Undo Insert Notes", L"Mail", L"Redo Insert Notes", L"Notes"},
      {"rename", [&] { ApplyItemSettings(*engine, Find(L"Mail"), L"Messages", L"\\windows\\tmail.exe", L""); },
       L"Undo Edit Messages", L"Mail", L"Redo Edit Mail", L"Messages"},
      {"paste into the other menu",
       [&] {
         Select(Find(L"Mail"));
         CutSelected(*engine);
         Select(Root(kLeftMenu));
         PasteOnSelected(*engine);
       },
       L"Undo Paste Mail", L"Mail", L"Redo Paste Mail", L"Mail"},
      {"move down", [&] { Select(Find(L"Mail")); MoveDown(*engine); },
       L"Undo Move Down Mail", L"Mail", L"Redo Move Down Mail", L"Mail"},
      {"delete all", [&] { DeleteMenu(*engine, kRightMenu); },
       L"Undo Delete All Popdeck", L"Popdeck", L"Redo Delete All Popdeck", L"Popdeck"},
      {"import", [&] { ImportInto(*engine, Find(L"Tools"), importFolder.c_str()); },
       L"Undo Import Tools", L"Tools", L"Redo Import Tools", L"Tools"},
      {"restore", [&] {
         Bytes const left = ReadBytes(paths[kLeftMenu]);
         ReplaceMenu(*engine, kRightMenu, left.data(), left.size());
       },
       L"Undo Restore Left Menu", L"Popdeck", L"Redo Restore Left Menu", L"Left Menu"},
      {"a long caption with an ampersand",
       [&] { ApplyItemSettings(*engine, Find(L"Mail"), L"Mail & messages from everyone I know", L"", L""); },
       L"Undo Edit Mail && messages from eve\x2026", L"Mail", L"Redo Edit Mail", L"Mail & messages from everyone I know"},
      // A character outside the basic plane where the entry is cut: it goes whole, never half.
      {"a long caption with an emoji where it is cut",
       [&] { ApplyItemSettings(*engine, Find(L"Mail"), L"Messages from everyone \xD83D\xDE00 I know", L"", L""); },
       L"Undo Edit Messages from everyone \x2026", L"Mail", L"Redo Edit Mail", L"Messages from everyone \xD83D\xDE00 I know"},
      {"a short caption with an emoji", [&] { ApplyItemSettings(*engine, Find(L"Mail"), L"Mail \xD83D\xDE00", L"", L""); },
       L"Undo Edit Mail \xD83D\xDE00", L"Mail", L"Redo Edit Mail", L"Mail \xD83D\xDE00"},
      // A separator is named as the editor's command names it, not by the tree's mark.
      {"insert a separator", [&] { Select(Find(L"Mail")); InsertSeparator(*engine); },
       L"Undo Insert Separator", L"Mail", L"Redo Insert Separator", L"[--]"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    State const before = Now();
    c.change();
    State const after = Now();
    EXPECT_TRUE(EntryShows(c.undo, entry(IDM_UNDO)));
    EXPECT_EQ(L"Redo (grayed)", entry(IDM_REDO)) << "a new change leaves nothing to do again";
    history->Undo();
    EXPECT_TRUE(Same(before, Now()));
    EXPECT_EQ(c.selectedAfterUndo, selected());
    EXPECT_TRUE(EntryShows(c.redo, entry(IDM_REDO)));
    history->Redo();
    EXPECT_TRUE(Same(after, Now()));
    if (c.selectedAfterRedo) {
      EXPECT_EQ(c.selectedAfterRedo, selected());
    }
    history->Undo();
  }
  EXPECT_EQ(L"Undo (grayed)", entry(IDM_UNDO)) << "every change undone";

  // A separator deleted, moved and cut is named the same way.
  Select(Find(L"Mail"));
  InsertSeparator(*engine);
  ASSERT_NE(nullptr, Find(kSeparatorText));
  for (auto const& [change, undo] : std::vector<std::pair<std::function<void()>, wchar_t const*>>{
           {[&] { MoveDown(*engine); }, L"Undo Move Down Separator"},
           {[&] { DeleteSelected(*engine); }, L"Undo Delete Separator"}}) {
    Select(Find(kSeparatorText));
    change();
    EXPECT_TRUE(EntryShows(undo, entry(IDM_UNDO)));
    history->Undo();
  }
  DestroyMenu(bar);
}

TEST_F(Undo, AHundredAndFiftyChangesAllUndo) {
  Begin(Starts()[1]);
  Bytes const first[2] = {ReadBytes(paths[0]), ReadBytes(paths[1])};
  HTREEITEM const tools = Find(L"Tools");
  for (int change = 0; change < 150; ++change) {
    if (change % 3 == 0) InsertItem(*engine, tools, L"Item", L"\\item.exe", L"", kShortcut, -1);
    Select(engine->FirstChild(tools));
    if (change % 3 == 1) MoveDown(*engine);
    if (change % 3 == 2) ApplyItemSettings(*engine, engine->Selection(), (L"Item " + std::to_wstring(change)).c_str(), L"", L"");
  }
  ASSERT_EQ(150u, history->UndoSteps());
  EXPECT_LT(history->UndoBytes(), 150u * 1024) << "an ordinary change takes less than a kilobyte";
  while (history->CanUndo()) history->Undo();
  EXPECT_EQ(first[0], ReadBytes(paths[0]));
  EXPECT_EQ(first[1], ReadBytes(paths[1]));
}

TEST_F(Undo, TheOldestStepsMakeRoomAndWhatIsLeftUndoesExactly) {
  std::size_t const budget = 64 * 1024;
  Begin(Starts()[2], budget);
  std::vector<State> states = {Now()};
  HTREEITEM const tools = Find(L"Tools");
  for (int change = 0; change < 400; ++change) {
    InsertItem(*engine, tools, (L"Item " + std::to_wstring(change)).c_str(), L"\\item.exe", L"-x", kShortcut, -1);
    states.push_back(Now());
    ASSERT_LE(history->UndoBytes(), budget);
  }
  std::size_t const kept = history->UndoSteps();
  EXPECT_GE(kept, 100u) << "at least a hundred ordinary steps";
  EXPECT_LT(kept, 400u) << "the oldest went";
  while (history->CanUndo()) history->Undo();
  EXPECT_TRUE(Same(states[400 - kept], Now())) << "the state the oldest kept step started from";
  EXPECT_EQ(0, questions);
}

TEST_F(Undo, AChangeTooLargeToUndoAsksFirstAndThenNothingBeforeItCanBeUndone) {
  std::size_t const budget = 64 * 1024;
  Begin(BigTools(300, 60), budget);
  InsertItem(*engine, Root(kRightMenu), L"Small", L"\\small.exe", L"", kShortcut, -1);
  ASSERT_TRUE(history->CanUndo());
  State const before = Now();
  for (auto const& change : std::vector<std::function<void()>>{
           [&] { Select(Find(L"Tools")); DeleteSelected(*engine); },
           [&] { DeleteMenu(*engine, kRightMenu); }}) {
    answer = false;
    int const asked = questions;
    change();
    EXPECT_EQ(asked + 1, questions) << "asked before";
    EXPECT_TRUE(Same(before, Now())) << "No leaves the menus as they were";
    EXPECT_EQ(1u, history->UndoSteps()) << "and what can be undone";
  }
  answer = true;
  Select(Find(L"Tools"));
  DeleteSelected(*engine);
  EXPECT_EQ(nullptr, Find(L"Tools")) << "Yes makes the change";
  EXPECT_FALSE(history->CanUndo()) << "nothing before it can be undone";
  EXPECT_FALSE(history->CanRedo());
  InsertItem(*engine, Root(kRightMenu), L"After", L"\\after.exe", L"", kShortcut, -1);
  EXPECT_EQ(1u, history->UndoSteps()) << "the next change can be undone";

  // A menu read again is not a change Undo knows of: the steps before it are let go.
  LoadMenus(*engine, kRightMenu);
  engine->DeleteMenuTree(kLeftMenu);
  engine->roots[kLeftMenu] = nullptr;
  State const reloaded = Now();
  history->Undo();
  EXPECT_TRUE(Same(reloaded, Now()));
  EXPECT_FALSE(history->CanUndo());
}

namespace {

// Makes the tree view refuse one item put in, the `nth` from now, as a tree view short of
// memory would; the items before and after it go in.
class RefusedInsert {
 public:
  // Refuses the `nth` insert, and with `andLater` every one after it too.
  RefusedInsert(HWND tree, int nth, bool andLater = false) : tree_(tree) {
    countdown_ = nth;
    andLater_ = andLater;
    refused = 0;
    previous_ = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(tree, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Proc)));
  }
  ~RefusedInsert() { SetWindowLongPtrW(tree_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_)); }
  RefusedInsert(RefusedInsert const&) = delete;
  RefusedInsert& operator=(RefusedInsert const&) = delete;

  static inline int refused = 0;

 private:
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == TVM_INSERTITEMW) {
      bool const nth = countdown_ > 0 && --countdown_ == 0;
      if (nth || (countdown_ == 0 && andLater_ && refused > 0)) {
        ++refused;
        return 0;
      }
    }
    return CallWindowProcW(previous_, window, message, wParam, lParam);
  }

  HWND tree_;
  static inline WNDPROC previous_ = nullptr;
  static inline int countdown_ = 0;
  static inline bool andLater_ = false;
};

// A whole menu file whose root holds the popup "Big" of `items` shortcuts of about 800 bytes each;
// a foreign one ends the popup with a record the editor would write otherwise.
Bytes BigMenu(std::u16string const& root, int items, bool foreign) {
  menufile::MenuFileWriter head;
  head.Record(Record(1, root));
  head.Record(Record(1, u"Big"));
  for (int i = 0; i < items; ++i)
    head.Record(Record(0, u"Item " + std::u16string(100, u'a' + i % 26), u"\\x.exe", std::u16string(300, u'p')));
  Bytes bytes = head.Bytes();
  if (foreign) Append(bytes, PaddedRecord(u"Chess", u"\\Games\\chess.exe"));
  menufile::MenuFileWriter tail;
  tail.EndList();
  tail.EndList();
  tail.EndList();
  Append(bytes, tail.Bytes());
  return bytes;
}

}  // namespace

TEST_F(Undo, ItemsPutBackGoInWholeOrNotAtAll) {
  Begin(Starts()[1]);
  // Games with its two shortcuts, and Empty after it: four items put in, each refused in turn.
  HTREEITEM const games = Find(L"Games");
  std::unique_ptr<ItemRecords> const records = ItemRecords::Copy(engine->ItemOf(games), 2);
  ASSERT_TRUE(records);
  std::wstring const before = TreeText();
  for (int nth = 1; nth <= 4; ++nth) {
    SCOPED_TRACE("item " + std::to_string(nth) + " refused");
    RefusedInsert refuse(tree, nth);
    EXPECT_EQ(nullptr, records->PutBack(*engine, Root(kLeftMenu), TVI_LAST)) << "told that they did not all go in";
    EXPECT_EQ(1, RefusedInsert::refused);
    EXPECT_EQ(before, TreeText()) << "none of them is left in";
  }
  HTREEITEM const first = records->PutBack(*engine, Root(kLeftMenu), TVI_LAST);
  ASSERT_NE(nullptr, first);
  EXPECT_EQ(TreeText(games), TreeText(first));
  EXPECT_EQ(TreeText(Find(L"Empty")), TreeText(engine->NextSibling(first)));
}

TEST_F(Undo, AStepThatCannotBePlayedWholeLeavesTheMenusAndTheHistoryAsTheyWere) {
  struct Case {
    char const* what;
    std::function<void()> change;
    bool redo;
    int refuse;  // the item put in that the tree refuses
  } const cases[] = {
      {"undo a delete, the popup's shortcut", [&] { Select(Find(L"Games")); DeleteSelected(*engine); }, false, 2},
      {"undo a delete all, the old root once the new one has gone", [&] { DeleteMenu(*engine, kRightMenu); }, false, 1},
      {"undo a delete all, an entry of the old root", [&] { DeleteMenu(*engine, kRightMenu); }, false, 3},
      {"redo a delete all, the new root once the old one has gone", [&] { DeleteMenu(*engine, kLeftMenu); }, true, 1},
      {"undo a restore, the old root's last entry",
       [&] {
         Bytes const left = ReadBytes(paths[kLeftMenu]);
         ReplaceMenu(*engine, kRightMenu, left.data(), left.size());
       },
       false, 5},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    // The menus the editor would write otherwise: Undo gives their files back byte for byte.
    Begin(Starts()[2]);
    Select(Root(kLeftMenu));
    InsertSeparator(*engine);
    State const unchanged = Now();
    c.change();
    State const changed = Now();
    ASSERT_EQ(2u, history->UndoSteps());
    if (c.redo) history->Undo();
    State const before = Now();
    std::size_t const undo = history->UndoSteps();
    std::size_t const redo = history->RedoSteps();
    {
      RefusedInsert refuse(tree, c.refuse);
      EXPECT_FALSE(c.redo ? history->Redo() : history->Undo()) << "told that it could not be made";
      ASSERT_EQ(1, RefusedInsert::refused);
    }
    EXPECT_TRUE(Same(before, Now())) << "the menus and their files as they were";
    EXPECT_EQ(undo, history->UndoSteps());
    EXPECT_EQ(redo, history->RedoSteps());
    // Nothing was lost: it plays whole once the tree takes the items.
    EXPECT_TRUE(c.redo ? history->Redo() : history->Undo());
    EXPECT_TRUE(Same(c.redo ? changed : unchanged, Now()));
    EXPECT_TRUE(c.redo ? history->Undo() : history->Redo());
    EXPECT_TRUE(Same(c.redo ? unchanged : changed, Now()));
  }
}

// A restore the tree refuses an item of is taken back whole, as an Undo that cannot be made
// whole is: the menu and its file as they were, nothing to undo, and the caller told.
TEST_F(Undo, ARestoreThatCannotBeMadeWholeIsTakenBackAndSaysSo) {
  struct Case {
    char const* what;
    int refuse;
  } const cases[] = {{"the root", 1}, {"the second item, with what is in it", 2}, {"the third item", 3}};
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    Begin(Starts()[2]);
    Select(Root(kLeftMenu));
    InsertSeparator(*engine);
    Bytes const left = ReadBytes(paths[kLeftMenu]);
    State const before = Now();
    std::size_t const undo = history->UndoSteps();
    bool notWhole = false;
    {
      RefusedInsert refuse(tree, c.refuse);
      EXPECT_FALSE(ReplaceMenu(*engine, kRightMenu, left.data(), left.size(), &notWhole));
      ASSERT_EQ(1, RefusedInsert::refused);
    }
    EXPECT_TRUE(notWhole) << "told that it could not be made whole";
    EXPECT_TRUE(Same(before, Now())) << "the menus and their files as they were";
    EXPECT_EQ(undo, history->UndoSteps());
    // Made whole once the tree takes every item.
    EXPECT_TRUE(ReplaceMenu(*engine, kRightMenu, left.data(), left.size(), &notWhole));
    EXPECT_FALSE(notWhole);
    EXPECT_EQ(left, ReadBytes(paths[kRightMenu])) << "the file is the copy restored";
    EXPECT_EQ(undo + 1, history->UndoSteps());
  }
}

// A step that fails part way and cannot even be taken back (the tree refuses every item from
// then on): it says it failed, the history that no longer describes the tree is dropped, and
// the files stay as they were before it. Once the tree takes items again, a change is made and
// saved as ever.
TEST_F(Undo, AStepThatCannotEvenBeTakenBackDropsTheHistoryAndLeavesTheFilesAsTheyWere) {
  struct Case {
    char const* what;
    int menu;
    bool redo;
  } const cases[] = {
      {"undo a delete all: the old root refused, then the new one it took out", kRightMenu, false},
      {"redo a delete all: the new root refused, then the old one it took out", kLeftMenu, true},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    Begin(Starts()[2]);
    Select(Root(kLeftMenu));
    InsertSeparator(*engine);
    DeleteMenu(*engine, c.menu);
    if (c.redo) {
      ASSERT_TRUE(history->Undo());
    }
    ASSERT_LT(0u, history->UndoSteps() + history->RedoSteps());
    State const before = Now();
    {
      RefusedInsert refuse(tree, 1, true);
      EXPECT_FALSE(c.redo ? history->Redo() : history->Undo()) << "told that it could not be made";
      ASSERT_EQ(2, RefusedInsert::refused) << "the step's insert and its take-back's";
    }
    EXPECT_EQ(0u, history->UndoSteps()) << "nothing left to undo over a tree the steps no longer describe";
    EXPECT_EQ(0u, history->RedoSteps());
    EXPECT_FALSE(history->CanUndo());
    EXPECT_FALSE(history->CanRedo());
    State const after = Now();
    for (int menu : {kRightMenu, kLeftMenu}) EXPECT_EQ(before.files[menu], after.files[menu]) << "menu " << menu << "'s file";
    // The other menu still takes a change, saved as ever, and that change can be undone.
    int const other = 1 - c.menu;
    ASSERT_NE(nullptr, Root(other));
    Select(Root(other));
    InsertSeparator(*engine);
    EXPECT_NE(before.files[other], ReadBytes(paths[other])) << "the change is saved";
    EXPECT_EQ(1u, history->UndoSteps());
    EXPECT_TRUE(history->Undo());
    EXPECT_EQ(before.files[other], ReadBytes(paths[other]));
  }
}

TEST_F(Undo, AChangeIsAskedAboutWhenItNeedsMoreThanUndoKeepsWithTheFileOfItsMenuKeptBeforeIt) {
  // A menu restored from a large file the editor would write otherwise, then a large delete in
  // the right menu. When the restore was in that menu, its file is what the delete is undone to,
  // even once the restore has gone to make room: the delete is asked about. When it was in the
  // other menu, the restore goes to make room and the delete is undone to the right menu's own
  // file: nothing to ask.
  std::size_t const budget = 256 * 1024;
  struct Case {
    char const* what;
    Start start;
    int restored;  // the menu the large file is restored in
    bool asked;
  } const cases[] = {
      {"the file restored in the menu of the delete", Starts()[1], kRightMenu, true},
      {"the file restored in the other menu", {"Big in the right menu", BigMenu(u"Popdeck", 240, false), Starts()[1].left},
       kLeftMenu, false},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    Begin(c.start, budget);
    Bytes const big = BigMenu(c.restored == kRightMenu ? u"Popdeck" : u"Left Menu", 240, true);
    ASSERT_TRUE(ReplaceMenu(*engine, c.restored, big.data(), big.size()));
    ASSERT_EQ(0, questions) << "the restore fits on its own";
    ASSERT_EQ(1u, history->UndoSteps());
    HTREEITEM const popup = engine->FirstChild(Root(kRightMenu));
    ASSERT_EQ(std::wstring(L"Big"), std::wstring(engine->ItemOf(popup)->Caption()));
    State const before = Now();
    answer = false;
    Select(popup);
    DeleteSelected(*engine);
    EXPECT_LE(history->UndoBytes(), budget);
    EXPECT_EQ(1u, history->UndoSteps()) << "what can be undone: the restore, or the delete once the restore made room";
    if (c.asked) {
      EXPECT_EQ(1, questions) << "asked before";
      EXPECT_TRUE(Same(before, Now())) << "No leaves the menus as they were";
    } else {
      EXPECT_EQ(0, questions);
      EXPECT_FALSE(Same(before, Now())) << "the delete is made";
      history->Undo();
      EXPECT_TRUE(Same(before, Now())) << "and undone";
    }
    questions = 0;
  }
}

// A large file made by hand restored in one menu with Yes to the question (nothing before it can
// be undone): the changes to the other menu are not asked about, since none is undone to that
// file, and can be undone; a change to the restored menu still counts it.
TEST_F(Undo, AFileKeptForOneMenuIsNotCountedAgainstChangesToTheOther) {
  std::size_t const budget = 256 * 1024;
  Begin(Starts()[1], budget);
  Bytes const big = BigMenu(u"Left Menu", 330, true);
  ASSERT_GT(big.size() + 32 * 1024, budget) << "the restore is too large to undo";
  answer = true;
  ASSERT_TRUE(ReplaceMenu(*engine, kLeftMenu, big.data(), big.size()));
  ASSERT_EQ(1, questions);
  ASSERT_EQ(0u, history->UndoSteps());
  State const restored = Now();
  for (std::size_t change = 1; change <= 3; ++change) {
    InsertItem(*engine, Root(kRightMenu), L"Notes", L"\\notes.exe", L"", kShortcut, -1);
    EXPECT_EQ(1, questions) << "change " << change << " to the other menu is not asked about";
    EXPECT_EQ(change, history->UndoSteps());
  }
  answer = false;
  InsertItem(*engine, Root(kLeftMenu), L"Notes", L"\\notes.exe", L"", kShortcut, -1);
  EXPECT_EQ(2, questions) << "a change to the restored menu is undone to its file";
  EXPECT_EQ(3u, history->UndoSteps());
  while (history->CanUndo()) history->Undo();
  EXPECT_TRUE(Same(restored, Now())) << "the left menu's file byte for byte, as restored";
}

// The tree shows a loaded shortcut with the common picture until the icon walk reaches it: OK on
// its settings left as they were is no change, even where its target has a picture of its own.
TEST_F(Undo, OKOnAnUnchangedShortcutWhoseTargetHasAPictureOfItsOwnChangesNothing) {
  Bytes right;
  {
    menufile::MenuFileWriter head;
    head.Record(Record(1, u"Popdeck"));
    head.Record(Record(0, u"Peek", u"\\Program Files\\Popdeck\\toolkit\\Peek.btr"));
    head.Record(Record(0, u"Light", std::u16string(u"|") + char16_t(4)));
    Append(right, head.Bytes());
    // A record the editor would write otherwise: the file is kept as it came.
    Append(right, PaddedRecord(u"Chess", u"\\Games\\chess.exe"));
    menufile::MenuFileWriter tail;
    tail.EndList();
    tail.EndList();
    Append(right, tail.Bytes());
  }
  Begin({"shortcuts with pictures of their own", right, Starts()[1].left});
  ASSERT_EQ(right, ReadBytes(paths[kRightMenu]));
  for (wchar_t const* caption : {L"Peek", L"Light"}) {
    SCOPED_TRACE(std::string(caption, caption + wcslen(caption)));
    MenuItem const* item = engine->ItemOf(Find(caption));
    ASSERT_NE(nullptr, item);
    ASSERT_NE(engine->Icons().IconFor(item->Target().c_str()), item->icon) << "the walk has not set it";
    State const before = Now();
    ApplyItemSettings(*engine, item->treeItem, item->Caption().c_str(), item->Target().c_str(), item->Parameters().c_str());
    EXPECT_TRUE(Same(before, Now())) << "the file byte for byte, the tree and the popups as they were";
    EXPECT_EQ(0u, history->UndoSteps());
  }
  // A changed text is a change, with the target's picture.
  HTREEITEM const peek = Find(L"Peek");
  std::wstring const target(engine->ItemOf(peek)->Target().c_str());
  ApplyItemSettings(*engine, peek, L"Peek at mail", target.c_str(), L"");
  EXPECT_EQ(1u, history->UndoSteps());
  EXPECT_EQ(target, engine->ItemOf(peek)->Target().c_str());
  EXPECT_EQ(kIconBatch, engine->ItemOf(peek)->icon);
}

TEST_F(Undo, AChangeThatChangesNothingLeavesAKeptFileAndWhatCanBeDoneAgain) {
  wchar_t folder[MAX_PATH] = {};
  ProgramFolder(folder, true);
  std::wstring const nothing = std::wstring(folder) + L"undo-nothing\\";
  CreateDirectoryW(nothing.c_str(), nullptr);
  CloseHandle(CreateFileW((nothing + L"notes.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  struct Case {
    char const* what;
    std::function<void()> change;
  } const cases[] = {
      {"a popup's settings closed with OK as they were", [&] { ApplyItemSettings(*engine, Find(L"Games"), L"Games", L"", L""); }},
      {"a root's settings closed with OK as they were",
       [&] { ApplyItemSettings(*engine, Root(kRightMenu), L"Popdeck", nullptr, nullptr); }},
      {"an import of a folder with nothing to import", [&] { ImportInto(*engine, Find(L"Games"), nothing.c_str()); }},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    // A menu the editor would write otherwise, a change to it undone: its file as it came.
    Begin(Starts()[2]);
    Bytes const file = ReadBytes(paths[kRightMenu]);
    InsertItem(*engine, Root(kRightMenu), L"Notes", L"\\notes.exe", L"", kShortcut, -1);
    State const changed = Now();
    history->Undo();
    State const before = Now();
    ASSERT_EQ(file, before.files[kRightMenu]);
    c.change();
    EXPECT_TRUE(Same(before, Now())) << "the file byte for byte, the tree and the popups as they were";
    EXPECT_EQ(0u, history->UndoSteps());
    ASSERT_EQ(1u, history->RedoSteps());
    history->Redo();
    EXPECT_TRUE(Same(changed, Now()));
  }
  DeleteFileW((nothing + L"notes.txt").c_str());
  RemoveDirectoryW(nothing.c_str());
}

// A popup with entries inside a paged, skinned popup that is built alone: deleted, cut to the
// other menu, and each brought back by Undo and taken out again by Redo. After each, nothing
// the popups look entries up in leads to a record that went, and every page is used.
TEST_F(Undo, APopupTakenOutAndBroughtBackInsideAnotherLeavesNoLookUpToRecordsThatWent) {
  popupOptions = std::make_unique<PopupOptions>(PopupOptions{true, 3, true, PageRoomOnScreen(true)});
  menufile::MenuFileWriter right;
  right.Record(Record(1, u"Popdeck"));
  right.Record(Record(1, u"Outer"));
  for (char16_t const* caption : {u"o1", u"o2", u"o3", u"o4"}) right.Record(Record(0, caption, u"\\o.exe"));
  right.Record(Record(1, u"Inner"));
  for (char16_t const* caption : {u"i1", u"i2", u"i3", u"i4", u"i5"}) right.Record(Record(0, caption, u"\\i.exe"));
  right.Record(Record(1, u"Deepest"));
  right.Record(Record(0, u"d1", u"\\d.exe"));
  right.Record(Record(0, u"d2", u"\\d.exe"));
  right.EndList();
  right.EndList();
  right.Record(Record(0, u"o5", u"\\o.exe"));
  right.EndList();
  right.EndList();
  right.EndList();

  struct Case {
    char const* name;
    std::function<void()> takeOut;
  } const cases[] = {
      {"delete", [&] {
         Select(Find(L"Inner"));
         DeleteSelected(*engine);
       }},
      {"cut and paste into the other menu", [&] {
         Select(Find(L"Inner"));
         CutSelected(*engine);
         Select(Root(kLeftMenu));
         PasteOnSelected(*engine);
       }},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.name);
    Begin({"a popup in a popup", right.Bytes(), {}});
    std::vector<HTREEITEM> const before = Items(true);
    // Checked too as each change is announced, before the popups are built again: the build
    // would hide a look-up or a popup left to records that went.
    engine->SetChangeListener([&](MenuEngine& changed, int menu, HTREEITEM within) {
      EXPECT_TRUE(popup_use::LookUpsLeadToLiveRecords(changed, before, false)) << "as the change is announced";
      EXPECT_TRUE(popup_use::PopupsHoldLiveMenus(changed, false)) << "as the change is announced";
      RebuildChanged(changed, menu, within, *popupOptions);
    });
    auto const check = [&](char const* when) {
      EXPECT_TRUE(popup_use::LookUpsLeadToLiveRecords(*engine, before)) << when;
      EXPECT_TRUE(popup_use::PopupsHoldLiveMenus(*engine)) << when;
      for (int menu : {kRightMenu, kLeftMenu}) EXPECT_LT(0, popup_use::UseEveryPage(*engine, menu)) << when;
    };
    c.takeOut();
    check("taken out");
    history->Undo();
    ASSERT_NE(nullptr, Find(L"d2"));
    EXPECT_EQ(kRightMenu, engine->MenuIndexOf(Find(L"Inner")));
    check("undone");
    history->Redo();
    HTREEITEM const inner = Find(L"Inner");
    if (c.name == std::string("delete")) {
      EXPECT_EQ(nullptr, inner);
    } else {
      EXPECT_EQ(kLeftMenu, engine->MenuIndexOf(inner));
    }
    check("done again");
    // New items take the tree items that went.
    Select(Root(kLeftMenu));
    for (int i = 0; i < 6; ++i) InsertSeparator(*engine);
    check("done again, then new items");
  }
}

// An entry names the item in the soft key's drop-down, which must not be wider than the
// screen: a caption of wide characters is cut to the screen's width too.
TEST_F(Undo, AnEntryIsNeverWiderThanTheScreenLeavesItRoomFor) {
  Begin(Starts()[1]);
  HFONT const font = CreateMenuFont();
  HDC const dc = GetDC(nullptr);
  HGDIOBJ const old = SelectObject(dc, font);
  for (wchar_t const* caption : {L"WWWWWWWWWWWWWWWWWWWWWWWWWWWW", L"0123456789012345678901234567", L"Mail"}) {
    SCOPED_TRACE(std::string(caption, caption + wcslen(caption)));
    ASSERT_NE(nullptr, Find(L"Former"));
    ApplyItemSettings(*engine, Find(L"Former"), caption, L"", L"");
    std::wstring const entry = UndoEntryText(*history, false);
    SIZE size = {};
    GetTextExtentPoint32W(dc, entry.c_str(), static_cast<int>(entry.size()), &size);
    EXPECT_LE(size.cx, PlainMenuTextWidth()) << std::string(entry.begin(), entry.end());
    EXPECT_EQ(0u, entry.find(L"Undo Edit ")) << std::string(entry.begin(), entry.end());
    history->Undo();
  }
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  DeleteObject(font);
}
