// The earlier menus on real files: the copies kept in a folder, their bounds, the copies left
// out, and the sessions of a real editor tree that keep them.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TestWindows.h"
#include "editor/EarlierMenusDialog.h"
#include "history/ReplaceMenu.h"
#include "menu/EarlierMenus.h"
#include "menu/MenuEditing.h"
#include "menu/MenuEngine.h"
#include "menu/MenuFile.h"
#include "menu/MenuItem.h"
#include "menu/MenuRecord.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes ReadAll(std::wstring const& path) {
  FileBytes bytes;
  if (!ReadFileBytes(path.c_str(), bytes, 64u * 1024u * 1024u)) return {};
  return Bytes(bytes.begin(), bytes.end());
}

bool WriteAll(std::wstring const& path, Bytes const& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool const wrote = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                     written == bytes.size();
  CloseHandle(file);
  return wrote;
}

// A menu file "caption(child,child(...))", as the file holds it; empty when it is no menu.
std::wstring Shape(Bytes const& bytes) {
  auto const nodes = menufile::ParseMenuFile(bytes.data(), bytes.size()).nodes;
  std::vector<std::wstring> shapes(nodes.size());
  for (int i = static_cast<int>(nodes.size()) - 1; i >= 0; --i) {
    std::wstring children;
    for (std::size_t j = i + 1; j < nodes.size(); ++j)
      if (nodes[j].parent == i) children += (children.empty() ? L"" : L",") + shapes[j];
    auto const& caption = nodes[i].record.caption;
    shapes[i] = std::wstring(caption.begin(), caption.end()) + (children.empty() ? L"" : L"(" + children + L")");
  }
  return shapes.empty() ? L"" : shapes[0];
}

// A menu "Popdeck" with `items` shortcuts "Item 1", "Item 2"... under its root.
Bytes Version(int items, std::u16string root = u"Popdeck") {
  menufile::MenuFileWriter writer;
  writer.Record(menufile::MenuRecord{1, root, u"", u""});
  for (int i = 1; i <= items; ++i) {
    std::string const name = "Item " + std::to_string(i);
    writer.Record(menufile::MenuRecord{0, std::u16string(name.begin(), name.end()), u"\\x.exe", u""});
  }
  writer.EndList();
  writer.EndList();
  return writer.Bytes();
}

// Removes a folder and the files in it (no deeper folders).
void RemoveFolder(std::wstring const& folder) {
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &entry);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      std::wstring const path = folder + L"\\" + entry.cFileName;
      if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) DeleteFileW(path.c_str());
      else if (entry.cFileName[0] != L'.') RemoveDirectoryW(path.c_str());
    } while (FindNextFileW(search, &entry));
    FindClose(search);
  }
  RemoveDirectoryW(folder.c_str());
}

// The names of the files in a folder, sorted.
std::vector<std::wstring> FilesIn(std::wstring const& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(entry.cFileName);
  } while (FindNextFileW(search, &entry));
  FindClose(search);
  std::sort(names.begin(), names.end());
  return names;
}

std::wstring NameOf(int menu, std::uint32_t number) {
  std::string const name = earlier::CopyName(menu, number);
  return std::wstring(name.begin(), name.end());
}

// Copies `first` to `last` of a menu, as the folder would list them.
std::vector<std::wstring> CopyFiles(int menu, std::uint32_t first, std::uint32_t last) {
  std::vector<std::wstring> names;
  for (std::uint32_t number = first; number <= last; ++number) names.push_back(NameOf(menu, number));
  return names;
}

std::vector<std::wstring> Joined(std::vector<std::wstring> a, std::vector<std::wstring> const& b) {
  a.insert(a.end(), b.begin(), b.end());
  std::sort(a.begin(), a.end());
  return a;
}

