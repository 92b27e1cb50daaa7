// The checks a picture file passes before a decoder sees it. Built for Windows and natively
// (with sanitizers).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "SmallPictures.h"
#include "support/PictureCheck.h"

using namespace picturecheck;
using smallpictures::kGif;
using smallpictures::kJpeg;

namespace {

using Bytes = std::vector<std::uint8_t>;

void Put16(Bytes& b, std::size_t at, std::uint32_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  Put16(b, at, v & 0xFFFF);
  Put16(b, at + 2, v >> 16);
}

// A bitmap file with the 40-byte header: `width` x `height` at `bits` per pixel, a full colour
// table below 16 bits, and zeroed rows.
Bytes Bitmap(std::int32_t width, std::int32_t height, std::uint16_t bits) {
  std::uint32_t const table = bits <= 8 ? (4u << bits) : 0;
  std::uint32_t const rows = static_cast<std::uint32_t>((width * bits + 31) / 32 * 4) *
                             static_cast<std::uint32_t>(height < 0 ? -height : height);
  Bytes b(14 + 40 + table + rows, 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, static_cast<std::uint32_t>(b.size()));
  Put32(b, 10, 14 + 40 + table);
  Put32(b, 14, 40);
  Put32(b, 18, static_cast<std::uint32_t>(width));
  Put32(b, 22, static_cast<std::uint32_t>(height));
  Put16(b, 26, 1);
  Put16(b, 28, bits);
  Put32(b, 34, rows);
  return b;
}

// A 3 x 2 run-length bitmap as an image editor writes it: rows run to an even length.
Bytes RunLengthBitmap() {
  Bytes b = Bitmap(3, 2, 8);
  std::uint8_t const stream[] = {4, 0, 0, 0, 4, 0, 0, 0, 0, 1};
  b.resize(14 + 40 + 1024);
  b.insert(b.end(), std::begin(stream), std::end(stream));
  Put32(b, 2, static_cast<std::uint32_t>(b.size()));
  Put32(b, 30, 1);
  Put32(b, 34, sizeof(stream));
  return b;
}

std::uint32_t U32At(Bytes const& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16)) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// kGif with its colour table moved from the file to the image.
Bytes GifWithLocalTableOnly() {
  Bytes b = kGif;
  Bytes const table(b.begin() + 13, b.begin() + 19);
  b[10] = 0;
  b.erase(b.begin() + 13, b.begin() + 19);
  std::size_t const image = 13 + 8;  // after the graphic control extension
  b[image + 9] = 0x80;               // a local table of two entries
  b.insert(b.begin() + static_cast<std::ptrdiff_t>(image + 10), table.begin(), table.end());
  return b;
}

Bytes Cut(Bytes b, std::size_t size) {
  b.resize(size);
  return b;
}

Verdict Check(Bytes const& b) { return CheckPicture(b.data(), b.size()); }

}  // namespace

TEST(PictureCheck, WholePicturesOfEachKindAreSoundWithTheirSize) {
  struct Case {
    char const* what;
    Bytes bytes;
    Kind kind;
    std::uint32_t width, height;
  } const cases[] = {
      {"24-bit bitmap", Bitmap(3, 2, 24), Kind::kBmp, 3, 2},
      {"top-down 32-bit bitmap", Bitmap(5, -4, 32), Kind::kBmp, 5, 4},
      {"1-bit bitmap", Bitmap(9, 3, 1), Kind::kBmp, 9, 3},
      {"8-bit bitmap", Bitmap(1, 1, 8), Kind::kBmp, 1, 1},
      {"run-length bitmap", RunLengthBitmap(), Kind::kBmp, 3, 2},
      {"the icon strip's shape", Bitmap(12 * 16, 16, 24), Kind::kBmp, 192, 16},
      {"the largest side", Bitmap(kLargestSide, 1, 24), Kind::kBmp, kLargestSide, 1},
      {"GIF", kGif, Kind::kGif, 3, 2},
      {"JPEG", kJpeg, Kind::kJpeg, 3, 2},
      {"JPEG with stray bytes between segments", smallpictures::JpegWithStrayBytes(), Kind::kJpeg, 3, 2},
      {"JPEG with FF 00 between segments", smallpictures::JpegWithStuffedZero(), Kind::kJpeg, 3, 2},
      {"4-bit bitmap whose colour count says 256", [] {
         Bytes b = Bitmap(4, 2, 4);
         Put32(b, 46, 256);
         return b;
       }(), Kind::kBmp, 4, 2},
      {"run-length bitmap without its end mark", [] {
         Bytes b = RunLengthBitmap();
         b.resize(b.size() - 2);  // the stream ends with the second line's end
         Put32(b, 34, U32At(b, 34) - 2);
         return b;
       }(), Kind::kBmp, 3, 2},
      {"GIF whose logical screen is 0 x 0", smallpictures::GifWithScreenOf0By0(), Kind::kGif, 3, 2},
      {"GIF with a local colour table only", GifWithLocalTableOnly(), Kind::kGif, 3, 2},
      {"the largest area", Bitmap(1024, 1024, 1), Kind::kBmp, 1024, 1024},
  };
  for (Case const& c : cases) {
    Verdict const v = Check(c.bytes);
    EXPECT_TRUE(v.sound) << c.what;
    EXPECT_EQ(c.kind, v.kind) << c.what;
    EXPECT_EQ(c.width, v.width) << c.what;
    EXPECT_EQ(c.height, v.height) << c.what;
  }
}

