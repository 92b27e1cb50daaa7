// The skin file format over text. Built for Windows and natively (with sanitizers).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "popup/SkinFile.h"

using namespace skinfile;

namespace {

std::u16string Find(std::u16string const& text, std::u16string_view key, bool* found = nullptr) {
  auto const lines = SplitLines(text);
  std::u16string value;
  bool const there = FindValue(lines, u"Popdeck", key, value);
  if (found) *found = there;
  return value;
}

}  // namespace

TEST(SkinFile, OnlyTheFirstExactSectionAndExactKeysCount) {
  struct Case {
    char const* what;
    std::u16string text;
    bool found;
    std::u16string value;
  } const cases[] = {
      {"plain", u"[Popdeck]\r\nOffset=5\r\n", true, u"5"},
      {"text after the closing bracket", u"[Popdeck] skin\r\nOffset=5\r\n", true, u"5"},
      {"other letter case", u"[popdeck]\r\nOffset=5\r\n", false, u""},
      {"a blank before the header", u" [Popdeck]\r\nOffset=5\r\n", false, u""},
      {"a header without ]", u"[Popdeck\r\nOffset=5\r\n", false, u""},
      {"a blank before the key", u"[Popdeck]\r\n Offset=5\r\n", false, u""},
      {"a blank before =", u"[Popdeck]\r\nOffset =5\r\n", false, u""},
      {"trailing blanks go, leading stay", u"[Popdeck]\r\nOffset= 5  \r\n", true, u" 5"},
      {"the first line of a key wins", u"[Popdeck]\r\nOffset=1\r\nOffset=2\r\n", true, u"1"},
      {"a comment", u"[Popdeck]\r\n;Offset=1\r\nOffset=2\r\n", true, u"2"},
      {"the section ends at the next header", u"[Popdeck]\r\n[Other]\r\nOffset=2\r\n", false, u""},
      {"a second section of the name is never read",
       u"[Popdeck]\r\nTextColor=1,2,3\r\n[Popdeck]\r\nOffset=2\r\n", false, u""},
      {"keys before the section", u"Offset=9\r\n[Popdeck]\r\n", false, u""},
      {"LF line ends and no final line end", u"[Popdeck]\nOffset=7", true, u"7"},
  };
  for (auto const& c : cases) {
    bool found = false;
    std::u16string const value = Find(c.text, u"Offset", &found);
    EXPECT_EQ(c.found, found) << c.what;
    EXPECT_EQ(c.value, value) << c.what;
  }
}

TEST(SkinFile, LongLinesAreReadInPiecesOf259) {
  std::u16string const longLine = u";" + std::u16string(258, u'x') + u"Offset=3";  // the piece ends before "Offset"
  EXPECT_EQ(u"3", Find(u"[Popdeck]\r\n" + longLine + u"\r\n", u"Offset"));
  auto const lines = SplitLines(std::u16string(259, u'a') + u"\n");
  ASSERT_EQ(2u, lines.size()) << "a full piece, then its line end as an empty line";
  EXPECT_EQ(259u, lines[0].size());
  EXPECT_TRUE(lines[1].empty());
}

TEST(SkinFile, ColoursNeedThreeNumbersFrom0To255) {
  struct Case {
    std::u16string value;
    std::uint32_t colour;
  } const cases[] = {
      {u"255,0,0", 0x0000FF},     {u"255, 0, 0", 0x0000FF},  {u"1,2,3", 0x030201},   {u" 0,0,255", 0xFF0000},
      {u"255 ,0,0", kNoColour},   {u"256,0,0", kNoColour},   {u"-1,0,0", kNoColour}, {u"1,2", kNoColour},
      {u"red", kNoColour},        {u"", kNoColour},          {u"1,2,3junk", 0x030201},
  };
  for (auto const& c : cases) EXPECT_EQ(c.colour, ParseColour(c.value)) << std::string(c.value.begin(), c.value.end());
}

TEST(SkinFile, IntegersReadLikeWtoi) {
  struct Case {
    std::u16string value;
    int number;
  } const cases[] = {{u"12", 12}, {u"-4", -4}, {u"  7px", 7}, {u"abc", 0}, {u"", 0}, {u"+3", 3}, {u"2561", 2561}};
  for (auto const& c : cases) EXPECT_EQ(c.number, ParseInteger(c.value));
}

TEST(SkinFile, DecodingDropsAByteOrderMarkAndAnOddLastByte) {
  std::vector<std::uint8_t> const bytes = {0xFF, 0xFE, '[', 0, 'P', 0, 0x41};
  EXPECT_EQ(u"[P", DecodeText(bytes.data(), bytes.size()));
}