// A folder of copies and the two menu files they are copies of, in a temporary folder.
class EarlierStore : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temporary[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temporary);
    top = std::wstring(temporary) + L"popdeck-earlier-" + std::to_wstring(GetCurrentProcessId());
    RemoveFolder(top + L"\\Earlier");
    RemoveFolder(top);
    ASSERT_TRUE(CreateDirectoryW(top.c_str(), nullptr));
    folder = top + L"\\Earlier";
    menus[0] = top + L"\\default.menu";
    menus[1] = top + L"\\left.menu";
  }
  void TearDown() override {
    RemoveFolder(folder);
    RemoveFolder(top);
  }

  // Writes menu `menu`'s file and keeps it.
  bool Keep(int menu, Bytes const& bytes, earlier::Limits const& limits = {}) {
    EXPECT_TRUE(WriteAll(menus[menu], bytes));
    return KeepEarlierMenu(folder.c_str(), menu, menus[menu].c_str(), limits);
  }
  Bytes Copy(int menu, std::uint32_t number) { return ReadAll(folder + L"\\" + NameOf(menu, number)); }

  std::wstring top;
  std::wstring folder;
  std::wstring menus[2];
};

}  // namespace

TEST_F(EarlierStore, TenCopiesOfEachMenuTheOldestGoFirst) {
  for (int version = 1; version <= 12; ++version) ASSERT_TRUE(Keep(0, Version(version))) << version;
  EXPECT_EQ(CopyFiles(0, 3, 12), FilesIn(folder));
  EXPECT_EQ(Version(12), Copy(0, 12));
  EXPECT_EQ(Version(3), Copy(0, 3));

  // The left menu's copies are counted apart: they push none of the right menu's out.
  for (int version = 1; version <= 3; ++version) ASSERT_TRUE(Keep(1, Version(version, u"Left Menu")));
  EXPECT_EQ(Joined(CopyFiles(0, 3, 12), CopyFiles(1, 1, 3)), FilesIn(folder));

  EarlierMenuList const list = ListEarlierMenus(folder.c_str());
  ASSERT_EQ(13u, list.copies.size());
  EXPECT_EQ(0u, list.damaged);
  EXPECT_EQ(0u, list.missing);
  // Newest first: the left menu's were kept last.
  EXPECT_EQ(1, list.copies[0].menu);
  EXPECT_EQ(3u, list.copies[0].number);
  EXPECT_EQ(3u, list.copies[0].items);
  auto const right = std::find_if(list.copies.begin(), list.copies.end(), [](EarlierMenu const& c) { return c.menu == 0; });
  ASSERT_NE(list.copies.end(), right);
  EXPECT_EQ(12u, right->number);
  EXPECT_EQ(12u, right->items);
  EXPECT_EQ(3u, list.copies.back().items) << "the oldest right copy";
}

TEST_F(EarlierStore, NoCopyIsTheSameAsAnyKeptCopyOfItsMenu) {
  ASSERT_TRUE(Keep(0, Version(1)));
  ASSERT_TRUE(Keep(0, Version(1)));
  EXPECT_EQ(CopyFiles(0, 1, 1), FilesIn(folder)) << "the same menu again";
  ASSERT_TRUE(Keep(0, Version(2)));
  ASSERT_TRUE(Keep(0, Version(1)));
  EXPECT_EQ(CopyFiles(0, 1, 2), FilesIn(folder)) << "the same as an older copy";
  EXPECT_EQ(Version(1), Copy(0, 2)) << "which is now the newest";
  EXPECT_EQ(Version(2), Copy(0, 1));
  ASSERT_TRUE(Keep(0, Version(3)));
  EXPECT_EQ(CopyFiles(0, 1, 3), FilesIn(folder)) << "a menu kept nowhere yet takes the next number";
  EXPECT_EQ(Version(3), Copy(0, 3));
  // The other menu's copies are not its own: the same bytes are kept for it.
  ASSERT_TRUE(Keep(1, Version(1)));
  EXPECT_EQ(Joined(CopyFiles(0, 1, 3), CopyFiles(1, 1, 1)), FilesIn(folder));
  // A copy of the same size with other bytes is no match.
  ASSERT_TRUE(Keep(0, Version(3, u"Popdecx")));
  EXPECT_EQ(Joined(CopyFiles(0, 1, 4), CopyFiles(1, 1, 1)), FilesIn(folder));
}

