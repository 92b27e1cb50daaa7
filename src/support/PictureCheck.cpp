#include "support/PictureCheck.h"

#include <algorithm>
#include <cstring>

namespace picturecheck {

namespace {

std::uint32_t U16(std::uint8_t const* p) { return static_cast<std::uint32_t>(p[0] | (p[1] << 8)); }
std::uint32_t U16Big(std::uint8_t const* p) { return static_cast<std::uint32_t>((p[0] << 8) | p[1]); }
std::uint32_t U32(std::uint8_t const* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

bool WithinBounds(std::uint64_t width, std::uint64_t height) {
  return width > 0 && height > 0 && width <= kLargestSide && height <= kLargestSide &&
         width * height <= kLargestArea;
}

// A bitmap's run-length stream (RLE8 when `nibbles` is false, RLE4 when true) from `p` to
// `end`: every copy and move inside the stream. The decoders stop at the stream's end as at its
// end-of-bitmap mark, which some writers leave out; runs and moves past the picture's edge are
// left to them too, as they clip them (some writers run rows to an even length).
bool RunLengthStreamSound(std::uint8_t const* p, std::uint8_t const* end, bool nibbles) {
  while (end - p >= 2) {
    std::uint32_t const count = p[0];
    std::uint32_t const code = p[1];
    p += 2;
    if (count > 0 || code == 0) continue;  // a run of one value, or the end of a line
    if (code == 1) return true;            // the end of the bitmap
    if (code == 2) {                       // a move right and down
      if (end - p < 2) return false;
      p += 2;
      continue;
    }
    // `code` pixels as they stand, padded to a whole word.
    std::uint64_t bytes = nibbles ? (code + 1) / 2 : code;
    bytes += bytes & 1;
    if (static_cast<std::uint64_t>(end - p) < bytes) return false;
    p += bytes;
  }
  return p == end;  // the stream ends whole, without its end mark
}

}  // namespace

Kind KindOf(std::uint8_t const* bytes, std::size_t size) {
  if (!bytes) return Kind::kUnknown;
  if (size >= 2 && bytes[0] == 'B' && bytes[1] == 'M') return Kind::kBmp;
  if (size >= 6 && (std::memcmp(bytes, "GIF87a", 6) == 0 || std::memcmp(bytes, "GIF89a", 6) == 0)) return Kind::kGif;
  if (size >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) return Kind::kJpeg;
  return Kind::kUnknown;
}

Verdict CheckBmp(std::uint8_t const* bytes, std::size_t size) {
  Verdict verdict;
  if (KindOf(bytes, size) != Kind::kBmp) return verdict;
  verdict.kind = Kind::kBmp;
  std::uint64_t const fileHeader = 14;
  if (size < fileHeader + 12) return verdict;
  std::uint64_t const pixelsAt = U32(bytes + 10);
  std::uint64_t const infoSize = U32(bytes + 14);
  std::uint8_t const* info = bytes + fileHeader;
  std::uint64_t width = 0, height = 0;
  std::uint32_t planes = 0, bitCount = 0, compression = 0, imageSize = 0, coloursUsed = 0;
  bool bottomUp = true;
  std::uint64_t entrySize = 4;  // bytes of one colour table entry
  if (infoSize == 12) {         // the old core header
    width = U16(info + 4);
    height = U16(info + 6);
    planes = U16(info + 8);
    bitCount = U16(info + 10);
    entrySize = 3;
  } else if (infoSize == 40 || infoSize == 52 || infoSize == 56 || infoSize == 108 || infoSize == 124) {
    if (size < fileHeader + infoSize) return verdict;
    auto const signedWidth = static_cast<std::int32_t>(U32(info + 4));
    auto const signedHeight = static_cast<std::int32_t>(U32(info + 8));
    if (signedWidth <= 0 || signedHeight == 0 || signedHeight == INT32_MIN) return verdict;
    width = static_cast<std::uint64_t>(signedWidth);
    bottomUp = signedHeight > 0;
    height = static_cast<std::uint64_t>(bottomUp ? signedHeight : -signedHeight);
    planes = U16(info + 12);
    bitCount = U16(info + 14);
    compression = U32(info + 16);
    imageSize = U32(info + 20);
    coloursUsed = U32(info + 32);
  } else {
    return verdict;
  }
  verdict.width = static_cast<std::uint32_t>(width);
  verdict.height = static_cast<std::uint32_t>(height);
  if (!WithinBounds(width, height) || planes != 1) return verdict;
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32) return verdict;