TEST(PictureCheck, EveryPictureCutShortIsDamaged) {
  for (Bytes const& whole :
       {Bitmap(3, 2, 24), Bitmap(4, 4, 4), RunLengthBitmap(), kGif, kJpeg, smallpictures::JpegWithStrayBytes()}) {
    // A GIF's last byte is its trailer, which some writers leave out after a whole image.
    std::size_t const wholePart = whole == kGif ? whole.size() - 1 : whole.size();
    for (std::size_t size = 0; size < wholePart; ++size)
      EXPECT_FALSE(Check(Cut(whole, size)).sound) << "cut to " << size << " of " << whole.size();
  }
  EXPECT_TRUE(Check(Cut(kGif, kGif.size() - 1)).sound) << "a GIF without its trailer";
  // The strip cut to half its size, as a copy that stopped half way leaves it.
  Bytes const strip = Bitmap(12 * 16, 16, 24);
  EXPECT_FALSE(Check(Cut(strip, strip.size() / 2)).sound);
}

TEST(PictureCheck, HeadersThatClaimTooMuchOrMakeNoSenseAreDamaged) {
  auto bitmap = [](auto change) {
    Bytes b = Bitmap(3, 2, 24);
    change(b);
    return b;
  };
  auto gif = [](auto change) {
    Bytes b = kGif;
    change(b);
    return b;
  };
  auto jpeg = [](auto change) {
    Bytes b = kJpeg;
    change(b);
    return b;
  };
  // The frame header of the JPEG above starts at 0x9e (FF C0).
  std::size_t const frame = 0x9e;
  struct Case {
    char const* what;
    Bytes bytes;
  } const cases[] = {
      {"30000 x 30000 over 64 bytes", Cut(bitmap([](Bytes& b) {
                                            Put32(b, 18, 30000);
                                            Put32(b, 22, 30000);
                                          }),
                                          64)},
      {"a side past the largest", Bitmap(kLargestSide + 1, 1, 24)},
      {"more pixels than the largest area", Bitmap(kLargestSide, kLargestSide, 1)},
      {"one row more than the largest area", Bitmap(1024, 1025, 1)},
      {"no width", bitmap([](Bytes& b) { Put32(b, 18, 0); })},
      {"a negative width", bitmap([](Bytes& b) { Put32(b, 18, 0xFFFFFFFD); })},
      {"no height", bitmap([](Bytes& b) { Put32(b, 22, 0); })},
      {"the least height there is", bitmap([](Bytes& b) { Put32(b, 22, 0x80000000); })},
      {"two planes", bitmap([](Bytes& b) { Put16(b, 26, 2); })},
      {"7 bits a pixel", bitmap([](Bytes& b) { Put16(b, 28, 7); })},
      {"an info header of 41 bytes", bitmap([](Bytes& b) { Put32(b, 14, 41); })},
      {"an embedded PNG", bitmap([](Bytes& b) { Put32(b, 30, 5); })},
      {"run-length coding at 24 bits", bitmap([](Bytes& b) { Put32(b, 30, 1); })},
      {"pixels past the end", bitmap([](Bytes& b) { Put32(b, 10, 60); })},
      {"pixels inside the header", bitmap([](Bytes& b) { Put32(b, 10, 20); })},
      {"a colour table past the end", bitmap([](Bytes& b) { Put32(b, 46, 200); })},
      {"a 4-bit colour count of 256 over a table cut short", [] {
         Bytes b = Bitmap(3, 2, 4);
         Put32(b, 46, 256);
         Put32(b, 10, 14 + 40 + 4);  // pixels after the first entry
         return Cut(b, 14 + 40 + 15 * 4);
       }()},
      {"more colours than a 24-bit picture's hint holds", [] {
         Bytes b = Bitmap(3, 2, 24);
         Put32(b, 46, 257);
         return b;
       }()},
      {"a run-length stream that ends inside a move", [] {
         Bytes b = RunLengthBitmap();
         b[b.size() - 1] = 2;  // the end mark made a move, with nothing after it
         return b;
       }()},
      {"a run-length copy past the stream", [] {
         Bytes b = RunLengthBitmap();
         b[b.size() - 1] = 9;  // the end mark made a copy of nine pixels
         return b;
       }()},
      {"a GIF screen past the largest side", gif([](Bytes& b) { Put16(b, 6, kLargestSide + 1); })},
      {"a GIF image of 30000 x 30000", gif([](Bytes& b) {
         Put16(b, 0x20, 30000);
         Put16(b, 0x22, 30000);
       })},
      {"a GIF image with no width", gif([](Bytes& b) { Put16(b, 0x20, 0); })},
      {"a GIF colour table past the end", gif([](Bytes& b) { b[10] = 0xF7; })},
      {"a GIF block of no known kind", gif([](Bytes& b) { b[0x13] = 0x22; })},
      {"a GIF code size of 12", gif([](Bytes& b) { b[0x25] = 12; })},
      {"a GIF with no colour table at all", smallpictures::kGifWithoutColourTable},
      {"a GIF screen of 4096 x 2048 (32 MB decoded)", gif([](Bytes& b) { Put16(b, 6, 4096); Put16(b, 8, 2048); })},
      {"a GIF with no image", Bytes{0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 3, 0, 2, 0, 0, 0, 0, 0x3b}},
      {"a JPEG frame of 30000 x 30000", jpeg([&](Bytes& b) {
         b[frame + 5] = 0x75;
         b[frame + 6] = 0x30;
         b[frame + 7] = 0x75;
         b[frame + 8] = 0x30;
       })},
      {"a JPEG frame of 4096 x 2048 (32 MB decoded) in 286 bytes", smallpictures::JpegOf4096By2048()},
      {"a JPEG frame with no height", jpeg([&](Bytes& b) { b[frame + 5] = b[frame + 6] = 0; })},
      {"a JPEG frame of no components", jpeg([&](Bytes& b) { b[frame + 9] = 0; })},
      {"a JPEG segment longer than the file", jpeg([](Bytes& b) { b[4] = 0xFF; })},
      {"a JPEG segment shorter than its length field", jpeg([](Bytes& b) { b[4] = b[5] = 0; })},
      {"a JPEG without its frame", jpeg([&](Bytes& b) { b[frame + 1] = 0xE1; })},
      {"a JPEG without its end", Cut(kJpeg, kJpeg.size() - 2)},
      {"junk", Bytes{'j', 'u', 'n', 'k'}},
      {"nothing", Bytes{}},
  };
  for (Case const& c : cases) EXPECT_FALSE(Check(c.bytes).sound) << c.what;
}

