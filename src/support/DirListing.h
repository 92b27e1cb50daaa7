// One folder of the device: its sub-folders and the files whose extension is accepted,
// each list sorted by name in code-unit order.
#pragma once

#include "support/PtrArray.h"

class DirListing {
 public:
  // `folder` ends with '\'. Extensions are given without the dot ("lnk"); one beginning
  // with '*' accepts every file. With `foldersOnly` no file is listed.
  DirListing(wchar_t const* folder, wchar_t const* const* extensions, int extensionCount, bool foldersOnly);
  DirListing(DirListing const&) = delete;
  DirListing& operator=(DirListing const&) = delete;
  virtual ~DirListing();

  // Elements are 260-character wide strings owned by the listing.
  PtrArray const& Folders() const { return folders_; }
  PtrArray const& Files() const { return files_; }

 private:
  bool Accepts(wchar_t const* name) const;

  PtrArray folders_{32, 8};
  PtrArray files_{64, 8};
  wchar_t const* const* extensions_;
  int extensionCount_;
};

// Name order for PtrArray::Sort; `ascending` points to a bool (true sorts A..Z).
int CompareNames(void* name, void* pivot, void* ascending);