// The menu the same as an older copy (restored from it, and now kept before a write): that
// copy becomes the newest, kept now, and the newer ones move down a number in their order, so
// that the state the user chose goes no sooner than any session's, and no copy is missing.
TEST_F(EarlierStore, AMenuTheSameAsAnOlderCopyMakesItTheNewestKeptNow) {
  for (int version = 1; version <= 5; ++version) ASSERT_TRUE(Keep(0, Version(version)));
  SYSTEMTIME const longAgo = {2020, 1, 3, 1, 12, 0, 0, 0};
  FILETIME stamp;
  ASSERT_TRUE(SystemTimeToFileTime(&longAgo, &stamp));
  HANDLE file = CreateFileW((folder + L"\\" + NameOf(0, 2)).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, file);
  ASSERT_TRUE(SetFileTime(file, nullptr, nullptr, &stamp));
  CloseHandle(file);

  ASSERT_TRUE(Keep(0, Version(2)));
  EXPECT_EQ(CopyFiles(0, 1, 5), FilesIn(folder));
  for (auto const& [number, version] : {std::pair{1u, 1}, {2u, 3}, {3u, 4}, {4u, 5}, {5u, 2}})
    EXPECT_EQ(Version(version), Copy(0, number)) << "copy " << number;
  EarlierMenuList const list = ListEarlierMenus(folder.c_str());
  EXPECT_EQ(0u, list.missing) << "no number is left empty";
  ASSERT_EQ(5u, list.copies.size());
  EXPECT_EQ(5u, list.copies[0].number);
  EXPECT_EQ(2u, list.copies[0].items);
  ULARGE_INTEGER const kept = {{list.copies[0].kept.dwLowDateTime, list.copies[0].kept.dwHighDateTime}};
  ULARGE_INTEGER const old = {{stamp.dwLowDateTime, stamp.dwHighDateTime}};
  EXPECT_GT(kept.QuadPart, old.QuadPart) << "its time is now, not the old copy's";

  // Nine sessions later it is still there, as long as the copy of any of those sessions.
  for (int version = 6; version <= 14; ++version) ASSERT_TRUE(Keep(0, Version(version)));
  EXPECT_EQ(CopyFiles(0, 5, 14), FilesIn(folder));
  EXPECT_EQ(Version(2), Copy(0, 5));
}

// Two names of one number ("default.000012.menu", "default.0000012.menu") are one copy: listed
// once, counted once against the limits, and gone together.
TEST_F(EarlierStore, OneCopyForEachNumberWhateverItsDigits) {
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  ASSERT_TRUE(WriteAll(folder + L"\\default.000011.menu", Version(1)));
  ASSERT_TRUE(WriteAll(folder + L"\\default.000012.menu", Version(2)));
  ASSERT_TRUE(WriteAll(folder + L"\\default.0000012.menu", Version(2)));
  ASSERT_TRUE(WriteAll(folder + L"\\left.000000007.menu", Version(3, u"Left Menu")));
  EarlierMenuList list = ListEarlierMenus(folder.c_str());
  std::vector<std::pair<int, std::uint32_t>> listed;
  for (EarlierMenu const& copy : list.copies) listed.push_back({copy.menu, copy.number});
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ((std::vector<std::pair<int, std::uint32_t>>{{0, 11}, {0, 12}, {1, 7}}), listed);
  auto const twelve = std::find_if(list.copies.begin(), list.copies.end(), [](EarlierMenu const& c) { return c.number == 12; });
  ASSERT_NE(list.copies.end(), twelve);
  EXPECT_EQ(folder + L"\\default.000012.menu", twelve->path) << "under the name the program gives it";
  EXPECT_EQ(0u, list.missing);

  // Two copies a menu: 12 and the new 13 stay, 11 goes.
  ASSERT_TRUE(Keep(0, Version(3), {2, earlier::kBytesPerMenu}));
  EXPECT_EQ((std::vector<std::wstring>{L"default.0000012.menu", L"default.000012.menu", L"default.000013.menu",
                                       L"left.000000007.menu"}),
            FilesIn(folder));
  ASSERT_TRUE(Keep(0, Version(4), {2, earlier::kBytesPerMenu}));
  EXPECT_EQ((std::vector<std::wstring>{L"default.000013.menu", L"default.000014.menu", L"left.000000007.menu"}),
            FilesIn(folder))
      << "both names of 12 go";
}

