// The program killed at random moments while it rewrites a large menu file (after a move, or
// after an Undo or Redo of one): the file is always one of the menus that was saved, whole, and
// the next start shows all of it. Killing the
// process stops the program at any point of the save, but what it wrote is kept by the system
// as if the disk had it: this shows that no moment of a save leaves a half-written file in the
// menu's place, not what a battery running out does to writes the disk had not yet been given
// (the save flushes the new file before it moves it over the old one for that).
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "Phone.h"
#include "menu/EarlierCopies.h"
#include "menu/MenuRecord.h"
#include "resources/resource.h"

using namespace phone;

namespace {

int const kItems = 2000;
int const kKills = 50;
int const kUndoKills = 20;

std::u16string ItemCaption(int number) {
  char16_t text[16] = {};
  std::u16string caption = u"Item ";
  for (int digit = 3, value = number; digit >= 0; --digit, value /= 10) text[digit] = u'0' + value % 10;
  return caption + text;
}

// The captions of a sound right-key menu whose root holds every item directly.
::testing::AssertionResult ReadCaptions(std::vector<std::uint8_t> const& bytes, std::vector<std::u16string>& captions) {
  menufile::MenuFileContents const read = menufile::ParseMenuFile(bytes.data(), bytes.size());
  if (read.damaged) return ::testing::AssertionFailure() << "the file is damaged (" << bytes.size() << " bytes)";
  if (read.nodes.size() != static_cast<std::size_t>(kItems) + 1)
    return ::testing::AssertionFailure() << read.nodes.size() << " records instead of " << kItems + 1;
  captions.clear();
  for (std::size_t i = 1; i < read.nodes.size(); ++i) {
    if (read.nodes[i].parent != 0) return ::testing::AssertionFailure() << "record " << i << " is not under the root";
    captions.push_back(read.nodes[i].record.caption);
  }
  return ::testing::AssertionSuccess();
}

// A whole menu: sound, and every item of the menu before once, in the order that the moves
// made (each save holds the items the editor showed at that moment, none lost or doubled).
::testing::AssertionResult IsAWholeMenu(std::vector<std::u16string> const& before, std::vector<std::uint8_t> const& bytes) {
  std::vector<std::u16string> after;
  ::testing::AssertionResult const sound = ReadCaptions(bytes, after);
  if (!sound) return sound;
  std::vector<std::u16string> sortedBefore = before;
  std::vector<std::u16string> sortedAfter = after;
  std::sort(sortedBefore.begin(), sortedBefore.end());
  std::sort(sortedAfter.begin(), sortedAfter.end());
  if (sortedAfter != sortedBefore) return ::testing::AssertionFailure() << "an item is missing or doubled";
  return ::testing::AssertionSuccess();
}

class CrashedSave : public PhoneTest {
 protected:
  void SetUp() override {
    ResetMenuFiles();
    ASSERT_TRUE(NoKeySettings());
    menufile::MenuFileWriter writer;
    writer.Record(menufile::MenuRecord{1, u"Many", u"", u""});
    for (int i = 0; i < kItems; ++i) writer.Record(menufile::MenuRecord{0, ItemCaption(i), u"\\x.exe", u""});
    writer.EndList();
    writer.EndList();
    ASSERT_TRUE(WriteMenuFile(L"default.menu", writer.Bytes()));
    ASSERT_TRUE(shell.StartProgram(L"P:\\Windows\\phoneshell.exe", L""));
    ASSERT_TRUE(WaitUntil([] { return FindWindowW(L"Tray", L"Tray") != nullptr; }));
  }
  void TearDown() override {
    if (HWND editor = FindEditor()) {
      EXPECT_TRUE(CloseProgramOf(editor));
    }
    ClearSettings();
    ResetMenuFiles();
  }

  // Starts the program and waits until its editor is in front showing every item of both
  // menus; the tree view, or null.
  HWND StartAndShowAll(Program& program, LRESULT items) {
    if (!program.Start(L"")) return nullptr;
    HWND editor = nullptr;
    if (!WaitUntil([&] { return (editor = FindEditor()) != nullptr && GetForegroundWindow() == editor; })) return nullptr;
    HWND tree = GetDlgItem(editor, 1007);
    if (!WaitUntil([&] { return SendMessageW(tree, TVM_GETCOUNT, 0, 0) == items; })) return nullptr;
    return tree;
  }

