/*
 * Picks the picture for a path in stages: the form of the path alone decides the fixed pictures,
 * then the map of lower-case paths is searched, and only then is the shell asked and its icon
 * appended. ShellIconFor touches no member, so its result can be fetched apart from the list and
 * handed to Add, which stores and destroys it. Reset starts over with an empty map and a fresh
 * strip.
 */
#include "ui/IconList.h"

#include <wchar.h>

#include "support/Program.h"
#include "device/Device.h"
#include "support/ScaleBitmapGrid.h"
#include "support/Gdi.h"
#include "support/Files.h"

IconList::IconList()
    : list_(ImageList_Create(GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON),
                             ILC_MASK | ILC_COLOR24, 16, 4)) {
  FillBase();
}

IconList::~IconList() {
  if (list_) ImageList_Destroy(list_);
}

void IconList::FillBase() {
  wchar_t path[MAX_PATH] = {};
  bool const found = ProgramFolder(path, true) > 0 && JoinPath(path, MAX_PATH, L"pdeck.bmp");
  device::PictureFile outcome = device::PictureFile::kMissing;
  HBITMAP strip = found ? device::LoadDIBitmap(path, &outcome) : nullptr;
  stripDamaged_ = outcome == device::PictureFile::kDamaged;
  if (strip) {
    ScaleBitmapGrid(strip, GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), kFixedIconCount, 1);
    Bitmap owned(strip);
    // The strip must enter an empty list, because the kIcon constants are positions counted from
    // its first picture. White pixels become transparent.
    ImageList_AddMasked(list_, owned.Get(), RGB(255, 255, 255));
  }
  if (HICON folder = device::GetSmallFileIcon(L"\\")) {
    ImageList_ReplaceIcon(list_, kIconFolder, folder);
    DestroyIcon(folder);
  }
}

namespace {

int FixedIconFor(wchar_t const* path) {
  if (!path || !path[0]) return kIconItem;
  if (path[0] == L'|') {
    // '|' followed by character 4 gives kBuiltinIcons[3], picture 8. A lone "|" reads the closing
    // NUL as 0 and gets kIconItem.
    int const number = path[1];
    return number >= 1 && number <= static_cast<int>(ARRAYSIZE(kBuiltinIcons)) ? kBuiltinIcons[number - 1] : kIconItem;
  }
  size_t const length = wcslen(path);
  if (length > 4 && _wcsicmp(path + length - 4, L".btr") == 0) return kIconBatch;
  return -1;
}

std::wstring TargetKey(wchar_t const* path) {
  std::wstring key(path);
  CharLowerBuffW(key.data(), static_cast<DWORD>(key.size()));
  return key;
}

}  // namespace

int IconList::Known(wchar_t const* path) const {
  int const fixed = FixedIconFor(path);
  if (fixed >= 0) return fixed;
  auto const found = byTarget_.find(TargetKey(path));
  return found == byTarget_.end() ? -1 : found->second;
}

HICON IconList::ShellIconFor(wchar_t const* path) {
  return FixedIconFor(path) >= 0 ? nullptr : device::GetSmallFileIcon(path);
}

int IconList::Add(wchar_t const* path, HICON icon) {
  // A target added in the meantime keeps its first picture; the new icon is then only destroyed.
  int index = Known(path);
  if (index < 0) {
    index = icon ? ImageList_ReplaceIcon(list_, -1, icon) : kIconItem;
    if (index < 0) index = kIconItem;
    // The fallback is remembered too, so a target without an icon is not looked up again before
    // Reset.
    byTarget_[TargetKey(path)] = index;
  }
  if (icon) DestroyIcon(icon);
  return index;
}

int IconList::IconFor(wchar_t const* path) {
  int const known = Known(path);
  return known >= 0 ? known : Add(path, ShellIconFor(path));
}

void IconList::Reset() {
  byTarget_.clear();
  ImageList_Remove(list_, -1);
  FillBase();
}