TEST_F(EarlierStore, AMenuThatIsMissingDamagedOrTooLargeIsNotKept) {
  ASSERT_TRUE(Keep(0, Version(2)));
  Bytes const kept = Copy(0, 1);
  Bytes const whole = Version(3);
  Bytes const cut(whole.begin(), whole.end() - 4);  // a file the reader takes, but not whole
  earlier::Limits const small = {10, Version(2).size()};
  struct Case {
    char const* what;
    bool write;
    Bytes bytes;
    earlier::Limits limits;
  } const cases[] = {
      {"a missing menu", false, {}, {}},
      {"a damaged menu", true, cut, {}},
      {"an empty menu file", true, {}, {}},
      {"a menu larger than the bound", true, whole, small},
  };
  for (auto const& c : cases) {
    DeleteFileW(menus[0].c_str());
    if (c.write) {
      ASSERT_TRUE(WriteAll(menus[0], c.bytes)) << c.what;
    }
    EXPECT_TRUE(KeepEarlierMenu(folder.c_str(), 0, menus[0].c_str(), c.limits)) << c.what << ": nothing more to do";
    EXPECT_EQ(CopyFiles(0, 1, 1), FilesIn(folder)) << c.what;
    EXPECT_EQ(kept, Copy(0, 1)) << c.what;
  }
}

TEST_F(EarlierStore, TheBytesBoundLetsTheOldestGo) {
  // Five menus of one size: "Version A" to "Version E".
  std::vector<Bytes> versions;
  for (char16_t letter = u'A'; letter <= u'E'; ++letter) versions.push_back(Version(4, std::u16string(u"Version ") + letter));
  std::uint64_t const size = versions[0].size();
  struct Case {
    std::uint64_t bytes;
    std::uint32_t oldest;  // of copies 1 to 5
  } const cases[] = {{5 * size, 1}, {3 * size, 3}, {3 * size - 1, 4}, {size, 5}};
  for (auto const& c : cases) {
    RemoveFolder(folder);
    for (Bytes const& version : versions) ASSERT_TRUE(Keep(0, version, {10, c.bytes}));
    EXPECT_EQ(CopyFiles(0, c.oldest, 5), FilesIn(folder)) << c.bytes << " bytes";
    EXPECT_EQ(versions[4], Copy(0, 5));
  }
  // The default bound: ten copies of a menu of 2,000 shortcuts with captions of 20 characters
  // and targets of 44 fit in it.
  menufile::MenuFileWriter large;
  large.Record(menufile::MenuRecord{1, u"Popdeck", u"", u""});
  for (int i = 0; i < 2000; ++i)
    large.Record(menufile::MenuRecord{0, u"Shortcut number 1234", u"\\Program Files\\Some Program\\program1234.exe", u""});
  large.EndList();
  large.EndList();
  EXPECT_GE(earlier::kBytesPerMenu, 10u * large.Bytes().size());
}

TEST_F(EarlierStore, AWriteThatFailsLeavesTheOldCopies) {
  for (int version = 1; version <= 10; ++version) ASSERT_TRUE(Keep(0, Version(version)));
  std::vector<Bytes> before;
  for (std::uint32_t number = 1; number <= 10; ++number) before.push_back(Copy(0, number));

  // Something in the way of the new copy's temporary file.
  std::wstring const blocker = folder + L"\\" + NameOf(0, 11) + L".tmp";
  ASSERT_TRUE(CreateDirectoryW(blocker.c_str(), nullptr));
  EXPECT_FALSE(Keep(0, Version(11))) << "the copy could not be written";
  RemoveDirectoryW(blocker.c_str());
  EXPECT_EQ(CopyFiles(0, 1, 10), FilesIn(folder)) << "no copy went, none was added";
  for (std::uint32_t number = 1; number <= 10; ++number) EXPECT_EQ(before[number - 1], Copy(0, number)) << number;

  // Once the way is clear the same menu is kept, and the oldest goes.
  EXPECT_TRUE(Keep(0, Version(11)));
  EXPECT_EQ(CopyFiles(0, 2, 11), FilesIn(folder));

  // A folder that cannot be made: a file has its name.
  std::wstring const elsewhere = top + L"\\Blocked";
  ASSERT_TRUE(WriteAll(elsewhere, {1, 2, 3}));
  EXPECT_FALSE(KeepEarlierMenu(elsewhere.c_str(), 0, menus[0].c_str()));
  EXPECT_EQ((Bytes{1, 2, 3}), ReadAll(elsewhere));
  DeleteFileW(elsewhere.c_str());
}