  Program shell;
};

// Starts the program once: the left-key menu is made at the first start, and its entries count
// in the tree too. The items the tree then holds, or 0 when the start failed.
LRESULT ItemsAfterAFirstStart() {
  Program first;
  if (!first.Start(L"") || !WaitUntil([] { return !MenuFileRecords(L"left.menu").empty(); })) return 0;
  return static_cast<LRESULT>(kItems + 1 + MenuFileRecords(L"left.menu").size());
}

}  // namespace

TEST_F(CrashedSave, AMenuRewrittenAgainAndAgainAndKilledIsAlwaysASavedMenuWhole) {
  std::wstring const file = ProgramFolder() + L"default.menu";
  LRESULT const items = ItemsAfterAFirstStart();
  ASSERT_NE(0, items) << "the first start";

  std::random_device seeds;
  unsigned const seed = seeds();
  std::mt19937 random(seed);
  std::uniform_int_distribution<DWORD> moment(0, 60);
  SCOPED_TRACE("random seed " + std::to_string(seed));

  std::vector<std::uint8_t> before = ReadFileBytes(file);
  std::vector<std::u16string> captions;
  ASSERT_TRUE(ReadCaptions(before, captions));
  for (int kill = 0; kill < kKills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill + 1));
    Program program;
    HWND tree = StartAndShowAll(program, items);
    ASSERT_NE(nullptr, tree) << "the start after a kill shows every item";
    HWND editor = GetParent(tree);

    // The first item is selected and sent down again and again, a save each time.
    LPARAM const root = SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
    LPARAM const first = SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CHILD, root);
    ASSERT_NE(0, first);
    SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, first);
    ASSERT_EQ(first, SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    for (int move = 0; move < 200; ++move) PostMessageW(editor, WM_COMMAND, IDM_DOWN, 0);
    // Killed a random moment after the program has started saving.
    ASSERT_TRUE(WaitUntil([&] { return ReadFileBytes(file) != before; })) << "the moves are saved";
    Sleep(moment(random));
    program.Stop();
    ASSERT_FALSE(program.Running());

    std::vector<std::uint8_t> const after = ReadFileBytes(file);
    ASSERT_TRUE(IsAWholeMenu(captions, after));
    ASSERT_TRUE(ReadCaptions(after, captions));
    before = after;
  }
  Program last;
  ASSERT_NE(nullptr, StartAndShowAll(last, items));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((file + L".bak").c_str())) << "no start found the file damaged";
}

TEST_F(CrashedSave, AnUndoKilledWhileItSavesLeavesTheMenuBeforeOrAfterItWhole) {
  std::wstring const file = ProgramFolder() + L"default.menu";
  LRESULT const items = ItemsAfterAFirstStart();
  ASSERT_NE(0, items) << "the first start";

  std::random_device seeds;
  unsigned const seed = seeds();
  std::mt19937 random(seed);
  std::uniform_int_distribution<DWORD> moment(0, 60);
  SCOPED_TRACE("random seed " + std::to_string(seed));

  for (int kill = 0; kill < kUndoKills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill + 1));
    Program program;
    HWND tree = StartAndShowAll(program, items);
    ASSERT_NE(nullptr, tree) << "the start after a kill shows every item";
    HWND editor = GetParent(tree);
    std::vector<std::uint8_t> const before = ReadFileBytes(file);
    std::vector<std::u16string> captions;
    ASSERT_TRUE(ReadCaptions(before, captions));

    // The first item goes down a row, then that move is undone and done again and again.
    LPARAM const root = SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
    LPARAM const first = SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CHILD, root);
    ASSERT_NE(0, first);
    SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, first);
    PostMessageW(editor, WM_COMMAND, IDM_DOWN, 0);
    std::vector<std::uint8_t> moved;
    ASSERT_TRUE(WaitUntil([&] {
      moved = ReadFileBytes(file);
      return !moved.empty() && moved != before;
    })) << "the move is saved";
    ASSERT_TRUE(IsAWholeMenu(captions, moved));
    for (int i = 0; i < 100; ++i) {
      PostMessageW(editor, WM_COMMAND, IDM_UNDO, 0);
      PostMessageW(editor, WM_COMMAND, IDM_REDO, 0);
    }
    // Killed a random moment after the first Undo has saved.
    ASSERT_TRUE(WaitUntil([&] { return ReadFileBytes(file) == before; })) << "the Undo is saved";
    Sleep(moment(random));
    program.Stop();
    ASSERT_FALSE(program.Running());

    std::vector<std::uint8_t> const after = ReadFileBytes(file);
    ASSERT_TRUE(after == before || after == moved)
        << "the menu before the move or after it, byte for byte (" << after.size() << " bytes)";
  }
}

