#include "ui/IconList.h"

#include <wchar.h>

#include "support/Program.h"
#include "device/Device.h"
#include "support/ScaleBitmapGrid.h"
#include "support/Gdi.h"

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
  ProgramFolder(path, true);
  lstrcatW(path, L"pdeck.bmp");
  if (HBITMAP strip = device::LoadDIBitmap(path)) {
    ScaleBitmapGrid(strip, GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), kFixedIconCount, 1);
    Bitmap owned(strip);
    ImageList_AddMasked(list_, owned.Get(), RGB(255, 255, 255));
  }
  if (HICON folder = device::GetSmallFileIcon(L"\\")) {
    ImageList_ReplaceIcon(list_, kIconFolder, folder);
    DestroyIcon(folder);
  }
}

int IconList::IconFor(wchar_t const* path) {
  if (!path || !path[0]) return kIconItem;
  if (path[0] == L'|') {
    int const number = path[1];
    return number >= 1 && number <= static_cast<int>(ARRAYSIZE(kBuiltinIcons)) ? kBuiltinIcons[number - 1] : kIconItem;
  }
  size_t const length = wcslen(path);
  if (length > 4 && _wcsicmp(path + length - 4, L".btr") == 0) return kIconBatch;
  HICON icon = device::GetSmallFileIcon(path);
  if (!icon) return kIconItem;
  int index;
  {
    // The index handed back must be the picture this call appended, whichever thread asks.
    std::lock_guard<std::mutex> hold(appendLock_);
    index = ImageList_GetImageCount(list_);
    if (ImageList_ReplaceIcon(list_, -1, icon) < 0) index = kIconItem;
  }
  DestroyIcon(icon);
  return index;
}

void IconList::Reset() {
  std::lock_guard<std::mutex> hold(appendLock_);
  ImageList_Remove(list_, -1);
  FillBase();
}