// The phone's clock set back between two sessions: the copies' times no longer follow their
// numbers, and the list still shows each menu's copies in the order they were kept.
TEST_F(EarlierStore, AClockSetBackLeavesEachMenusCopiesInTheOrderTheyWereKept) {
  for (int version = 1; version <= 3; ++version) ASSERT_TRUE(Keep(0, Version(version)));
  for (int version = 1; version <= 2; ++version) ASSERT_TRUE(Keep(1, Version(version, u"Left Menu")));
  // Minutes from a day in 2026, as the copies' files say: right 1 and 2 before the clock was
  // reset, right 3 and left 2 after it; left 1 between.
  struct Time {
    int menu;
    std::uint32_t number;
    int minute;
  } const times[] = {{0, 1, 600}, {0, 2, 610}, {1, 1, 605}, {0, 3, 10}, {1, 2, 20}};
  for (Time const& time : times) {
    SYSTEMTIME clock = {2026, 12, 5, 18, static_cast<WORD>(time.minute / 60), static_cast<WORD>(time.minute % 60), 0, 0};
    FILETIME stamp;
    ASSERT_TRUE(SystemTimeToFileTime(&clock, &stamp));
    HANDLE file = CreateFileW((folder + L"\\" + NameOf(time.menu, time.number)).c_str(), FILE_WRITE_ATTRIBUTES, 0,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &stamp));
    CloseHandle(file);
  }
  // Each menu by number; between the menus the times decide, as far as they can.
  std::vector<std::pair<int, std::uint32_t>> listed;
  for (EarlierMenu const& copy : ListEarlierMenus(folder.c_str()).copies) listed.push_back({copy.menu, copy.number});
  EXPECT_EQ((std::vector<std::pair<int, std::uint32_t>>{{1, 2}, {1, 1}, {0, 3}, {0, 2}, {0, 1}}), listed);
}

TEST_F(EarlierStore, DamagedAndMissingCopiesAreLeftOutWithACount) {
  for (int version = 1; version <= 6; ++version) ASSERT_TRUE(Keep(0, Version(version)));
  ASSERT_TRUE(Keep(1, Version(1, u"Left Menu")));
  // Copy 5 becomes rubbish, copy 6 loses its end, copy 2 goes; other files are no copies.
  ASSERT_TRUE(WriteAll(folder + L"\\" + NameOf(0, 5), {7, 0, 0, 0, 1}));
  Bytes const six = Copy(0, 6);
  ASSERT_TRUE(WriteAll(folder + L"\\" + NameOf(0, 6), Bytes(six.begin(), six.end() - 4)));
  ASSERT_TRUE(DeleteFileW((folder + L"\\" + NameOf(0, 2)).c_str()));
  ASSERT_TRUE(WriteAll(folder + L"\\notes.txt", {1}));
  ASSERT_TRUE(WriteAll(folder + L"\\default.menu", Version(9)));

  EarlierMenuList const list = ListEarlierMenus(folder.c_str());
  EXPECT_EQ(2u, list.damaged);
  EXPECT_EQ(1u, list.missing);
  std::vector<std::pair<int, std::uint32_t>> listed;
  for (EarlierMenu const& copy : list.copies) listed.push_back({copy.menu, copy.number});
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ((std::vector<std::pair<int, std::uint32_t>>{{0, 1}, {0, 3}, {0, 4}, {1, 1}}), listed);

  // A listed copy is read again before it is used, and used only while it is whole.
  auto const four = std::find_if(list.copies.begin(), list.copies.end(),
                                 [](EarlierMenu const& c) { return c.menu == 0 && c.number == 4; });
  ASSERT_NE(list.copies.end(), four);
  FileBytes bytes;
  ASSERT_TRUE(ReadEarlierMenu(*four, bytes));
  EXPECT_EQ(Version(4), Bytes(bytes.begin(), bytes.end()));
  ASSERT_TRUE(WriteAll(four->path, {1, 2, 3, 4}));
  EXPECT_FALSE(ReadEarlierMenu(*four, bytes));
  EXPECT_TRUE(bytes.empty());
  ASSERT_TRUE(DeleteFileW(four->path.c_str()));
  EXPECT_FALSE(ReadEarlierMenu(*four, bytes));
}

