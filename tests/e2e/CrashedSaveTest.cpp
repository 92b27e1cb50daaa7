// The program killed at random moments while it rewrites a large menu file, as a phone whose
// battery runs out would: the file is always one of the menus that was saved, whole, and the
// next start shows all of it.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <random>
#include <string>
#include <vector>

#include "Phone.h"
#include "menu/MenuRecord.h"
#include "resources/resource.h"

using namespace phone;

namespace {

int const kItems = 2000;
int const kKills = 50;

std::u16string ItemCaption(int number) {
  char16_t text[16] = {};
  std::u16string caption = u"Item ";
  for (int digit = 3, value = number; digit >= 0; --digit, value /= 10) text[digit] = u'0' + value % 10;
  return caption + text;
}

std::vector<std::uint8_t> ReadBytes(std::wstring const& path) {
  std::vector<std::uint8_t> bytes;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                            0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return bytes;
  bytes.resize(GetFileSize(file, nullptr));
  DWORD got = 0;
  ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
  CloseHandle(file);
  bytes.resize(got);
  return bytes;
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

// One of the menus saved while the first item went down step by step: the menu before with its
// first item some rows further down (none for the menu before itself), every item once.
::testing::AssertionResult IsASavedMenu(std::vector<std::u16string> const& before, std::vector<std::uint8_t> const& bytes) {
  std::vector<std::u16string> after;
  ::testing::AssertionResult const sound = ReadCaptions(bytes, after);
  if (!sound) return sound;
  std::vector<std::u16string> expected(before.begin() + 1, before.end());
  for (std::size_t row = 0; row <= expected.size(); ++row) {
    if (row < after.size() && after[row] == before[0]) {
      expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(row), before[0]);
      if (after == expected) return ::testing::AssertionSuccess();
      break;
    }
  }
  return ::testing::AssertionFailure() << "the items are not the menu before with its first item moved down";
}

class CrashedSave : public PhoneTest {
 protected:
  void SetUp() override {
    ClearSettings();
    ResetMenuFiles();
    ASSERT_TRUE(SetSetting(L"Enabled", 0));
    ASSERT_TRUE(SetSetting(L"AutoRegister", 0));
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

}  // namespace

TEST_F(CrashedSave, AMenuRewrittenAgainAndAgainAndKilledIsAlwaysASavedMenuWhole) {
  std::wstring const file = ProgramFolder() + L"default.menu";
  // The left-key menu is made at the first start; its entries count in the tree too.
  LRESULT items = 0;
  {
    Program first;
    ASSERT_TRUE(first.Start(L""));
    ASSERT_TRUE(WaitUntil([] { return !MenuFileRecords(L"left.menu").empty(); }));
    items = static_cast<LRESULT>(kItems + 1 + MenuFileRecords(L"left.menu").size());
  }

  std::random_device seeds;
  unsigned const seed = seeds();
  std::mt19937 random(seed);
  std::uniform_int_distribution<DWORD> moment(0, 60);
  SCOPED_TRACE("random seed " + std::to_string(seed));

  std::vector<std::uint8_t> before = ReadBytes(file);
  std::vector<std::u16string> captions;
  ASSERT_TRUE(ReadCaptions(before, captions));
  for (int kill = 0; kill < kKills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill + 1));
    Program program;
    HWND tree = StartAndShowAll(program, items);
    ASSERT_NE(nullptr, tree) << "the start after a kill shows every item";
    HWND editor = GetParent(tree);

    // The first item is selected and sent down again and again, a save each time.
    HTREEITEM const root = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    PressKey(VK_DOWN);
    ASSERT_TRUE(WaitUntil([&] {
      HTREEITEM caret = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
      return caret && SendMessageW(tree, TVM_GETNEXTITEM, TVGN_PARENT, reinterpret_cast<LPARAM>(caret)) ==
                          reinterpret_cast<LRESULT>(root);
    }));
    for (int move = 0; move < 200; ++move) PostMessageW(editor, WM_COMMAND, IDM_DOWN, 0);
    // Killed a random moment after the program has started saving.
    ASSERT_TRUE(WaitUntil([&] { return ReadBytes(file) != before; })) << "the moves are saved";
    Sleep(moment(random));
    program.Stop();
    ASSERT_FALSE(program.Running());

    std::vector<std::uint8_t> const after = ReadBytes(file);
    ASSERT_TRUE(IsASavedMenu(captions, after));
    ASSERT_TRUE(ReadCaptions(after, captions));
    before = after;
  }
  Program last;
  ASSERT_NE(nullptr, StartAndShowAll(last, items));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((file + L".bak").c_str())) << "no start found the file damaged";
}
