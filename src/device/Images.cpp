// Picture files as bitmaps: the phone's image loader for gif and jpg pictures.
#include "device/Device.h"

#include <ole2.h>
#include <olectl.h>

#include <vector>

namespace device {

HBITMAP LoadImageFile(wchar_t const* path) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  DWORD const size = GetFileSize(file, nullptr);
  if (size == 0 || size == INVALID_FILE_SIZE || size > 16 * 1024 * 1024) {
    CloseHandle(file);
    return nullptr;
  }
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
  bool read = false;
  if (memory) {
    DWORD got = 0;
    void* bytes = GlobalLock(memory);
    read = ReadFile(file, bytes, size, &got, nullptr) && got == size;
    GlobalUnlock(memory);
  }
  CloseHandle(file);
  if (!read) {
    if (memory) GlobalFree(memory);
    return nullptr;
  }
  HBITMAP result = nullptr;
  IStream* stream = nullptr;
  if (SUCCEEDED(CreateStreamOnHGlobal(memory, TRUE, &stream))) {
    IPicture* picture = nullptr;
    if (SUCCEEDED(OleLoadPicture(stream, static_cast<LONG>(size), FALSE, IID_IPicture,
                                 reinterpret_cast<void**>(&picture)))) {
      OLE_HANDLE handle = 0;
      SHORT type = 0;
      if (SUCCEEDED(picture->get_Type(&type)) && type == PICTYPE_BITMAP && SUCCEEDED(picture->get_Handle(&handle))) {
        // The picture owns its bitmap; the caller gets a copy of its own.
        result = static_cast<HBITMAP>(
            CopyImage(reinterpret_cast<HBITMAP>(static_cast<UINT_PTR>(handle)), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
      }
      picture->Release();
    }
    stream->Release();
  } else {
    GlobalFree(memory);
  }
  return result;
}

}  // namespace device