namespace {

// The editor's tree over the program's own menu files, whose earlier copies go to the
// program's folder of earlier menus; each engine is one editing session.
class EarlierSessions : public ::testing::Test {
 protected:
  void SetUp() override {
    owner = testing_windows::CreateOwner();
    tree = testing_windows::CreateTreeView(owner);
    ASSERT_TRUE(EarlierFolder(folder));
    RemoveFolder(folder);
    for (int menu : {kRightMenu, kLeftMenu}) {
      MenuFilePath(menu, paths[menu]);
      DeleteFileW(paths[menu]);
    }
    StartSession();
  }
  void TearDown() override {
    delete engine;
    DestroyWindow(owner);
    for (auto const* path : paths) DeleteFileW(path);
    RemoveFolder(folder);
  }

  // Ends the session there is and starts another, as a restart of the program does.
  void StartSession() {
    delete engine;
    engine = new MenuEngine(owner, tree);
    ASSERT_TRUE(LoadMenus(*engine, kRightMenu));
  }
  void Add(int menu, wchar_t const* caption) {
    ASSERT_NE(nullptr, InsertItem(*engine, engine->roots[menu], caption, L"\\x.exe", L"", kShortcut, 0));
  }
  std::vector<std::wstring> Copies() { return FilesIn(folder); }
  std::wstring CopyShape(int menu, std::uint32_t number) {
    return Shape(ReadAll(std::wstring(folder) + L"\\" + NameOf(menu, number)));
  }
  std::wstring FileShape(int menu) { return Shape(ReadAll(paths[menu])); }
  std::wstring TreeShape(HTREEITEM item) { return testing_windows::TreeShape(tree, item); }

  HWND owner = nullptr;
  HWND tree = nullptr;
  MenuEngine* engine = nullptr;
  wchar_t folder[MAX_PATH] = {};
  wchar_t paths[2][MAX_PATH] = {};
};

}  // namespace

TEST_F(EarlierSessions, ASessionKeepsEachMenuAsItWasBeforeItsFirstWrite) {
  EXPECT_TRUE(Copies().empty()) << "the new default menus are no change of the user's";
  Add(kRightMenu, L"Notes");
  EXPECT_EQ(CopyFiles(0, 1, 1), Copies());
  EXPECT_EQ(L"Popdeck(Popdeck Editor)", CopyShape(0, 1));
  Add(kRightMenu, L"Mail");
  EXPECT_EQ(CopyFiles(0, 1, 1), Copies()) << "one copy a session";
  Add(kLeftMenu, L"Games");
  EXPECT_EQ(Joined(CopyFiles(0, 1, 1), CopyFiles(1, 1, 1)), Copies());
  EXPECT_EQ(L"Left Menu(Popdeck Editor)", CopyShape(1, 1));

  // A session without changes keeps nothing and pushes nothing out.
  StartSession();
  StartSession();
  EXPECT_EQ(Joined(CopyFiles(0, 1, 1), CopyFiles(1, 1, 1)), Copies());
  Add(kRightMenu, L"Clock");
  EXPECT_EQ(Joined(CopyFiles(0, 1, 2), CopyFiles(1, 1, 1)), Copies());
  EXPECT_EQ(L"Popdeck(Popdeck Editor,Notes,Mail)", CopyShape(0, 2)) << "the menu as the session before left it";
  EXPECT_EQ(L"Popdeck(Popdeck Editor,Notes,Mail,Clock)", FileShape(kRightMenu));
}

