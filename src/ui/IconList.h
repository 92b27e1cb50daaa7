// The small-icon image list behind the editor's tree and the file picker: a fixed strip of
// twelve pictures from "pdeck.bmp", then one appended shell icon per lookup.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <mutex>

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

  // The picture index for a path: fixed pictures for built-ins and batch files, otherwise
  // the shell's small icon appended to the list (0 when the shell has none).
  int IconFor(wchar_t const* path);
  // Removes every picture and loads the strip again.
  void Reset();
  HIMAGELIST Handle() const { return list_; }

 private:
  void FillBase();

  HIMAGELIST list_;
  std::mutex appendLock_;
};