  // The colour masks that follow the plain 40-byte header of a bit-field bitmap.
  std::uint64_t masks = 0;
  switch (compression) {
    case 0: break;                                                              // plain rows
    case 1: if (bitCount != 8 || !bottomUp) return verdict; break;              // RLE8
    case 2: if (bitCount != 4 || !bottomUp) return verdict; break;              // RLE4
    case 3: if (bitCount != 16 && bitCount != 32) return verdict; masks = infoSize == 40 ? 12 : 0; break;
    default: return verdict;  // embedded JPEG or PNG, or no compression known
  }
  // A colour count past what the bits can index (a 4-bit picture that says 256, as some
  // editors write) is read by the decoders as the largest table the bits have; bitmaps of more
  // bits keep a table of up to 256 entries only as a hint for palette screens.
  std::uint64_t const largestTable = bitCount <= 8 ? (1ull << bitCount) : 256;
  std::uint64_t const entries =
      coloursUsed ? std::min<std::uint64_t>(coloursUsed, largestTable) : (bitCount <= 8 ? largestTable : 0);
  if (bitCount > 8 && coloursUsed > largestTable) return verdict;
  std::uint64_t const tableEnd = fileHeader + infoSize + masks + entries * entrySize;
  if (tableEnd > size || pixelsAt < fileHeader + infoSize + masks || pixelsAt > size) return verdict;