namespace {

int const kCopyKills = 20;

// The files of the folder of earlier menus, by name.
std::map<std::wstring, std::vector<std::uint8_t>> EarlierFiles() {
  std::map<std::wstring, std::vector<std::uint8_t>> files;
  std::wstring const folder = ProgramFolder() + L"Earlier\\";
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileW((folder + L"*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return files;
  do {
    if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) files[entry.cFileName] = ReadFileBytes(folder + entry.cFileName);
  } while (FindNextFileW(search, &entry));
  FindClose(search);
  return files;
}

// Whether a name is one the program gives a kept copy: "default." or "left.", digits, ".menu".
bool IsCopyName(std::wstring const& name) {
  return earlier::ParseCopyName(std::wstring_view(name)).has_value();
}

}  // namespace

// Each start's first save keeps the menu as it was among the earlier menus, through a temporary
// file; the program is killed at random moments around that first save. The copies kept before
// stay byte for byte (a copy the menu came back to moves up to the newest number), a new copy is
// the menu as the session found it, whole, a temporary file left behind is never taken for a
// copy, and the menu itself is always a saved menu, whole.
TEST_F(CrashedSave, AKillWhileAnEarlierCopyIsWrittenLeavesTheCopiesAndTheMenuWhole) {
  std::wstring const file = ProgramFolder() + L"default.menu";
  LRESULT const items = ItemsAfterAFirstStart();
  ASSERT_NE(0, items) << "the first start";

  std::random_device seeds;
  unsigned const seed = seeds();
  std::mt19937 random(seed);
  std::uniform_int_distribution<DWORD> moment(0, 40);
  SCOPED_TRACE("random seed " + std::to_string(seed));

  std::vector<std::u16string> captions;
  ASSERT_TRUE(ReadCaptions(ReadFileBytes(file), captions));
  int strays = 0;
  for (int kill = 0; kill < kCopyKills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill + 1));
    Program program;
    HWND tree = StartAndShowAll(program, items);
    ASSERT_NE(nullptr, tree) << "the start after a kill shows every item";
    HWND editor = GetParent(tree);
    std::vector<std::uint8_t> const before = ReadFileBytes(file);
    auto const copiesBefore = EarlierFiles();

    // The first item goes down: the session's first save, which keeps the copy first.
    LPARAM const root = SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
    LPARAM const first = SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CHILD, root);
    ASSERT_NE(0, first);
    SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, first);
    for (int move = 0; move < 20; ++move) PostMessageW(editor, WM_COMMAND, IDM_DOWN, 0);
    if (kill % 2 == 0) {
      // Every other kill lands as the new copy's temporary file appears (none appears when
      // the menu is the same as a kept copy): the moment the copy is being written.
      std::uint32_t newest = 0;
      for (auto const& [name, bytes] : copiesBefore) {
        if (auto const named = earlier::ParseCopyName(std::wstring_view(name)); named && named->menu == 0)
          newest = std::max(newest, named->number);
      }
      wchar_t temporary[MAX_PATH] = {};
      swprintf(temporary, MAX_PATH, L"%lsEarlier\\default.%06u.menu.tmp", ProgramFolder().c_str(), newest + 1);
      for (DWORD start = GetTickCount(); GetTickCount() - start < 3000;) {
        if (GetFileAttributesW(temporary) != INVALID_FILE_ATTRIBUTES) break;
        Sleep(0);
      }
      Sleep(moment(random) / 10);
    } else {
      Sleep(moment(random));
    }
    program.Stop();
    ASSERT_FALSE(program.Running());

    std::vector<std::uint8_t> const after = ReadFileBytes(file);
    ASSERT_TRUE(IsAWholeMenu(captions, after)) << "the menu";
    auto const copiesAfter = EarlierFiles();
    int added = 0;
    for (auto const& [name, bytes] : copiesAfter) {
      SCOPED_TRACE(std::string(name.begin(), name.end()));
      if (!IsCopyName(name)) {
        if (!copiesBefore.count(name)) ++strays;  // a temporary file this kill left: no copy
        continue;
      }
      ASSERT_TRUE(IsAWholeMenu(captions, bytes)) << "every copy is a whole menu";
      // A copy kept before may have moved to another number (the menu came back to it, which
      // makes it the newest), but it is the same bytes.
      bool const keptBefore = std::any_of(copiesBefore.begin(), copiesBefore.end(), [&](auto const& copy) {
        return IsCopyName(copy.first) && copy.second == bytes;
      });
      if (!keptBefore) {
        ++added;
        EXPECT_EQ(before, bytes) << "a new copy is the menu as the session found it";
      }
    }
    EXPECT_LE(added, 1);
    // Every copy kept before stays byte for byte, but for the oldest, which goes only to make
    // room for a new one.
    int lost = 0;
    for (auto const& [name, bytes] : copiesBefore) {
      if (!IsCopyName(name)) continue;
      bool const stays = std::any_of(copiesAfter.begin(), copiesAfter.end(), [&](auto const& copy) {
        return IsCopyName(copy.first) && copy.second == bytes;
      });
      lost += stays ? 0 : 1;
    }
    EXPECT_LE(lost, added) << "a copy kept before stays byte for byte";
    ASSERT_TRUE(ReadCaptions(after, captions));
  }
  // The next session lists what is kept: no copy is damaged, and no temporary file counts.
  Program last;
  HWND tree = StartAndShowAll(last, items);
  ASSERT_NE(nullptr, tree);
  for (auto const& [name, bytes] : EarlierFiles()) {
    if (IsCopyName(name)) {
      EXPECT_TRUE(IsAWholeMenu(captions, bytes)) << std::string(name.begin(), name.end());
    }
  }
  std::cout << "[          ] " << strays << " of " << kCopyKills << " kills left a copy's temporary file behind\n";
}

