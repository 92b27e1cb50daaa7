/*
 * Checks directory listing and name comparison, the first against real files in a temporary
 * folder. A test fills the folder, builds a listing from its path, a set of extensions and a
 * folders-only flag, then compares the copied names with the expected order. The folder object
 * must outlive the listings' construction, since its destructor deletes what was added.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "support/DirListing.h"

namespace {

// A fresh folder with files and sub-folders, removed afterwards.
class Folder {
 public:
  explicit Folder(wchar_t const* name) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // The trailing backslash lets a name be appended directly to form a full path.
    path_ = std::wstring(temp) + name + L"\\";
    CreateDirectoryW(path_.c_str(), nullptr);
  }
  // RemoveDirectoryW takes only empty folders, so files go first and the top folder last; reverse
  // order removes a nested folder before its parent.
  ~Folder() {
    for (auto const& file : files_) DeleteFileW(file.c_str());
    for (auto it = folders_.rbegin(); it != folders_.rend(); ++it) RemoveDirectoryW(it->c_str());
    RemoveDirectoryW(path_.c_str());
  }
  void AddFile(wchar_t const* name) {
    std::wstring const file = path_ + name;
    // The share mode of 0 would block deletion while the handle is open, so it is closed at once.
    HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    CloseHandle(handle);
    files_.push_back(file);
  }
  void AddFolder(wchar_t const* name) {
    folders_.push_back(path_ + name);
    CreateDirectoryW(folders_.back().c_str(), nullptr);
  }
  std::wstring const& Path() const { return path_; }

 private:
  std::wstring path_;
  std::vector<std::wstring> files_;
  std::vector<std::wstring> folders_;
};

std::vector<std::wstring> Names(PtrArray const& list) {
  std::vector<std::wstring> names;
  for (int i = 0; i < list.Count(); ++i) names.emplace_back(static_cast<wchar_t const*>(list.At(i)));
  return names;
}

using Names_ = std::vector<std::wstring>;

}  // namespace

TEST(DirListing, ListsSubFoldersAndMatchingFilesInCodeUnitOrder) {
  Folder folder(L"popdeck-listing");
  for (auto name : {L"alpha.lnk", L"Zeta.LNK", L"notes.txt", L"noextension", L"run.exe"}) folder.AddFile(name);
  folder.AddFolder(L"Games");
  folder.AddFolder(L"Apps");

  // Lower-case "lnk" also matches "Zeta.LNK", which sorts first because 'Z' (0x5A) is below 'a'
  // (0x61).
  wchar_t const* const shortcuts[] = {L"lnk", L"exe"};
  DirListing listing(folder.Path().c_str(), shortcuts, 2, false);
  EXPECT_EQ((Names_{L"Apps", L"Games"}), Names(listing.Folders())) << "no . or .. entries";
  EXPECT_EQ((Names_{L"Zeta.LNK", L"alpha.lnk", L"run.exe"}), Names(listing.Files()));

  // "*" admits even "noextension", and "notes.txt", matched by both entries, is listed once.
  wchar_t const* const everything[] = {L"txt", L"*"};
  DirListing all(folder.Path().c_str(), everything, 2, false);
  EXPECT_EQ((Names_{L"Zeta.LNK", L"alpha.lnk", L"noextension", L"notes.txt", L"run.exe"}), Names(all.Files()));

  DirListing foldersOnly(folder.Path().c_str(), everything, 2, true);
  EXPECT_EQ(2, foldersOnly.Folders().Count());
  EXPECT_EQ(0, foldersOnly.Files().Count());

  DirListing noExtensions(folder.Path().c_str(), nullptr, 0, false);
  EXPECT_EQ(0, noExtensions.Files().Count());
}

TEST(DirListing, MissingFolderGivesTwoEmptyLists) {
  // The wildcard rules out the filter as the reason for the empty file list.
  wchar_t const* const any[] = {L"*"};
  DirListing listing(L"Z:\\no\\such\\folder\\", any, 1, false);
  EXPECT_EQ(0, listing.Folders().Count());
  EXPECT_EQ(0, listing.Files().Count());
}

TEST(DirListing, NameComparisonHonoursTheDirection) {
  bool ascending = true;
  bool descending = false;
  // "same" is a separate array, so equality must come from the characters, not the address.
  wchar_t a[] = L"abc", ab[] = L"ab", b[] = L"B", same[] = L"abc";
  EXPECT_GT(CompareNames(a, ab, &ascending), 0) << "a prefix comes first going up";
  EXPECT_LT(CompareNames(ab, a, &ascending), 0);
  EXPECT_GT(CompareNames(a, b, &ascending), 0) << "upper case sorts before lower case";
  EXPECT_LT(CompareNames(a, b, &descending), 0);
  EXPECT_EQ(0, CompareNames(a, same, &ascending));
  EXPECT_EQ(0, CompareNames(a, same, &descending));
}