  if (compression == 1 || compression == 2) {
    if (imageSize == 0 || imageSize > size - pixelsAt) return verdict;
    verdict.sound = RunLengthStreamSound(bytes + pixelsAt, bytes + pixelsAt + imageSize, compression == 2);
    return verdict;
  }
  std::uint64_t const rowBytes = (width * bitCount + 31) / 32 * 4;
  verdict.sound = rowBytes * height <= size - pixelsAt;
  return verdict;
}

namespace {

// Skips a GIF's data sub-blocks from `position`, past their zero-length end; false when the
// file ends first.
bool SkipSubBlocks(std::uint8_t const* bytes, std::size_t size, std::size_t& position) {
  for (;;) {
    if (position >= size) return false;
    std::size_t const length = bytes[position++];
    if (length == 0) return true;
    if (length > size - position) return false;
    position += length;
  }
}

}  // namespace

Verdict CheckGif(std::uint8_t const* bytes, std::size_t size) {
  Verdict verdict;
  if (KindOf(bytes, size) != Kind::kGif) return verdict;
  verdict.kind = Kind::kGif;
  if (size < 13) return verdict;
  std::uint32_t const screenWidth = U16(bytes + 6);
  std::uint32_t const screenHeight = U16(bytes + 8);
  if (screenWidth > kLargestSide || screenHeight > kLargestSide ||
      static_cast<std::uint64_t>(screenWidth) * screenHeight > kLargestArea)
    return verdict;
  std::size_t position = 13;
  bool const globalTable = bytes[10] & 0x80;
  if (globalTable) position += 3u << ((bytes[10] & 7) + 1);
  int images = 0;
  // A small file can hold many frames, each of them small when coded: what all of them take
  // when decoded is bounded too, and so is their number.
  std::uint64_t area = 0;
  int const kMostFrames = 1024;
  for (;;) {
    // Some writers leave out the trailer: a file that ends after a whole block ends there.
    if (position == size && images > 0) break;
    if (position >= size) return verdict;
    std::uint8_t const block = bytes[position++];
    if (block == 0x3B) break;  // the trailer
    if (block == 0x21) {       // an extension: its label, then its sub-blocks
      if (position >= size) return verdict;
      ++position;
      if (!SkipSubBlocks(bytes, size, position)) return verdict;
      continue;
    }
    if (block != 0x2C) return verdict;
    if (size - position < 9) return verdict;
    std::uint32_t const width = U16(bytes + position + 4);
    std::uint32_t const height = U16(bytes + position + 6);
    std::uint8_t const flags = bytes[position + 8];
    position += 9;
    if (!WithinBounds(width, height)) return verdict;
    // The decoders read an image's pixels through a colour table and fault without one.
    if (!(flags & 0x80) && !globalTable) return verdict;
    if (images == 0) {
      // A logical screen of 0 x 0 (some writers leave it so) shows the first image at its own
      // size; a screen that is given is what the picture measures.
      verdict.width = screenWidth && screenHeight ? screenWidth : width;
      verdict.height = screenWidth && screenHeight ? screenHeight : height;
    }
    area += static_cast<std::uint64_t>(width) * height;
    if (area > 4 * static_cast<std::uint64_t>(kLargestArea) || images >= kMostFrames) return verdict;
    if (flags & 0x80) {  // a local colour table
      std::size_t const table = 3u << ((flags & 7) + 1);
      if (table > size - position) return verdict;
      position += table;
    }
    if (position >= size) return verdict;
    std::uint8_t const codeSize = bytes[position++];
    if (codeSize < 1 || codeSize > 8) return verdict;
    if (!SkipSubBlocks(bytes, size, position)) return verdict;
    ++images;
  }
  if (images == 0) return verdict;
  verdict.sound = true;
  return verdict;
}

Verdict CheckJpeg(std::uint8_t const* bytes, std::size_t size) {
  Verdict verdict;
  if (KindOf(bytes, size) != Kind::kJpeg) return verdict;
  verdict.kind = Kind::kJpeg;
  std::size_t position = 2;
  bool frame = false;
  bool scan = false;
  // A progressive picture comes in a few scans; thousands would keep a decoder busy for long.
  int scans = 0;
  int const kMostScans = 100;
  for (;;) {
    // Some cameras leave stray bytes between segments; decoders skip them to the next marker,
    // and so does this walk. A file that has none left is damaged below.
    while (position < size && bytes[position] != 0xFF) ++position;
    while (position < size && bytes[position] == 0xFF) ++position;  // fill bytes
    if (position >= size) return verdict;
    std::uint8_t const marker = bytes[position++];
    if (marker == 0xD9) break;                                         // end of image
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // marks without a length
    if (marker == 0x00) continue;  // a stuffed zero out of place: stray bytes, skipped as above
    if (marker == 0xD8) return verdict;
    if (size - position < 2) return verdict;
    std::size_t const length = U16Big(bytes + position);
    if (length < 2 || length > size - position) return verdict;
    std::uint8_t const* segment = bytes + position + 2;
    std::size_t const segmentSize = length - 2;
    position += length;
    bool const isFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (isFrame) {
      if (frame || segmentSize < 6) return verdict;
      std::uint32_t const height = U16Big(segment + 1);
      std::uint32_t const width = U16Big(segment + 3);
      std::uint32_t const components = segment[5];
      verdict.width = width;
      verdict.height = height;
      if (!WithinBounds(width, height) || components < 1 || components > 4 || segmentSize < 6 + 3 * components)
        return verdict;
      frame = true;
    } else if (marker == 0xDA) {  // a scan: its coded data runs to the next marker
      if (!frame || ++scans > kMostScans) return verdict;
      scan = true;
      for (;;) {
        if (size - position < 2) return verdict;
        if (bytes[position] == 0xFF) {
          std::uint8_t const next = bytes[position + 1];
          if (next != 0x00 && next != 0xFF && !(next >= 0xD0 && next <= 0xD7)) break;
          if (next == 0xFF) {  // fill before a marker
            ++position;
            continue;
          }
          position += 2;
          continue;
        }
        ++position;
      }
    }
  }
  verdict.sound = frame && scan;
  return verdict;
}

Verdict CheckPicture(std::uint8_t const* bytes, std::size_t size) {
  switch (KindOf(bytes, size)) {
    case Kind::kBmp: return CheckBmp(bytes, size);
    case Kind::kGif: return CheckGif(bytes, size);
    case Kind::kJpeg: return CheckJpeg(bytes, size);
    default: return Verdict{};
  }
}

}  // namespace picturecheck