namespace {

int const kBatchCommands = 500;
std::wstring const kBigBatch = ProgramFolder() + L"toolkit\\Big.btr";

// The batch file with its commands "s1" to "sN", the first two swapped when `swapped`.
std::vector<std::uint8_t> BigBatch(bool swapped) {
  std::wstring text = L"\xFEFF";
  for (int i = 1; i <= kBatchCommands; ++i) {
    int const number = !swapped || i > 2 ? i : 3 - i;
    text += L"s" + std::to_wstring(number) + L"\r\n";
  }
  std::vector<std::uint8_t> bytes;
  for (wchar_t unit : text) {
    bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
  return bytes;
}

class CrashedBatchSave : public CrashedSave {
 protected:
  void SetUp() override {
    CrashedSave::SetUp();
    ResetMenuFiles();  // the default menus start faster than the large one
  }
  void TearDown() override {
    CrashedSave::TearDown();
    DeleteFileW(kBigBatch.c_str());
  }
};

}  // namespace

// Slow (a start, the batch manager and the batch editor for every kill): tools/long-run runs it.
TEST_F(CrashedBatchSave, DISABLED_ABatchSavedFromItsEditorAndKilledIsAlwaysASavedBatchWhole) {
  std::vector<std::uint8_t> const original = BigBatch(false);
  std::vector<std::uint8_t> const swapped = BigBatch(true);
  ASSERT_TRUE(WriteWholeFile(kBigBatch, std::string(original.begin(), original.end())));
  std::random_device seeds;
  unsigned const seed = seeds();
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> completeSaves(0, 2);
  std::uniform_int_distribution<DWORD> moment(0, 20);
  SCOPED_TRACE("random seed " + std::to_string(seed));

  for (int kill = 0; kill < kKills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill + 1));
    Program program;
    ASSERT_TRUE(program.Start(L""));
    HWND editor = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (editor = FindEditor()) != nullptr && GetForegroundWindow() == editor; }));
    HWND manager = nullptr;
    ASSERT_TRUE(OpenBatchManager(editor, manager));
    ASSERT_TRUE(SelectListRow(GetDlgItem(manager, IDC_COMMAND_LIST), L"Big"));

    // Opened, its first command moved down and saved, a few times; the last save is killed.
    int const saves = completeSaves(random) + 1;
    for (int save = 1; save <= saves; ++save) {
      PostMessageW(manager, WM_COMMAND, IDM_BATCH_EDIT, 0);
      HWND batch = nullptr;
      ASSERT_TRUE(WaitUntil([&] {
        batch = GetForegroundWindow();
        return batch && batch != manager && GetDlgItem(batch, 1028) != nullptr &&
               SendMessageW(GetDlgItem(batch, IDC_COMMAND_LIST), LVM_GETITEMCOUNT, 0, 0) == kBatchCommands;
      }));
      PostMessageW(batch, WM_COMMAND, IDM_BATCH_DOWN, 0);
      PostMessageW(batch, WM_COMMAND, IDM_SAVE, 0);
      if (save < saves) {
        ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == manager; }));
      } else {
        Sleep(moment(random));
        program.Stop();
        ASSERT_FALSE(program.Running());
      }
    }
    std::vector<std::uint8_t> const after = ReadFileBytes(kBigBatch);
    EXPECT_TRUE(after == original || after == swapped) << "a saved batch, whole (" << after.size() << " bytes)";
    if (HasFailure()) return;
  }
}
