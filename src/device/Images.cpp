// Picture files as bitmaps: the phone's loaders for bmp, gif and jpg files. A file is read
// whole and checked before a decoder sees it: the decoders trust a picture's header, and a file
// cut short or a header that claims more than the file holds would have them read past it.
#include "device/Device.h"

#include <ole2.h>
#include <olectl.h>

#include "support/PictureCheck.h"

namespace device {

namespace {

// No picture the program shows comes near this; a larger file is not read.
DWORD const kLargestPictureFile = 16 * 1024 * 1024;

// A global memory block, freed unless a stream took it over.
class GlobalBlock {
 public:
  GlobalBlock() = default;
  ~GlobalBlock() {
    if (memory_) GlobalFree(memory_);
  }
  bool Allocate(SIZE_T size) {
    if (memory_) GlobalFree(memory_);
    memory_ = GlobalAlloc(GMEM_MOVEABLE, size);
    return memory_ != nullptr;
  }
  GlobalBlock(GlobalBlock const&) = delete;
  GlobalBlock& operator=(GlobalBlock const&) = delete;
  HGLOBAL Get() const { return memory_; }
  HGLOBAL Release() {
    HGLOBAL memory = memory_;
    memory_ = nullptr;
    return memory;
  }

 private:
  HGLOBAL memory_ = nullptr;
};

// The whole file in `memory`; the outcome says why not (no file, or a file it cannot take).
PictureFile ReadWhole(wchar_t const* path, GlobalBlock& memory, DWORD& size) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return PictureFile::kMissing;
  size = GetFileSize(file, nullptr);
  bool read = false;
  if (size != 0 && size != INVALID_FILE_SIZE && size <= kLargestPictureFile) {
    if (memory.Allocate(size)) {
      DWORD got = 0;
      void* bytes = GlobalLock(memory.Get());
      read = bytes && ReadFile(file, bytes, size, &got, nullptr) && got == size;
      GlobalUnlock(memory.Get());
    }
  }
  CloseHandle(file);
  return read ? PictureFile::kLoaded : PictureFile::kDamaged;
}

// The checked picture in `memory` decoded into a bitmap of the caller's; null when the decoder
// refuses it.
HBITMAP Decode(GlobalBlock& memory, DWORD size) {
  IStream* stream = nullptr;
  if (FAILED(CreateStreamOnHGlobal(memory.Get(), TRUE, &stream))) return nullptr;
  memory.Release();  // the stream's now
  HBITMAP result = nullptr;
  IPicture* picture = nullptr;
  if (SUCCEEDED(OleLoadPicture(stream, static_cast<LONG>(size), FALSE, IID_IPicture, reinterpret_cast<void**>(&picture)))) {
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
  return result;
}

// The picture file at `path` when it is whole and of a kind `accepts` takes.
template <class Accepts>
HBITMAP LoadChecked(wchar_t const* path, PictureFile* outcome, Accepts accepts) {
  GlobalBlock memory;
  DWORD size = 0;
  PictureFile found = ReadWhole(path, memory, size);
  HBITMAP result = nullptr;
  if (found == PictureFile::kLoaded) {
    auto const* bytes = static_cast<std::uint8_t const*>(GlobalLock(memory.Get()));
    picturecheck::Verdict const verdict = bytes ? picturecheck::CheckPicture(bytes, size) : picturecheck::Verdict{};
    GlobalUnlock(memory.Get());
    if (verdict.sound && accepts(verdict.kind)) result = Decode(memory, size);
    if (!result) found = PictureFile::kDamaged;
  }
  if (outcome) *outcome = found;
  return result;
}

}  // namespace

HBITMAP LoadDIBitmap(wchar_t const* path, PictureFile* outcome) {
  return LoadChecked(path, outcome, [](picturecheck::Kind kind) { return kind == picturecheck::Kind::kBmp; });
}

HBITMAP LoadImageFile(wchar_t const* path, PictureFile* outcome) {
  return LoadChecked(path, outcome, [](picturecheck::Kind kind) { return kind != picturecheck::Kind::kUnknown; });
}

}  // namespace device