TEST_F(EarlierSessions, ARestorePutsACopyBackAndKeepsTheMenuAsItWas) {
  Add(kRightMenu, L"Notes");
  StartSession();
  Add(kRightMenu, L"Mail");
  // Copy 2 is the menu as the session before left it.
  ASSERT_EQ(L"Popdeck(Popdeck Editor,Notes)", CopyShape(0, 2));
  HTREEITEM const left = engine->roots[kLeftMenu];
  Bytes const copy = ReadAll(std::wstring(folder) + L"\\" + NameOf(0, 2));

  BeginEditingSession(*engine);
  ASSERT_TRUE(ReplaceMenu(*engine, kRightMenu, copy.data(), copy.size()));
  EXPECT_EQ(L"Popdeck(Popdeck Editor,Notes)", TreeShape(engine->roots[kRightMenu]));
  EXPECT_EQ(engine->roots[kRightMenu], engine->FirstChild(nullptr)) << "the root keeps its place";
  EXPECT_EQ(left, engine->roots[kLeftMenu]) << "the other menu is left alone";
  EXPECT_EQ(copy, ReadAll(paths[kRightMenu])) << "the file is the copy byte for byte";
  // The restore began a session: the menu as it was before it is kept.
  EXPECT_EQ(CopyFiles(0, 1, 3), Copies());
  EXPECT_EQ(L"Popdeck(Popdeck Editor,Notes,Mail)", CopyShape(0, 3));
  Add(kRightMenu, L"Clock");
  EXPECT_EQ(CopyFiles(0, 1, 3), Copies()) << "a change after the restore is in the restore's session";
}

// Restores one after another in one session, as a user looking for the right copy makes them:
// each restore keeps the menu as it was before it, as the newest copy: the first the menu of
// the session before, each later one the copy restored before it, which moves up from its
// number. The copies the user is looking through stay, and no two copies hold the same menu.
TEST_F(EarlierSessions, SeveralRestoresInOneSessionKeepTheCopiesLookedThrough) {
  for (int session = 0; session < 11; ++session) {
    StartSession();
    Add(kRightMenu, (L"Item " + std::to_wstring(session)).c_str());
  }
  ASSERT_EQ(CopyFiles(0, 2, 11), Copies());
  std::vector<Bytes> kept;  // copies 2 to 11 as they were kept
  for (std::uint32_t number = 2; number <= 11; ++number) kept.push_back(ReadAll(std::wstring(folder) + L"\\" + NameOf(0, number)));
  Bytes const current = ReadAll(paths[kRightMenu]);
  auto const original = [&](std::uint32_t number) { return kept[number - 2]; };

  StartSession();
  for (std::uint32_t number : {5u, 6u, 7u}) {
    SCOPED_TRACE("restore of the copy first kept as " + std::to_string(number));
    // As File > Earlier Menus restores a copy: read again, a new session, the menu replaced.
    EarlierMenuList const list = ListEarlierMenus(folder);
    auto const copy = std::find_if(list.copies.begin(), list.copies.end(), [&](EarlierMenu const& c) {
      return c.menu == kRightMenu && ReadAll(c.path) == original(number);
    });
    ASSERT_NE(list.copies.end(), copy) << "the copy is still listed";
    FileBytes bytes;
    ASSERT_TRUE(ReadEarlierMenu(*copy, bytes));
    BeginEditingSession(*engine);
    ASSERT_TRUE(ReplaceMenu(*engine, kRightMenu, bytes.data(), bytes.size()));
    EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), ReadAll(paths[kRightMenu]));
  }
  // The first restore kept the menu of the session before as copy 12, which pushed the oldest
  // out; the next two made the copies they replaced (5, then 6) the newest.
  EXPECT_EQ(CopyFiles(0, 3, 12), Copies());
  std::vector<Bytes> const expected = {original(3), original(4), original(7), original(8), original(9),
                                       original(10), original(11), current, original(5), original(6)};
  for (std::uint32_t number = 3; number <= 12; ++number)
    EXPECT_EQ(expected[number - 3], ReadAll(std::wstring(folder) + L"\\" + NameOf(0, number))) << number;
}

