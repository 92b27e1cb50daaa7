// The small-icon image list behind the editor's tree and the file picker: a fixed strip of
// twelve pictures from "pdeck.bmp", then one shell icon per distinct target. The list belongs
// to the thread that made it; only the shell lookup may run elsewhere.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <unordered_map>

// Fixed pictures of the strip.
int const kIconItem = 0;
int const kIconFolder = 1;
int const kIconUp = 2;
int const kIconRoot = 3;
int const kIconSeparator = 4;
int const kIconBatch = 10;
int const kIconBatchFile = 11;
int const kFixedIconCount = 12;
// The strip's picture of each built-in command, by the command's number less one (a built-in's
// target is '|' followed by the character of its number).
int const kBuiltinIcons[7] = {5, 6, kIconItem, 8, 9, 10, 10};

class IconList {
 public:
  IconList();
  IconList(IconList const&) = delete;
  IconList& operator=(IconList const&) = delete;
  virtual ~IconList();

  // The picture index for a path: fixed pictures for built-ins and batch files, the picture a
  // target already has, otherwise the shell's small icon appended (0 when the shell has none).
  int IconFor(wchar_t const* path);
  // The picture a path has without asking the shell, or -1.
  int Known(wchar_t const* path) const;
  // The index for `path` whose shell icon `icon` (null: none) was looked up elsewhere; the
  // icon is the list's to destroy.
  int Add(wchar_t const* path, HICON icon);
  // The shell's small icon of a file, or null; any thread, the caller owns it.
  static HICON ShellIconFor(wchar_t const* path);
  // Removes every picture and loads the strip again.
  void Reset();
  HIMAGELIST Handle() const { return list_; }
  // True when "pdeck.bmp" is there but damaged: the list goes on without its pictures.
  bool StripDamaged() const { return stripDamaged_; }

 private:
  void FillBase();

  HIMAGELIST list_;
  bool stripDamaged_ = false;
  std::unordered_map<std::wstring, int> byTarget_;  // by the target in lower case
};
