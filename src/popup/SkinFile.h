// The skin file format, as pure code over UTF-16 text.
//
// A skin file is UTF-16LE text. Only the first section named exactly "Popdeck" is read; in it,
// "key=value" lines (the key from the first column, compared exactly), ';' comments, and the
// first line of a key wins. Lines are read in pieces of at most 259 characters, so a longer
// line goes on as a line of its own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace skinfile {

std::size_t const kLinePiece = 259;
// The platform's system-colour flag with index 100: "no colour".
std::uint32_t const kNoColour = 0x40000064;

// The file's bytes as text (UTF-16LE); a leading byte-order mark is dropped.
std::u16string DecodeText(std::uint8_t const* bytes, std::size_t size);

// The text split as the reader takes it: pieces of at most kLinePiece characters, each ended
// by its line end (which is not kept) or by the piece's length.
std::vector<std::u16string_view> SplitLines(std::u16string_view text);

// The value of `key` in the first section `section`, with trailing spaces removed; false when
// there is none.
bool FindValue(std::vector<std::u16string_view> const& lines, std::u16string_view section, std::u16string_view key,
               std::u16string& value);

// "r,g,b" with each number 0 to 255 (blanks before a number allowed, none before a comma):
// r + g x 256 + b x 65536; anything else kNoColour.
std::uint32_t ParseColour(std::u16string_view value);
// Like _wtoi: blanks, an optional sign, digits up to the first other character; no digits: 0.
int ParseInteger(std::u16string_view value);

}  // namespace skinfile
