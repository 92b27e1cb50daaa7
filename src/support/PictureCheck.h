// Picture files checked before a decoder sees them: pure code over the file's bytes.
//
// The platform's decoders trust a picture's header: a file cut short is read past its end, and
// a header that claims 30000 x 30000 pixels over a few bytes asks for gigabytes. The program
// gives a decoder only a picture whose header, tables and pixel data are all inside the file and
// whose size is within kLargestSide and kLargestArea; anything else counts as damaged.
#pragma once

#include <cstddef>
#include <cstdint>

namespace picturecheck {

// The program's pictures are icon strips and menu backgrounds of a few hundred pixels, kept
// decoded for as long as their skin is in use, on a phone of 32-64 MB in all. No side may pass
// kLargestSide (a strip of 12 icons is long and thin), and no picture may hold more pixels than
// kLargestArea: 4 MB at 32 bits, three and a half times the largest screen of these phones
// (480 x 640) and thirteen times the common one, so a background that covers the screen at any
// size fits, and one picture can never take a large part of the phone's memory.
std::uint32_t const kLargestSide = 4096;
std::uint64_t const kLargestArea = 1024ull * 1024;

enum class Kind { kUnknown, kBmp, kGif, kJpeg };

struct Verdict {
  Kind kind = Kind::kUnknown;  // what the first bytes say the file is
  bool sound = false;          // the whole picture is there, within the bounds
  std::uint32_t width = 0;     // as the header gives them, when it could be read
  std::uint32_t height = 0;
};

// The kind by the first bytes: "BM", "GIF87a"/"GIF89a", or a JPEG's start of image.
Kind KindOf(std::uint8_t const* bytes, std::size_t size);

// A Windows bitmap file: its file and info headers, colour table, masks and pixel rows (or its
// run-length stream, walked to its end mark inside the picture) within the file.
Verdict CheckBmp(std::uint8_t const* bytes, std::size_t size);
// A GIF: every block walked to the trailer (or to the file's end after a whole block) inside
// the file, at least one image, and a colour table for every image (its own or the file's).
Verdict CheckGif(std::uint8_t const* bytes, std::size_t size);
// A JPEG: every segment walked, one frame header, a scan, and the end of image inside the file.
Verdict CheckJpeg(std::uint8_t const* bytes, std::size_t size);
// The check of the file's kind; an unknown kind is not sound.
Verdict CheckPicture(std::uint8_t const* bytes, std::size_t size);

}  // namespace picturecheck