// The oldest copy goes only once the menu's own file is written: a menu restored from the
// oldest copy is never on disk nowhere, even when its write fails.
TEST_F(EarlierSessions, TheOldestCopyGoesOnlyOnceTheMenuIsWritten) {
  for (int session = 0; session < 11; ++session) {
    StartSession();
    Add(kRightMenu, L"Notes");
  }
  ASSERT_EQ(CopyFiles(0, 2, 11), Copies());
  StartSession();
  KeepEarlierBeforeWriting(*engine, kRightMenu, paths[kRightMenu]);
  EXPECT_EQ(CopyFiles(0, 2, 12), Copies()) << "the new copy is kept, the oldest not yet let go";
  WrittenThisSession(*engine, kRightMenu);
  EXPECT_EQ(CopyFiles(0, 3, 12), Copies());
}

// A menu whose file exists but could not be read at the start shows empty and is never saved
// over its file: a restore into it would show in the tree and reach no file, so none is made.
TEST_F(EarlierSessions, ARestoreIntoAMenuWhoseFileCouldNotBeReadIsRefused) {
  Add(kRightMenu, L"Notes");
  StartSession();
  Add(kRightMenu, L"Mail");
  Bytes const copy = ReadAll(std::wstring(folder) + L"\\" + NameOf(0, 2));
  ASSERT_FALSE(copy.empty());
  Bytes const file = ReadAll(paths[kRightMenu]);
  std::vector<std::wstring> const copies = Copies();
  // As the start leaves a menu whose file could not be read.
  engine->unreadable[kRightMenu] = true;
  std::wstring const before = TreeShape(engine->roots[kRightMenu]);

  BeginEditingSession(*engine);
  EXPECT_FALSE(ReplaceMenu(*engine, kRightMenu, copy.data(), copy.size()));
  EXPECT_EQ(before, TreeShape(engine->roots[kRightMenu])) << "the tree as it was";
  EXPECT_EQ(file, ReadAll(paths[kRightMenu])) << "the file as it was";
  EXPECT_EQ(copies, Copies()) << "no copy kept, none let go";
  // The other menu's file was read: a restore into it is made.
  Bytes const left = Version(1, u"Left Menu");
  EXPECT_TRUE(ReplaceMenu(*engine, kLeftMenu, left.data(), left.size()));
  EXPECT_EQ(left, ReadAll(paths[kLeftMenu]));
}

TEST_F(EarlierSessions, ReplaceMenuTakesOnlyAWholeMenu) {
  Add(kRightMenu, L"Notes");
  std::wstring const before = TreeShape(engine->roots[kRightMenu]);
  Bytes const file = ReadAll(paths[kRightMenu]);
  Bytes const whole = Version(2);
  Bytes const cut(whole.begin(), whole.end() - 4);
  Bytes const rubbish = {40, 0, 0, 0, 1};
  for (Bytes const* bytes : {&cut, &rubbish}) {
    EXPECT_FALSE(ReplaceMenu(*engine, kRightMenu, bytes->data(), bytes->size()));
    EXPECT_EQ(before, TreeShape(engine->roots[kRightMenu]));
    EXPECT_EQ(file, ReadAll(paths[kRightMenu]));
  }
  EXPECT_FALSE(ReplaceMenu(*engine, 2, whole.data(), whole.size())) << "no menu 2";
  EXPECT_EQ(CopyFiles(0, 1, 1), Copies());
}

// Two copies of one menu with as many items kept in the same minute (a restore and another
// restore right after it) read apart in the list and in the restore's question.
TEST(EarlierMenuRows, TwoCopiesKeptInOneMinuteReadApart) {
  SYSTEMTIME clock = {2026, 12, 5, 18, 8, 28, 0, 0};
  EarlierMenu first;
  first.menu = kRightMenu;
  first.number = 12;
  first.items = 5;
  ASSERT_TRUE(SystemTimeToFileTime(&clock, &first.kept));
  clock.wSecond = 40;
  EarlierMenu second = first;
  second.number = 13;
  ASSERT_TRUE(SystemTimeToFileTime(&clock, &second.kept));
  std::wstring const one = DescribeEarlierMenu(first);
  std::wstring const other = DescribeEarlierMenu(second);
  EXPECT_NE(one, other);
  EXPECT_EQ(0u, one.find(L"Right menu, copy 12, 5 items, ")) << std::string(one.begin(), one.end());
  EXPECT_EQ(0u, other.find(L"Right menu, copy 13, 5 items, ")) << std::string(other.begin(), other.end());
}