TEST(PictureCheck, KindComesFromTheFirstBytesAndEachCheckTakesOnlyItsOwn) {
  EXPECT_EQ(Kind::kBmp, KindOf(reinterpret_cast<std::uint8_t const*>("BMx"), 3));
  EXPECT_EQ(Kind::kGif, KindOf(reinterpret_cast<std::uint8_t const*>("GIF87a"), 6));
  EXPECT_EQ(Kind::kUnknown, KindOf(reinterpret_cast<std::uint8_t const*>("GIF88a"), 6));
  EXPECT_EQ(Kind::kUnknown, KindOf(nullptr, 0));
  EXPECT_FALSE(CheckBmp(kGif.data(), kGif.size()).sound);
  EXPECT_FALSE(CheckGif(kJpeg.data(), kJpeg.size()).sound);
  Bytes const bitmap = Bitmap(3, 2, 24);
  EXPECT_FALSE(CheckJpeg(bitmap.data(), bitmap.size()).sound);
  EXPECT_TRUE(CheckBmp(bitmap.data(), bitmap.size()).sound);
}

// A small file that would decode into far more than one picture's worth: many large GIF frames
// that code into a few bytes each, or a JPEG of thousands of scans.
TEST(PictureCheck, ManyFramesOrScansInASmallFileAreDamaged) {
  auto gif = [](int frames) {
    // A 1024 x 1024 screen with a table of two colours.
    Bytes b = {'G', 'I', 'F', '8', '9', 'a', 0, 0x04, 0, 0x04, 0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF};
    for (int i = 0; i < frames; ++i) {
      Bytes frame = {0x2C, 0, 0, 0, 0, 0, 0x04, 0, 0x04, 0, 2, 1, 0, 0};  // 1024 x 1024, one byte of code
      b.insert(b.end(), frame.begin(), frame.end());
    }
    b.push_back(0x3B);
    return b;
  };
  EXPECT_TRUE(Check(gif(1)).sound);
  EXPECT_TRUE(Check(gif(4)).sound) << "four frames as large as a picture may be";
  EXPECT_FALSE(Check(gif(5)).sound);
  EXPECT_FALSE(Check(gif(2000)).sound);

  auto jpeg = [](int extraScans) {
    Bytes b = kJpeg;
    std::size_t sos = 0;
    while (sos + 1 < b.size() && !(b[sos] == 0xFF && b[sos + 1] == 0xDA)) ++sos;
    std::size_t const end = b.size() - 2;  // FF D9
    Bytes const scan(b.begin() + static_cast<std::ptrdiff_t>(sos), b.begin() + static_cast<std::ptrdiff_t>(end));
    for (int i = 0; i < extraScans; ++i) b.insert(b.end() - 2, scan.begin(), scan.end());
    return b;
  };
  EXPECT_TRUE(Check(jpeg(0)).sound);
  EXPECT_TRUE(Check(jpeg(9)).sound) << "ten scans, as a progressive picture has";
  EXPECT_FALSE(Check(jpeg(200)).sound);
}
